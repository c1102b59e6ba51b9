/*
 * Prints the readout's line into a picture surface. Mode None blacks the picture, and a mode
 * without a line leaves it cleared. Otherwise each piece is printed at its own font size, and all
 * pieces share one bottom line, with raised subscripts one unit above it.
 */
#include "controls/menu/fftpanel/screen/FFTReadoutScreen.h"

#include "platform/base/Rounding.h"

namespace controls::menu {

namespace {

constexpr double kTextPoints = 10;
constexpr double kSubscriptPoints = 6;

double Even(double v) { return platform::RoundHalfEven(v); }

}  // namespace

void DrawFFTReadout(platform::ui::PictureSurface& picture, const FFTReadout& readout) {
    if (readout.Mode() == static_cast<std::int16_t>(ladrin::FFTMeasMode::None)) {
        picture.Cls();
        picture.FillBox(0, 0, picture.ScaleWidth(), picture.ScaleHeight(), platform::gfx::colors::Black);
        return;
    }
    picture.Cls();
    const auto line = readout.Line();
    if (!line) return;  // a mode with no line: cleared, nothing printed

    picture.SetFontSize(kTextPoints);
    const double width = picture.ScaleWidth();
    const double height = picture.ScaleHeight();
    const double h = picture.TextHeight("f");
    // The bottom line sits where a 10 pt "f" would be centred: a height of 30 and h of 16 give
    // Even(14) = 14, halved to 7, so bottom is 23.
    const double bottom = Even(h + Even(height - h) / 2);
    const double w = picture.TextWidth(line->plain);
    // The left edge is worked out from the plain text at 10 pt: a width of 200 and w of 95 give
    // 105, halved by integer division to 52.
    picture.SetCurrentX(static_cast<double>(static_cast<long long>(Even(width - w)) / 2));

    for (const ReadoutPiece& piece : line->pieces) {
        const bool subscript = piece.kind != PieceKind::Text;
        picture.SetFontSize(subscript ? kSubscriptPoints : kTextPoints);
        const double lift = piece.kind == PieceKind::Subscript ? 1 : 0;
        // Each piece's top is placed from its own text height, so 6 pt and 10 pt pieces end on the
        // same bottom line.
        picture.SetCurrentY(bottom - lift - picture.TextHeight(piece.text));
        picture.Print(piece.text);
    }
}

}  // namespace controls::menu
