/*
 * Checks the point texts for each kind of measurement, and that every user-facing measurement text
 * writes decimals with the user's separator. A WaveletColumn scan gives the engine something to
 * measure. The first test builds length and single-column records by hand and linearizes or
 * unlinearizes per case. A fixture collects dialog and picture texts under "." and "," separators
 * and compares them after swapping the separator.
 */
#include "controls/scanimage/tofdpp/engine/TofdPointReadout.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

#include "controls/scanimage/tofdpp/engine/TofdPPFixture.h"
#include "controls/scanimage/tofdpp/screen/TofdPictures.h"
#include "platform/base/RegionalNumbers.h"
#include "platform/text/Utf8.h"

namespace controls::scanimage {
namespace {

using testing::RecordingEvents;
using testing::TofdFixtureFile;

// The text as characters; nullopt where it is no UTF-8.
std::optional<std::u32string> Decoded(std::string_view text) {
    std::u32string out;
    // Returns nullopt at the first position DecodeUtf8 rejects, so any invalid byte sequence makes
    // the whole text fail.
    for (std::size_t at = 0; at < text.size();) {
        const auto c = platform::text::DecodeUtf8(text, at);
        if (!c) return std::nullopt;
        out += *c;
    }
    return out;
}

// Formats with the C library's snprintf, the reference the expected L and dL lines are built from.
std::string Mm(const char* format, double v) {
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

// Every column: a wavelet at sample 200 and the lateral wave at 40.
bool WaveletColumn(int, std::span<std::uint16_t> s) {
    testing::Wavelet(s, 200, 350);
    s[40] = 700;
    return true;
}

TEST(TofdPointReadout, EachKindSaysItsOwnLinesAndTheJoinSkipsTheEmptyOnes) {
    TofdFixtureFile files{"point-readout"};
    RecordingEvents events;
    TofdPPEngine engine{events};
    ASSERT_EQ(engine.Load(files.Write({}, WaveletColumn), Mode08::No), 0);
    // A length record has no column of its own, which makes PointKindOf pick Length.
    TofdMeasRecord length;
    length.col1 = 10;
    length.col2 = 60;
    length.sample1 = length.sample2 = 120;
    TofdMeasRecord column;
    column.column = 30;
    column.col1 = column.col2 = 30;
    column.sample1 = 100;
    column.sample2 = 180;

    const std::string l1 = Mm("L = %3.1f mm", engine.PositionOf(10));
    const std::string dl = Mm("dL = %3.1f mm", engine.PositionOf(60) - engine.PositionOf(10));
    struct Case { const char* name; TofdMeasRecord m; bool linearize; TofdPointKind kind; std::size_t filled; };
    // The cases alternate between unlinearized and linearized, and each case switches the engine
    // first, so the order of cases does not matter. `filled` is how many of the three lines each
    // case expects to be non-empty.
    for (const Case& c : {Case{"length", length, false, TofdPointKind::Length, 2},
                          Case{"length, linearized", length, true, TofdPointKind::Length, 3},
                          Case{"time", column, false, TofdPointKind::Time, 2},
                          Case{"height", column, true, TofdPointKind::Height, 3}}) {
        SCOPED_TRACE(c.name);
        // Linearize must report Done, or the linearized cases would read a time image.
        if (c.linearize) {
            ASSERT_EQ(engine.Linearize(), TofdPPEngine::Step::Done);
        } else {
            EXPECT_TRUE(engine.UnLinearize());
        }
        EXPECT_EQ(PointKindOf(c.m, engine.Linearized()), c.kind);
        const TofdPointTexts t = PointTexts(engine, c.m, 3, c.kind);
        EXPECT_EQ(t.title, "Point 3:");
        EXPECT_EQ(t.lines[0], Mm("L = %3.1f mm", engine.PositionOf(c.m.col1)));
        std::size_t filled = 0;
        std::string joined;
        // Rebuilds the join independently, skipping empty lines and putting "|" only between
        // filled ones, to check Joined against it.
        for (const std::string& l : t.lines) {
            if (l.empty()) continue;
            ++filled;
            joined += (joined.empty() ? "" : "|") + l;
        }
        EXPECT_EQ(filled, c.filled);
        EXPECT_EQ(t.Joined(), joined);
        // The title and all three lines, empty ones included, must be valid UTF-8.
        for (const std::string& text : {t.title, t.lines[0], t.lines[1], t.lines[2]}) EXPECT_TRUE(Decoded(text)) << text;
        if (c.kind == TofdPointKind::Length) {
            // A length's joined text starts with the L line, "|", then the dL line.
            EXPECT_EQ(t.Joined().substr(0, l1.size() + dl.size() + 1), l1 + "|" + dl);
        } else if (c.kind == TofdPointKind::Time) {
            EXPECT_EQ(t.lines[1].substr(0, 2), "t=");
            const auto line = Decoded(t.lines[1]);
            ASSERT_TRUE(line);
            // The time line must end in the micro sign and "s" once decoded, not in raw bytes.
            EXPECT_EQ(line->substr(line->size() - 2), U"\u00B5s");
        } else {
            EXPECT_EQ(t.lines[2].substr(0, 3), "dH=");
        }
    }
}

// A scan to measure on, and every text the user sees of its measurements:
// the point dialog's title and lines, and the current picture's measurement texts.
class TofdMeasurementTexts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(engine_.Load(files_.Write({}, WaveletColumn), Mode08::No), 0);
    }

