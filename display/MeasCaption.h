// The caption of the measured value a channel reads out: "Value: " and the chosen
// entry, centred in the window's caption box, a letter after "_" in the Symbol font.
//   MeasCaption caption;  caption.SetTable(measValueTexts);  caption.SetBox(&box);
//   caption.Draw("13", languageModule);    // "Value: ΔT"
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::ui {
class PictureSurface;
}

namespace display {

class MeasCaption {
public:
    // The texts of the measured-value list, by index.
    void SetTable(std::vector<std::string> texts) { table_ = std::move(texts); }
    // The box to draw in, or nullptr; only referenced.
    void SetBox(platform::ui::PictureSurface* box) { box_ = box; }
    platform::ui::PictureSurface* Box() const noexcept { return box_; }

    // The entry at `index` as listed, "_" marks included; throws AutomationError 9
    // (subscript out of range) outside the table.
    const std::string& Entry(int index) const;

    // Redraws the box (nothing without one) with the prefix text 115 of the language
    // library and the entry whose index `indexText` holds.
    void Draw(const std::string& indexText, std::uint32_t languageModule) const;

private:
    std::vector<std::string> table_;
    platform::ui::PictureSurface* box_ = nullptr;
};

}  // namespace display
