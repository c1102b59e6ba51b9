// A host's handler that ends the control's window inside an event the window or a host's
// call raised: the control leaves the gone window alone and the program goes on.
#include "controls/ascan/CVistelCtrl.h"

#include <functional>

#include <gtest/gtest.h>

#include "controls/ascan/engine/AcquisitionTestSupport.h"
#include "testsupport/HostEndsWindow.h"

namespace controls::ascan {
namespace {

namespace id = vistel::id;
namespace event = vistel::event;
using platform::Variant;
using testsupport::EndingHost;

TEST(CVistelCtrlHostEndsTest, EveryEventOfTheWindowMayEndIt) {
    testing_support::ScopedTempRegistry registry;
    using Host = EndingHost<CVistelCtrl>;
    auto spectrum = [](CVistelCtrl& c) {
        c.Put(id::DisplayMode, std::int16_t{vistel::Spectrum});
        c.Put(id::LowFFT, 0.0f);
        c.Put(id::HighFFT, 10.0f);
        c.Call(id::StartVisualFFT, std::int16_t{0}, Variant::FromAddress(0));
    };
    // Zoomed over a form that has another window, which the zoom hides.
    auto zoomed = [](CVistelCtrl& c) {
        testsupport::AddAnotherWindow(*c.Window());
        c.ZoomIn();
    };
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
             c.Put(id::DisplayMode, std::int16_t{vistel::RF});
             c.Put(id::GateAThreshold, std::int16_t{-30});
         },
         [](Host& h) { h.Call([](CVistelCtrl& c) { c.Put(id::DisplayMode, std::int16_t{0}); }); }},
        {"dB per mm on", event::DBMMChange, [](CVistelCtrl&) {},
         [](Host& h) { h.Call([](CVistelCtrl& c) { c.Put(id::DBMM, 0.5f); }); }},
        {"dB per mm cancelled", event::DBMMCancelled, [](CVistelCtrl& c) { c.Put(id::DBMM, 0.5f); },
         [](Host& h) { h.Call([](CVistelCtrl& c) { c.Call(id::DelDACPoint); }); }},
    };
    testsupport::EndingRun<CVistelCtrl> run;
    run.make = [] { return CVistelCtrl::Create(BoardKind::Vistel); };
    run.after = [](Host& h) {
        testsupport::ExpectTheOtherWindowBack(h);  // released or not
        if (!h.Control()) return;
        EXPECT_FALSE(h.Control()->IsZoomed()) << "no zoom goes on without its window";
    };
    testsupport::EndEveryCase(cases, run);
}

// A host's call whose event the host's handler answers by releasing the control goes no
// further: the host holds its reference while it calls, so the control lives on until
// the call returns, and hears nothing more from it.
TEST(CVistelCtrlHostEndsTest, AHostsCallWhoseEventReleasesTheControlRaisesNothingMore) {
    testing_support::ScopedTempRegistry registry;
    using Host = EndingHost<CVistelCtrl>;
    const testsupport::EndingCase<CVistelCtrl> cases[] = {
        {"leaving a spectrum measurement: its marks cleared, then its end", event::NewFFTMeasure,
         [](CVistelCtrl& c) {
             c.Put(id::DisplayMode, std::int16_t{vistel::Spectrum});
             c.Call(id::StartVisualFFT, std::int16_t{0}, Variant::FromAddress(0));
         },
         [](Host& h) { h.Call([](CVistelCtrl& c) { c.Put(id::DisplayMode, std::int16_t{0}); }); }},
        {"leaving RF under two negative thresholds", event::GateMouseMove,
         [](CVistelCtrl& c) {
             c.Put(id::DisplayMode, std::int16_t{vistel::RF});
             c.Put(id::GateAThreshold, std::int16_t{-30});
             c.Put(id::GateBThreshold, std::int16_t{-40});
         },
         [](Host& h) { h.Call([](CVistelCtrl& c) { c.Put(id::DisplayMode, std::int16_t{0}); }); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Host host(CVistelCtrl::Create(BoardKind::Vistel), testsupport::HostEnd::ReleaseControl, c.event, c.start);
        c.input(host);
        host.ExpectEnded();
        for (const platform::DispId heard : host.HeardAfterTheEnd()) ADD_FAILURE() << "event " << heard << " heard after the release";
    }
}

}  // namespace
}  // namespace controls::ascan
