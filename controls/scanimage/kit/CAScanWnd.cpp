/*
 * Puts an AScanPlot on screen. A fixed-size view paints the plot's presented image 1:1 and passes
 * left double clicks back to its owner. CAScanWnd creates the plot's buffers together with the
 * view, and the KitWindow destroy callback frees them when the window goes for any reason. Drawing
 * calls go to the plot, and then a repaint is scheduled if a window exists. A module-wide notify
 * window, held weakly, receives a custom event when a scan-image popup is double-clicked.
 */
#include "controls/scanimage/kit/CAScanWnd.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include "platform/gfx/IndexedImageQt.h"
#include "platform/ui/EventBoundary.h"
#include "platform/ui/ModalDialog.h"

namespace controls::scanimage::kit {

namespace {

// A QPointer turns null when its widget is deleted, so a notify window that has gone reads as
// nobody.
QPointer<QWidget>& NotifyWindow() {
    static QPointer<QWidget> window;
    return window;
}

// Paints the popup's last finished picture 1:1.
class AScanView : public platform::ui::EventBoundary<QWidget> {
public:
    AScanView(const CAScanWnd& owner, QWidget* parent) : EventBoundary(parent), owner_(owner) {
        setWindowTitle(QStringLiteral("AScanWnd"));
        platform::ui::SetControlId(*this, CAScanWnd::kControlId);
        setFixedSize(AScanPlot::kWidth, AScanPlot::kHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The image is rebuilt on each paint from the plot and the current band.
        const platform::gfx::IndexedImage image = owner_.Presented();
        QPainter painter(this);
        painter.drawImage(0, 0, platform::gfx::ToQImage(image));
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) owner_.OnDoubleClick();
        // The base handler still runs after the notice.
        QWidget::mouseDoubleClickEvent(event);
    }

private:
    const CAScanWnd& owner_;
};

}  // namespace

void SetAScanNotifyWindow(QWidget* window) { NotifyWindow() = window; }

QWidget* AScanNotifyWindow() { return NotifyWindow().data(); }

CAScanWnd::CAScanWnd(AScanWndStyle style) : plot_(style) {}

CAScanWnd::~CAScanWnd() = default;

bool CAScanWnd::Create(QWidget* parent, int x, int y, std::span<const std::uint8_t> column, bool rf, bool visible) {
    // Destroying the old window frees the plot's buffers through its callback, so this must come
    // before plot_.Create, or the new buffers would be freed.
    window_.Destroy();
    // The RF flag is set before Create draws the grid.
    plot_.SetRF(rf);
    if (!plot_.Create()) return false;
    auto* view = new AScanView(*this, parent);
    // The plot's buffers now live exactly as long as this view, whether it is destroyed here or by
    // its parent.
    window_.Adopt(view, [this] { plot_.Destroy(); });
    view->move(x, y);
    // The column is drawn only once the buffers exist; an empty span leaves the background.
    plot_.SetImageColumn(column);
    view->setVisible(visible);
    Show();
    return true;
}

void CAScanWnd::SetROIGate(int start, int width, std::int16_t threshold, bool rf) {
    // Only stores the gate; it appears at the next DrawAScan or RefreshView, so no repaint is
    // needed here.
    plot_.SetROIGate(start, width, threshold, rf);
}

void CAScanWnd::DrawCurve(bool show, std::int16_t mode, std::span<const std::int16_t> curve) {
    plot_.DrawCurve(show, mode, curve);
}

void CAScanWnd::DrawAScan(std::span<const std::uint16_t> samples) {
    plot_.DrawAScan(samples);
    Show();
}

void CAScanWnd::SetMarkers(int a, int b) {
    plot_.SetMarkers(a, b);
    Show();
}

void CAScanWnd::SetBandStart(std::int16_t start) {
    bandStart_ = start;
    // Without a window the start is only kept; Presented reads it once a window is made.
    if (!window_) return;
    // The moved band shows the trace with its gate again, not the marker lines.
    plot_.RefreshView();
    Show();
}

platform::gfx::IndexedImage CAScanWnd::Presented() const { return plot_.Presented(bandStart_, bandWidth_); }

platform::gfx::IndexedImage CAScanWnd::RenderMonochrome() const { return plot_.Monochrome(bandStart_, bandWidth_); }

void CAScanWnd::OnDoubleClick() const {
    // The weld style never sends the notice.
    if (!plot_.Style().bandAndMarkers) return;
    if (QWidget* target = AScanNotifyWindow()) {
        // The event carries no data and is sent synchronously, so a stack object is enough.
        QEvent notice(static_cast<QEvent::Type>(kAScanWndDblClkEvent));
        QCoreApplication::sendEvent(target, &notice);
    }
}

void CAScanWnd::Show() {
    // update() only schedules a paint; paintEvent then pulls Presented().
    if (window_) window_->update();
}

}  // namespace controls::scanimage::kit
