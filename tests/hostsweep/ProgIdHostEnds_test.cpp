// A host outside the tree that makes each control by ProgID from the registered
// libraries, calls its members by number holding a copy of its handle while it calls,
// and lets the control go inside each event a member raises, in turn: the control goes
// and the host hears nothing more from it. The scans the post-processing controls load
// are recorded by the live controls, by ProgID too.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/ascan/ids/VistelIds.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "controls/scanimage/ids/TervaskIds.h"
#include "controls/weld/QuarnIds.h"
#include "platform/com/Array.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/com/control/Control.h"
#include "platform/ui/WindowHandles.h"
#include "testsupport/ReleasingHost.h"
#include "testsupport/TempRegistry.h"
#include "testsupport/host/HostObjects.h"

namespace {

namespace fs = std::filesystem;
using platform::Args;
using platform::Array;
using platform::DispId;
using platform::Variant;
using platform::VarType;
using platform::com::Control;
using Host = controls::ascan::testing_support::ReleasingHost<Control>;
using Raiser = controls::ascan::testing_support::Raiser<Control>;

// Builds a fresh, unsited control each time it is called. A failed creation is recorded by
// EXPECT_NE but null is still returned, so the callers that use the control directly stop on their
// own ASSERT_NE.
std::function<std::shared_ptr<Control>()> ByProgId(const char* progId) {
    return [progId] {
        auto control = testsupport::CreateControl(progId);
        EXPECT_NE(control, nullptr) << progId;
        return control;
    };
}

template <class... A>
std::function<void(Host&)> Put(DispId member, A... indexThenValue) {
    return [=](Host& h) { h.Call([&](Control& c) { c.Put(member, indexThenValue...); }); };
}
// Same shape as Put, but invokes the member as a method, with no arguments when none are given.
template <class... A>
std::function<void(Host&)> Call(DispId member, A... args) {
    return [=](Host& h) { h.Call([&](Control& c) { c.Call(member, args...); }); };
}

// Each raiser is checked on its own and gets the maker, so every case starts from a new control.
// The trace labels any failure with the ProgID.
void Sweep(const char* progId, std::initializer_list<Raiser> raisers, const std::function<std::shared_ptr<Control>()>& make) {
    SCOPED_TRACE(progId);
    for (const Raiser& r : raisers) controls::ascan::testing_support::ExpectNothingAfterAReleaseAtEachEventItRaises<Control>(r, make);
}

// Gives n Int16 samples, all equal to v; an n of 0 gives an empty array.
Array Samples(std::int32_t n, std::int16_t v) {
    Array a(VarType::Int16, n);
    for (std::int32_t i = 0; i < n; ++i) a.Set(i, v);
    return a;
}

// The temporary registry's folder also holds the scan files the post-processing tests write.
// RegisterServers returns an empty string when every library registers, and any text it returns
// fails SetUp.
class ProgIdHostEnds : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(testsupport::RegisterServers(testsupport::ServerLibraries()), ""); }
    const fs::path& Folder() const { return registry_.Folder(); }

    testsupport::TempRegistry registry_;
};

TEST_F(ProgIdHostEnds, Vistel) {
    namespace id = vistel::id;
    // The first two cases start from this, so the range or velocity Put that follows runs with dB
    // per mm already set.
    const auto dbmm = [](Control& c) { c.Put(id::DBMM, 0.5f); };
    // Enters spectrum mode with an FFT window of 0 to 10 and starts the visual FFT, so the
    // raiser's DisplayMode 0 leaves spectrum mode while a measurement runs.
    const auto measuring = [](Control& c) {
        c.Put(id::DisplayMode, std::int16_t{vistel::Spectrum});
        c.Put(id::LowFFT, 0.0f);
        c.Put(id::HighFFT, 10.0f);
        c.Call(id::StartVisualFFT, std::int16_t{0}, Variant::FromAddress(0));
    };
    Sweep(vistel::kVistelProgId,
          {{"a range's timebase under dB per mm", dbmm, Put(id::Range, 600.0f), {}},
           {"a velocity's timebase under dB per mm", dbmm, Put(id::USVelocity, 1000.0f), {}},
           {"leaving the spectrum while measuring", measuring, Put(id::DisplayMode, std::int16_t{0}), {}}},
          ByProgId(vistel::kVistelProgId));
}

