// A host's handler that ends the control's window inside an event the window raised:
// the control leaves the gone window alone and the program goes on.
#include "controls/multiascan/CPolyvaCtrl.h"

#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/ReleasingHost.h"
#include "controls/ascan/engine/AcquisitionTestSupport.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "platform/clock/FakeClock.h"
#include "platform/clock/ScopedClock.h"
#include "platform/com/LentMemory.h"
#include "platform/portio/RecordingBus.h"
#include "platform/portio/ScopedPortBus.h"
#include "testsupport/HostEndsWindow.h"

namespace controls::multiascan {
namespace {

namespace id = polyva::id;
namespace event = polyva::event;
using platform::Array;
using platform::Variant;
using platform::VarType;
using testsupport::EndingHost;

// Four channels, channel 2 shown with gate A at columns 120..279, bar row 139.
void FourChannels(CPolyvaCtrl& c) {
    // The count goes first: every put and call below names channel 2, and the control takes no
    // shown channel outside the initialised ones.
    c.Put(id::ChannelsCount, std::int16_t{4});
    c.Put(id::SingleChannel, std::int16_t{2});
    // Gate A is set and shown on channel 2 only; the gate-drop cases press at column 281 on bar
    // row 139, two columns right of the gate's end at 279, and drop 30 columns left at 251.
    c.Put(id::GateAThreshold, std::int16_t{2}, std::int16_t{30});
    c.Put(id::GateAVisible, std::int16_t{2}, true);
}

// Four channels zoomed over a form that has another window, which the zoom hides.
void ZoomedBesideAnotherWindow(CPolyvaCtrl& c) {
    FourChannels(c);
    // The added window is what the zoom hides through HideParentWindows and what the tests expect
    // visible again once the zoom ends.
    testsupport::AddAnotherWindow(*c.Window());
    // Zoom needs a parent, the single view and no small view, which FourChannels leaves in place,
    // and it fires BeforeZoom before zooming.
    c.Zoom();
    ASSERT_TRUE(c.IsZoomed());
}

// Channel 2's spectrum with a measurement by clicks started.
void MeasuringSpectrum(CPolyvaCtrl& c) {
    FourChannels(c);
    // Display mode 4 is the spectrum; in the single view this makes the FFT pop-up for channel 2.
    c.Put(id::DisplayMode, std::int16_t{2}, std::int16_t{4});
    // The upper FFT limit is set to the highest frequency the channel reports, read back with Get
    // as a single-precision value.
    c.Put(id::HighFFT, std::int16_t{2}, c.Get(id::HighestFFTFreq, std::int16_t{2}).ToSingle());
    Array bins(VarType::Int16, 1024), signal(VarType::Int16, 300);
    // All bins stay zero but a slope: d from 0 to 18 sets bins 512 down to 494 to 190, 180, and so
    // on down to 10.
    for (int d = 0; d < 19; ++d) bins.Set(512 - d, static_cast<std::int16_t>(190 - 10 * d));
    // Both arrays go by reference, with 300 given as the length of the 300-element signal.
    c.Call(id::SetFFTValues, std::int16_t{2}, Variant::Ref(bins), Variant::Ref(signal), std::int16_t{300});
    // Measurement mode 0 with picture number 0, which StartVisualFFT hands to WindowFromHandle; a
    // number naming no window shows no label, but clicks still count.
    c.Call(id::StartVisualFFT, std::int16_t{0}, std::int32_t{0});
}

TEST(CPolyvaCtrlHostEndsTest, EveryEventOfTheWindowMayEndIt) {
    // Port reads answer fixed values and time comes from a fake clock, both replaced only for this
    // test's scope.
    auto bus = std::make_shared<platform::portio::RecordingBus>();
    bus->SetDefaultRead(0x243, 0xBA);
    bus->SetDefaultRead(0x244, 511);
    platform::portio::ScopedPortBus busScope(bus);
    platform::clock::ScopedClock clock(std::make_shared<platform::clock::FakeClock>());
    controls::ascan::testing_support::ScopedTempRegistry registry;
    using Host = EndingHost<CPolyvaCtrl>;
    // Each case gives a name, the event inside which the host ends the window, a setup, and the
    // input that raises that event.
    const testsupport::EndingCase<CPolyvaCtrl> cases[] = {
        {"a double click zooms", event::BeforeZoom, FourChannels,
         [](Host& h) { h.Mouse(QEvent::MouseButtonDblClick, {60, 60}); }},
        {"a double click unzooms", event::AfterZoom, ZoomedBesideAnotherWindow,
         [](Host& h) { h.Mouse(QEvent::MouseButtonDblClick, {60, 60}); }},
        {"the host destroys the zoomed control", event::AfterZoom, ZoomedBesideAnotherWindow,
         [](Host& h) { h.Call([](CPolyvaCtrl& c) { c.DestroyControlWindow(); }); }},
        {"an arrow key while zoomed", event::ZoomKey, ZoomedBesideAnotherWindow, [](Host& h) { h.Key(Qt::Key_Up); }},
        {"a gate drop", event::GateMouseMove, FourChannels,
         [](Host& h) {
             // Hover and press on the gate's bar, drag 30 columns left and release; the release is
             // what raises GateMouseMove.
             h.Mouse(QEvent::MouseMove, {281, 139});
             h.Mouse(QEvent::MouseButtonPress, {281, 139});
             h.Mouse(QEvent::MouseMove, {251, 139});
             h.Mouse(QEvent::MouseButtonRelease, {251, 139});
         }},
        {"a spectrum click", event::NewFFTMeasure, MeasuringSpectrum,
         [](Host& h) { h.Mouse(QEvent::MouseButtonRelease, {200, 100}); }},
        {"a right click cancels the spectrum measurement", event::NewFFTMeasure, MeasuringSpectrum,
         [](Host& h) { h.Mouse(QEvent::MouseButtonRelease, {200, 100}, Qt::RightButton); }},
    };
    testsupport::EndingRun<CPolyvaCtrl> run;
    // Checked after every case: the hidden window must be back whether or not the control was
    // released, and a surviving control must not stay zoomed once its window went.
    run.after = [](Host& h) {
        testsupport::ExpectTheOtherWindowBack(h);  // released or not
        if (!h.Control()) return;
        EXPECT_FALSE(h.Control()->IsZoomed()) << "no zoom goes on without its window";
    };
    // Each case runs with the host ending the window inside the case's event, then the after
    // check.
    testsupport::EndEveryCase(cases, run);
}

// The multi view's events come from a put: a handler that ends the window there leaves
// no layout to do.
TEST(CPolyvaCtrlHostEndsTest, TheMultiViewsEventsMayEndTheWindow) {
    controls::ascan::testing_support::ScopedTempRegistry registry;
    using Host = EndingHost<CPolyvaCtrl>;
    // put switches the multi view through the control's Put, the place where BeforeMulti and
    // AfterMulti fire.
    auto put = [](bool on) {
        return [on](Host& h) { h.Call([on](CPolyvaCtrl& c) { c.Put(id::MultiMode, on); }); };
    };
    const testsupport::EndingCase<CPolyvaCtrl> cases[] = {
        {"into the multi view", event::BeforeMulti, FourChannels, put(true)},
        {"out of the multi view", event::AfterMulti,
         [](CPolyvaCtrl& c) {
             // The out case starts in the multi view, so putting it false fires AfterMulti.
             FourChannels(c);
             c.Put(id::MultiMode, true);
         },
         put(false)},
    };
    // A default run adds no check after each case.
    testsupport::EndEveryCase(cases, testsupport::EndingRun<CPolyvaCtrl>{});
}

// A handler that destroys the window and makes another inside the multi view's events:
// the view change ends with the window it began on, and the new one looks as a window
// made again in that view does.
TEST(CPolyvaCtrlHostEndsTest, AWindowMadeAgainInsideTheMultiViewsEventsStartsAsANewOne) {
    controls::ascan::testing_support::ScopedTempRegistry registry;
    platform::com::AmbientSite site{platform::com::UserMode::Run};
    struct Case {
        const char* name;
        platform::DispId event;
        // The view put, which also picks whether BeforeMulti or AfterMulti is the event handled.
        bool multi;  // the view switched to
    };
    const Case cases[] = {{"into the multi view", event::BeforeMulti, true},
                          {"out of the multi view", event::AfterMulti, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh 900 × 700 form and control for each case; the window has to exist before the
        // puts below reach it.
        QWidget form;
        form.resize(900, 700);
        const auto ctl = CPolyvaCtrl::Create();
        ctl->SetSite(&site);
        ASSERT_NE(ctl->CreateControlWindow(&form), nullptr);
        form.show();
        // Channel 2 shown with its spectrum and the pop-up; channels 0 and 2 frozen.
        FourChannels(*ctl);
        // With the single view, the spectrum on channel 2 makes the pop-up; the multi view
        // destroys it and the single view reopens it through OpenFFTPopupForShownSpectrum.
        ctl->Put(id::DisplayMode, std::int16_t{2}, std::int16_t{4});
        for (const std::int16_t channel : {0, 2}) ctl->Call(id::Freeze, channel);
        // The out case begins in the multi view so the put below leaves it.
        if (!c.multi) ctl->Put(id::MultiMode, true);
        bool remade = false;
        // The handler acts only on the case's event and only once; remade stops a second remake
        // should the event fire again.
        const auto cookie = ctl->Events()->Connect([&](platform::DispId e, platform::Args&) {
            if (e != c.event || remade) return;
            remade = true;
            ctl->DestroyControlWindow();
            ASSERT_NE(ctl->CreateControlWindow(&form), nullptr);
        });
        // SetMultiMode fires the event; the handler destroys and remakes the window there, and the
        // view change ends after it.
        ctl->Put(id::MultiMode, c.multi);
        ASSERT_TRUE(remade);
        ctl->Events()->Disconnect(cookie);
        // look pairs the state icon's state with whether the spectrum pop-up exists.
        auto look = [&] { return std::pair{ctl->StateIcon().State(), ctl->PopupWindow() != nullptr}; };
        const auto inside = look();
        ctl->DestroyControlWindow();
        ASSERT_NE(ctl->CreateControlWindow(&form), nullptr);
        // The window remade inside the event must look like one destroyed and made again outside
        // any event in the same view.
        EXPECT_EQ(inside, look()) << "state icon, spectrum pop-up";
        ctl->DestroyControlWindow();
    }
}

// Every member and input that raises events, with the host letting the control go inside
// each of its events in turn: the control goes and nothing more is heard from it, also
// from a channel's steps after the event (the curve's points after a new timebase, the
// second report of a cancel, the view's change after a measurement's end, the zoom's end
// as the released control's window goes).
TEST(CPolyvaCtrlHostEndsTest, NoMemberRaisesAnythingAfterTheHostLetsTheControlGo) {
    auto bus = std::make_shared<platform::portio::RecordingBus>();
    bus->SetDefaultRead(0x243, 0xBA);
    bus->SetDefaultRead(0x244, 511);
    platform::portio::ScopedPortBus busScope(bus);
    platform::clock::ScopedClock clock(std::make_shared<platform::clock::FakeClock>());
    controls::ascan::testing_support::ScopedTempRegistry registry;
    using Ctl = CPolyvaCtrl;
    using Host = controls::ascan::testing_support::ReleasingHost<Ctl>;
    // Channel 2, the one FourChannels shows.
    static constexpr std::int16_t kShown = 2;
    // put and call build host actions that copy their member and arguments and forward them to the
    // control from inside the host's Call.
    const auto put = [](platform::DispId member, auto... indexThenValue) {
        return [=](Host& h) { h.Call([&](Ctl& c) { c.Put(member, indexThenValue...); }); };
    };
    const auto call = [](platform::DispId member, auto... args) {
        return [=](Host& h) { h.Call([&](Ctl& c) { c.Call(member, args...); }); };
    };
    // Four channels with 0.5 dB/mm on the shown one, the setup under which timebase and delay
    // changes raise DBMMChange.
    const auto dbmm = [](Ctl& c) {
        FourChannels(c);
        c.Put(id::DBMM, kShown, 0.5f);
    };
    const auto zoomed = [](Ctl& c) { ZoomedBesideAnotherWindow(c); };
    // A stored dB-per-mm list of 0.5 dB/mm.
    std::vector<std::byte> stored(40 * controls::ascan::DACPoint::kBytes);
    // Forty points laid end to end at DACPoint's byte size; point i is built from i, 7 and -0.5.
    for (int i = 0; i < 40; ++i)
        controls::ascan::DACPoint{i * 1.0f, 7, -0.5f}.WriteTo(stored.data() + i * controls::ascan::DACPoint::kBytes);
    // The bytes are lent as a call argument, so stored must outlive every call that uses
    // lentStored.
    const platform::LentMemory lentStored{std::span<const std::byte>(stored)};
    // The left button unless another is given.
    const auto mouse = [](QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        return [=](Host& h) { h.Mouse(type, at, button); };
    };
    using namespace event;
    // Each raiser gives a name, a setup, an action and the events the action raises in order; the
    // check lets the control go inside each of them in turn.
    const controls::ascan::testing_support::Raiser<Ctl> raisers[] = {
        {"a range's timebase under dB per mm", dbmm, put(id::Range, kShown, 600.0f), {HighestFFTChanged, DBMMChange}},
        {"a velocity's timebase under dB per mm", dbmm, put(id::USVelocity, kShown, 1000.0f),
         {HighestFFTChanged, DBMMChange}},
        {"a display delay under dB per mm", dbmm, put(id::DisplayDelay, kShown, 5.0f), {DBMMChange}},
        {"a probe delay under dB per mm", dbmm, put(id::ProbeDelay, kShown, 1.0f), {DBMMChange}},
        {"dB per mm on", FourChannels, put(id::DBMM, kShown, 0.5f), {DBMMChange, DBMMChange}},
        {"dB per mm off", dbmm, put(id::DBMM, kShown, 0.0f), {DBMMChange}},
        {"a point deleted under dB per mm", dbmm, call(id::DelDACPoint, kShown), {DBMMCancelled}},
        {"a stored dB per mm list", FourChannels,
         [&](Host& h) {
             h.Call([&](Ctl& c) {
                 // Start index 0, 40 points, and the lent bytes as the list.
                 c.Call(id::SetCurveMileStones, kShown, std::int16_t{0}, std::int16_t{40}, lentStored.Argument());
             });
         },
         {DBMMChange, DBMMChange}},
        {"the host hides a measuring window", MeasuringSpectrum,
         [](Host& h) {
             // The hide reaches OnHidden, which posts the measurement's end; processing events
             // runs it, and that end raises the two NewFFTMeasure reports a right click would.
             h.Form()->hide();
             QApplication::processEvents();
         },
         {NewFFTMeasure, NewFFTMeasure}},
        {"the display mode ends the measurement", MeasuringSpectrum, put(id::DisplayMode, kShown, std::int16_t{0}),
         {NewFFTMeasure, NewFFTMeasure}},
        {"another shown channel ends the measurement", MeasuringSpectrum, put(id::SingleChannel, std::int16_t{1}),
         {NewFFTMeasure, NewFFTMeasure}},
        {"the multi view ends the measurement", MeasuringSpectrum, put(id::MultiMode, true),
         {NewFFTMeasure, NewFFTMeasure, BeforeMulti}},
        {"the small view ends the measurement", MeasuringSpectrum, put(id::SmallSingle, true),
         {NewFFTMeasure, NewFFTMeasure}},
        {"out of the multi view",
         [](Ctl& c) {
             FourChannels(c);
             c.Put(id::MultiMode, true);
         },
         put(id::MultiMode, false), {AfterMulti}},
        {"an immediate band measurement", MeasuringSpectrum, call(id::StartVisualFFT, std::int16_t{3}, std::int32_t{0}),
         {NewFFTMeasure}},
        {"a spectrum click", MeasuringSpectrum, mouse(QEvent::MouseButtonRelease, {200, 100}), {NewFFTMeasure}},
        {"a right click cancels the measurement", MeasuringSpectrum,
         mouse(QEvent::MouseButtonRelease, {200, 100}, Qt::RightButton), {NewFFTMeasure, NewFFTMeasure}},
        {"a gate drop", FourChannels,
         [](Host& h) {
             // The same drag as above, raising GateMouseMove at the release.
             h.Mouse(QEvent::MouseMove, {281, 139});
             h.Mouse(QEvent::MouseButtonPress, {281, 139});
             h.Mouse(QEvent::MouseMove, {251, 139});
             h.Mouse(QEvent::MouseButtonRelease, {251, 139});
         },
         {GateMouseMove}},
        {"a double click zooms", FourChannels, mouse(QEvent::MouseButtonDblClick, {60, 60}), {BeforeZoom}},
        {"a double click unzooms", zoomed, mouse(QEvent::MouseButtonDblClick, {60, 60}), {AfterZoom}},
        {"an arrow key while zoomed", zoomed, [](Host& h) { h.Key(Qt::Key_Up); }, {ZoomKey}},
        {"the host destroys the zoomed window", zoomed,
         [](Host& h) { h.Call([](Ctl& c) { c.DestroyControlWindow(); }); }, {AfterZoom}},
    };
    // Every raiser starts from a freshly created control.
    for (const auto& r : raisers)
        controls::ascan::testing_support::ExpectNothingAfterAReleaseAtAnyEvent<Ctl>(r, [] { return CPolyvaCtrl::Create(); });
}

// A zoomed control its host lets go, plainly or inside the zoom's own key event: its
// window's end zooms out (the parent gets its caption and its other windows back) and the
// host hears nothing of it.
TEST(CPolyvaCtrlHostEndsTest, AZoomedControlLetGoGivesTheParentBackAndRaisesNothing) {
    controls::ascan::testing_support::ScopedTempRegistry registry;
    using Host = controls::ascan::testing_support::ReleasingHost<CPolyvaCtrl>;
    struct Case {
        const char* name;
        int releaseAt;  // the arrow key's event, or none
        std::function<void(Host&)> release;
    };
    const Case cases[] = {
        {"a plain release", -1, [](Host& h) { h.LetGo(); }},
        {"a release inside the arrow key's event", 0, [](Host& h) { h.Key(Qt::Key_Up); }},
    };
    // make creates each control; MadeAs builds it in each of the ways kMakings lists.
    const std::function<std::shared_ptr<CPolyvaCtrl>()> make = [] { return CPolyvaCtrl::Create(); };
    for (const Case& c : cases) {
        for (const testsupport::Making making : testsupport::kMakings) {
            SCOPED_TRACE(::testing::Message() << c.name << ", " << testsupport::NameOf(making));
            // The parent's flags are read before the zoom, which replaces its caption hints; the
            // release must give back exactly these.
            Qt::WindowFlags flags;
            Host host(testsupport::MadeAs(making, make), c.releaseAt, [&](CPolyvaCtrl& ctl) {
                flags = ctl.Window()->parentWidget()->windowFlags();
                ZoomedBesideAnotherWindow(ctl);
            });
            // The plain case releases directly; the other presses the arrow key, whose ZoomKey
            // event is where the host releases.
            c.release(host);
            // Pending events run before the checks.
            QApplication::processEvents();
            ASSERT_TRUE(host.Released());
            EXPECT_TRUE(host.Gone());
            // Any event heard after the release fails, the AfterZoom of the window's end included,
            // which Unzoom skips once letGo_ is set.
            for (const platform::DispId heard : host.HeardAfterTheRelease()) ADD_FAILURE() << "event " << heard << " heard after the release";
            // Unzoom resets the ParentZoom, which restores the caption the zoom took away.
            EXPECT_EQ(host.Form()->windowFlags(), flags) << "the caption is not given back";
            // ShowHiddenWindows must have shown the window the zoom hid again.
            QWidget* other = host.Form()->findChild<QWidget*>(testsupport::kHostsOtherWindow);
            ASSERT_NE(other, nullptr);
            EXPECT_TRUE(other->isVisible()) << "the other window is not given back";
        }
    }
}

}  // namespace
}  // namespace controls::multiascan
