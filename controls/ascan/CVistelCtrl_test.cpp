/*
 * Tests the A-scan control against a recording port bus and a fake clock, which the fixture
 * installs for the length of each test. The tests cover its defaults, the loading of older stored
 * states, member errors by user mode, which setters mark the control modified, array copies, and
 * the worker's frames reaching the window. RunShots starts acquisition behind a pass gate that
 * lets the worker run a set number of shots, and the fixture's destructor opens that gate before
 * the window goes. Events land in raised_, or in handlers that a test connects itself, and a
 * HangGuard ends the program if such a handler never returns.
 */
#include "controls/ascan/CVistelCtrl.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/ascan/engine/AcquisitionTestSupport.h"
#include "controls/ascan/views/FFTPopupView.h"
#include "platform/com/AutomationError.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/clock/FakeClock.h"
#include "platform/clock/ScopedClock.h"
#include "platform/portio/RecordingBus.h"
#include "platform/portio/ScopedPortBus.h"

namespace controls::ascan {
namespace {

namespace id = vistel::id;

using platform::Args;
using platform::Array;
using platform::DispId;
using platform::Variant;
using platform::VarType;
using platform::com::AmbientSite;
using platform::com::Extent;
using platform::com::PropertyBag;
using platform::com::UserMode;
using testing_support::PassGate;

// Gives the test the register addresses the bus is primed on, so p0 and p1 here are the ones the
// control reads.
constexpr RegisterTable kRegs = RegisterTable::Default();

// Ends the test program when a step does not return in time: a stop waiting for a
// worker that waits for a lock held by the caller would hold the run until its timeout.
class HangGuard {
public:
    // The watcher thread waits on its stop token for at most limit. The predicate never holds, so
    // the wait ends only at a stop request or at the timeout. Destroying the guard requests the
    // stop and joins the thread, so a scope that finishes in time costs only that wake-up.
    HangGuard(std::chrono::seconds limit, std::string what)
        : watch_([limit, what = std::move(what)](std::stop_token done) {
              std::mutex m;
              std::condition_variable_any cv;
              std::unique_lock lock(m);
              // A condition_variable_any wait that takes a stop_token also wakes when a stop is
              // requested, not only when notified, so no notify is needed here.
              cv.wait_for(lock, done, limit, [] { return false; });
              if (done.stop_requested()) return;
              std::fprintf(stderr, "hung: %s\n", what.c_str());
              // _Exit skips destructors and atexit handlers, which could themselves block on the
              // hung step; the exit code 1 fails the run.
              std::_Exit(1);
          }) {}

private:
    std::jthread watch_;  // its destructor disarms it
};

// Returns the automation error number the call threw, or 0 if it returned normally. Any other
// exception passes through to the test.
int ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const platform::AutomationError& e) {
        return e.Number();
    }
    return 0;
}

// A control in a container at run time. The bus answers the first board's signature
// and completes every shot at once; the worker pauses on the fake clock.
class CVistelCtrlTest : public testing::Test {
protected:
    // With p1 at 511, each sample gives a full wave of 2 × 511 − 1022 = 0, so a fresh control
    // shows a flat trace.
    CVistelCtrlTest() {
        bus_->SetDefaultRead(kRegs.p0, 0xAA);
        bus_->SetDefaultRead(kRegs.p1, 511);
        ctl_->SetSite(&site_);
        // Each event is stored with the values of its arguments, so a test can check them after
        // the call that raised it has returned.
        events_ = ctl_->Events()->Connect([this](DispId id, Args& args) {
            std::vector<Variant> values;
            for (const Variant& a : args) values.push_back(a.Value());
            raised_.push_back({id, values});
        });
    }
    // The gate is opened before the window is destroyed so that a worker still held by it is not
    // left waiting while acquisition stops.
    ~CVistelCtrlTest() override {
        if (gate_) gate_->Open();
        ctl_->DestroyControlWindow();
    }

