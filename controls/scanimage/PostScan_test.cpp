/*
 * Records small map files with FMapEngine in a per-test temporary directory, then loads them into
 * MapPostScan. The test checks four things: that a reload rebuilds the same image, where samples
 * and unrecorded pixels land, the whole-map frame, and that a truncated file leaves the loaded
 * scan untouched. It also checks the scroll buttons for a map longer than the view. SetUp and
 * TearDown create and delete the directory around each test.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/scanimage/FMapEngine.h"
#include "controls/scanimage/MapPostScan.h"
#include "controls/scanimage/ScaleDrawing.h"

namespace controls::scanimage {
namespace {

namespace fs = std::filesystem;

class PostScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep concurrently running tests and processes from writing
        // into one directory.
        dir_ = fs::temp_directory_path() / ("postscan-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes A-scans of 64 equal samples every 5 positions over only the first half of the region,
    // so the second half stays unrecorded; for length 300 that is positions 0..150, 31 A-scans.
    fs::path RecordMap(const std::string& name, std::int32_t length, std::int16_t sample) {
        FMapEngine map;
        EXPECT_TRUE(map.Initialize({0, length, 20.0f, false, 64}, {}));
        map.StartScan();
        for (int x = 0; x <= length / 2; x += 5) map.SetAScan(static_cast<float>(x), std::vector<std::int16_t>(64, sample));
        EXPECT_TRUE(map.Save(dir_ / name, Mode08::No));
        return dir_ / name;
    }
    fs::path dir_;
};

TEST_F(PostScanTest, MapLoadRebuildsImageAndKeepsThePreviousScanOnFailure) {
    const fs::path small = RecordMap("small.fmp", 300, 100);
    MapPostScan scan;
    ASSERT_EQ(scan.Load(small, Mode08::No), LoadError::None);
    EXPECT_FALSE(scan.View().Buttons().shown);  // 300 mm fits the view
    const auto first = scan.Image().ToImage().bits;
    // A second load of the same file must produce byte-identical image data.
    ASSERT_EQ(scan.Load(small, Mode08::No), LoadError::None);
    EXPECT_EQ(scan.Image().ToImage().bits, first);
    EXPECT_EQ(scan.Image().PixelAt(0, 399), MapAmplitudeIndex(100));
    EXPECT_EQ(scan.Image().PixelAt(399, 0), 255);  // never recorded
    EXPECT_EQ(scan.Working().size(), scan.Untouched().size());
    EXPECT_FALSE(scan.Third()[0].Present());
    // The whole-map picture has its frame: blue border, white inside.
    EXPECT_EQ(scan.FullPicture().Width(), 460);
    EXPECT_EQ(scan.FullPicture().PixelAt(24, 14), kBlue);
    EXPECT_EQ(scan.FullPicture().PixelAt(200, 200), kWhite);

    // A damaged file leaves the loaded scan as it was.
    const fs::path bad = dir_ / "bad.fmp";
    // Dropping the last byte makes the loader report a length error; the checks after it show the
    // 300 mm scan still loaded.
    fs::copy_file(small, bad);
    fs::resize_file(bad, fs::file_size(bad) - 1);
    EXPECT_EQ(scan.Load(bad, Mode08::No), LoadError::Length);
    ASSERT_TRUE(scan.IsLoaded());
    EXPECT_EQ(scan.Header().regionLength, 300);
    EXPECT_EQ(scan.Image().ToImage().bits, first);

    // At 2000 the map no longer fits, so the buttons appear, and only scrolling right is possible
    // from the start position.
    const fs::path longer = RecordMap("long.fmp", 2000, 50);
    ASSERT_EQ(scan.Load(longer, Mode08::No), LoadError::None);
    EXPECT_TRUE(scan.View().Buttons().shown);
    EXPECT_TRUE(scan.View().Buttons().rightEnabled);
    EXPECT_FALSE(scan.View().Buttons().leftEnabled);
}

}  // namespace
}  // namespace controls::scanimage
