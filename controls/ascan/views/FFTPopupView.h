// The window of the signal beside the spectrum display: shows the pop-up's last
// signal picture and follows the control's top-level window when that moves.
//   auto view = std::make_unique<FFTPopupView>(controlWindow, PopupPlacement::Floating);
//   view->Show(image);   // on the user-interface thread
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include "platform/ui/EventBoundary.h"

namespace controls::ascan {

class CFFTPopupDlg;

// Office mode places the pop-up in the control's parent; otherwise it floats on top
// with its bottom row over the control's top row.
enum class PopupPlacement { InParent, Floating };

class FFTPopupView final : public platform::ui::EventBoundary<QWidget> {
public:
    FFTPopupView(QWidget* control, PopupPlacement placement);
    ~FFTPopupView() override;
    void SetImage(QImage image);
    // The pop-up's signal picture; the caller holds the lock that guards its canvases.
    void SetSignal(const CFFTPopupDlg& popup);
    // Back beside the control, where it now is.
    void Place();
    // Shows it in its place, the control's parent window to the front; or hides it.
    void ShowSignal(bool show);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> control_;
    QPointer<QWidget> tracked_;  // the control's top-level window, followed while floating
    PopupPlacement placement_;
    QImage image_;
};

}  // namespace controls::ascan