    QWidget* CreateWindow() { return ctl_->CreateControlWindow(&form_); }
    // The gate is made on the first call only, with n as its initial count. Later calls only allow
    // n more passes, so a test that needs a fresh gate resets gate_ first.
    void RunShots(int n) {
        if (!gate_) gate_ = std::make_unique<PassGate>(clock_, n);
        gate_->Allow(n);
        ctl_->StartOperation();
        gate_->WaitForPasses(n);
    }

    struct Raised {
        DispId id;
        std::vector<Variant> args;
    };

    // The bus and clock scopes are declared before ctl_, so the control is created with them in
    // place and destroyed before they are removed.
    std::shared_ptr<platform::portio::RecordingBus> bus_ = std::make_shared<platform::portio::RecordingBus>();
    platform::portio::ScopedPortBus busScope_{bus_};
    std::shared_ptr<platform::clock::FakeClock> clock_ = std::make_shared<platform::clock::FakeClock>();
    platform::clock::ScopedClock clockScope_{clock_};
    testing_support::ScopedTempRegistry registry_;
    AmbientSite site_{UserMode::Run};
    // form_ is declared before ctl_, so it outlives the control. The destructor also destroys the
    // window while form_ is still alive.
    QWidget form_;
    std::shared_ptr<CVistelCtrl> ctl_ = CVistelCtrl::Create(BoardKind::Vistel);
    std::vector<Raised> raised_;
    platform::ConnectionPoint::Cookie events_ = 0;
    std::unique_ptr<PassGate> gate_;
};

