// A host's handler that ends the control's window inside an event the window raised:
// the control leaves the gone window alone and the program goes on.
#include "controls/multiascan/CPolyvaCtrl.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "controls/ascan/engine/AcquisitionTestSupport.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "platform/clock/FakeClock.h"
#include "platform/clock/ScopedClock.h"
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
    c.Put(id::ChannelsCount, std::int16_t{4});
    c.Put(id::SingleChannel, std::int16_t{2});
    c.Put(id::GateAThreshold, std::int16_t{2}, std::int16_t{30});
    c.Put(id::GateAVisible, std::int16_t{2}, true);
}

// Channel 2's spectrum with a measurement by clicks started.
void MeasuringSpectrum(CPolyvaCtrl& c) {
    FourChannels(c);
    c.Put(id::DisplayMode, std::int16_t{2}, std::int16_t{4});
    c.Put(id::HighFFT, std::int16_t{2}, c.Get(id::HighestFFTFreq, std::int16_t{2}).ToSingle());
    Array bins(VarType::Int16, 1024), signal(VarType::Int16, 300);
    for (int d = 0; d < 19; ++d) bins.Set(512 - d, static_cast<std::int16_t>(190 - 10 * d));
    c.Call(id::SetFFTValues, std::int16_t{2}, Variant::Ref(bins), Variant::Ref(signal), std::int16_t{300});
    c.Call(id::StartVisualFFT, std::int16_t{0}, std::int32_t{0});
}

TEST(CPolyvaCtrlHostEndsTest, EveryEventOfTheWindowMayEndIt) {
    auto bus = std::make_shared<platform::portio::RecordingBus>();
    bus->SetDefaultRead(0x243, 0xBA);
    bus->SetDefaultRead(0x244, 511);
    platform::portio::ScopedPortBus busScope(bus);
    platform::clock::ScopedClock clock(std::make_shared<platform::clock::FakeClock>());
    controls::ascan::testing_support::ScopedTempRegistry registry;
    using Host = EndingHost<CPolyvaCtrl>;
    const testsupport::EndingCase<CPolyvaCtrl> cases[] = {
        {"a double click zooms", event::BeforeZoom, FourChannels,
         [](Host& h) { h.Mouse(QEvent::MouseButtonDblClick, {60, 60}); }},
        {"a double click unzooms", event::AfterZoom,
         [](CPolyvaCtrl& c) {
             FourChannels(c);
             c.Zoom();
         },
         [](Host& h) { h.Mouse(QEvent::MouseButtonDblClick, {60, 60}); }},
        {"the host destroys the zoomed control", event::AfterZoom,
         [](CPolyvaCtrl& c) {
             FourChannels(c);
             c.Zoom();
         },
         [](Host& h) { h.Call([](CPolyvaCtrl& c) { c.DestroyControlWindow(); }); }},
        {"an arrow key while zoomed", event::ZoomKey,
         [](CPolyvaCtrl& c) {
             FourChannels(c);
             c.Zoom();
         },
         [](Host& h) { h.Key(Qt::Key_Up); }},
        {"a gate drop", event::GateMouseMove, FourChannels,
         [](Host& h) {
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
    run.after = [](Host& h) {
        if (!h.Control()) return;
        EXPECT_FALSE(h.Control()->IsZoomed()) << "no zoom goes on without its window";
    };
    testsupport::EndEveryCase(cases, run);
}

// The multi view's events come from a put: a handler that ends the window there leaves
// no layout to do.
TEST(CPolyvaCtrlHostEndsTest, TheMultiViewsEventsMayEndTheWindow) {
    controls::ascan::testing_support::ScopedTempRegistry registry;
    using Host = EndingHost<CPolyvaCtrl>;
    auto put = [](bool on) {
        return [on](Host& h) { h.Call([on](CPolyvaCtrl& c) { c.Put(id::MultiMode, on); }); };
    };
    const testsupport::EndingCase<CPolyvaCtrl> cases[] = {
        {"into the multi view", event::BeforeMulti, FourChannels, put(true)},
        {"out of the multi view", event::AfterMulti,
         [](CPolyvaCtrl& c) {
             FourChannels(c);
             c.Put(id::MultiMode, true);
         },
         put(false)},
    };
    testsupport::EndEveryCase(cases, testsupport::EndingRun<CPolyvaCtrl>{});
}

}  // namespace
}  // namespace controls::multiascan
