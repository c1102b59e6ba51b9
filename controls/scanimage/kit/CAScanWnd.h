// The A-scan popup: a 200 x 160 child window that shows one A-scan of an image with
// grid, DAC curve, ROI gate or marker lines and an optional highlight band.
//   CAScanWnd popup;  popup.SetBandWidth(10);  popup.SetBandStart(40);
//   if (!popup.Create(host, 0, 0, {}, rf, true)) return;
//   popup.SetROIGate(start, width, threshold, rf);  popup.DrawAScan(samples);
#pragma once

#include <cstdint>
#include <span>

#include "controls/scanimage/kit/AScanPlot.h"
#include "controls/scanimage/kit/KitWindow.h"

namespace controls::scanimage::kit {

// A double click in a popup sends this event (QEvent::User + 0x103, no data) to the
// module's notify window.
inline constexpr int kAScanWndDblClkEvent = 1000 + 0x103;

// The one window of the module that hears popup double clicks; the TOFD
// post-processing control names itself when its window is made. Null: nobody.
void SetAScanNotifyWindow(QWidget* window);
QWidget* AScanNotifyWindow();

class CAScanWnd {
public:
    static constexpr int kControlId = 4662;

    explicit CAScanWnd(AScanWndStyle style = AScanWndStyle::ScanImage());
    ~CAScanWnd();
    CAScanWnd(const CAScanWnd&) = delete;
    CAScanWnd& operator=(const CAScanWnd&) = delete;

    // Makes the window at (x, y) of `parent` with the grid and `column` (see
    // AScanPlot::SetImageColumn); a window made before is destroyed first. False,
    // with no window, when its buffers cannot be had.
    [[nodiscard]] bool Create(QWidget* parent, int x, int y, std::span<const std::uint8_t> column, bool rf,
                              bool visible);
    // The weld control's form: the RF flag is the one written before.
    [[nodiscard]] bool Create(QWidget* parent, int x, int y, std::span<const std::uint8_t> column, bool visible) {
        return Create(parent, x, y, column, plot_.RF(), visible);
    }
    void DestroyWindow() { window_.Destroy(); }
    QWidget* Window() const { return window_.Get(); }

    void SetRF(bool rf) { plot_.SetRF(rf); }
    // The drawing members do nothing while no window exists.
    void SetROIGate(int start, int width, std::int16_t threshold, bool rf);
    void DrawCurve(bool show, std::int16_t mode, std::span<const std::int16_t> curve);
    void DrawAScan(std::span<const std::uint16_t> samples);
    void SetMarkers(int a, int b);
    void SetBandWidth(std::int16_t width) { bandWidth_ = width; }
    // Stores the start; with a window, shows the trace and its gate with the band there.
    void SetBandStart(std::int16_t start);

    // What the window shows, and the same black on white for pictures and printouts.
    platform::gfx::IndexedImage Presented() const;
    platform::gfx::IndexedImage RenderMonochrome() const;
    const AScanPlot& Plot() const { return plot_; }

    // The double click: the notice to the notify window (scan-image style only).
    void OnDoubleClick() const;

private:
    void Show();

    AScanPlot plot_;
    KitWindow window_;
    std::int16_t bandWidth_ = 0;
    std::int16_t bandStart_ = 0;
};

}  // namespace controls::scanimage::kit