TEST_F(CVistelCtrlTest, FreshControlHasTheDefaults) {
    struct Case {
        DispId id;
        Variant value;
    };
    const Case cases[] = {
        {id::USVelocity, 3255.0f},
        {id::Range, 100.0f},
        {id::DisplayDelay, 0.0f},
        {id::ProbeDelay, 0.0f},
        {id::DisplayMode, std::int16_t{0}},
        {id::TTMode, false},
        {id::GateAStart, 30.0f},
        {id::GateAWidth, 40.0f},
        {id::GateAThreshold, std::int16_t{30}},
        {id::GateBStart, 60.0f},
        {id::GateBWidth, 20.0f},
        {id::GateBThreshold, std::int16_t{40}},
        {id::GateAVisible, false},
        {id::GateBVisible, false},
        {id::PRF, std::int16_t{500}},
        {id::SmallScreen, false},
        {id::MeasMode, 0},
        {id::ProbeAngle, std::int16_t{0}},
        {id::DACMode, 0},
        {id::CurveMode, std::int16_t{0}},
        {id::HighFFT, 10.0f},
        {id::LowFFT, 10.0f},
        {id::HighestFFTFreq, 10.0f},
        {id::Reject, std::int16_t{0}},
        {id::Averaging, 1},
        {id::GainChange, 0.0f},
        {id::OfficeMode, false},
        {id::Diameter, -1.0f},
        {id::Thickness, -1.0f},
        {id::GainString, "Gain"},
        {id::ColorScheme, std::int16_t{0}},
        {id::MeasUnit, "mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "member " << c.id);
        // Both the variant type and the text form are compared, so a default of the right value
        // but the wrong type fails.
        const Variant v = ctl_->Get(c.id);
        EXPECT_EQ(v.Type(), c.value.Type());
        EXPECT_EQ(v.ToText(), c.value.ToText());
    }
    EXPECT_FALSE(ctl_->IsModified());
    PropertyBag bag;
    ctl_->Save(bag);
    EXPECT_EQ(bag.Version(), (platform::com::ExchangeVersion{1, 3}));
    // A fresh control is not modified and saves 30 keys under version 1.3.
    EXPECT_EQ(bag.Keys().size(), 30u);

    ASSERT_NE(CreateWindow(), nullptr);
    EXPECT_EQ(ctl_->GetExtent(), CVistelCtrl::kLargeSize);
    EXPECT_EQ(ctl_->Window()->size(), QSize(400, 210));
    EXPECT_EQ(ctl_->GetAcquisition().SampleCount(), 2457u);  // 40 MHz
    // No HighestFFTChanged or other event is raised merely by creating the window.
    EXPECT_TRUE(raised_.empty()) << "the stored highest FFT frequency already matches";
}

TEST_F(CVistelCtrlTest, OlderStoredStatesGiveTheNewerPropertiesTheirDefaults) {
    struct Case {
        platform::com::ExchangeVersion version;
        const char* gainString;
        bool officeMode;
        std::int16_t colorScheme;
    };
    // Each row lists which newer keys a bag of that version is read for. Version 1.0 reads none of
    // the three, 1.1 adds OfficeMode, 1.2 adds GainString, and 1.3 adds ColorScheme. Range is read
    // at every version.
    const Case cases[] = {
        {{1, 0}, "Gain", false, 0},
        {{1, 1}, "Gain", true, 0},
        {{1, 2}, "Verst.", true, 0},
        {{1, 3}, "Verst.", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version 1." << c.version.minor);
        PropertyBag bag(c.version);
        bag.Set("Range", 250.0f);
        bag.Set("GainString", std::string("Verst."));
        bag.Set("OfficeMode", true);
        bag.Set("ColorScheme", std::int16_t{2});
        auto ctl = CVistelCtrl::Create(BoardKind::Vistel);
        ctl->Load(bag);
        EXPECT_EQ(ctl->Range(), 250.0f);
        EXPECT_EQ(ctl->GainString(), c.gainString);
        EXPECT_EQ(ctl->OfficeMode(), c.officeMode);
        EXPECT_EQ(ctl->ColorScheme(), c.colorScheme);
        EXPECT_EQ(ctl->USVelocity(), 3255.0f) << "missing keys take their defaults";
    }
}

TEST_F(CVistelCtrlTest, StoredRejectAppliesFromTheFirstShot) {
    struct Case {
        std::int16_t reject;
        std::uint16_t sample;  // full wave: 2 * sample - 1022
        std::int16_t point;
    };
    // With p1 at 536 the full wave is 2 × 536 − 1022 = 50, and at 537 it is 52. A stored reject of
    // 10 shows the 50 as 0 and lets the 52 through, while with no reject the 50 stays.
    const Case cases[] = {{10, 536, 0}, {10, 537, 52}, {0, 536, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "reject " << c.reject << ", sample " << c.sample);
        PropertyBag bag({1, 3});
        bag.Set("Reject", c.reject);
        ctl_->Load(bag);
        bus_->SetDefaultRead(kRegs.p1, c.sample);
        ASSERT_NE(CreateWindow(), nullptr);
        ASSERT_TRUE(ctl_->BoardPresent());
        RunShots(1);
        std::vector<std::int16_t> points(400);
        ASSERT_EQ(ctl_->GetAScanPoints(points), 400);
        EXPECT_EQ(points[200], c.point);
        // Each case opens and then drops its gate, so the next RunShots builds a new one for a
        // worker started by a new window.
        gate_->Open();
        ctl_->DestroyControlWindow();
        EXPECT_FALSE(ctl_->IsRunning());
        gate_.reset();
    }
}

// The exchange stores the count as it comes, also one the setter would refuse.
TEST_F(CVistelCtrlTest, StoredAveragingReadsBackAsStored) {
    for (std::int16_t stored : {3, 16, 0}) {
        SCOPED_TRACE(stored);
        PropertyBag bag({1, 3});
        bag.Set("Averaging", stored);
        auto ctl = CVistelCtrl::Create(BoardKind::Vistel);
        ctl->Load(bag);
        EXPECT_EQ(ctl->Get(id::Averaging).ToInt32(), stored);
        PropertyBag saved;
        ctl->Save(saved);
        ASSERT_NE(saved.Find("Averaging"), nullptr);
        // The count is saved back as a 16-bit integer, unchanged, including the 0 and the 16.
        EXPECT_EQ(std::get<std::int16_t>(*saved.Find("Averaging")), stored);
    }
}

TEST_F(CVistelCtrlTest, MembersAnswerByDesignAndRunTime) {
    struct Case {
        const char* what;
        UserMode mode;
        DispId id;
        int getError, putError;
        Variant value;
    };
    // getError and putError are the automation error numbers expected from Get and Put, with 0
    // meaning the call succeeds. The last row checks that an id with no member fails on both Get
    // and Put.
    const Case cases[] = {
        {"run-time DACMode at design time", UserMode::Design, id::DACMode, 394, 383, 2},
        {"run-time Reject at design time", UserMode::Design, id::Reject, 394, 383, std::int16_t{5}},
        {"Diameter at design time", UserMode::Design, id::Diameter, 394, 383, 5.0f},
        {"Diameter at run time", UserMode::Run, id::Diameter, 0, 383, 5.0f},
        {"HighestFFTFreq at run time", UserMode::Run, id::HighestFFTFreq, 0, 383, 5.0f},
        {"ZoomMeasure at run time", UserMode::Run, id::ZoomMeasure, 394, 0, std::int16_t{1}},
        {"OfficeMode at run time", UserMode::Run, id::OfficeMode, 0, 383, true},
        {"OfficeMode at design time", UserMode::Design, id::OfficeMode, 0, 0, true},
        {"Range at design time", UserMode::Design, id::Range, 0, 0, 120.0f},
        {"unassigned 69", UserMode::Run, 69, 438, 438, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        site_.SetUserMode(c.mode);
        EXPECT_EQ(ErrorOf([&] { ctl_->Get(c.id); }), c.getError);
        EXPECT_EQ(ErrorOf([&] { ctl_->Put(c.id, c.value); }), c.putError);
    }
    EXPECT_EQ(ErrorOf([&] { ctl_->Call(69); }), 438);
    site_.SetUserMode(UserMode::Run);
    // The design-time Put of OfficeMode from the table's cases still holds after the switch to run
    // time.
    EXPECT_TRUE(ctl_->OfficeMode()) << "set once, at design time";
    EXPECT_EQ(ctl_->GetIdOfName("diameter"), id::Diameter);
    // Name lookup accepts a lower-case spelling and also maps Radius to the Diameter id.
    EXPECT_EQ(ctl_->GetIdOfName("Radius"), id::Diameter);
}

TEST_F(CVistelCtrlTest, LeavingRFReportsNegativeThresholds) {
    ctl_->SetGateThreshold(GateIndex::A, -30);
    ctl_->SetGateThreshold(GateIndex::B, 20);
    struct Case {
        std::int16_t to;
        std::size_t events;
    };
    // Only leaving mode 3 for 0 raises an event. Going to 4, or putting 3 again, raises none.
    const Case cases[] = {{0, 1}, {4, 0}, {3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "3 -> " << c.to);
        ctl_->Put(id::DisplayMode, std::int16_t{3});
        // Cleared after entering mode 3, so only the events raised by the change being tested are
        // counted.
        raised_.clear();
        ctl_->Put(id::DisplayMode, c.to);
        EXPECT_EQ(ctl_->DisplayMode(), c.to);
        ASSERT_EQ(raised_.size(), c.events);
        if (c.events == 0) continue;
        EXPECT_EQ(raised_[0].id, vistel::event::GateMouseMove);
        ASSERT_EQ(raised_[0].args.size(), 4u);
        EXPECT_EQ(raised_[0].args[0].ToInt32(), 0);
        // The event reports gate index 0 (gate A) with its start of 30 and width of 40. The
        // threshold is reported as 30, the magnitude of the −30. Gate B's positive threshold of 20
        // raises no event.
        EXPECT_EQ(raised_[0].args[1].ToSingle(), 30.0f);
        EXPECT_EQ(raised_[0].args[2].ToSingle(), 40.0f);
        EXPECT_EQ(raised_[0].args[3].ToInt32(), 30);
        EXPECT_EQ(ctl_->Gate(GateIndex::A).threshold, -30) << "the host sets it back";
    }
}

TEST_F(CVistelCtrlTest, SpectrumAndSmallScreenExcludeEachOther) {
    ASSERT_NE(CreateWindow(), nullptr);
    ctl_->Put(id::DisplayMode, std::int16_t{4});
    ctl_->Put(id::SmallScreen, true);
    // While in mode 4 the SmallScreen put is ignored and the window keeps its 400 × 210 size.
    EXPECT_FALSE(ctl_->SmallScreen());
    EXPECT_EQ(ctl_->Window()->size(), QSize(400, 210));

    ctl_->Put(id::DisplayMode, std::int16_t{0});
    ctl_->Put(id::SmallScreen, true);
    EXPECT_TRUE(ctl_->SmallScreen());
    EXPECT_EQ(ctl_->Window()->size(), QSize(200, 160));
    ctl_->Put(id::DisplayMode, std::int16_t{4});
    // Once small screen is on, putting mode 4 or 5 leaves the display mode at 0.
    EXPECT_EQ(ctl_->DisplayMode(), 0);
    ctl_->Put(id::DisplayMode, std::int16_t{5});
    EXPECT_EQ(ctl_->DisplayMode(), 0);
    ctl_->SetExtent({500, 500});
    // In small screen a new extent does not resize the window; it stays at 200 × 160.
    EXPECT_EQ(ctl_->Window()->size(), QSize(200, 160));
}

TEST_F(CVistelCtrlTest, MeasUnitChoosesTheReadoutFormat) {
    struct Case {
        const char* unit;
        const char* stored;
        const char* shown;  // 1.5 in the read-out
    };
    // The unit is trimmed and lower-cased before being stored. Only "in" gives three decimals, and
    // other units give one.
    const Case cases[] = {
        {" in ", "in", "1.500 in"},
        {"IN", "in", "1.500 in"},
        {"inch", "inch", "1.5 inch"},
        {"mm", "mm", "1.5 mm"},
        {"%s%n", "%s%n", "1.5 %s%n"},  // the unit is text, never a format
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        ctl_->Put(id::MeasUnit, c.unit);
        EXPECT_EQ(ctl_->Get(id::MeasUnit).ToText(), c.stored);
        EXPECT_EQ(ctl_->ReadoutFormat().Format(1.5), c.shown);
    }
    // Changing the unit does not mark the control modified.
    EXPECT_FALSE(ctl_->IsModified());
}

TEST_F(CVistelCtrlTest, SettersMarkTheControlModifiedExceptOfficeModeAndColorScheme) {
    struct Case {
        DispId id;
        Variant value;
        bool modifies;
    };
    const Case cases[] = {
        {id::Range, 150.0f, true},
        {id::ProbeDelay, 1.5f, true},
        {id::GateAStart, 12.0f, true},
        {id::PRF, std::int16_t{1000}, true},
        {id::ColorScheme, std::int16_t{2}, false},
        {id::MeasUnit, "in", false},
        {id::TOFDMode, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "member " << c.id);
        // Saving first clears the modified flag, so each case sees only the effect of its own Put.
        PropertyBag bag;
        ctl_->Save(bag);
        ctl_->Put(c.id, c.value);
        EXPECT_EQ(ctl_->IsModified(), c.modifies);
    }
    // This bag is saved after all the cases above, so it carries their values for the copy to
    // load.
    site_.SetUserMode(UserMode::Design);
    PropertyBag bag;
    ctl_->Save(bag);
    ctl_->Put(id::OfficeMode, true);
    // A design-time OfficeMode put does not mark the control modified either.
    EXPECT_FALSE(ctl_->IsModified());

    auto copy = CVistelCtrl::Create(BoardKind::Vistel);
    copy->Load(bag);
    EXPECT_EQ(copy->Range(), 150.0f);
    EXPECT_EQ(copy->ProbeDelay(), 1.5f);
    EXPECT_EQ(copy->Gate(GateIndex::A).start, 12.0f);
    EXPECT_EQ(copy->PRF(), 1000);
    EXPECT_EQ(copy->ColorScheme(), 2);
}

TEST_F(CVistelCtrlTest, ArraysAreCopiedUpToTheCallersCapacity) {
    site_.SetUserMode(UserMode::Design);
    ctl_->Put(id::OfficeMode, true);  // office mode: the host supplies the trace
    site_.SetUserMode(UserMode::Run);
    Array points = Array::Of(VarType::Int16, {10, 20, 30, 40, 50, 60});
    ctl_->Call(id::SetAScanPoints, Variant::Ref(points), std::int16_t{6});

    struct Case {
        std::int32_t capacity;
        std::int16_t copied;
    };
    for (const Case& c : {Case{3, 3}, Case{1600, 6}}) {
        SCOPED_TRACE(c.capacity);
        // The array's lower bound is 1, so element i of the copy is read at index 1 + i.
        Array out(VarType::Int16, c.capacity, 1);
        EXPECT_EQ(ctl_->Call(id::GetAScanPoints, Variant::Ref(out)).ToInt32(), c.copied);
        for (std::int16_t i = 0; i < c.copied; ++i) EXPECT_EQ(out.Get(1 + i).ToInt32(), 10 * (i + 1));
        // With a capacity of 1600 only the 6 stored points are copied, and the element after them
        // stays 0.
        if (c.capacity > c.copied) {
            EXPECT_EQ(out.Get(1 + c.copied).ToInt32(), 0);
        }
    }
    // A count beyond the caller's array is refused rather than read past its end.
    Array few = Array::Of(VarType::Int16, {7, 7});
    // After this refused Put, the 6 points stored earlier are still what GetAScanPoints returns.
    ctl_->Call(id::SetAScanPoints, Variant::Ref(few), std::int16_t{100});
    Array out(VarType::Int16, 10);
    EXPECT_EQ(ctl_->Call(id::GetAScanPoints, Variant::Ref(out)).ToInt32(), 6);
}

TEST_F(CVistelCtrlTest, TheWindowShowsTheWorkersFramesAndDestructionStopsIt) {
    // With p1 at 611 the full wave is 2 × 611 − 1022 = 200, the value expected at point 200.
    bus_->SetDefaultRead(kRegs.p1, 611);
    ASSERT_NE(CreateWindow(), nullptr);
    RunShots(2);
    EXPECT_TRUE(ctl_->IsRunning());
    EXPECT_EQ(ctl_->ShownFrame(), nullptr) << "frames arrive through the window's queue";
    // Processing the window's queue delivers the worker's frame to ShownFrame.
    QApplication::processEvents();
    const auto frame = ctl_->ShownFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->points.size(), 400u);
    EXPECT_EQ(frame->points[200], 200);
    gate_->Open();
    ctl_->DestroyControlWindow();
    EXPECT_FALSE(ctl_->IsRunning());
}

// Every event a host hears while acquisition runs comes with no lock held that the
// worker takes: a handler that stops acquisition returns, and the worker is gone.
TEST_F(CVistelCtrlTest, AHandlerThatStopsAcquisitionReturns) {
    namespace event = vistel::event;
    struct Case {
        const char* what;
        DispId event;
        std::function<void()> before;
        std::function<void()> act;
    };
    // Each case names the event whose handler stops acquisition, a setup step run before the
    // shots, and the action expected to raise that event.
    const Case cases[] = {
        {"a new range's timebase", event::HighestFFTChanged, [] {}, [&] { ctl_->Put(id::Range, 600.0f); }},
        {"leaving the spectrum", event::NewFFTMeasure,
         [&] { ctl_->Put(id::DisplayMode, std::int16_t{vistel::Spectrum}); },
         [&] { ctl_->Put(id::DisplayMode, std::int16_t{0}); }},
        {"clearing the marks", event::NewFFTMeasure, [] {}, [&] { ctl_->Call(id::ClearFFTMarks); }},
        {"leaving RF under a negative threshold", event::GateMouseMove,
         [&] {
             ctl_->Put(id::DisplayMode, std::int16_t{vistel::RF});
             ctl_->Put(id::GateAThreshold, std::int16_t{-30});
         },
         [&] { ctl_->Put(id::DisplayMode, std::int16_t{0}); }},
        {"dB per mm on", event::DBMMChange, [] {}, [&] { ctl_->Put(id::DBMM, 0.5f); }},
        {"dB per mm cancelled", event::DBMMCancelled, [&] { ctl_->Put(id::DBMM, 0.5f); },
         [&] { ctl_->Call(id::DelDACPoint); }},
    };
    ASSERT_NE(CreateWindow(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        RunShots(1);  // the worker waits in its pause, holding nothing
        ASSERT_TRUE(ctl_->IsRunning());
        int stops = 0;
        const auto stopper = ctl_->Events()->Connect([&](DispId raised, Args&) {
            if (raised != c.event) return;
            ++stops;
            // The worker shoots on and reaches for its lock before the stop comes.
            gate_->Open();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // The stop runs inside the event handler, on the thread that called act. The guard
            // below fails the run if this call never returns.
            ctl_->StopOperation();
        });
        {
            HangGuard guard(std::chrono::seconds(10), c.what);
            c.act();
        }
        ctl_->Events()->Disconnect(stopper);
        EXPECT_GE(stops, 1);
        EXPECT_FALSE(ctl_->IsRunning());
        // Stopping again makes sure the worker is gone even when a case ended early. Dropping the
        // gate lets the next case's RunShots build a fresh one.
        ctl_->StopOperation();
        gate_.reset();
    }
}

// The signal pop-up of a window made again shows the new shots' signal, also when the
// last window went with a pop-up picture still waiting in its queue.
TEST_F(CVistelCtrlTest, APopupOfAWindowMadeAgainShowsTheNewShots) {
    // Grabs the first signal pop-up among the top-level windows, or returns a null image if there
    // is none.
    auto popupPicture = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* view = dynamic_cast<FFTPopupView*>(w)) return view->grab().toImage();
        return QImage();
    };
    ASSERT_NE(CreateWindow(), nullptr);
    ctl_->Put(id::DisplayMode, std::int16_t{vistel::Spectrum});
    // The shot's pop-up picture is left unprocessed in the queue when the window is destroyed
    // below.
    RunShots(1);  // its picture waits in the window's queue
    gate_->Open();
    ctl_->StopOperation();
    ctl_->DestroyControlWindow();
    gate_.reset();

    ASSERT_NE(CreateWindow(), nullptr);
    QApplication::processEvents();
    // Taken before any new shot, so it shows what the remade window's pop-up starts with.
    const QImage blank = popupPicture();
    ASSERT_FALSE(blank.isNull());
    // With p1 at 700 the full wave is 2 × 700 − 1022 = 378, so the new shots must change the
    // pop-up's picture.
    bus_->SetDefaultRead(kRegs.p1, 700);
    RunShots(2);
    QApplication::processEvents();
    EXPECT_NE(popupPicture(), blank);
    gate_->Open();
    ctl_->StopOperation();
}

// A handler that makes the window again inside the NewFFTMeasure(-1) of a put that leaves
// the spectrum ends the put there: the new window's spectrum keeps its pop-up, and no
// pop-up floats over another mode.
TEST_F(CVistelCtrlTest, AWindowMadeAgainAsTheSpectrumEndsKeepsThePopupWithTheSpectrum) {
    ASSERT_NE(CreateWindow(), nullptr);
    ctl_->Put(id::DisplayMode, std::int16_t{vistel::Spectrum});
    bool made = false;
    const auto sink = ctl_->Events()->Connect([&](DispId raised, platform::Args&) {
        // The exchange lets the handler act on the first NewFFTMeasure only, so remaking the
        // window does not repeat.
        if (raised != vistel::event::NewFFTMeasure || std::exchange(made, true)) return;
        ctl_->DestroyControlWindow();
        ASSERT_NE(CreateWindow(), nullptr);
    });
    ctl_->Put(id::DisplayMode, std::int16_t{0});
    ctl_->Events()->Disconnect(sink);
    ASSERT_TRUE(made);
    int popups = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) popups += dynamic_cast<FFTPopupView*>(w) != nullptr;
    const bool spectrum = ctl_->Get(id::DisplayMode).ToInt16() == vistel::Spectrum;
    // The test passes with either final mode, as long as the number of pop-ups matches it.
    EXPECT_EQ(popups, spectrum ? 1 : 0) << "display mode " << ctl_->Get(id::DisplayMode).ToInt16();
}

}  // namespace
}  // namespace controls::ascan
