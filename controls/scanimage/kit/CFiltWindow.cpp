#include "controls/scanimage/kit/CFiltWindow.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "platform/gfx/IndexedImageQt.h"
#include "platform/ui/EventBoundary.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/OnScreen.h"
#include "platform/ui/QtInput.h"

namespace controls::scanimage::kit {

namespace {

using platform::gfx::RgbEntry;

constexpr platform::gfx::PaletteEntry kMarkerColour = RgbEntry(255, 0, 255);

// The strip's window: a sunken edge around the pixels, input handed to the object.
class FilterStripView : public platform::ui::EventBoundary<QWidget> {
public:
    FilterStripView(CFiltWindow& owner, QWidget* parent) : EventBoundary(parent), owner_(owner) {
        setWindowTitle(QStringLiteral("FiltWindow"));
        platform::ui::SetControlId(*this, CFiltWindow::kControlId);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const int e = CFiltWindow::kEdge;
        painter.fillRect(0, 0, width(), e, QColor(128, 128, 128));
        painter.fillRect(0, 0, e, height(), QColor(128, 128, 128));
        painter.fillRect(0, height() - e, width(), e, QColor(255, 255, 255));
        painter.fillRect(width() - e, 0, e, height(), QColor(255, 255, 255));
        if (!Attached()) return;
        const platform::gfx::IndexedImage image = owner_.Pixels().ToImage();
        painter.drawImage(e, e, platform::gfx::ToQImage(image));
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!Attached() || !owner_.Tracking()) return;
        const QPoint global = event->globalPosition().toPoint();
        owner_.OnWindowMouseMove(event->position().toPoint().x() - CFiltWindow::kEdge, global.x(), global.y());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (!Attached()) return;
        if (event->button() == Qt::LeftButton) owner_.OnLButtonUp();
        if (event->button() == Qt::RightButton) owner_.OnRButtonUp();
    }
    // Hidden with its owner, or closed: a choice nobody sees must not keep the mouse.
    void hideEvent(QHideEvent*) override {
        if (Attached()) owner_.Close();
    }
    void keyPressEvent(QKeyEvent* event) override { Key(event, true); }
    void keyReleaseEvent(QKeyEvent* event) override { Key(event, false); }

private:
    // A strip that ended itself waits for deletion detached from the object.
    bool Attached() const { return owner_.Window() == this; }
    void Key(QKeyEvent* event, bool pressed) {
        if (!Attached()) return;
        const int key = platform::ui::KeyCodeFromQt(event->key(), event->modifiers());
        if (!owner_.OnKey(key, pressed)) event->ignore();
    }

    CFiltWindow& owner_;
};

}  // namespace

CFiltWindow::CFiltWindow(FilterStripStyle style) : style_(style) {}

CFiltWindow::~CFiltWindow() = default;

bool CFiltWindow::Create(QWidget* owner, const platform::gfx::Rect& geometry) {
    ++starts_;
    window_.Destroy();
    const int height = geometry.Height() - 2 * kEdge;
    palette_ = {};
    if (style_.forceMarkerColour) palette_[style_.markerIndex] = kMarkerColour;
    pixels_.Destroy();
    if (height <= 0 || !pixels_.Create(style_.levels, height, &palette_)) return false;
    for (int x = 0; x < style_.levels; ++x) pixels_.FillRect({x, 0, x + 1, height}, x);
    tracking_ = false;
    auto* view = new FilterStripView(*this, owner);
    window_.Adopt(view, [this] { OnDestroyed(); });
    view->setGeometry(geometry.left, geometry.top, geometry.Width(), geometry.Height());
    view->show();
    return true;
}

void CFiltWindow::SetPalette(const platform::gfx::Palette& palette) {
    palette_ = palette;
    if (style_.forceMarkerColour) palette_[style_.markerIndex] = kMarkerColour;
    for (int i = 0; i < 256; ++i) pixels_.SetPaletteEntry(i, palette_[i]);
    if (window_) window_->update();
}

void CFiltWindow::StartTracking(int level) {
    if (!window_ || !pixels_.IsCreated()) return;
    // A choice nobody can see ends at once, as it does when its window is hidden; one on
    // a form not shown yet holds the cursor once the strip is on the screen.
    if (!platform::ui::MayStartOn(window_.Get())) {
        Close();
        return;
    }
    tracking_ = true;
    window_->setFocus();
    level_ = std::clamp(level, 0, style_.levels - 1);
    const QPoint point(kEdge + level_, kEdge + pixels_.Height() / 2);
    // The strip's mouse capture goes with the cursor's hold: only while its form has the
    // user's input.
    confiner_.RestrictAndGrab(window_.Get(), QRect(kEdge, kEdge, style_.levels, pixels_.Height()), &point);
}

void CFiltWindow::OnMouseMove(int x) {
    if (!tracking_) return;
    x = std::clamp(x, 0, style_.levels - 1);
    const int height = pixels_.Height();
    pixels_.FillRect({level_, 0, level_ + 1, height}, level_);
    pixels_.FillRect({x, 0, x + 1, height}, style_.markerIndex);
    level_ = x;
    if (window_) window_->repaint();
    FilterLevel.Emit(x);
}

void CFiltWindow::OnWindowMouseMove(int x, int sx, int sy) {
    if (step_.IsEcho(sx, sy)) return;
    OnMouseMove(x);
}

void CFiltWindow::OnLButtonUp() {
    if (tracking_) End();
}

void CFiltWindow::OnRButtonUp() {
    if (!tracking_) return;
    // The owner may let the strip go when it hears of the level, or start a new one: that
    // one is the user's to end.
    const std::uint64_t starts = starts_;
    if (!FilterLevel.Emit(style_.offLevel) || starts_ != starts) return;
    End();
}

bool CFiltWindow::OnKey(int key, bool pressed, StripArrows arrows) {
    namespace keys = platform::ui::keys;
    if (!tracking_ || !window_) return false;
    const int dx = key == keys::Left ? -1 : key == keys::Right ? 1 : 0;
    const int dy = arrows != StripArrows::AllFour ? 0 : key == keys::Up ? -1 : key == keys::Down ? 1 : 0;
    if (pressed && (dx != 0 || dy != 0)) {
        const platform::ui::ScreenPoint cursor = platform::ui::CursorPos();
        const QPoint client = window_->mapFromGlobal(QPoint(cursor.x, cursor.y)) - QPoint(kEdge, kEdge);
        const auto inside = [this](int x, int y) { return x >= 0 && x < style_.levels && y >= 0 && y < pixels_.Height(); };
        if (!inside(client.x(), client.y()) || !inside(client.x() + dx, client.y() + dy)) return false;
        step_.Place(cursor.x + dx, cursor.y + dy);
        OnMouseMove(client.x() + dx);  // reported once, not again by the cursor's move
        return true;
    }
    if (!pressed && key == keys::Return) {
        OnLButtonUp();
        return true;
    }
    if (!pressed && key == keys::Escape) {
        OnRButtonUp();
        return true;
    }
    return false;
}

void CFiltWindow::Close() {
    if (window_) End();
}

void CFiltWindow::End() {
    confiner_.Free();  // and the mouse capture
    window_.DestroyLater();  // we may be inside the window's own handler
}

void CFiltWindow::OnDestroyed() {
    tracking_ = false;
    confiner_.Free();
    pixels_.Destroy();
}

}  // namespace controls::scanimage::kit
