// The Tervask library as a host sees it: registration, both controls by ProgID, their
// members by number, the curve request, a recorded scan saved to a file.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "controls/scanimage/ids/TervaskIds.h"
#include "platform/com/Array.h"
#include "platform/com/AutomationError.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/com/control/Control.h"
#include "platform/com/server/CreateObject.h"
#include "platform/registry/Registry.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;
using namespace platform::com;

// Each test gets its own folder under gtest's TempDir, with the registry store inside it, and the
// Tervask library is registered into that store.
class TervaskTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so it needs the writable buffer of
        // pattern. On success pattern holds the path of the folder it created.
        std::string pattern = (fs::path(testing::TempDir()) / "tervask-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        registry::SetStoreFolder(folder_ / "registry");
        // Registration comes after the store is moved, so its writes land in this test's store and
        // not in a shared one.
        ASSERT_EQ(RegisterServer(ORVEX_TERVASK_LIBRARY), hresult::Ok);
    }
    void TearDown() override {
        // The store is pointed at a path that is never created before the folder that held it is
        // removed.
        registry::SetStoreFolder(folder_ / "gone");
        fs::remove_all(folder_);
    }
    // Reads the first four bytes as a little-endian unsigned word. For example, bytes 10 02 00 00
    // give 0x210, which is 528. Bytes a short file lacks stay 0. b[3] is widened first so that a
    // top byte of 0x80 or more does not shift into the sign of an int.
    std::uint32_t LengthWord(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        unsigned char b[4] = {};
        in.read(reinterpret_cast<char*>(b), 4);
        return b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    }

    fs::path folder_;
};

// Sets elements 0 to n-1 to v, so it relies on the array starting at index 0.
Array Samples(std::int32_t n, std::int16_t v) {
    Array a(VarType::Int16, n);
    for (std::int32_t i = 0; i < n; ++i) a.Set(i, v);
    return a;
}

TEST_F(TervaskTest, MapRecordsAndSavesThroughItsMembers) {
    DispatchPtr map = CreateObject(tervask::fmap::kProgId);
    ASSERT_NE(map, nullptr);
    std::int32_t curveSize = 0;
    // Answers the curve request by filling every element of the array in a[1] with 100, offset
    // from its lower bound so any base works. It writes 3 back through a[0] and records the
    // array's length for the check after Initialize.
    const auto cookie = map->Events()->Connect([&](DispId event, Args& a) {
        if (event != tervask::fmap::kCurveRequest) return;
        Array& points = a[1].MutableArray();
        curveSize = points.Size();
        for (std::int32_t i = 0; i < points.Size(); ++i) points.Set(points.LowerBound() + i, std::int16_t{100});
        a[0].Assign(std::int16_t{3});
    });
    EXPECT_TRUE(map->Call(tervask::fmap::kInitialize, 0, 1000, 25.0f, true, 64).ToBool());
    EXPECT_EQ(curveSize, 400);
    map->Call(tervask::fmap::kStartScan);
    // 63 samples, one fewer than the 64 passed to Initialize, must leave the map clean, as the
    // Dirty check shows.
    Array shortOne = Samples(63, 700);
    map->Call(tervask::fmap::kSetAScan, 5.0f, Variant::Ref(shortOne));
    EXPECT_FALSE(map->Get(tervask::fmap::kDirty).ToBool());
    Array samples = Samples(64, 700);
    // A step of 2.5 is exact in binary, so x reaches 500 exactly and the loop makes 201 calls.
    for (float x = 0; x <= 500; x += 2.5f) map->Call(tervask::fmap::kSetAScan, x, Variant::Ref(samples));
    EXPECT_TRUE(map->Get(tervask::fmap::kDirty).ToBool());
    map->Call(tervask::fmap::kStopScan);
    map->Put(tervask::fmap::kInstrument, std::int16_t{3}, 7.5f);
    EXPECT_EQ(map->Get(tervask::fmap::kInstrument, std::int16_t{3}).ToSingle(), 7.5f);
    // Index 51 was never written and reads back as 0.
    EXPECT_EQ(map->Get(tervask::fmap::kInstrument, std::int16_t{51}).ToSingle(), 0.0f);
    const fs::path file = folder_ / "scan.fmp";
    map->Call(tervask::fmap::kSaveToFile, file.string());
    ASSERT_TRUE(fs::exists(file));
    // The file's first word must equal the file's total length in bytes.
    EXPECT_EQ(LengthWord(file), fs::file_size(file));
    map->Events()->Disconnect(cookie);

    // Run-time members at design time.
    AmbientSite design(UserMode::Design);
    auto control = std::dynamic_pointer_cast<Control>(map);
    control->SetSite(&design);
    try {
        map->Get(tervask::fmap::kTime);
        ADD_FAILURE() << "Time is run time only";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.Number(), err::GetNotSupported);
    }
    // SetSite takes the address of a stack object, so the site is cleared before design goes out
    // of scope.
    control->SetSite(nullptr);
}

