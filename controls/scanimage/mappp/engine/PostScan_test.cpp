/*
 * Checks MapPostScan::Load end to end against recorded map files. It loads a short map twice and
 * expects identical images, pixels and column arrays. It then loads a truncated copy and expects a
 * Length error with the first scan still intact. Finally it loads a long map and expects scroll
 * arrows.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/scanimage/mappp/engine/MapPostFixture.h"
#include "controls/scanimage/mappp/engine/MapPostScan.h"

namespace controls::scanimage {
namespace {

namespace fs = std::filesystem;

class PostScanTest : public ::testing::Test {
protected:
    fs::path RecordMap(const std::string& name, std::int32_t length, std::int16_t sample) {
        return files_.Record(name, length, [sample](int) { return sample; });
    }
    testing::MapFixtureFile files_;
    const fs::path& dir_ = files_.Folder();
};

TEST_F(PostScanTest, MapLoadRebuildsImageAndKeepsThePreviousScanOnFailure) {
    const fs::path small = RecordMap("small.fmp", 300, 100);
    MapPostScan scan;
    ASSERT_EQ(scan.Load(small, Mode08::No), LoadError::None);
    EXPECT_FALSE(scan.View().Buttons().shown);  // 300 mm fits the view
    const auto first = scan.Image().ToImage().bits;
    ASSERT_EQ(scan.Load(small, Mode08::No), LoadError::None);
    // Loading the same file again must rebuild exactly the same bits, not draw over the previous
    // image.
    EXPECT_EQ(scan.Image().ToImage().bits, first);
    EXPECT_EQ(scan.Image().PixelAt(0, 399), MapAmplitudeIndex(100));
    // Column 399 lies beyond the 300 recorded columns, so it keeps the 255 fill.
    EXPECT_EQ(scan.Image().PixelAt(399, 0), 255);  // never recorded
    EXPECT_EQ(scan.Working().size(), scan.Untouched().size());
    EXPECT_FALSE(scan.Third()[0].Present());

    // A damaged file leaves the loaded scan as it was.
    const fs::path bad = dir_ / "bad.fmp";
    fs::copy_file(small, bad);
    // One byte short, so the file length no longer matches what the header requires.
    fs::resize_file(bad, fs::file_size(bad) - 1);
    EXPECT_EQ(scan.Load(bad, Mode08::No), LoadError::Length);
    ASSERT_TRUE(scan.IsLoaded());
    EXPECT_EQ(scan.Header().regionLength, 300);
    EXPECT_EQ(scan.Image().ToImage().bits, first);

    // A region length of 2000 is over the 400 limit, so both arrows are expected, with only the
    // right one enabled.
    const fs::path longer = RecordMap("long.fmp", 2000, 50);
    ASSERT_EQ(scan.Load(longer, Mode08::No), LoadError::None);
    EXPECT_TRUE(scan.View().Buttons().shown);
    EXPECT_TRUE(scan.View().Buttons().rightEnabled);
    EXPECT_FALSE(scan.View().Buttons().leftEnabled);
}

}  // namespace
}  // namespace controls::scanimage
