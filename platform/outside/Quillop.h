// The hot-key notifier: raises HotKeyPressed with the key index 1 to 12 when F1 to F12
// is pressed in a window of the application, while anyone listens (the key is then
// taken, so the focused control does not see it as well).
//   auto notifier = MakeSharedWidget<Quillop>(hostWindow);
//   notifier->Events()->Connect([](DispId id, Args& a) { ... a[0].ToInt16() ... });
#pragma once

#include <cstdint>

#include <QWidget>

#include "platform/base/Signal.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/Dispatch.h"

namespace platform::outside {

class Quillop : public QWidget, public Dispatch {
public:
    static constexpr DispId kEventHotKeyPressed = 1;  // (KeyIndex 16-bit)

    explicit Quillop(QWidget* parent = nullptr);
    ~Quillop() override;

    Signal<std::int16_t> HotKeyPressed;

    // It has no members of its own: every number raises MemberNotSupported.
    Variant InvokeMember(DispId id, InvokeKind kind, Args& args) override;
    DispId GetIdOfName(std::string_view name) const override;
    ConnectionPoint* Events() override { return &events_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ConnectionPoint events_{*this};
};

}  // namespace platform::outside
