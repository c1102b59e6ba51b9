// The pictures of the A-scan popup: grid and curves, trace, gate or marker lines,
// drawn in 8-bit buffers of 200 x 160; the window only shows the finished one.
//   AScanPlot plot;  if (!plot.Create()) return;
//   plot.SetROIGate(20, 40, 50, false);  plot.DrawAScan(samples);
//   view.Show(plot.Presented(bandStart, bandWidth));
#pragma once

#include <cstdint>
#include <span>

#include "platform/gfx/IndexedCanvas.h"

namespace controls::scanimage::kit {

// Where the imaging controls' popup and the weld control's differ.
struct AScanWndStyle {
    enum class HalfAmplitude { Mode16Only, From16 };

    platform::gfx::PaletteEntry raisedCurve;  // colour 5: raised curve and marker lines
    HalfAmplitude halfAmplitude = HalfAmplitude::Mode16Only;
    bool bandAndMarkers = true;  // highlight band, marker lines, double-click notice

    static AScanWndStyle ScanImage();
    static AScanWndStyle Weld();
};

class AScanPlot {
public:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 160;
    static constexpr int kPlotHeight = 150;
    static constexpr int kCurvePoints = 400;
    // Colours of the table.
    static constexpr int kBlack = 0, kGreen = 1, kRed = 4, kRaised = 5, kLowered = 6;
    // Band pixels show colour i as i + kBandShift, that colour or-ed with (0, 64, 0).
    static constexpr int kBandShift = 128;

    explicit AScanPlot(AScanWndStyle style = AScanWndStyle::ScanImage());

    // Allocates the buffers, clears the gate and draws the grid; false when the
    // buffers cannot be had. Destroy frees them; Create again starts clean.
    [[nodiscard]] bool Create();
    void Destroy();
    bool IsCreated() const { return display_.IsCreated(); }
    const AScanWndStyle& Style() const { return style_; }

    bool RF() const { return rf_; }
    void SetRF(bool rf) { rf_ = rf; }

    // Stores the gate; a start below 0 shows none. Draws nothing.
    void SetROIGate(int start, int width, std::int16_t threshold, bool rf);
    int GateStart() const { return gateStart_; }
    int GateRow() const { return gateRow_; }

    void DrawGrid();
    // Grid, then with `show` the curve of 400 values and, for modes above 1, its
    // raised and lowered companions; the trace is gone until the next DrawAScan.
    void DrawCurve(bool show, std::int16_t mode, std::span<const std::int16_t> curve);
    // The trace over the background, then the gate. An empty span draws no trace.
    void DrawAScan(std::span<const std::uint16_t> samples);
    // The trace with vertical lines at marker positions 0..398 instead of the gate.
    void SetMarkers(int a, int b);
    // Column v of an image 400 bytes wide: byte i * 400 for i = 0..399. Empty, too
    // short or starting with 255 (no data) shows the background.
    void SetImageColumn(std::span<const std::uint8_t> column);
    // display = trace plus the gate marks.
    void RefreshView();

    // What the window shows: the display with the band (none when width is 0).
    platform::gfx::IndexedImage Presented(int bandStart, int bandWidth) const;
    // The display black on white, the band light grey.
    platform::gfx::IndexedImage Monochrome(int bandStart, int bandWidth) const;

    const platform::gfx::IndexedCanvas& Background() const { return background_; }
    const platform::gfx::IndexedCanvas& Trace() const { return trace_; }
    const platform::gfx::IndexedCanvas& Display() const { return display_; }

    // The pixel row of a sample, rectified or RF.
    static int SampleRow(int sample, bool rf);

private:
    void SetClip(int right, int bottom);
    void DrawPolyline(std::span<const int> values, int colour);

    AScanWndStyle style_;
    platform::gfx::Palette palette_{};
    platform::gfx::IndexedCanvas background_;
    platform::gfx::IndexedCanvas trace_;
    platform::gfx::IndexedCanvas display_;
    bool rf_ = false;
    int gateStart_ = -1;
    int gateWidth_ = 0;
    int gateRow_ = 0;
};

}  // namespace controls::scanimage::kit