// The post-processing controls work in the mode their window was made in; the live
// ones ask their container at every access.
TEST_F(TervaskTest, ThePostProcessingControlsKeepTheModeTheirWindowWasMadeIn) {
    struct Case {
        const char* progId;
        DispId runTimeMember;
        bool keepsRunMode;
    };
    // The controls with keepsRunMode true must still answer after their site switches to Design.
    // The live ones must throw GetNotSupported.
    const Case cases[] = {
        {tervask::fmap::kProgId, tervask::fmap::kTime, false},
        {tervask::tofd::kProgId, tervask::tofd::kTime, false},
        {tervask::fmappp::kProgId, tervask::fmappp::kMeasUnit, true},
        {tervask::tofdpp::kProgId, tervask::tofdpp::kMeasUnit, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progId);
        auto control = std::dynamic_pointer_cast<Control>(CreateObject(c.progId));
        ASSERT_NE(control, nullptr);
        AmbientSite site(UserMode::Run);
        control->SetSite(&site);
        // The window is made while the site is in Run mode. Only after that is the mode switched.
        ASSERT_NE(control->CreateControlWindow(nullptr), nullptr);
        site.SetUserMode(UserMode::Design);
        int error = 0;
        try {
            control->Get(c.runTimeMember);
        } catch (const AutomationError& e) {
            error = e.Number();
        }
        // An error of 0 means the member was read without throwing.
        EXPECT_EQ(error, c.keepsRunMode ? 0 : err::GetNotSupported);
        // The window is destroyed and the site cleared in each pass, before this pass's stack site
        // ends.
        control->DestroyControlWindow();
        control->SetSite(nullptr);
    }
}

// A velocity of 0 is taken (the time window then has no end); the scan is recorded
// with the one the host gives next.
TEST_F(TervaskTest, TofdTakesAStillSoundVelocityAndReadsItsRegistrySettings) {
    DispatchPtr tofd = CreateObject(tervask::tofd::kProgId);
    ASSERT_NE(tofd, nullptr);
    // The seventh argument, the velocity, is 0 here and must still be accepted. The next call
    // gives 5920, the velocity the scan is recorded with.
    EXPECT_TRUE(tofd->Call(tervask::tofd::kInitialize, 0, 60.0f, 2.0f, 40.0f, 512, 1.0f, 0.0f, std::int16_t{300}).ToBool());
    EXPECT_TRUE(tofd->Call(tervask::tofd::kInitialize, 0, 60.0f, 2.0f, 40.0f, 512, 1.0f, 5920.0f, std::int16_t{300}).ToBool());
    // The scan distance comes back as the last Initialize argument, 300.
    EXPECT_EQ(tofd->Get(tervask::tofd::kScanDistance).ToSingle(), 300.0f);
    tofd->Call(tervask::tofd::kStartScan);
    Array samples = Samples(512, 600);
    // x runs from 0 to 300 in steps of 1, which gives 301 A-scans of 512 samples each.
    for (float x = 0; x <= 300; x += 1.0f) tofd->Call(tervask::tofd::kSetAScan, x, Variant::Ref(samples));
    tofd->Call(tervask::tofd::kStopScan);
    const fs::path file = folder_ / "scan.tfd";
    tofd->Call(tervask::tofd::kSaveToFile, file.string());
    EXPECT_EQ(LengthWord(file), fs::file_size(file));

    registry::RegKey key;
    ASSERT_EQ(registry::RegCreateKey(registry::RegKey::Root(registry::RootKey::CurrentUser),
                                     "Software\\Kelvark\\TOFDDisplay", key),
              registry::RegStatus::Success);
    // Each string value is stored with its terminating NUL, so its length is 2 bytes.
    const std::uint8_t two[] = {'2', 0}, nine[] = {'9', 0};
    ASSERT_EQ(registry::RegSetValue(key, "TOFDContrast", registry::ValueType::Sz, two, 2), registry::RegStatus::Success);
    ASSERT_EQ(registry::RegSetValue(key, "TOFDLogic", registry::ValueType::Sz, nine, 2), registry::RegStatus::Success);
    tofd->Put(tervask::tofd::kTOFDLogic, std::int16_t{1});
    tofd->Call(tervask::tofd::kReadTOFDSettings, std::int16_t{3});
    // The Logic value of 1 put just before survives a read from source 3.
    EXPECT_EQ(tofd->Get(tervask::tofd::kTOFDLogic).ToInt16(), 1);  // source 3 changes nothing
    tofd->Call(tervask::tofd::kReadTOFDSettings, std::int16_t{2});
    EXPECT_EQ(tofd->Get(tervask::tofd::kTOFDRange).ToInt16(), 2);
    EXPECT_EQ(tofd->Get(tervask::tofd::kTOFDLogic).ToInt16(), 0);  // 9 is outside 0..1
    tofd->Call(tervask::tofd::kReadTOFDSettings, std::int16_t{1});  // no machine key
    EXPECT_EQ(tofd->Get(tervask::tofd::kTOFDRange).ToInt16(), 0);

    try {
        tofd->Put(tervask::tofd::kDiscrete, true);
        ADD_FAILURE() << "Discrete is set at design time only";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.Number(), err::SetNotSupported);
    }
}

}  // namespace
