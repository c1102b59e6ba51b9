/*
 * Keeps the zoomed A-scan read-out's state (gain, chosen measure and its value, gate results) in
 * CZoomReadout and paints it through a private framed window that lives from Create to Destroy.
 * Each setter stores its value and asks the window, if there is one, to repaint; the window's
 * paintEvent draws the frame and calls back into Paint with the painter moved to the client
 * origin. Captions are drawn in pieces so the one character after an underscore can use the Symbol
 * font, and each caption ends in an arrow glyph filled pixel by pixel. The layout decides which
 * gate columns and how many rows appear.
 */
#include "controls/ascan/views/CZoomReadout.h"

#include <string>
#include <vector>

#include <QFont>
#include <QPainter>
#include <QWidget>
#include <qdrawutil.h>

#include "platform/base/RegionalNumbers.h"
#include "platform/gfx/FontResolver.h"
#include "platform/ui/EventBoundary.h"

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

using platform::gfx::FontDesc;
using platform::gfx::FontResolver;

// Captions are measured and drawn through FontResolver with these descriptions, so the widths used
// for centring match what is drawn.
const FontDesc kCaptionFont{"Arial", 10, true};
const FontDesc kSymbolFont{"Symbol", 10, true};

// A caption drawn in pieces left to right, each with its top on `top`.
struct CaptionPiece {
    const FontDesc* font;
    std::string text;
};

int WidthOf(const std::vector<CaptionPiece>& pieces) {
    int width = 0;
    for (const CaptionPiece& piece : pieces) width += FontResolver::Instance().TextWidth(*piece.font, piece.text);
    return width;
}

void DrawPieces(QPainter& p, int x, int top, const std::vector<CaptionPiece>& pieces) {
    FontResolver& fonts = FontResolver::Instance();
    for (const CaptionPiece& piece : pieces) {
        p.setFont(fonts.ToQFont(*piece.font));
        // drawText takes a baseline, so the ascent is added to put the piece's top on `top`; x
        // advances by the resolver's width so the pieces abut.
        p.drawText(x, top + fonts.Ascent(*piece.font), fonts.DrawableText(*piece.font, piece.text));
        x += fonts.TextWidth(*piece.font, piece.text);
    }
}

// An underscore marks that the next character is drawn in the Symbol font.
std::vector<CaptionPiece> CaptionPieces(const std::string& text) {
    const std::size_t mark = text.find('_');
    // No underscore, or one at the very end, leaves the whole text in the caption font; only the
    // first underscore counts, e.g. "Value: _DT" splits into "Value: ", a Symbol "D" and "T".
    if (mark == std::string::npos || mark + 1 >= text.size()) return {{&kCaptionFont, text}};
    return {{&kCaptionFont, text.substr(0, mark)},
            {&kSymbolFont, text.substr(mark + 1, 1)},
            {&kCaptionFont, text.substr(mark + 2)}};
}

// The gain caption, centred with the up/down glyph whose apex is 6 pixels past it: rows
// of 1, 3, 5, 7 pixels pointing up, two empty rows, then 7, 5, 3, 1 pointing down.
void DrawGainLine(QPainter& p, int width, int top, int h, const std::string& caption) {
    const std::vector<CaptionPiece> pieces{{&kCaptionFont, caption}};
    const int textWidth = WidthOf(pieces);
    // The 10 makes room for the glyph so text and glyph are centred together, e.g. a width of 140
    // and text of 40 put x at 45.
    const int x = (width - textWidth - 10) / 2;
    DrawPieces(p, x, top + (h - FontResolver::Instance().TextHeight(kCaptionFont)) / 2, pieces);
    const int apex = x + textWidth + 6;
    // The glyph takes 10 rows (4 up, 2 empty, 4 down), so it starts half the spare height down the
    // caption row.
    const int first = top + (h - 10) / 2;
    for (int k = 0; k < 4; ++k) {
        // Row k is 2k+1 wide centred on the apex, so the upper half widens downward; rows 6..9
        // mirror it, shrinking from 7 to 1.
        p.fillRect(apex - k, first + k, 2 * k + 1, 1, kGreen);
        p.fillRect(apex - (3 - k), first + 6 + k, 2 * (3 - k) + 1, 1, kGreen);
    }
}