TEST_F(ProgIdHostEnds, Polyva) {
    namespace id = polyva::id;
    // The same value is the shown channel and the DBMM index, so dB per mm is switched on for the
    // channel on display; with four channels, index 2 is in range.
    static constexpr std::int16_t kShown = 2;
    const auto fourChannels = [](Control& c) {
        c.Put(id::ChannelsCount, std::int16_t{4});
        c.Put(id::SingleChannel, kShown);
    };
    Sweep(polyva::kPolyvaProgId, {{"dB per mm on", fourChannels, Put(id::DBMM, kShown, 0.5f), {}}},
          ByProgId(polyva::kPolyvaProgId));
}

TEST_F(ProgIdHostEnds, MapPostProcessing) {
    namespace id = tervask::fmappp;
    const std::string file = (Folder() / "map.fmp").string();
    {
        const auto map = ByProgId(tervask::fmap::kProgId)();
        ASSERT_NE(map, nullptr);
        // Initialize must succeed, or the test stops before any scan is written.
        ASSERT_TRUE(map->Call(tervask::fmap::kInitialize, 0, 1000, 25.0f, false, 64).ToBool());
        map->Call(tervask::fmap::kStartScan);
        // 2.5 is exact in binary, so x reaches 1000 and 401 A-scans are stored. The sample value
        // cycles over 100 to 399: x = 302.5 gives 302 % 300 = 2, so 102.
        for (float x = 0; x <= 1000; x += 2.5f) {
            Array samples = Samples(64, static_cast<std::int16_t>(100 + static_cast<int>(x) % 300));
            map->Call(tervask::fmap::kSetAScan, x, Variant::Ref(samples));
        }
        map->Call(tervask::fmap::kStopScan);
        map->Call(tervask::fmap::kSaveToFile, file);
        // The block ends the recording control before the post-processing control reads its file.
        ASSERT_TRUE(fs::exists(file));
    }
    // Every case starts with the file loaded and one snapshot added, so snapshot 1 exists for
    // RestoreSnapshot.
    const auto snapshot = [&file](Control& c) {
        ASSERT_TRUE(c.Call(id::kLoadFromFile, file).ToBool());
        c.Call(id::kAddSnapshot);
    };
    Sweep(id::kProgId,
          {{"LoadFromFile", snapshot, Call(id::kLoadFromFile, file), {}},
           {"RestoreSnapshot", snapshot, Call(id::kRestoreSnapshot, std::int16_t{1}), {}},
           {"Flip", snapshot, Call(id::kFlip), {}}},
          ByProgId(id::kProgId));
}

TEST_F(ProgIdHostEnds, TofdPostProcessing) {
    namespace id = tervask::tofdpp;
    const std::string file = (Folder() / "scan.tfd").string();
    {
        const auto tofd = ByProgId(tervask::tofd::kProgId)();
        ASSERT_NE(tofd, nullptr);
        ASSERT_TRUE(
            tofd->Call(tervask::tofd::kInitialize, 0, 60.0f, 2.0f, 40.0f, 512, 1.0f, 5920.0f, std::int16_t{300}).ToBool());
        tofd->Call(tervask::tofd::kStartScan);
        // 301 A-scans of 512 samples, with values cycling over 500 to 699.
        for (float x = 0; x <= 300; x += 1.0f) {
            Array samples = Samples(512, static_cast<std::int16_t>(500 + static_cast<int>(x) % 200));
            tofd->Call(tervask::tofd::kSetAScan, x, Variant::Ref(samples));
        }
        tofd->Call(tervask::tofd::kStopScan);
        tofd->Call(tervask::tofd::kSaveToFile, file);
        ASSERT_TRUE(fs::exists(file));
    }
    const auto snapshot = [&file](Control& c) {
        // This LoadFromFile returns a number, and a negative one fails the set-up.
        ASSERT_GE(c.Call(id::kLoadFromFile, file).ToInt32(), 0);
        c.Call(id::kAddSnapshot);
    };
    Sweep(id::kProgId,
          {{"LoadFromFile", snapshot, Call(id::kLoadFromFile, file), {}},
           {"Flip", snapshot, Call(id::kFlip), {}},
           {"RestoreSnapshot", snapshot, Call(id::kRestoreSnapshot, std::int16_t{1}), {}}},
          ByProgId(id::kProgId));
}

