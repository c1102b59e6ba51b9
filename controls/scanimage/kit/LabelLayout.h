// Where the read-out label puts its captions and values: cells of the client area
// by the label's kind and fields, a caption 5 pixels into its cell, centred
// vertically, its value straight after it.
//   auto fields = LayOutLabel(LabelKind::ScanImage, {.curve = true}, 198, 56, measure);
//   for (const LabelField& f : fields) Draw(f.caption, f.captionX, f.y);
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace controls::scanimage::kit {

enum class LabelKind { ScanImage, Weld };

struct LabelFields {
    bool curve = false;         // the field for the deviation from the DAC curve
    bool straightBeam = false;  // weld only: no surface-distance field
};

// One piece of a caption; symbol pieces are in the Symbol face ("D" shows a delta).
struct CaptionPiece {
    std::string text;
    bool symbol = false;
    bool operator==(const CaptionPiece&) const = default;
};

struct LabelField {
    int text = 1;  // which of the texts (1..4) this field shows
    std::vector<CaptionPiece> caption;
    int captionX = 0;
    int y = 0;
    int valueX = 0;
    bool operator==(const LabelField&) const = default;
};

struct TextExtent {
    int width = 0;
    int height = 0;
};
using MeasureCaption = std::function<TextExtent(const CaptionPiece&)>;

std::vector<LabelField> LayOutLabel(LabelKind kind, LabelFields fields, int width, int height,
                                    const MeasureCaption& measure);

}  // namespace controls::scanimage::kit