// The measure caption, centred with the left/right glyph 2 pixels past it: columns of
// 1, 3, 5, 7 pixels pointing left, one empty column, then 7, 5, 3, 1 pointing right.
void DrawMeasureCaption(QPainter& p, int width, int top, int h, const std::string& caption) {
    const std::vector<CaptionPiece> pieces = CaptionPieces(caption);
    const int textWidth = WidthOf(pieces);
    // The 12 reserves room for the 2-pixel gap and the glyph, so text and glyph are centred as
    // one.
    const int x = (width - textWidth - 12) / 2;
    // The vertical offset uses the first piece's font, which is the caption font in both forms
    // CaptionPieces returns.
    DrawPieces(p, x, top + (h - FontResolver::Instance().TextHeight(*pieces.front().font)) / 2, pieces);
    const int left = x + textWidth + 2;
    const int middle = top + h / 2;
    for (int k = 0; k < 4; ++k) {
        // Column k is 2k+1 tall around `middle`; columns 5..8 mirror them in reverse, leaving
        // column 4 empty.
        p.fillRect(left + k, middle - k, 1, 2 * k + 1, kGreen);
        p.fillRect(left + 5 + k, middle - (3 - k), 1, 2 * (3 - k) + 1, kGreen);
    }
}

// The read-out's window: a dialog frame (a raised edge and a line of the face colour)
// round a sunken client edge, and the read-out drawn in the client area inside.
class ReadoutWindow final : public platform::ui::EventBoundary<QWidget> {
public:
    // Three pixels of dialog frame and two of sunken edge make the 5-pixel margin that the client
    // area sits inside.
    static constexpr int kDialogFrame = 3, kClientEdge = 2;

    ReadoutWindow(QWidget* parent, const CZoomReadout& readout) : EventBoundary(parent), readout_(readout) {
        setObjectName("ZoomReadout");
        // Disabled, so it takes no user input and only displays.
        setEnabled(false);
        const int edge = kDialogFrame + kClientEdge;
        setContentsMargins(edge, edge, edge, edge);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QPalette& colours = palette();
        // From the outside in: a raised two-pixel panel, a one-pixel face-coloured line at depth
        // 2, then a sunken panel from depth 3.
        qDrawWinPanel(&painter, rect(), colours, false);
        painter.setPen(colours.color(QPalette::Button));
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
        qDrawWinPanel(&painter, rect().adjusted(kDialogFrame, kDialogFrame, -kDialogFrame, -kDialogFrame), colours, true);
        const QRect client = contentsRect();
        // Paint draws from (0,0), so the painter is moved to the client corner and clipped to the
        // client size, keeping text off the frame.
        painter.translate(client.topLeft());
        painter.setClipRect(QRect(QPoint(0, 0), client.size()));
        readout_.Paint(painter, client.size());
    }

private:
    // The read-out must outlive this window; its destructor calls Destroy, which deletes the
    // window first.
    const CZoomReadout& readout_;
};

}  // namespace

// Entry 0 is the off text; the entries from 13 on begin with an underscore, so their first letter
// is drawn in the Symbol font.
CZoomReadout::CZoomReadout()
    : labels_{"OFF",  "T(A)", "s(A)", "t(A)", "a(A)", "V(A)", "H(a)", "T(B)", "s(B)", "t(B)",
              "a(B)", "V(B)", "H(B)", "_DT",  "_Ds",  "_Dt",  "_Da",  "_DV",  "_DVC(A)", "_DVC(B)"} {}

CZoomReadout::~CZoomReadout() { Destroy(); }

QRect CZoomReadout::Placement(const QRect& client, ReadoutLayout layout, ProbeKind probe) {
    // The bottom corner is inclusive, hence bottom - 1: a client 0..399 wide and from top 0
    // without gates gives x 250..399 and y 0..99.
    const int bottom = layout == ReadoutLayout::NoGate ? 100 : probe == ProbeKind::Angle ? 250 : 180;
    return QRect(QPoint(client.right() + 1 - kWidth, client.top()), QPoint(client.right(), bottom - 1));
}

void CZoomReadout::Create(QWidget* control, const QRect& rect, ReadoutLayout layout, ProbeKind probe,
                          const std::string& gainCaption, bool noGain) {
    // A second Create replaces the earlier window instead of adding one.
    Destroy();
    layout_ = layout;
    probe_ = probe;
    gainCaption_ = gainCaption;
    noGain_ = noGain;
    value_.clear();  // a new read-out starts with an empty value area
    // The window is a child of `control`, so Qt also deletes it with the control; window_ is a
    // QPointer and then reads null.
    window_ = new ReadoutWindow(control, *this);
    window_->setGeometry(rect);
    window_->show();
}

