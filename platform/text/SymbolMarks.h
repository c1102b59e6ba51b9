// Texts in which "_" marks that the one character after it is drawn in the "Symbol"
// font ("25 _W" shows 25 Ω, "_DT" shows ΔT), split into the runs a box prints.
//   Centre(box, WithoutSymbolMarks(text));   // "25 W": the width the runs are centred by
//   PrintSymbolMarked(box, text);            // "25 " in the box's font, then the W in Symbol
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::text {

constexpr char kSymbolMark = '_';

struct MarkedRun {
    std::string_view text;  // a view into the text given
    bool symbol = false;    // one character to draw in the Symbol font
    bool operator==(const MarkedRun&) const = default;
};

// Each mark gives the text before it (possibly empty) and the character after it; a
// mark at the very end gives only the text before it. The rest follows when not empty.
std::vector<MarkedRun> SymbolMarkedRuns(std::string_view text);

// The text without its marks; the characters after them stay.
std::string WithoutSymbolMarks(std::string_view text);

// Prints the runs on one line of `box` (a surface with Font().name, SetFontName and
// Print), switching to the Symbol font for each marked character and back after it.
template <class Box>
void PrintSymbolMarked(Box& box, std::string_view text) {
    const std::string fontName = box.Font().name;
    for (const MarkedRun& run : SymbolMarkedRuns(text)) {
        if (run.symbol) box.SetFontName("Symbol");
        box.Print(run.text);
        if (run.symbol) box.SetFontName(fontName);
    }
}

}  // namespace platform::text