TEST_F(ProgIdHostEnds, Weld) {
    const std::string file = (Folder() / "weld.qrn").string();
    // The host answers what the recorder asks: 45 degrees, full skip, 20 mm wall over
    // 200 mm; 401 rectified samples. And where its windows go.
    QWidget popups;
    // The handler writes its answers back through the event's arguments by position. Label events
    // also get a size of 200 by 60.
    const auto answering = [&popups](Control& c) {
        c.Events()->Connect([&popups](DispId event, Args& a) {
            if (event == quarn::kGeometryRequest) {
                a[0].Assign(std::int32_t{0});
                a[1].Assign(200.0f);
                a[2].Assign(20.0f);
                a[3].Assign(std::int16_t{45});
                a[4].Assign(std::int16_t{1});
            } else if (event == quarn::kAScanInfoRequest) {
                a[2].Assign(std::int32_t{401});
            } else if (event == quarn::kIHaveAScan || event == quarn::kIHaveLabel) {
                a[0].Assign(platform::ui::WindowHandle(&popups));
                if (event == quarn::kIHaveLabel) {
                    a[3].Assign(std::int16_t{200});
                    a[4].Assign(std::int16_t{60});
                }
            }
        });
    };
    {
        const auto recorder = ByProgId(quarn::kProgId)();
        ASSERT_NE(recorder, nullptr);
        answering(*recorder);
        ASSERT_TRUE(recorder->Call(quarn::kInitialize).ToBool());
        recorder->Call(quarn::kStartScan);
        Array samples(VarType::Int16, 401);
        // Every A-scan is flat at 20 with a single peak of 900 at sample 300.
        for (std::int32_t i = 0; i < 401; ++i) samples.Set(i, static_cast<std::int16_t>(i == 300 ? 900 : 20));
        // x runs from 0 to 200 in steps of 1, so 201 A-scans are stored.
        for (float x = 0; x <= 200.0f; x += 1.0f) recorder->Call(quarn::kSetAScan, x, Variant::Ref(samples));
        recorder->Call(quarn::kStopScan);
        recorder->Call(quarn::kSaveToFile, file);
        ASSERT_TRUE(fs::exists(file));
    }
    // The design-mode site is static, so it outlives every control this maker sites on it, and
    // every control made here shares it. Working mode 1 is set on each new control.
    const auto analyser = [] {
        static platform::com::AmbientSite design(platform::com::UserMode::Design);
        auto weld = testsupport::CreateControl(quarn::kProgId);
        EXPECT_NE(weld, nullptr);
        weld->SetSite(&design);
        weld->Put(quarn::kWorkingMode, 1);
        return weld;
    };
    const auto loaded = [&](Control& c) {
        // The handler is connected before the load, so requests the load raises are answered.
        answering(c);
        ASSERT_TRUE(c.Call(quarn::kLoadFromFile, file).ToBool());
    };
    const auto snapshot = [&](Control& c) {
        loaded(c);
        c.Call(quarn::kAddSnapshot);
        // Checks that the snapshot took, so that index 1 is valid for RestoreSnapshot and
        // GetSnapshot.
        ASSERT_EQ(c.Get(quarn::kSnapshotsCount).ToInt32(), 1);
    };
    const auto gainChanging = [&](Control& c) {
        loaded(c);
        // Leaves a gain change running, so StopGainChange has one to stop.
        c.Call(quarn::kStartGainChange);
    };
    Sweep(quarn::kProgId,
          {{"LoadFromFile", loaded, Call(quarn::kLoadFromFile, file), {}},
           {"RestoreSnapshot", snapshot, Call(quarn::kRestoreSnapshot, std::int16_t{1}), {}},
           {"GetSnapshot", snapshot, Call(quarn::kGetSnapshot, std::int16_t{1}), {}},
           {"RestoreAScan", loaded, Call(quarn::kRestoreAScan), {}},
           {"StartROI", loaded, Call(quarn::kStartROI), {}},
           {"StartGainChange", loaded, Call(quarn::kStartGainChange), {}},
           {"StopGainChange", gainChanging, Call(quarn::kStopGainChange), {}}},
          analyser);
    // Uses the plain, unsited ProgID maker rather than the analyser, so Initialize runs on a
    // control like the recorder above; the set-up connects the answering handler first.
    Sweep(quarn::kProgId, {{"the recorder's Initialize", answering, Call(quarn::kInitialize), {}}},
          ByProgId(quarn::kProgId));
}

}  // namespace
