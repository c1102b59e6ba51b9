// The window of a kit object: made on demand as a child of the owner's window and
// destroyed by the object or with its parent; the object stays and hears of the end.
//   window_.Adopt(new AScanView(*this, parent), [this] { plot_.Destroy(); });
//   if (window_) window_->update();   ...   window_.Destroy();
#pragma once

#include <QMetaObject>
#include <QPointer>

class QWidget;
#include <functional>

namespace controls::scanimage::kit {

class KitWindow {
public:
    KitWindow() = default;
    ~KitWindow();
    KitWindow(const KitWindow&) = delete;
    KitWindow& operator=(const KitWindow&) = delete;

    // Takes `window`, destroying one held before; `onDestroyed` runs when the window
    // goes, by Destroy or with its parent, but not when this holder itself goes.
    void Adopt(QWidget* window, std::function<void()> onDestroyed);
    void Destroy();
    // For a window that ends itself from its own event handler: it is hidden and let
    // go at once (the object hears of the end now) and deleted when control returns
    // to the event loop, or with this holder.
    void DestroyLater();

    QWidget* Get() const;
    QWidget* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> dying_;  // let go by DestroyLater, not yet deleted
    QMetaObject::Connection ended_;
    std::function<void()> onDestroyed_;
};

}  // namespace controls::scanimage::kit