void CZoomReadout::Destroy() {
    // delete on a null pointer does nothing, so Destroy may run when no window exists.
    delete window_.data();
    window_ = nullptr;
}

void CZoomReadout::SetGainValue(float db) {
    gain_ = db;
    if (window_) window_->update();
}

void CZoomReadout::SetZoomMeasure(int index) {
    // Out-of-range codes fall back to 0, the off entry; a change of measure also drops the old
    // value.
    measure_ = index >= 0 && index < static_cast<int>(labels_.size()) ? index : 0;
    value_.clear();
    if (window_) window_->update();
}

void CZoomReadout::SetZoomValue(const std::string& text) {
    // Under measure 0 any value is dropped, so no large value shows under the off caption.
    value_ = measure_ != 0 ? text : std::string();
    if (window_) window_->update();
}

void CZoomReadout::ShowResults(const std::array<std::string, 8>& texts) {
    results_ = texts;
    if (window_) window_->update();
}

// One decimal, e.g. 42.5 gives "42.5 dB" or "42,5 dB" by the user's separator.
std::string CZoomReadout::GainText() const { return platform::FormatForUser("%3.1f dB", {gain_}); }

std::string CZoomReadout::MeasureCaption() const { return measPrefix_ + labels_[measure_]; }

void CZoomReadout::Paint(QPainter& p, QSize client) const {
    const int w = client.width();
    const int height = client.height();
    // h0 is the height the gain and measure share: all of it without gates, otherwise the 96 rows
    // above the results.
    const int h0 = layout_ == ReadoutLayout::NoGate ? height : kResultsTop;
    p.fillRect(0, 0, w, height, Qt::black);
    const QFont small = Arial(10), large = Arial(15);
    // Caption rows are at least 10 high, the height of the drawn glyphs.
    const int h = std::max(FontResolver::Instance().TextHeight(kCaptionFont), 10);
    p.setPen(kGreen);
    if (!noGain_) {
        DrawGainLine(p, w, 2, h, gainCaption_);
        p.setFont(large);
        p.drawText(QRect(0, 2 + h, w, h0 / 2 - 2 - h), Qt::AlignCenter, QString::fromStdString(GainText()));
    }
    // With no gain the measure caption starts at row 15; otherwise it starts half way down h0.
    const int y0 = noGain_ ? 15 : h0 / 2;
    DrawMeasureCaption(p, w, y0, h, MeasureCaption());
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
    // H is the result area's height and R a quarter of it; two rows split H in halves, four in
    // quarters.
    const int rows = probe_ == ProbeKind::Angle ? 4 : 2;
    for (int g = 0; g < 2; ++g) {
        const bool shown = both || (g == 0 ? layout_ == ReadoutLayout::GateA : layout_ == ReadoutLayout::GateB);
        if (!shown) continue;
        const int left = both && g == 1 ? c : 0;
        p.setPen(g == 0 ? kGreen : kLightBlue);
        for (int r = 0; r < rows; ++r) {
            // With four rows, each half is split from its own edge so the halves meet at H/2 even
            // when H is odd; e.g. H 154 gives R 38 and tops 0, 38, 77, 115.
            const int top = kResultsTop + (rows == 2 ? r * H / 2 : r % 2 == 0 ? r / 2 * H / 2 : r / 2 * H / 2 + R);
            const int bottom = kResultsTop + (rows == 2 ? (r + 1) * H / 2 : r % 2 == 0 ? r / 2 * H / 2 + R : (r / 2 + 1) * H / 2);
            p.setFont(small);
            p.drawText(QRect(left, top, c, h), Qt::AlignCenter,
                       QString("%1(%2)").arg(names[r]).arg(g == 0 ? "a" : "b"));
            p.setFont(Arial(11));
            // Results run four per gate, so with a straight probe entries 2, 3, 6 and 7 are never
            // shown.
            p.drawText(QRect(left, top + h, c, bottom - top - h), Qt::AlignCenter,
                       QString::fromStdString(results_[4 * g + r]));
        }
    }
}

}  // namespace controls::ascan
