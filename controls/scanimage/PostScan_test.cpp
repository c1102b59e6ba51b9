#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/scanimage/FMapEngine.h"
#include "controls/scanimage/MapPostScan.h"
#include "controls/scanimage/ScaleDrawing.h"
#include "controls/scanimage/TofdEngine.h"
#include "controls/scanimage/TofdPostScan.h"

namespace controls::scanimage {
namespace {

namespace fs = std::filesystem;

class PostScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("postscan-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path RecordMap(const std::string& name, std::int32_t length, std::int16_t sample) {
        FMapEngine map;
        EXPECT_TRUE(map.Initialize({0, length, 20.0f, false, 64}, {}));
        map.StartScan();
        for (int x = 0; x <= length / 2; x += 5) map.SetAScan(static_cast<float>(x), std::vector<std::int16_t>(64, sample));
        EXPECT_TRUE(map.Save(dir_ / name, Mode08::No));
        return dir_ / name;
    }
    fs::path RecordTofd(const std::string& name, std::int32_t rangePoints, float base = 60.0f) {
        TofdEngine t;
        EXPECT_TRUE(t.Initialize({0, base, 2.0f, 40.0f, rangePoints, 1.0f, 5920.0f, 300}));
        t.StartScan();
        std::vector<std::int16_t> s(static_cast<std::size_t>(rangePoints), 511);
        s[static_cast<std::size_t>(rangePoints / 2)] = 900;
        for (int x = 0; x <= 300; x += 3) t.SetAScan(static_cast<float>(x), s);
        EXPECT_TRUE(t.Save(dir_ / name, Mode08::No));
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
    fs::copy_file(small, bad);
    fs::resize_file(bad, fs::file_size(bad) - 1);
    EXPECT_EQ(scan.Load(bad, Mode08::No), LoadError::Length);
    ASSERT_TRUE(scan.IsLoaded());
    EXPECT_EQ(scan.Header().regionLength, 300);
    EXPECT_EQ(scan.Image().ToImage().bits, first);

    const fs::path longer = RecordMap("long.fmp", 2000, 50);
    ASSERT_EQ(scan.Load(longer, Mode08::No), LoadError::None);
    EXPECT_TRUE(scan.View().Buttons().shown);
    EXPECT_TRUE(scan.View().Buttons().rightEnabled);
    EXPECT_FALSE(scan.View().Buttons().leftEnabled);
}

TEST_F(PostScanTest, TofdLoadGivesZoomLimitTimeWindowAndImage) {
    struct Case {
        std::int32_t rangePoints;
        int maxZoom;
    };
    for (const Case& c : {Case{400, 0}, Case{800, 1}, Case{801, 2}}) {
        SCOPED_TRACE(c.rangePoints);
        TofdPostScan scan;
        ASSERT_EQ(scan.Load(RecordTofd("z.tfd", c.rangePoints), Mode08::No, 0), LoadError::None);
        EXPECT_EQ(scan.MaxZoom(), c.maxZoom);
        EXPECT_DOUBLE_EQ(scan.StartTime(), 1.0);
        EXPECT_NEAR(scan.TimeSpan(), 2000.0 / 5920 * 40, 1e-9);
        EXPECT_FALSE(scan.LateralWaveBeyondWindow());
        // A column with its peak in the middle: a dark row there, the zero line grey.
        EXPECT_EQ(scan.Image().PixelAt(0, 0), 127);
        int darkest = 255;
        for (int y = 0; y < 400; ++y) darkest = std::min(darkest, scan.Image().PixelAt(0, y));
        EXPECT_EQ(darkest, 0);
    }
    TofdPostScan far;
    ASSERT_EQ(far.Load(RecordTofd("far.tfd", 512, 500.0f), Mode08::No, 0), LoadError::None);
    EXPECT_TRUE(far.LateralWaveBeyondWindow());
    EXPECT_EQ(far.Load(dir_ / "missing.tfd", Mode08::No, 0), LoadError::Open);
    EXPECT_TRUE(far.IsLoaded());
}

}  // namespace
}  // namespace controls::scanimage
