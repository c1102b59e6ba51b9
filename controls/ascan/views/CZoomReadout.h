// The read-out beside the zoomed A-scan: the gain, one measured value chosen by the
// host in large type, and the values of the visible gates. Its window exists only
// while zoomed; its texts and values live as long as the control.
//   readout.SetZoomMeasure(13);  readout.Create(controlWindow, rect, ReadoutLayout::BothGates);
//   readout.ShowResults(texts);  ...  readout.Destroy();
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>
#include <QRect>
#include <QSize>

#include <QWidget>

#include "platform/ui/ParentZoom.h"

class QPainter;

namespace controls::ascan {

// The parent's layout before a zoom, to restore it exactly.
struct ZoomLayout {
    std::unique_ptr<platform::ui::ParentZoom> parent;  // its window, its layout and the control's place
    std::vector<QPointer<QWidget>> hidden;             // what the zoom hid, to show again
    bool placed = false;  // once placed at the zoom's start, a later resize makes no read-out
};

enum class ReadoutLayout { NoGate = 0, GateA = 1, GateB = 2, BothGates = 3 };
enum class ProbeKind { Straight, Angle };

class CZoomReadout {
public:
    static constexpr int kWidth = 150;
    static constexpr int kResultsTop = 96;
    static constexpr int kWindowId = 0x5678;

    CZoomReadout();
    ~CZoomReadout();

    // Where the read-out goes in a control client rectangle `client`: the top right
    // 150 pixels, 100 high without gates, else 180 (straight probe) or 250 (angle).
    static QRect Placement(const QRect& client, ReadoutLayout layout, ProbeKind probe);
    // The layout that shows the visible gates.
    static ReadoutLayout LayoutFor(bool gateA, bool gateB) {
        return gateA && gateB ? ReadoutLayout::BothGates
               : gateA        ? ReadoutLayout::GateA
               : gateB        ? ReadoutLayout::GateB
                              : ReadoutLayout::NoGate;
    }

    void Create(QWidget* control, const QRect& rect, ReadoutLayout layout, ProbeKind probe,
                const std::string& gainCaption, bool noGain);
    void Destroy();
    QWidget* Window() const { return window_; }

    void SetGainValue(float db);
    // Codes outside 0..19 have no label: they show entry 0.
    void SetZoomMeasure(int index);
    void SetZoomValue(const std::string& text);
    // Gate A's V, s, t, a then gate B's; only V and s with a straight probe.
    void ShowResults(const std::array<std::string, 8>& texts);

    const std::string& OffString() const { return labels_[0]; }
    void SetOffString(std::string text) { labels_[0] = std::move(text); }
    const std::string& MeasString() const { return measPrefix_; }
    void SetMeasString(std::string text) { measPrefix_ = std::move(text); }

    // What the window shows.
    std::string GainText() const;
    std::string MeasureCaption() const;  // an underscore marks a Symbol character
    const std::string& ValueText() const { return value_; }
    const std::array<std::string, 8>& Results() const { return results_; }
    ReadoutLayout Layout() const { return layout_; }

    // The read-out in a client area of `client`'s size, at the painter's origin.
    void Paint(QPainter& painter, QSize client) const;

private:
    std::array<std::string, 20> labels_;
    std::string gainCaption_ = "Gain";
    std::string measPrefix_ = "Value: ";
    float gain_ = 0.0f;
    ProbeKind probe_ = ProbeKind::Straight;
    bool noGain_ = false;
    ReadoutLayout layout_ = ReadoutLayout::NoGate;
    int measure_ = 0;
    std::string value_;
    std::array<std::string, 8> results_;
    QPointer<QWidget> window_;
};

}  // namespace controls::ascan