    // A length and a height measurement; linearizing drops them.
    void Measure() {
        // Records one length from column 10 to 60 at row 120, and one height at column 30 between
        // samples 100 and 180.
        ASSERT_TRUE(engine_.RecordLength(10, 120, 60, 120));
        ASSERT_TRUE(engine_.RecordHeight(30, 100, 180));
    }

    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        const auto& records = engine_.Measurements();
        for (std::size_t i = 0; i < records.size(); ++i) {
            // Each record's dialog text is its title, a space and its joined lines, numbered from
            // 1.
            const TofdPointTexts t = PointTexts(engine_, records[i], i + 1, PointKindOf(records[i], engine_.Linearized()));
            texts.push_back(t.title + " " + t.Joined());
        }
        TofdPictures pictures;
        // Renders the current picture so its own text for each measurement can be read and
        // compared as well.
        pictures.Render(engine_, 0, -1);
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(records.size()); ++i)
            texts.push_back(pictures.Measurement(engine_, i));
        return texts;
    }

    // Every text has its numbers' decimals written with `separator`, and with "." as
    // `point` has them it is the same text.
    static void ExpectSeparator(const std::vector<std::string>& texts, const std::vector<std::string>& point,
                                char separator) {
        ASSERT_EQ(texts.size(), point.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE(point[i]);
            // Each reference text must contain a '.', or the separator comparison would prove
            // nothing.
            EXPECT_NE(point[i].find('.'), std::string::npos) << "a text with decimals";
            std::string want = point[i];
            // Swapping every '.' for the separator in the reference must reproduce the text
            // formatted under that separator exactly.
            std::replace(want.begin(), want.end(), '.', separator);
            EXPECT_EQ(texts[i], want);
        }
    }

    TofdFixtureFile files_{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    RecordingEvents events_;
    TofdPPEngine engine_{events_};
};

TEST_F(TofdMeasurementTexts, EveryKindWritesTheUsersSeparator) {
    for (const bool linearized : {false, true}) {
        SCOPED_TRACE(linearized ? "linearized" : "time image");
        if (linearized) {
            ASSERT_EQ(engine_.Linearize(), TofdPPEngine::Step::Done);
        }
        // The unlinearized pass measures first. On the linearized pass, linearizing has dropped
        // those records, so Measure again leaves two.
        Measure();
        std::vector<std::string> point, comma;
        {
            // The scoped separator applies only inside this block, so the next block formats under
            // "," alone.
            const platform::ScopedUserDecimalSeparator users(".");
            point = Texts();
        }
        {
            const platform::ScopedUserDecimalSeparator users(",");
            comma = Texts();
        }
        // Two records give two dialog texts plus two picture texts.
        ASSERT_EQ(point.size(), 4u) << "two point dialogs, two picture texts";
        EXPECT_EQ(point[0].rfind("Point 1: L = ", 0), 0u) << point[0];
        ExpectSeparator(comma, point, ',');
    }
}

// Run by the comma-locale test; elsewhere it skips.
TEST_F(TofdMeasurementTexts, UnderACommaLocaleEveryKindWritesTheUsersSeparatorNotTheCLibrarys) {
    // Skips unless the process's user separator is already ",", so the comparison can check the C
    // library's own formatting does not leak into the texts.
    if (platform::UserDecimalSeparator() != ",") GTEST_SKIP() << "the environment's locale writes no comma";
    Measure();
    const std::vector<std::string> comma = Texts();
    // Here the scoped "." gives the reference, and the texts formatted before it under the
    // environment's comma are checked against it.
    const platform::ScopedUserDecimalSeparator users(".");
    const std::vector<std::string> point = Texts();
    ExpectSeparator(comma, point, ',');
}

}  // namespace
}  // namespace controls::scanimage
