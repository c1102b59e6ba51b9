#include "controls/ascan/views/CZoomReadout.h"

#include <cstdio>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

namespace controls::ascan {

namespace {

const QColor kGreen(0, 255, 0);
const QColor kLightBlue(128, 128, 255);

QFont Arial(int points) {
    QFont f("Arial");
    f.setPointSize(points);
    f.setBold(true);
    return f;
}

// An underscore marks a Symbol character: "D" is the capital delta.
QString Shown(const std::string& text) {
    QString out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '_' && i + 1 < text.size()) {
            out += text[i + 1] == 'D' ? QChar(0x0394) : QChar(text[i + 1]);
            ++i;
        } else {
            out += QChar(static_cast<unsigned char>(text[i]));
        }
    }
    return out;
}

class ReadoutWindow final : public QWidget {
public:
    ReadoutWindow(QWidget* parent, const CZoomReadout& readout) : QWidget(parent), readout_(readout) {
        setObjectName("ZoomReadout");
        setEnabled(false);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        readout_.Paint(painter);
    }

private:
    const CZoomReadout& readout_;
};

}  // namespace

CZoomReadout::CZoomReadout()
    : labels_{"OFF",  "T(A)", "s(A)", "t(A)", "a(A)", "V(A)", "H(a)", "T(B)", "s(B)", "t(B)",
              "a(B)", "V(B)", "H(B)", "_DT",  "_Ds",  "_Dt",  "_Da",  "_DV",  "_DVC(A)", "_DVC(B)"} {}

CZoomReadout::~CZoomReadout() { Destroy(); }

QRect CZoomReadout::Placement(const QRect& client, ReadoutLayout layout, ProbeKind probe) {
    const int bottom = layout == ReadoutLayout::NoGate ? 100 : probe == ProbeKind::Angle ? 250 : 180;
    return QRect(QPoint(client.right() + 1 - kWidth, client.top()), QPoint(client.right(), bottom - 1));
}

void CZoomReadout::Create(QWidget* control, const QRect& rect, ReadoutLayout layout, ProbeKind probe,
                          const std::string& gainCaption, bool noGain) {
    Destroy();
    layout_ = layout;
    probe_ = probe;
    gainCaption_ = gainCaption;
    noGain_ = noGain;
    value_.clear();  // a new read-out starts with an empty value area
    window_ = new ReadoutWindow(control, *this);
    window_->setGeometry(rect);
    window_->show();
}

void CZoomReadout::Destroy() {
    delete window_.data();
    window_ = nullptr;
}

void CZoomReadout::SetGainValue(float db) {
    gain_ = db;
    if (window_) window_->update();
}

void CZoomReadout::SetZoomMeasure(int index) {
    measure_ = index >= 0 && index < static_cast<int>(labels_.size()) ? index : 0;
    value_.clear();
    if (window_) window_->update();
}

void CZoomReadout::SetZoomValue(const std::string& text) {
    value_ = measure_ != 0 ? text : std::string();
    if (window_) window_->update();
}

void CZoomReadout::ShowResults(const std::array<std::string, 8>& texts) {
    results_ = texts;
    if (window_) window_->update();
}

std::string CZoomReadout::GainText() const {
    char text[32];
    std::snprintf(text, sizeof text, "%3.1f dB", gain_);
    return text;
}

std::string CZoomReadout::MeasureCaption() const { return measPrefix_ + labels_[measure_]; }

void CZoomReadout::Paint(QPainter& p) const {
    const int w = kWidth;
    const int height = window_ ? window_->height() : 0;
    const int h0 = layout_ == ReadoutLayout::NoGate ? height : kResultsTop;
    p.fillRect(0, 0, w, height, Qt::black);
    const QFont small = Arial(10), large = Arial(15);
    const int h = std::max(QFontMetrics(small).height(), 10);
    p.setPen(kGreen);
    if (!noGain_) {
        p.setFont(small);
        p.drawText(QRect(0, 2, w, h), Qt::AlignCenter, QString::fromStdString(gainCaption_) + QString(" \u2195"));
        p.setFont(large);
        p.drawText(QRect(0, 2 + h, w, h0 / 2 - 2 - h), Qt::AlignCenter, QString::fromStdString(GainText()));
    }
    const int y0 = noGain_ ? 15 : h0 / 2;
    p.setFont(small);
    p.drawText(QRect(0, y0, w, h), Qt::AlignCenter, Shown(MeasureCaption()) + QString(" \u2194"));
    if (measure_ != 0 && !value_.empty()) {
        p.setFont(large);
        p.drawText(QRect(0, y0 + h, w, h0 - y0 - h), Qt::AlignCenter, QString::fromStdString(value_));
    }
    if (layout_ == ReadoutLayout::NoGate) return;

    // Results: one column per shown gate, two rows (V, s) or four (V, s, t, a).
    const int H = height - kResultsTop, R = H / 4;
    const bool both = layout_ == ReadoutLayout::BothGates;
    const int c = both ? w / 2 : w;
    const char* names[4] = {"V", "s", "t", "a"};
    const int rows = probe_ == ProbeKind::Angle ? 4 : 2;
    for (int g = 0; g < 2; ++g) {
        const bool shown = both || (g == 0 ? layout_ == ReadoutLayout::GateA : layout_ == ReadoutLayout::GateB);
        if (!shown) continue;
        const int left = both && g == 1 ? c : 0;
        p.setPen(g == 0 ? kGreen : kLightBlue);
        for (int r = 0; r < rows; ++r) {
            const int top = kResultsTop + (rows == 2 ? r * H / 2 : r % 2 == 0 ? r / 2 * H / 2 : r / 2 * H / 2 + R);
            const int bottom = kResultsTop + (rows == 2 ? (r + 1) * H / 2 : r % 2 == 0 ? r / 2 * H / 2 + R : (r / 2 + 1) * H / 2);
            p.setFont(small);
            p.drawText(QRect(left, top, c, h), Qt::AlignCenter,
                       QString("%1(%2)").arg(names[r]).arg(g == 0 ? "a" : "b"));
            p.setFont(Arial(11));
            p.drawText(QRect(left, top + h, c, bottom - top - h), Qt::AlignCenter,
                       QString::fromStdString(results_[4 * g + r]));
        }
    }
}

}  // namespace controls::ascan
