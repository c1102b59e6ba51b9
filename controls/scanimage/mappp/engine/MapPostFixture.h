// Test map scans for the map post-processing classes: map files recorded through the
// live map engine into a folder of the test's own, removed with the fixture.
//   MapFixtureFile f;
//   auto path = f.Record("a.fmp", 300, [](int x) { return std::int16_t{100}; });
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/scanimage/livemap/engine/FMapEngine.h"
#include "testsupport/TempFolder.h"

namespace controls::scanimage::testing {

class MapFixtureFile {
public:
    const std::filesystem::path& Folder() const { return folder_.Path(); }

    // A rectified map of `length` mm with 64 samples an A-scan, recorded every 5 mm over
    // its first half; every sample of the A-scan at x mm is `sample(x)`.
    std::filesystem::path Record(const std::string& file, std::int32_t length, const std::function<std::int16_t(int x)>& sample) {
        FMapEngine map;
        EXPECT_TRUE(map.Initialize({0, length, 20.0f, false, 64}, {}));
        map.StartScan();
        for (int x = 0; x <= length / 2; x += 5) map.SetAScan(static_cast<float>(x), std::vector<std::int16_t>(64, sample(x)));
        EXPECT_TRUE(map.Save(Folder() / file, Mode08::No));
        return Folder() / file;
    }

private:
    testsupport::TempFolder folder_;
};

}  // namespace controls::scanimage::testing
