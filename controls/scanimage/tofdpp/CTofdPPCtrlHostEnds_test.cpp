// A host's handler that ends the control's window inside an event its window raised:
// the control leaves the gone window alone and the program goes on.
#include "controls/scanimage/tofdpp/CTofdPPCtrl.h"

#include <functional>
#include <span>
#include <utility>

#include <QWidget>
#include <gtest/gtest.h>

#include "controls/scanimage/ids/TervaskIds.h"
#include "controls/scanimage/tofdpp/engine/TofdPPFixture.h"
#include "platform/ui/WindowHandles.h"
#include "testsupport/HostEndsWindow.h"

namespace controls::scanimage {
namespace {

namespace id = tervask::tofdpp;
using testsupport::EndingHost;
using Host = EndingHost<CTofdPPCtrl>;

void Clicks(Host& h, std::initializer_list<std::pair<int, int>> at) {
    for (const auto& [x, y] : at) {
        h.Mouse(QEvent::MouseMove, {x, y});
        h.Mouse(QEvent::MouseButtonRelease, {x, y});
    }
}

// A height in column 100, rows 100 to 200: the two ends, then the click that stores it.
void Height(Host& h) {
    h.Mouse(QEvent::MouseMove, {115, 100});
    for (const int y : {100, 200, 200}) h.Mouse(QEvent::MouseButtonRelease, {115, y});
}

TEST(CTofdPPCtrlHostEndsTest, EveryEventOfTheWindowMayEndIt) {
    testing::TofdFixtureFile files("host-ends");
    const auto scan = files.Write({}, [](int c, std::span<std::uint16_t> s) {
        testing::Wavelet(s, 200 + (c % 5), 350);
        s[40] = 700;
        return true;
    });
    QWidget popups;  // where the host shows the A-scan window
    const std::int32_t handle = platform::ui::WindowHandle(&popups);
    auto call = [handle](platform::DispId start) {
        return [handle, start](CTofdPPCtrl& c) { c.Call(start, handle, std::int16_t{0}, std::int16_t{0}); };
    };
    auto height = [handle](CTofdPPCtrl& c) { c.Call(id::kAddMeasure, 1, handle, std::int16_t{0}, std::int16_t{0}); };
    // A height stored; a column recovered and left shown.
    auto measured = [height](CTofdPPCtrl& c) {
        height(c);
        c.MouseMove(115, 100);
        for (const int y : {100, 200, 200}) c.LeftUp(115, y);
        ASSERT_EQ(c.Engine().MeasCount(), 1);
    };
    auto recovered = [call](CTofdPPCtrl& c) {
        call(id::kRecoverAScan)(c);
        c.MouseMove(115, 100);
        c.LeftUp(115, 100);
        ASSERT_NE(c.Popup().Window(), nullptr);
    };
    const testsupport::EndingCase<CTofdPPCtrl> cases[] = {
        {"a column recovered", id::kNewAScanPos, call(id::kRecoverAScan),
         [](Host& h) { h.Mouse(QEvent::MouseMove, {115, 100}); }},
        {"a height moved", id::kNewHeightMeas, height, [](Host& h) { h.Mouse(QEvent::MouseMove, {115, 100}); }},
        {"a height measured", id::kMeasFinished, height, Height},
        {"a height counted", id::kMeasCountChanged, height, Height},
        {"a height cancelled", id::kMeasFinished, height,
         [](Host& h) {
             h.Mouse(QEvent::MouseMove, {115, 100});
             h.Mouse(QEvent::MouseButtonRelease, {115, 100}, Qt::RightButton);
         }},
        {"a height's label double-clicked", id::kShowMeasRequest,
         [height](CTofdPPCtrl& c) {
             height(c);
             c.MouseMove(115, 100);
             for (const int y : {100, 200, 200}) c.LeftUp(115, y);
             ASSERT_EQ(c.Engine().MeasCount(), 1);
         },
         [](Host& h) {
             const auto& label = h.Control()->Engine().Measurements()[0].labelRect;
             h.Mouse(QEvent::MouseButtonDblClick, {label.left + 1, label.top + 1});
         }},
        // Calls that first close the column the recovery left shown.
        {"a height started over a shown column", id::kAScanClosed, recovered,
         [&](Host& h) { h.Call(height); }},
        {"a label double-clicked over a shown column", id::kAScanClosed,
         [&](CTofdPPCtrl& c) {
             measured(c);
             recovered(c);
         },
         [](Host& h) {
             const auto& label = h.Control()->Engine().Measurements()[0].labelRect;
             h.Mouse(QEvent::MouseButtonDblClick, {label.left + 1, label.top + 1});
         }},
        {"the gain asked", id::kGainChangeRequest, call(id::kStartGainChange), [](Host& h) { Clicks(h, {{115, 100}}); }},
        {"a lateral wave picked", id::kLatWave, call(id::kRemoveLateral),
         [](Host& h) { Clicks(h, {{115, 100}, {115, 161}, {115, 221}, {65, 180}, {165, 180}}); }},
    };
    testsupport::EndingRun<CTofdPPCtrl> run;
    run.prepare = [&](CTofdPPCtrl& c) { ASSERT_EQ(c.LoadFromFile(scan.string()), 0); };
    run.after = [](Host& h) {
        for (const platform::DispId heard : h.HeardAfterTheEnd())
            EXPECT_NE(heard, id::kGainChangeEvent) << "a gain change reported for the window gone";
        if (h.Control()) {
            EXPECT_EQ(h.Control()->Popup().Window(), nullptr) << "an A-scan window for the window gone";
        }
    };
    testsupport::EndEveryCase(cases, run);
}

}  // namespace
}  // namespace controls::scanimage
