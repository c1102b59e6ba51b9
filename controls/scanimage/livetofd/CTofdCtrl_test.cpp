/*
 * Tests for the live TOFD control, with the map control run through the same checks where the two
 * behave alike. They cover properties saved and loaded by exchange version, a stored scan distance
 * that does not fit 16 bits, a refused ColorMode, and what ending and re-creating the window does
 * to a scan and to Mode08. They also cover the scroll arrows and marker strip as scanning starts
 * and stops, and a failed Initialize in the middle of a scan. Each case drives the public calls or
 * the dispatch ids and reads the result back through the engine.
 */
#include "controls/scanimage/livetofd/CTofdCtrl.h"

#include <filesystem>
#include <functional>
#include <limits>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "controls/scanimage/ids/TervaskIds.h"
#include "controls/scanimage/livemap/CFMapCtrl.h"
#include "platform/com/control/PropertyBag.h"
#include "platform/ui/ModalDialog.h"
#include "testsupport/PaintCount.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QWidget>

namespace controls::scanimage {
namespace {

using platform::com::PropertyBag;

TEST(CTofdCtrl, PersistedPropertiesByVersion) {
    auto tofd = CTofdCtrl::Create();
    tofd->SetDiscrete(true);
    tofd->SetTOFDLogic(1);
    tofd->SetTOFDRange(2);
    tofd->SetComments("weld 4");
    // Unit 1, velocity 3230 and scan distance 120 are the fields the loads below check against.
    ASSERT_TRUE(tofd->Initialize({1, 50.0f, 3.0f, 30.0f, 256, 0.5f, 3230.0f, 120}));
    PropertyBag bag;
    tofd->Save(bag);
    EXPECT_EQ(bag.Version(), (platform::com::ExchangeVersion{1, 2}));

    struct Case {
        platform::com::ExchangeVersion version;
        bool discrete;
        std::int16_t logic, range;
    };
    // Version 1.2 keeps all three; 1.1 keeps the discrete mode but brings logic and range back as
    // 0; 1.0 loses the discrete mode too.
    for (const Case& c : {Case{{1, 2}, true, 1, 2}, Case{{1, 1}, true, 0, 0}, Case{{1, 0}, false, 0, 0}}) {
        SCOPED_TRACE(c.version.minor);
        // A copy, so each case starts from the same saved store with only its version changed.
        PropertyBag stored = bag;
        stored.SetVersion(c.version);
        auto loaded = CTofdCtrl::Create();
        loaded->Load(stored);
        EXPECT_EQ(loaded->Discrete(), c.discrete);
        EXPECT_EQ(loaded->TOFDLogic(), c.logic);
        EXPECT_EQ(loaded->TOFDRange(), c.range);
        EXPECT_EQ(loaded->Comments(), "weld 4");
        EXPECT_EQ(loaded->Setup().scanDistance, 120);
        EXPECT_EQ(loaded->Setup().usVelocity, 3230.0f);
        EXPECT_EQ(loaded->Setup().measUnit, 1);
        // Loading by itself never leaves the control marked modified.
        EXPECT_FALSE(loaded->IsModified());
    }
}

TEST(CTofdCtrl, AStoredScanDistanceBeyondSixteenBitsLoadsAsTheDefault) {
    struct Case {
        float stored;
        std::int16_t loaded;
    };
    // Values in the 16-bit range are cut toward zero (32767.5 loads as 32767); anything beyond it,
    // a huge negative, NaN or infinity loads as 0.
    const Case cases[] = {{120.0f, 120}, {-32768.0f, -32768}, {32767.5f, 32767}, {32768.0f, 0}, {-1e9f, 0},
                          {std::numeric_limits<float>::quiet_NaN(), 0}, {std::numeric_limits<float>::infinity(), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // A store holding only ScanDistance, so every other property takes its default.
        PropertyBag bag({1, 2});
        bag.Set("ScanDistance", c.stored);
        auto tofd = CTofdCtrl::Create();
        tofd->Load(bag);
        EXPECT_EQ(tofd->Setup().scanDistance, c.loaded);
    }
}

// A ColorMode outside 0 and 1 is ignored: no new value or table, no modified mark and
// no repaint; a value in range is taken.
TEST(CTofdCtrl, AnIgnoredColorModeNeitherMarksTheControlNorRepaintsIt) {
    QWidget host;
    auto tofd = CTofdCtrl::Create();
    ASSERT_NE(tofd->CreateControlWindow(&host), nullptr);
    ASSERT_TRUE(tofd->Initialize({0, 50.0f, 3.0f, 30.0f, 256, 0.5f, 3230.0f, 300}));
    host.show();
    QCoreApplication::processEvents();
    // Counting starts after the first show has been painted, so only repaints caused by the puts
    // below are seen.
    testsupport::PaintCount paints(*tofd->Window());
    // The palette as it stands, compared after each refused put to prove no table was rebuilt.
    const platform::gfx::Palette grey = tofd->Engine().Palette();
    for (const std::int16_t ignored : {2, -1, 5}) {
        SCOPED_TRACE(ignored);
        // Goes through the dispatch id, as a container's property put would.
        tofd->Put(tervask::tofd::kColorMode, ignored);
        QCoreApplication::processEvents();
        EXPECT_EQ(tofd->ColorMode(), 0);
        EXPECT_EQ(tofd->Engine().Palette(), grey);
        EXPECT_FALSE(tofd->IsModified());
        EXPECT_EQ(paints.count, 0);
    }
    // A value in range is taken, marks the control and repaints it.
    tofd->Put(tervask::tofd::kColorMode, std::int16_t{1});
    QCoreApplication::processEvents();
    EXPECT_EQ(tofd->ColorMode(), 1);
    EXPECT_TRUE(tofd->IsModified());
    EXPECT_GT(paints.count, 0);
}

// The window's end must drop initialisation, scan, Dirty and held columns, and creating a window
// must turn Mode08 off even if it was set beforehand.
TEST(LiveControls, TheWindowsEndTakesTheScanAndEveryNewWindowStartsWithMode08Off) {
    // Initialized, scanning, Dirty, and whether columns are held.
    using State = std::vector<bool>;
    struct Case {
        const char* name;
        std::shared_ptr<platform::com::Control> control;
        int mode08;
        std::function<void()> record;
        std::function<State()> state;
    };
    auto tofd = CTofdCtrl::Create();
    auto map = CFMapCtrl::Create();
    const std::vector<std::int16_t> samples(256, 600);
    const Case cases[] = {
        {"TOFD", tofd, tervask::tofd::kMode08,
         [&] {
             ASSERT_TRUE(tofd->Initialize({0, 50.0f, 3.0f, 30.0f, 256, 0.5f, 3230.0f, 300}));
             tofd->StartScan();
             tofd->SetAScan(10.0f, samples);
         },
         [&] {
             const TofdEngine& e = tofd->Engine();
             return State{e.IsInitialized(), e.IsScanning(), e.Dirty(), !e.Slots().empty()};
         }},
        {"map", map, tervask::fmap::kMode08,
         [&] {
             ASSERT_TRUE(map->Initialize(0, 1000, 25.0f, false, 256));
             map->StartScan();
             map->SetAScan(10.0f, samples);
         },
         [&] {
             const FMapEngine& e = map->Engine();
             return State{e.IsInitialized(), e.IsScanning(), e.Dirty(), !e.Slots().empty()};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        // Set before any window exists, to show that creating the window clears it.
        c.control->Put(c.mode08, true);
        ASSERT_NE(c.control->CreateControlWindow(&host), nullptr);
        EXPECT_FALSE(c.control->Get(c.mode08).ToBool());
        // Set again once the window exists, so the recorded scan runs with Mode08 on.
        c.control->Put(c.mode08, true);
        c.record();
        ASSERT_EQ(c.state(), (State{true, true, true, true}));
        // Ending the window drops the scan, not only the picture.
        c.control->DestroyControlWindow();
        EXPECT_EQ(c.state(), (State{false, false, false, false})) << "the window's end took the scan";
        ASSERT_NE(c.control->CreateControlWindow(&host), nullptr);
        EXPECT_FALSE(c.control->Get(c.mode08).ToBool()) << "made again";
        // A new window does not bring the old scan back.
        EXPECT_EQ(c.state(), (State{false, false, false, false})) << "made again";
        c.control->DestroyControlWindow();
    }
}

// The map keeps "Default" as its encoder name until one is set, and every setter here marks the
// control modified.
TEST(CFMapCtrl, PersistedPropertiesAndTheirDefaults) {
    auto fresh = CFMapCtrl::Create();
    EXPECT_EQ(fresh->EncoderName(), "Default");
    fresh->SetColorMode(2);
    fresh->SetTime(1);
    fresh->SetTimeOut(30);
    fresh->SetEncoderName("Wheel");
    EXPECT_TRUE(fresh->IsModified());
    PropertyBag bag;
    fresh->Save(bag);
    auto loaded = CFMapCtrl::Create();
    loaded->Load(bag);
    EXPECT_EQ(loaded->ColorMode(), 2);
    EXPECT_EQ(loaded->Time(), 1);
    EXPECT_EQ(loaded->TimeOut(), 30);
    EXPECT_EQ(loaded->EncoderName(), "Wheel");
    // With ColorMode 2 restored, entry 100 of the palette is the grey 100,100,100.
    EXPECT_EQ(loaded->Engine().Palette()[100], platform::gfx::RgbEntry(100, 100, 100));
}

}  // namespace
}  // namespace controls::scanimage

namespace controls::scanimage {
namespace {

// The map's arrows: after Initialize only the right one is enabled, scanning hides them, and a
// right press moves the view by one line step.
TEST(LiveArrows, FollowTheMapsViewAndScrollIt) {
    QWidget host;
    auto map = CFMapCtrl::Create();
    ASSERT_NE(map->CreateControlWindow(&host), nullptr);
    ASSERT_TRUE(map->Initialize(0, 1000, 25.0f, false, 64));
    QWidget* left = map->Arrows().Left();
    QWidget* right = map->Arrows().Right();
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(right->isVisibleTo(&host));
    EXPECT_TRUE(right->isEnabled());
    EXPECT_FALSE(left->isEnabled());
    map->StartScan();
    // Arrows are hidden for as long as the scan runs.
    EXPECT_FALSE(right->isVisibleTo(&host));
    map->StopScan();
    // A press of the right arrow is one line step; the left one comes alive.
    ASSERT_TRUE(platform::ui::ClickControl(*map->Window(), ScrollArrows::kRightId));
    // The view starts at column 30 after one press from 0.
    EXPECT_EQ(map->Engine().View().ViewStart(), 30);
    EXPECT_TRUE(left->isEnabled());
    // A window made again starts without a map; once it has one again, a press is
    // still one step.
    map->DestroyControlWindow();
    ASSERT_NE(map->CreateControlWindow(&host), nullptr);
    // The map has to be initialised again, since the new window started without one.
    ASSERT_TRUE(map->Initialize(0, 1000, 25.0f, false, 64));
    ASSERT_TRUE(platform::ui::ClickControl(*map->Window(), ScrollArrows::kRightId));
    EXPECT_EQ(map->Engine().View().ViewStart(), 30);
    map->DestroyControlWindow();
}

// Arrows as each control makes them; an inch Initialize leaves them so, and the engine sets the
// right arrow's state from the distance only for millimetres.
TEST(LiveArrows, AsTheControlMakesThemAndUntouchedByAnInchInitialize) {
    struct Arrows {
        bool shown, leftEnabled, rightEnabled;
    };
    struct Case {
        const char* name;
        std::shared_ptr<platform::com::Control> control;
        std::function<const ScrollArrows&()> arrows;
        std::function<bool()> initializeInches;  // 100 in: more columns than the view
        Arrows made;
    };
    auto map = CFMapCtrl::Create();
    auto tofd = CTofdCtrl::Create();
    const Case cases[] = {
        {"map", map, [&]() -> const ScrollArrows& { return map->Arrows(); },
         [&] { return map->Initialize(1, 100, 2.0f, false, 64); }, {false, false, false}},
        {"TOFD", tofd, [&]() -> const ScrollArrows& { return tofd->Arrows(); },
         [&] { return tofd->Initialize({1, 2.0f, 3.0f, 1.2f, 256, 0.5f, 3230.0f, 100}); }, {true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        ASSERT_NE(c.control->CreateControlWindow(&host), nullptr);
        const auto expect = [&](const char* when) {
            SCOPED_TRACE(when);
            const ScrollArrows& a = c.arrows();
            ASSERT_NE(a.Left(), nullptr);
            EXPECT_EQ(a.Left()->isVisibleTo(&host), c.made.shown);
            EXPECT_EQ(a.Right()->isVisibleTo(&host), c.made.shown);
            EXPECT_EQ(a.Left()->isEnabled(), c.made.leftEnabled);
            EXPECT_EQ(a.Right()->isEnabled(), c.made.rightEnabled);
        };
        // The map's arrows start hidden and disabled; the TOFD's start shown but disabled.
        expect("made");
        ASSERT_TRUE(c.initializeInches());
        expect("inch Initialize");
        c.control->DestroyControlWindow();
    }
}

// In discrete mode the marker strip appears only while scanning, and the arrows swap places with
// it.
TEST(LiveArrows, TheDiscreteTofdShowsItsMarkerStripWhileScanning) {
    QWidget host;
    auto tofd = CTofdCtrl::Create();
    tofd->SetDiscrete(true);
    ASSERT_NE(tofd->CreateControlWindow(&host), nullptr);
    ASSERT_TRUE(tofd->Initialize({0, 50.0f, 3.0f, 30.0f, 256, 0.5f, 3230.0f, 300}));
    QWidget* strip = tofd->MarkerStrip().Window();
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->isVisibleTo(&host));
    tofd->StartScan();
    EXPECT_TRUE(strip->isVisibleTo(&host));
    // While the strip shows, the arrows are hidden.
    EXPECT_FALSE(tofd->Arrows().Right()->isVisibleTo(&host));
    tofd->StopScan();
    EXPECT_FALSE(strip->isVisibleTo(&host));
    EXPECT_TRUE(tofd->Arrows().Right()->isVisibleTo(&host));
    tofd->DestroyControlWindow();
}

// An Initialize that fails during a scan leaves nothing of the scan before: the control
// is not initialised, shows the picture of one never initialised, and every later
// call finds no columns to record into, scroll through or save; the discrete marker
// of the old scan is gone.
TEST(LiveControls, AfterAFailedInitializeDuringAScanNoCallReachesTheScanBefore) {
    const std::vector<std::int16_t> samples(256, 600);
    // The process id keeps the file apart from that of another run in the same temporary
    // directory.
    const auto file = std::filesystem::temp_directory_path() / ("live-" + std::to_string(::getpid()) + ".scan");
    QWidget host;
    auto tofd = CTofdCtrl::Create();
    tofd->SetDiscrete(true);
    auto map = CFMapCtrl::Create();
    struct Case {
        const char* name;
        std::shared_ptr<platform::com::Control> control, fresh;
        std::function<bool(bool)> initialize;  // a good or a refused setup
        std::function<void()> calls;
        std::function<bool()> initialized;
        std::function<QImage()> picture, freshPicture;
    };
    // A second control, never initialised, gives the picture a dropped scan must equal.
    auto freshTofd = CTofdCtrl::Create();
    freshTofd->SetDiscrete(true);
    auto freshMap = CFMapCtrl::Create();
    const Case cases[] = {
        {"TOFD", tofd, freshTofd,
         [&](bool good) { return tofd->Initialize({0, 50.0f, 3.0f, 30.0f, 256, 0.5f, 3230.0f, good ? std::int16_t{1000} : std::int16_t{0}}); },
         [&] {
             // An A-scan at deviation 0.7 moves only the marker; one at 0.0 records.
             tofd->SetDiscreteAScan(600.0f, 0.7f, samples);
             tofd->SetDiscreteAScan(700.0f, 0.0f, samples);
             tofd->SetAScan(10.0f, samples);
             // Scroll codes 3, 1, 2 and 0; after the failed Initialize there are no columns for
             // them to move through.
             for (int code : {3, 1, 2, 0}) tofd->OnHScroll(code);
             tofd->SaveToFile(file.string());
         },
         [&] { return tofd->Engine().IsInitialized() || !tofd->Engine().Slots().empty() || tofd->Dirty(); },
         [&] { return tofd->Picture().Image(); }, [&] { return freshTofd->Picture().Image(); }},
        {"map", map, freshMap, [&](bool good) { return map->Initialize(0, good ? 1000 : 0, 25.0f, false, 256); },
         [&] {
             map->SetAScan(10.0f, samples);
             for (int code : {3, 1, 2, 0}) map->OnHScroll(code);
             map->SaveToFile(file.string());
         },
         [&] { return map->Engine().IsInitialized() || !map->Engine().Slots().empty() || map->Dirty(); },
         [&] { return map->Picture().Image(); }, [&] { return freshMap->Picture().Image(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.control->CreateControlWindow(&host), nullptr);
        ASSERT_NE(c.fresh->CreateControlWindow(&host), nullptr);
        ASSERT_TRUE(c.initialize(true));
        // Starts the scan through the dispatch id, as a container would.
        c.control->Call(c.name == std::string("TOFD") ? tervask::tofd::kStartScan : tervask::fmap::kStartScan);
        c.calls();
        // The first run wrote the file; removing it lets the later check see only what the second
        // run writes.
        std::filesystem::remove(file);
        ASSERT_TRUE(c.initialized());
        // Refused while the scan is running.
        EXPECT_FALSE(c.initialize(false));
        // The same calls again, now against a control left uninitialised.
        c.calls();
        EXPECT_FALSE(c.initialized());
        // SaveToFile writes nothing for a control that is not initialised.
        EXPECT_FALSE(std::filesystem::exists(file));
        // The picture is that of a control never initialised, not of the old scan.
        EXPECT_EQ(c.picture(), c.freshPicture());
        c.control->DestroyControlWindow();
        c.fresh->DestroyControlWindow();
    }
    // The discrete marker is back at its default, not at the place the old scan left it.
    EXPECT_EQ(tofd->Engine().Marker(), PositionMarker{});
}

}  // namespace
}  // namespace controls::scanimage
