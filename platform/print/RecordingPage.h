// A page for tests: keeps every line, point, box, fill, picture and text with its
// position, pen width and font, and measures texts by a fixed rule instead of a font.
//   RecordingPage page;  report.Print(page);
//   auto texts = page.Texts();                  // in printing order
//   EXPECT_EQ(page.EndCount(), 1);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/print/Page.h"

namespace platform::print {

class RecordingPage : public Page {
public:
    enum class Kind { Line, Point, Box, Fill, Picture, Text };

    struct Item {
        Kind kind = Kind::Line;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // a text's or a picture's top-left in x1, y1
        int penWidth = 0;
        std::uint32_t rgb = 0;
        std::string text;
        PageFont font;
    };

    // Every character is half the font size wide; a line of text is 1.15 times the size
    // high (points to millimetres at 25.4 / 72).
    static double CharWidth(double points);
    static double LineHeight(double points);

    // The document's end reports that it could not be handed on.
    void FailOnEnd() { failEnd_ = true; }
    // Forgets everything recorded and starts as a fresh page.
    void Clear();

    const std::vector<Item>& Items() const noexcept { return items_; }
    std::vector<Item> Of(Kind kind) const;
    std::vector<Item> Texts() const { return Of(Kind::Text); }
    // The texts joined in printing order, a line break after each line that ended.
    const std::string& Transcript() const noexcept { return transcript_; }
    int EndCount() const noexcept { return ends_; }
    int AbortCount() const noexcept { return aborts_; }

protected:
    void DrawLine(double x1, double y1, double x2, double y2) override;
    void DrawPoint(double x, double y) override;
    void DrawBox(double x1, double y1, double x2, double y2) override;
    void DrawFill(double x1, double y1, double x2, double y2, std::uint32_t rgb) override;
    void DrawCanvas(const gfx::Canvas& picture, double x, double y, double width, double height) override;
    void DrawText(double x, double y, std::string_view text) override;
    double MeasureWidth(std::string_view text) override;
    double MeasureHeight() override;
    void LineEnded() override { transcript_ += '\n'; }
    bool Finish() override {
        ++ends_;
        return !failEnd_;
    }
    void Discard() override { ++aborts_; }

private:
    void Add(Kind kind, double x1, double y1, double x2, double y2);

    std::vector<Item> items_;
    std::string transcript_;
    int ends_ = 0;
    int aborts_ = 0;
    bool failEnd_ = false;
};

}  // namespace platform::print
