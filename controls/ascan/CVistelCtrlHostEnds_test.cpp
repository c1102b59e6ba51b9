// A host's handler that ends the control's window inside an event the window or a host's
// call raised: the control leaves the gone window alone and the program goes on.
#include "controls/ascan/CVistelCtrl.h"

#include <cstring>
#include <functional>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/ReleasingHost.h"
#include "controls/ascan/engine/AcquisitionTestSupport.h"
#include "platform/com/Array.h"
#include "platform/com/LentMemory.h"
#include "testsupport/HostEndsWindow.h"

namespace controls::ascan {
namespace {

namespace id = vistel::id;
namespace event = vistel::event;
using platform::Variant;
using testsupport::EndingHost;

TEST(CVistelCtrlHostEndsTest, EveryEventOfTheWindowMayEndIt) {
    // The registry object lives until the test ends, so every case below runs while it is in
    // place.
    testing_support::ScopedTempRegistry registry;
    using Host = EndingHost<CVistelCtrl>;
    // Switches to the spectrum display with a band of 0 to 10 MHz, then arms a visual measurement
    // with mode 0 and picture 0. A picture number that names no window shows no label, but the
    // clicks still count, so the click cases below can raise NewFFTMeasure.
    auto spectrum = [](CVistelCtrl& c) {
        // This must come first: StartVisualFFT returns at once unless the display mode is already
        // Spectrum.
        c.Put(id::DisplayMode, std::int16_t{vistel::Spectrum});
        c.Put(id::LowFFT, 0.0f);
        c.Put(id::HighFFT, 10.0f);
        c.Call(id::StartVisualFFT, std::int16_t{0}, Variant::FromAddress(0));
    };
    // Zoomed over a form that has another window, which the zoom hides.
    auto zoomed = [](CVistelCtrl& c) {
        // Gives the form a second window before zooming, so the zoom has something to hide and
        // run.after can check it comes back.
        testsupport::AddAnotherWindow(*c.Window());
        c.ZoomIn();
    };
    // Each case holds a name, the event inside which the host ends the window, a setup on the
    // control, and the input driven through the host.
    const testsupport::EndingCase<CVistelCtrl> cases[] = {
        {"a double click zooms", event::BeforeZoom, [](CVistelCtrl&) {},
         [](Host& h) { h.Mouse(QEvent::MouseButtonDblClick, {60, 60}); }},
        {"a double click unzooms", event::AfterZoom, zoomed, [](Host& h) { h.Mouse(QEvent::MouseButtonDblClick, {60, 60}); }},
        {"the host destroys the zoomed control", event::AfterZoom, zoomed,
         [](Host& h) { h.Call([](CVistelCtrl& c) { c.DestroyControlWindow(); }); }},
        {"an arrow key while zoomed", event::ZoomKey, zoomed, [](Host& h) { h.Key(Qt::Key_Up); }},
        {"a gate drop", event::GateMouseMove,
         [](CVistelCtrl& c) { c.Put(id::GateAVisible, true); },  // columns 120..279, bar row 139
         [](Host& h) {
             // Starts on bar row 139 at column 281, two columns past the gate's last column 279.
             // The drag then moves 30 columns left to 251 and releases there.
             h.Mouse(QEvent::MouseMove, {281, 139});
             h.Mouse(QEvent::MouseButtonPress, {281, 139});
             h.Mouse(QEvent::MouseMove, {251, 139});
             h.Mouse(QEvent::MouseButtonRelease, {251, 139});
         }},
        {"a spectrum click", event::NewFFTMeasure, spectrum,
         [](Host& h) { h.Mouse(QEvent::MouseButtonRelease, {200, 100}); }},
        {"a right click cancels the spectrum measurement", event::NewFFTMeasure, spectrum,
         [](Host& h) { h.Mouse(QEvent::MouseButtonRelease, {200, 100}, Qt::RightButton); }},
        // What a host's own calls raise.
        {"a new range's timebase", event::HighestFFTChanged, [](CVistelCtrl&) {},
         [](Host& h) { h.Call([](CVistelCtrl& c) { c.Put(id::Range, 600.0f); }); }},
        {"leaving the spectrum", event::NewFFTMeasure,
         [](CVistelCtrl& c) { c.Put(id::DisplayMode, std::int16_t{vistel::Spectrum}); },
         [](Host& h) { h.Call([](CVistelCtrl& c) { c.Put(id::DisplayMode, std::int16_t{0}); }); }},
        {"leaving RF under a negative threshold", event::GateMouseMove,
         [](CVistelCtrl& c) {
             // Keeps a negative gate A threshold in RF. The case expects leaving RF to raise
             // GateMouseMove.
             c.Put(id::DisplayMode, std::int16_t{vistel::RF});
             c.Put(id::GateAThreshold, std::int16_t{-30});
         },
         [](Host& h) { h.Call([](CVistelCtrl& c) { c.Put(id::DisplayMode, std::int16_t{0}); }); }},
        {"dB per mm on", event::DBMMChange, [](CVistelCtrl&) {},
         [](Host& h) { h.Call([](CVistelCtrl& c) { c.Put(id::DBMM, 0.5f); }); }},
        {"dB per mm cancelled", event::DBMMCancelled, [](CVistelCtrl& c) { c.Put(id::DBMM, 0.5f); },
         [](Host& h) { h.Call([](CVistelCtrl& c) { c.Call(id::DelDACPoint); }); }},
    };
    // Each case gets a fresh control from run.make, so no case sees another case's zoom, marks or
    // gates.
    testsupport::EndingRun<CVistelCtrl> run;
    run.make = [] { return CVistelCtrl::Create(BoardKind::Vistel); };
    run.after = [](Host& h) {
        // The other window must be visible again whether the host released the control or only
        // ended its window.
        testsupport::ExpectTheOtherWindowBack(h);  // released or not
        // When the control was released there is nothing left to ask about its zoom.
        if (!h.Control()) return;
        EXPECT_FALSE(h.Control()->IsZoomed()) << "no zoom goes on without its window";
    };
    // Runs every case in the table with run.
    testsupport::EndEveryCase(cases, run);
}

// A host's call whose event the host's handler answers by releasing the control goes no
// further: the host holds its reference while it calls, so the control lives on until
// the call returns, and hears nothing more from it.
TEST(CVistelCtrlHostEndsTest, AHostsCallWhoseEventReleasesTheControlRaisesNothingMore) {
    testing_support::ScopedTempRegistry registry;
    using Host = EndingHost<CVistelCtrl>;
    // The host's handler releases the control at the named event, and the test counts everything
    // heard after that.
    const testsupport::EndingCase<CVistelCtrl> cases[] = {
        {"leaving a spectrum measurement: its marks cleared, then its end", event::NewFFTMeasure,
         [](CVistelCtrl& c) {
             c.Put(id::DisplayMode, std::int16_t{vistel::Spectrum});
             // Arms a measurement so that leaving the spectrum has marks to clear and a
             // measurement to end. Those are two NewFFTMeasure reports, and a release at the first
             // must silence the second.
             c.Call(id::StartVisualFFT, std::int16_t{0}, Variant::FromAddress(0));
         },
         [](Host& h) { h.Call([](CVistelCtrl& c) { c.Put(id::DisplayMode, std::int16_t{0}); }); }},
        {"leaving RF under two negative thresholds", event::GateMouseMove,
         [](CVistelCtrl& c) {
             c.Put(id::DisplayMode, std::int16_t{vistel::RF});
             // Two negative thresholds give two GateMouseMove reports when RF is left. A release
             // at the first must stop the second.
             c.Put(id::GateAThreshold, std::int16_t{-30});
             c.Put(id::GateBThreshold, std::int16_t{-40});
         },
         [](Host& h) { h.Call([](CVistelCtrl& c) { c.Put(id::DisplayMode, std::int16_t{0}); }); }},
    };
    const std::function<std::shared_ptr<CVistelCtrl>()> make = [] { return CVistelCtrl::Create(BoardKind::Vistel); };
    for (const auto& c : cases) {
        // Every case is crossed with every way of making the control listed in kMakings.
        for (const testsupport::Making making : testsupport::kMakings) {
            // Names the case and the making in any failure raised inside this iteration.
            SCOPED_TRACE(::testing::Message() << c.name << ", " << testsupport::NameOf(making));
            // The host releases its control inside c.event, after running the setup c.start.
            Host host(testsupport::MadeAs(making, make), testsupport::HostEnd::ReleaseControl, c.event, c.start);
            c.input(host);
            host.ExpectEnded();
            // Any event reported after the release fails the test, once per event.
            for (const platform::DispId heard : host.HeardAfterTheEnd()) ADD_FAILURE() << "event " << heard << " heard after the release";
        }
    }
}

// Every member and input that raises events, with the host letting the control go inside
// each of its events in turn: the control goes and nothing more is heard from it, also
// from the steps after the event (the curve's points after a new timebase, the second
// report of a cancel, the zoom's end as the released control's window goes).
TEST(CVistelCtrlHostEndsTest, NoMemberRaisesAnythingAfterTheHostLetsTheControlGo) {
    testing_support::ScopedTempRegistry registry;
    using Ctl = CVistelCtrl;
    using Host = testing_support::ReleasingHost<Ctl>;
    // The outer lambda copies member and value. The inner lambda takes them by reference, which
    // holds because h.Call runs it while the outer copy is alive.
    const auto put = [](platform::DispId member, auto value) {
        return [=](Host& h) { h.Call([&](Ctl& c) { c.Put(member, value); }); };
    };
    // Works like put but forwards any number of arguments to Call. They are copied into the
    // returned lambda.
    const auto call = [](platform::DispId member, auto... args) {
        return [=](Host& h) { h.Call([&](Ctl& c) { c.Call(member, args...); }); };
    };
    const auto dbmm = [](Ctl& c) { c.Put(id::DBMM, 0.5f); };
    const auto measuring = [](Ctl& c) {
        c.Put(id::DisplayMode, std::int16_t{vistel::Spectrum});
        c.Put(id::LowFFT, 0.0f);
        c.Put(id::HighFFT, 10.0f);
        c.Call(id::StartVisualFFT, std::int16_t{0}, Variant::FromAddress(0));
    };
    // ASSERT_TRUE inside a lambda only leaves the lambda, but the failure is still recorded for
    // the test.
    const auto zoomed = [](Ctl& c) {
        testsupport::AddAnotherWindow(*c.Window());
        c.ZoomIn();
        ASSERT_TRUE(c.IsZoomed());
    };
    // Without an explicit button the input is a left-button event.
    const auto mouse = [](QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        return [=](Host& h) { h.Mouse(type, at, button); };
    };
    // A stored dB-per-mm list of 0.5 dB/mm; the first mark at 5 MHz.
    std::vector<std::byte> stored(40 * DACPoint::kBytes), marks(3 * CVistelCtrl::kFFTMarkBytes);
    // Writes forty records back to back, record i at offset i * DACPoint::kBytes.
    for (int i = 0; i < 40; ++i) DACPoint{i * 1.0f, 7, -0.5f}.WriteTo(stored.data() + i * DACPoint::kBytes);
    // Only the first four bytes of each record are written, so every x and y stays zero. Mark 0
    // gets 5 MHz. Marks 1 and 2 get -1, and SetFFTMarks treats any negative frequency as a hidden
    // mark.
    for (std::size_t m = 0; m < 3; ++m) {
        const float freq = m == 0 ? 5.0f : -1.0f;
        std::memcpy(marks.data() + m * CVistelCtrl::kFFTMarkBytes, &freq, sizeof freq);
    }
    // The raisers below capture these by reference, so both buffers and their lent views must
    // outlive the loop at the end of the test.
    const platform::LentMemory lentStored{std::span<const std::byte>(stored)}, lentMarks{std::span<const std::byte>(marks)};
    // A 0 to 10 MHz band with one visible mark at 5 MHz. Narrowing the band to 2 MHz is expected
    // to push the mark off the screen. UpdateFFTMarks then clears all marks, and ClearFFTMarks
    // raises NewFFTMeasure.
    const auto marked = [&](Ctl& c) {
        c.Put(id::DisplayMode, std::int16_t{vistel::Spectrum});
        c.Put(id::LowFFT, 0.0f);
        c.Put(id::HighFFT, 10.0f);
        c.Call(id::SetFFTMarks, lentMarks.Argument());
    };
    const auto hostSpectrum = [](Ctl& c) {
        c.Put(id::DisplayMode, std::int16_t{vistel::Spectrum});
        c.Call(id::Freeze);
        // A count of 300 passes SetFFTValues's check that the count does not exceed the signal's
        // 300 entries. The display mode set above passes its Spectrum check.
        platform::Array bins(platform::VarType::Int16, 1024), signal(platform::VarType::Int16, 300);
        c.Call(id::SetFFTValues, Variant::Ref(bins), Variant::Ref(signal), std::int16_t{300});
    };
    using namespace event;
    // Each raiser holds a name, a setup, the host's input, and the events that input is expected
    // to raise, in order.
    const testing_support::Raiser<Ctl> raisers[] = {
        {"a range's timebase under dB per mm", dbmm, put(id::Range, 600.0f), {HighestFFTChanged, DBMMChange}},
        {"a velocity's timebase under dB per mm", dbmm, put(id::USVelocity, 1000.0f), {DBMMChange, HighestFFTChanged}},
        {"through transmission under dB per mm",
         [&](Ctl& c) {
             // Sets the range before dB per mm is turned on, so that turning on through
             // transmission is what changes the timebase.
             c.Put(id::Range, 200.0f);
             dbmm(c);
         },
         put(id::TTMode, true), {DBMMChange, HighestFFTChanged}},
        {"a display delay under dB per mm", dbmm, put(id::DisplayDelay, 5.0f), {DBMMChange}},
        {"a probe delay under dB per mm", dbmm, put(id::ProbeDelay, 1.0f), {DBMMChange}},
        {"dB per mm on", [](Ctl&) {}, put(id::DBMM, 0.5f), {DBMMChange}},
        {"dB per mm off", dbmm, put(id::DBMM, 0.0f), {DBMMChange}},
        {"a point deleted under dB per mm", dbmm, call(id::DelDACPoint), {DBMMCancelled}},
        {"a stored dB per mm list", [](Ctl&) {},
         [&](Host& h) {
             // Hands the control the forty stored records, starting at 0.
             h.Call([&](Ctl& c) { c.Call(id::SetCurveMileStones, std::int16_t{0}, std::int16_t{40}, lentStored.Argument()); });
         },
         {DBMMChange}},
        {"a band that leaves a mark off the screen", marked, put(id::HighFFT, 2.0f), {NewFFTMeasure}},
        {"unfreezing drops the host's spectrum", hostSpectrum, call(id::Unfreeze), {NewFFTMeasure}},
        {"the host hides a measuring window", measuring,
         [](Host& h) {
             // Hiding the whole form while measuring. processEvents delivers the hide before the
             // expected two NewFFTMeasure reports are checked.
             h.Form()->hide();
             QApplication::processEvents();
         },
         {NewFFTMeasure, NewFFTMeasure}},
        {"leaving the spectrum while measuring", measuring, put(id::DisplayMode, std::int16_t{0}),
         {NewFFTMeasure, NewFFTMeasure}},
        {"leaving RF under two negative thresholds",
         [](Ctl& c) {
             c.Put(id::DisplayMode, std::int16_t{vistel::RF});
             c.Put(id::GateAThreshold, std::int16_t{-30});
             c.Put(id::GateBThreshold, std::int16_t{-40});
         },
         put(id::DisplayMode, std::int16_t{0}), {GateMouseMove, GateMouseMove}},
        {"the marks cleared", measuring, call(id::ClearFFTMarks), {NewFFTMeasure}},
        {"an immediate band measurement",
         [](Ctl& c) { c.Put(id::DisplayMode, std::int16_t{vistel::Spectrum}); },
         call(id::StartVisualFFT, std::int16_t{3}, Variant::FromAddress(0)), {NewFFTMeasure}},
        {"a spectrum click", measuring, mouse(QEvent::MouseButtonRelease, {200, 100}), {NewFFTMeasure}},
        {"a right click cancels the measurement", measuring,
         mouse(QEvent::MouseButtonRelease, {200, 100}, Qt::RightButton), {NewFFTMeasure, NewFFTMeasure}},
        {"a gate drop", [](Ctl& c) { c.Put(id::GateAVisible, true); },
         [](Host& h) {
             // The same drag as in the first test: from two columns past gate A to 30 columns left
             // of that, on its bar row.
             h.Mouse(QEvent::MouseMove, {281, 139});
             h.Mouse(QEvent::MouseButtonPress, {281, 139});
             h.Mouse(QEvent::MouseMove, {251, 139});
             h.Mouse(QEvent::MouseButtonRelease, {251, 139});
         },
         {GateMouseMove}},
        {"a double click zooms", [](Ctl&) {}, mouse(QEvent::MouseButtonDblClick, {60, 60}), {BeforeZoom}},
        {"a double click unzooms", zoomed, mouse(QEvent::MouseButtonDblClick, {60, 60}), {AfterZoom}},
        {"an arrow key while zoomed", zoomed, [](Host& h) { h.Key(Qt::Key_Up); }, {ZoomKey}},
        {"the host destroys the zoomed window", zoomed,
         [](Host& h) { h.Call([](Ctl& c) { c.DestroyControlWindow(); }); }, {AfterZoom}},
    };
    // For each raiser, the helper releases the control at each expected event in turn and expects
    // nothing heard after that release.
    for (const auto& r : raisers)
        testing_support::ExpectNothingAfterAReleaseAtAnyEvent<Ctl>(r, [] { return CVistelCtrl::Create(BoardKind::Vistel); });
}

// A zoomed control its host lets go, plainly or inside the zoom's own key event: its
// window's end zooms out (the parent gets its caption and its other windows back) and the
// host hears nothing of it.
TEST(CVistelCtrlHostEndsTest, AZoomedControlLetGoGivesTheParentBackAndRaisesNothing) {
    testing_support::ScopedTempRegistry registry;
    using Host = testing_support::ReleasingHost<CVistelCtrl>;
    struct Case {
        const char* name;
        // -1 means the host lets go outside any event. 0 means it lets go inside the first event,
        // the arrow key's.
        int releaseAt;  // the arrow key's event, or none
        std::function<void(Host&)> release;
    };
    const Case cases[] = {
        {"a plain release", -1, [](Host& h) { h.LetGo(); }},
        {"a release inside the arrow key's event", 0, [](Host& h) { h.Key(Qt::Key_Up); }},
    };
    const std::function<std::shared_ptr<CVistelCtrl>()> make = [] { return CVistelCtrl::Create(BoardKind::Vistel); };
    for (const Case& c : cases) {
        for (const testsupport::Making making : testsupport::kMakings) {
            SCOPED_TRACE(::testing::Message() << c.name << ", " << testsupport::NameOf(making));
            // Filled in by the setup with the parent's flags from before the zoom. The last checks
            // compare against it after the release.
            Qt::WindowFlags flags;
            Host host(testsupport::MadeAs(making, make), c.releaseAt, [&](CVistelCtrl& ctl) {
                testsupport::AddAnotherWindow(*ctl.Window());
                // Read before ZoomIn, because the zoom changes the parent's caption.
                flags = ctl.Window()->parentWidget()->windowFlags();
                ctl.ZoomIn();
                ASSERT_TRUE(ctl.IsZoomed());
            });
            c.release(host);
            // Lets the window's end, and the zoom-out it brings, run before anything is checked.
            QApplication::processEvents();
            ASSERT_TRUE(host.Released());
            EXPECT_TRUE(host.Gone());
            for (const platform::DispId heard : host.HeardAfterTheRelease()) ADD_FAILURE() << "event " << heard << " heard after the release";
            EXPECT_EQ(host.Form()->windowFlags(), flags) << "the caption is not given back";
            // Finds the window AddAnotherWindow made by its name. The zoom hid it, and the release
            // must show it again.
            QWidget* other = host.Form()->findChild<QWidget*>(testsupport::kHostsOtherWindow);
            ASSERT_NE(other, nullptr);
            EXPECT_TRUE(other->isVisible()) << "the other window is not given back";
        }
    }
}

}  // namespace
}  // namespace controls::ascan
