/*
 * Checks that the position shared by lines and texts moves as Page documents it, and that EndDoc
 * takes effect only once.
 */
#include "platform/print/RecordingPage.h"

#include <gtest/gtest.h>

namespace platform::print {
namespace {

TEST(RecordingPage, PositionFollowsDrawingAndPrinting) {
    RecordingPage page;
    page.SetPenWidth(3);
    page.Line(20, 40, 170, 40);
    // LineBy starts from where the first line ended, (170, 40), and ends at (170, 50).
    page.LineBy(0, 10);
    EXPECT_DOUBLE_EQ(page.CurrentX(), 170);
    EXPECT_DOUBLE_EQ(page.CurrentY(), 50);
    page.SetCurrentX(20);
    page.Print("ab", LineEnd::Stay);
    EXPECT_DOUBLE_EQ(page.CurrentX(), 20 + 2 * RecordingPage::CharWidth(10));
    page.Print("c", LineEnd::Next);
    EXPECT_DOUBLE_EQ(page.CurrentX(), 0);
    EXPECT_DOUBLE_EQ(page.CurrentY(), 50 + RecordingPage::LineHeight(10));
    EXPECT_EQ(page.Transcript(), "abc\n");
    const auto lines = page.Of(RecordingPage::Kind::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].penWidth, 3);
    EXPECT_DOUBLE_EQ(lines[1].y2, 50);

    EXPECT_TRUE(page.EndDoc());
    // After the end this line is dropped, and the second EndDoc does not reach Finish again.
    page.Line(0, 0, 1, 1);
    EXPECT_TRUE(page.EndDoc());
    EXPECT_EQ(page.EndCount(), 1);
    EXPECT_EQ(page.Of(RecordingPage::Kind::Line).size(), 2u) << "nothing is drawn after the end";
}

}  // namespace
}  // namespace platform::print
