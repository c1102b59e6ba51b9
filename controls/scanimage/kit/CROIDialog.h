// The ROI dialog: the user moves, widens and raises the region-of-interest gate on
// one A-scan with eight picture buttons; the owner reads the gate back after OK.
//   CROIDialog dlg;  dlg.start = 100;  dlg.width = 100;  dlg.threshold = 50;  dlg.samples = ascan;
//   if (dlg.DoModal(this) == CROIDialog::kOk) SetGate(dlg.start, dlg.width, dlg.threshold);
#pragma once

#include <cstdint>
#include <span>

#include "controls/scanimage/kit/CAScanWnd.h"

class QWidget;

namespace controls::scanimage::kit {

class CROIDialog {
public:
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;
    enum Command {
        kStartLeft = 4096,
        kStartRight = 4097,
        kWidthUp = 4098,
        kWidthDown = 4099,
        kThresholdUp = 4100,
        kThresholdDown = 4101
    };

    // The weld control's dialog embeds its own style of A-scan window.
    explicit CROIDialog(AScanWndStyle style = AScanWndStyle::ScanImage());

    // Set by the owner before DoModal, read back after OK.
    int curveMode = 0;                    // 0: no curve
    int start = 0;                        // pixel column of the popup, 0..199
    int width = 10;                       // pixel columns, 10..200
    int threshold = 5;                    // percent: 5..95 rectified, -95..95 without 0 in RF
    std::span<const std::int16_t> curve;  // 400 values
    bool rf = false;
    std::span<const std::uint16_t> samples;  // the A-scan

    // Runs the dialog through the platform's modal service; kOk or kCancel.
    int DoModal(QWidget* parent = nullptr);

    // The buttons. Left and right redraw even at their limits; the others return
    // at their limits without redrawing.
    void OnStartLeft();
    void OnStartRight();
    void OnThresholdUp();
    void OnThresholdDown();
    void OnWidthUp();
    void OnWidthDown();

    const CAScanWnd& Popup() const { return popup_; }

private:
    void Redraw();

    CAScanWnd popup_;
};

}  // namespace controls::scanimage::kit
