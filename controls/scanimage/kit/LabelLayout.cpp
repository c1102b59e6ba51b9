/*
 * Splits the client area at its midpoints into halves and quarters and picks cells by the label's
 * kind and fields. Place then positions each caption in its cell from the widths and heights that
 * the caller's measure reports.
 */
#include "controls/scanimage/kit/LabelLayout.h"

#include <algorithm>

#include "platform/gfx/IndexedCanvas.h"

namespace controls::scanimage::kit {

namespace {

using platform::gfx::Rect;

constexpr int kCaptionInset = 5;
// For a 198-pixel width the angled weld's deviation cell starts at 99 - 20 = 79.
constexpr int kDeviationLeftOfSplit = 20;

// Piece widths add and the tallest piece sets the height; an empty caption gives width 0, so y
// lands at the cell's middle.
LabelField Place(int text, std::vector<CaptionPiece> caption, const Rect& cell, const MeasureCaption& measure) {
    int width = 0;
    int height = 0;
    for (const CaptionPiece& piece : caption) {
        const TextExtent e = measure(piece);
        width += e.width;
        height = std::max(height, e.height);
    }
    const int x = cell.left + kCaptionInset;
    // The value starts where the caption ends: x plus the summed widths.
    return {text, std::move(caption), x, cell.top + (cell.Height() - height) / 2, x + width};
}

std::vector<CaptionPiece> Plain(const char* text) { return {{text, false}}; }
// The delta is drawn in the symbol face and "VC" in the plain face.
std::vector<CaptionPiece> Deviation() { return {{"D", true}, {"VC", false}}; }

}  // namespace

std::vector<LabelField> LayOutLabel(LabelKind kind, LabelFields fields, int width, int height,
                                    const MeasureCaption& measure) {
    // With integer halves, an odd width leaves the extra pixel in the right-hand cells.
    const int midX = width / 2;
    const int midY = height / 2;
    const Rect left{0, 0, midX, height};
    const Rect right{midX, 0, width, height};
    const Rect topLeft{0, 0, midX, midY};
    const Rect topRight{midX, 0, width, midY};
    const Rect bottomLeft{0, midY, midX, height};
    const Rect bottom{0, midY, width, height};
    const auto place = [&](int text, std::vector<CaptionPiece> caption, const Rect& cell) {
        return Place(text, std::move(caption), cell, measure);
    };

    if (kind == LabelKind::ScanImage) {
        // The scan image layout ignores straightBeam.
        if (!fields.curve) return {place(1, Plain("s"), left), place(2, Plain("H"), right)};
        return {place(1, Plain("s"), topLeft), place(2, Plain("H"), topRight), place(3, Deviation(), bottom)};
    }
    if (!fields.straightBeam) {
        std::vector<LabelField> out{place(1, Plain("t"), topLeft), place(2, Plain("a"), topRight),
                                    place(3, Plain("H"), bottomLeft)};
        if (fields.curve) out.push_back(place(4, Deviation(), {midX - kDeviationLeftOfSplit, midY, width, height}));
        return out;
    }
    // A straight beam has no field 2, so the text numbers stay 1, 3 and 4.
    if (fields.curve) {
        return {place(1, Plain("t"), topLeft), place(3, Plain("H"), topRight), place(4, Deviation(), bottomLeft)};
    }
    return {place(1, Plain("t"), left), place(3, Plain("H"), right)};
}

}  // namespace controls::scanimage::kit
