// A host's handler that ends the control's window inside an event its window raised:
// the control leaves the gone window alone and the program goes on.
#include "controls/scanimage/tofdpp/CTofdPPCtrl.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/scanimage/ids/TervaskIds.h"
#include "controls/scanimage/tofdpp/engine/TofdPPFixture.h"
#include "controls/scanimage/kit/CMeasPointDialog.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/MouseConfinement.h"
#include "platform/ui/WindowHandles.h"
#include "testsupport/EndsUnderDialog.h"
#include "testsupport/HostEndsWindow.h"
#include "testsupport/InChild.h"
#include "testsupport/PointBoxUnderALoad.h"
#include "testsupport/ReleasingHost.h"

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

// A control sited in `form` and shown, with `scan` loaded; null when either failed.
std::shared_ptr<CTofdPPCtrl> ShownWithScan(QWidget& form, platform::com::AmbientSite& site,
                                           const std::filesystem::path& scan) {
    auto control = CTofdPPCtrl::Create();
    control->SetSite(&site);
    QWidget* window = control->CreateControlWindow(&form);
    if (window == nullptr) return nullptr;
    window->show();
    form.show();
    QApplication::processEvents();
    if (control->LoadFromFile(scan.string()) != 0) return nullptr;
    return control;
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

// Starts and restores that raise events on their way: a host's handler that ends the
// window or hides the form there leaves no pop-up in its window, no mode and no
// confinement, and the control raises nothing for the window gone.
TEST(CTofdPPCtrlHostEndsTest, AStartWhoseEventsEndTheWindowStartsNothing) {
    testing::TofdFixtureFile files("host-ends-start");
    const auto scan = files.Write({}, [](int c, std::span<std::uint16_t> s) {
        testing::Wavelet(s, 200 + (c % 5), 350);
        s[40] = 700;
        return true;
    });
    QWidget popups;  // where the host shows the A-scan window
    const std::int32_t handle = platform::ui::WindowHandle(&popups);
    const auto at = [](CTofdPPCtrl& c, std::initializer_list<std::pair<int, int>> points) {
        for (const auto& [x, y] : points) {
            c.MouseMove(x, y);
            c.LeftUp(x, y);
        }
    };
    // Column 100 recovered and left in the pop-up.
    const auto recovered = [handle, at](CTofdPPCtrl& c) {
        c.RecoverAScan(handle, 0, 0);
        at(c, {{115, 100}});
        ASSERT_GE(c.Modes().PopupColumn(), 0);
    };
    const auto lateralRemoved = [handle, at](CTofdPPCtrl& c) {
        c.RemoveLateral(handle, 0, 0);
        at(c, {{115, 100}, {115, 161}, {115, 221}, {65, 180}, {165, 180}});
        ASSERT_TRUE(c.Engine().LatRemoved());
        ASSERT_TRUE(c.Engine().Straightened());
    };
    const auto measured = [handle](CTofdPPCtrl& c) {
        c.AddMeasure(1, handle, 0, 0);
        c.MouseMove(115, 100);
        for (const int y : {100, 200, 200}) c.LeftUp(115, y);
        ASSERT_EQ(c.Engine().MeasCount(), 1);
    };
    const auto height = [handle](Host& h) { h.Call([&](CTofdPPCtrl& c) { c.AddMeasure(1, handle, 0, 0); }); };
    const auto length = [handle](Host& h) { h.Call([&](CTofdPPCtrl& c) { c.AddMeasure(0, handle, 0, 0); }); };
    const auto zeroLine = [handle](Host& h) { h.Call([&](CTofdPPCtrl& c) { c.SetZeroLine(handle, 0, 0); }); };
    const auto lateral = [handle](Host& h) { h.Call([&](CTofdPPCtrl& c) { c.RemoveLateral(handle, 0, 0); }); };
    const auto straighten = [handle](Host& h) { h.Call([&](CTofdPPCtrl& c) { c.Straighten(handle, 0, 0); }); };
    const auto restore = [](Host& h) { h.Call([&](CTofdPPCtrl& c) { c.RestoreSnapshot(1); }); };
    const auto load = [&scan](Host& h) { h.Call([&](CTofdPPCtrl& c) { (void)c.LoadFromFile(scan.string()); }); };
    const auto snapshot = [recovered](CTofdPPCtrl& c) {
        recovered(c);
        EXPECT_TRUE(c.AddSnapshot());
    };
    struct Case {
        testsupport::EndingCase<CTofdPPCtrl> run;
        bool mode;                   // a mode start, which a hidden form refuses too
        platform::DispId after = 0;  // an event that must not follow the ending one
        bool byCall = true;          // a host's call, which holds the control it releases
    };
    const Case cases[] = {
        {{"a height after a recovery", id::kAScanClosed, recovered, height}, true},
        {{"a length after a recovery", id::kAScanClosed, recovered, length}, true},
        {{"a zero line after a recovery", id::kAScanClosed, recovered, zeroLine}, true},
        {{"a lateral removal after a recovery", id::kAScanClosed, recovered, lateral}, true},
        {{"a straightening after a recovery", id::kAScanClosed, recovered, straighten}, true},
        {{"a straightening that brings the lateral wave back", id::kLatWave, lateralRemoved, straighten}, true},
        {{"a lateral removal that undoes the straightening", id::kStraightChange, lateralRemoved, lateral}, true},
        {{"a straightening that clears the measurements", id::kMeasCountChanged, measured, straighten}, true},
        {{"a snapshot's A-scan asked for", id::kSnapAScan, snapshot, restore}, false, id::kNewAScanPos},
        {{"a snapshot's A-scan placed", id::kNewAScanPos, snapshot, restore}, false},
        {{"the gain asked", id::kGainChangeRequest,
          [handle](CTofdPPCtrl& c) { c.StartGainChange(handle, 0, 0); },
          [](Host& h) {
              h.Mouse(QEvent::MouseMove, {115, 100});
              h.Mouse(QEvent::MouseButtonRelease, {115, 100});
          }},
         false, id::kGainChangeEvent, false},
        {{"a load's A-scan closed", id::kAScanClosed, recovered, load}, false},
        {{"a load's measurements cleared", id::kMeasCountChanged, measured, load}, false},
    };
    const std::function<std::shared_ptr<CTofdPPCtrl>()> make = [] { return CTofdPPCtrl::Create(); };
    for (const Case& c : cases) {
        for (const testsupport::HostEnd end : testsupport::kHostEnds)
        for (const testsupport::Making making : testsupport::kMakings) {
            // Only a release goes through the handle the host holds.
            if (making != testsupport::Making::Directly && end != testsupport::HostEnd::ReleaseControl) continue;
            SCOPED_TRACE(::testing::Message() << c.run.name << ", " << testsupport::NameOf(end) << ", "
                                              << testsupport::NameOf(making));
            std::vector<platform::DispId> fired;
            Host host(testsupport::MadeAs(making, make), end, c.run.event, [&](CTofdPPCtrl& control) {
                ASSERT_EQ(control.LoadFromFile(scan.string()), 0);
                c.run.start(control);
                // The host answers where the snapshot's A-scan goes, before the ending handler.
                control.Events()->Connect([&fired, handle](platform::DispId id, platform::Args& a) {
                    fired.push_back(id);
                    if (id == id::kSnapAScan) a[0].Assign(handle);
                });
            });
            c.run.input(host);
            const bool held = platform::ui::MouseRestriction().has_value();
            host.ExpectEnded();
            if (end == testsupport::HostEnd::HideForm && !c.mode) continue;
            EXPECT_FALSE(held) << "the pointer held for a window gone or hidden";
            EXPECT_TRUE(popups.findChildren<QWidget*>().isEmpty()) << "a pop-up in the host's window";
            if (host.Control()) {
                EXPECT_EQ(host.Control()->Modes().Mode(), TofdMode::Idle);
            }
            if (end == testsupport::HostEnd::HideForm) continue;
            if (host.Control()) {
                EXPECT_FALSE(host.Control()->Engine().IsLoaded()) << "a scan kept without its window";
            }
            if (c.after == 0) continue;
            if (end == testsupport::HostEnd::ReleaseControl && c.byCall) continue;
            const auto ending = std::find(fired.begin(), fired.end(), c.run.event);
            EXPECT_EQ(std::find(ending, fired.end(), c.after), fired.end()) << "an event for the window gone";
        }
    }
}

// A host's timer that ends the window while the point dialog of a label's double click
// runs: the dialog ends as its cancel does.
TEST(CTofdPPCtrlHostEndsTest, APointDialogWhoseWindowEndsWhileItRunsEndsAsItsCancelDoes) {
    testing::TofdFixtureFile files("host-ends-dialog");
    const auto scan = files.Write({}, [](int c, std::span<std::uint16_t> s) {
        testing::Wavelet(s, 200 + (c % 5), 350);
        s[40] = 700;
        return true;
    });
    QWidget popups;  // where the host shows the A-scan window
    const std::int32_t handle = platform::ui::WindowHandle(&popups);
    const std::function<std::shared_ptr<CTofdPPCtrl>()> make = [] { return CTofdPPCtrl::Create(); };
    const testsupport::DialogCase<CTofdPPCtrl> c{
        "the point dialog of a height's label",
        [&](CTofdPPCtrl& ctl) {
            ASSERT_EQ(ctl.LoadFromFile(scan.string()), 0);
            ctl.AddMeasure(1, handle, 0, 0);
            ctl.MouseMove(115, 100);
            for (const int y : {100, 200, 200}) ctl.LeftUp(115, y);
            ASSERT_EQ(ctl.Engine().MeasCount(), 1);
        },
        [](Host& h) {
            const auto& label = h.Control()->Engine().Measurements()[0].labelRect;
            h.Mouse(QEvent::MouseButtonDblClick, {label.left + 1, label.top + 1});
        }};
    testsupport::EndEachWayUnderTheDialog(make, c);
}

// A handler that loads another scan, mostly in a new window after ending the last, inside
// an event a member raises on its way: the member ends there, the other scan stays as its load made
// it (not flipped, straightened, linearised, restored or given a gain), and nothing more
// is heard.
TEST(CTofdPPCtrlHostEndsTest, AMemberWhoseEventBringsAnotherScanLeavesThatScanAlone) {
    testing::TofdFixtureFile files("host-ends-other");
    const auto scan = files.Write({}, [](int c, std::span<std::uint16_t> s) {
        testing::Wavelet(s, 200 + (c % 5), 350);
        s[40] = 700;
        return true;
    });
    // As straight as the first, each column with its own mark so that a flip shows.
    const auto other = files.Write({}, [](int c, std::span<std::uint16_t> s) {
        testing::Wavelet(s, 200 + (c % 5), 350);
        s[40 + c % 37] = 700;
        return true;
    }, "other.tfd");
    testing::RecordingEvents ignored;
    TofdPPEngine fresh(ignored);
    ASSERT_EQ(fresh.Load(other, Mode08::No), 0);
    ASSERT_FALSE(std::ranges::equal(fresh.Untouched().front().Samples(), fresh.Untouched().back().Samples()));

    QWidget form;
    form.resize(900, 700);
    QWidget popups(&form);
    const std::int32_t handle = platform::ui::WindowHandle(&popups);
    const auto pickLateral = [handle](CTofdPPCtrl& c) {
        c.RemoveLateral(handle, 0, 0);
        for (const auto& [x, y] : {std::pair{115, 100}, {115, 161}, {115, 221}, {65, 180}, {165, 180}}) {
            c.MouseMove(x, y);
            c.LeftUp(x, y);
        }
    };
    const auto lateralRemoved = [pickLateral](CTofdPPCtrl& c) {
        pickLateral(c);
        ASSERT_TRUE(c.Engine().Straightened());
        ASSERT_TRUE(c.Engine().LatRemoved());
    };
    const auto measured = [handle](CTofdPPCtrl& c) {
        c.AddMeasure(1, handle, 0, 0);
        c.MouseMove(115, 100);
        for (const int y : {100, 200, 200}) c.LeftUp(115, y);
        ASSERT_EQ(c.Engine().MeasCount(), 1);
    };
    const auto snapshot = [lateralRemoved](CTofdPPCtrl& c) {
        lateralRemoved(c);
        EXPECT_TRUE(c.AddSnapshot());
    };
    struct Case {
        const char* what;
        platform::DispId event;
        std::function<void(CTofdPPCtrl&)> prepare, call;
        bool straightenOther = false;  // the handler straightens the other scan too
        bool sameWindow = false;       // the handler loads it without ending the window
    };
    const Case cases[] = {
        {"Flip of a straightened scan", id::kLatWave, lateralRemoved, [](CTofdPPCtrl& c) { c.Flip(); }},
        {"UndoStraightening", id::kLatWave, lateralRemoved, [](CTofdPPCtrl& c) { (void)c.UndoStraightening(); }, true},
        {"Flip", id::kGainChangeEvent, [](CTofdPPCtrl&) {}, [](CTofdPPCtrl& c) { c.Flip(); }},
        {"Flip", id::kSnapCountChange, [](CTofdPPCtrl&) {}, [](CTofdPPCtrl& c) { c.Flip(); }},
        {"RestoreSnapshot", id::kCanMeasureLength, snapshot, [](CTofdPPCtrl& c) { c.RestoreSnapshot(1); }},
        {"RestoreSnapshot", id::kStraightChange, snapshot, [](CTofdPPCtrl& c) { c.RestoreSnapshot(1); }},
        {"Linearize", id::kMeasCountChanged, measured, [](CTofdPPCtrl& c) { c.Linearize(); }},
        {"the gain asked", id::kGainChangeRequest, [handle](CTofdPPCtrl& c) { c.StartGainChange(handle, 0, 0); },
         [](CTofdPPCtrl& c) {
             c.MouseMove(115, 100);
             c.LeftUp(115, 100);
         },
         false, true},
        {"the lateral-wave pick", id::kStraightChange, [](CTofdPPCtrl&) {}, pickLateral, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.what << ", the other scan loaded at event " << c.event);
        platform::com::AmbientSite site{platform::com::UserMode::Run};
        const auto control = ShownWithScan(form, site, scan);
        ASSERT_NE(control, nullptr);
        c.prepare(*control);
        std::vector<platform::DispId> heard;
        bool ended = false;
        std::size_t loadedAt = 0;
        control->Events()->Connect([&](platform::DispId raised, platform::Args& a) {
            heard.push_back(raised);
            if (raised != c.event || std::exchange(ended, true)) return;
            if (raised == id::kGainChangeRequest) a[0].Assign(3.0f);
            if (!c.sameWindow) {
                control->DestroyControlWindow();
                QWidget* again = control->CreateControlWindow(&form);
                ASSERT_NE(again, nullptr);
                again->show();
            }
            ASSERT_EQ(control->LoadFromFile(other.string()), 0);
            if (c.straightenOther) lateralRemoved(*control);
            loadedAt = heard.size();
        });
        c.call(*control);
        ASSERT_NE(loadedAt, 0u);
        EXPECT_EQ(heard.size(), loadedAt) << "heard after the other scan's load: event " << heard.back();
        const TofdPPEngine& e = control->Engine();
        EXPECT_EQ(e.Straightened(), c.straightenOther);
        EXPECT_EQ(e.LatRemoved(), c.straightenOther);
        EXPECT_FALSE(e.Linearized());
        EXPECT_EQ(e.MeasCount(), 0);
        EXPECT_EQ(e.SnapCount(), 0);
        EXPECT_EQ(e.GainChange(), 0.0f);
        ASSERT_EQ(e.Untouched().size(), fresh.Untouched().size());
        for (const std::size_t column : {std::size_t{0}, e.Untouched().size() - 1})
            EXPECT_TRUE(std::ranges::equal(e.Untouched()[column].Samples(), fresh.Untouched()[column].Samples()))
                << "column " << column << " as the load made it";
        control->DestroyControlWindow();
    }
}

// A mode's last step, a label's double click or a load whose event's handler starts a
// recovery, after loading another scan or on the same one: the recovery goes on whole,
// with its mode, its window and the pointer held, and nothing more is heard of the
// step; no box runs over it.
TEST(CTofdPPCtrlHostEndsTest, AModesEndWhoseEventBringsAnotherScanLeavesTheRecoveryTheHandlerStarted) {
    testing::TofdFixtureFile files("host-ends-mode");
    const auto write = [&files](const char* name) {
        return files.Write({}, [](int c, std::span<std::uint16_t> s) {
            testing::Wavelet(s, 200 + (c % 5), 350);
            s[40] = 700;
            return true;
        }, name);
    };
    const auto scan = write("scan.tfd"), other = write("other.tfd");
    QWidget form;
    form.resize(900, 700);
    QWidget popups(&form);
    const std::int32_t handle = platform::ui::WindowHandle(&popups);
    const auto start = [handle](std::int32_t mode) {
        return [handle, mode](CTofdPPCtrl& c) {
            c.AddMeasure(mode, handle, 0, 0);
            c.MouseMove(115, 100);
        };
    };
    const auto recovery = [handle](CTofdPPCtrl& c) { c.RecoverAScan(handle, 0, 0); };
    const auto rightClick = [](CTofdPPCtrl& c) { c.RightUp(115, 100); };
    const auto storeHeight = [](CTofdPPCtrl& c) {
        for (const int y : {100, 200, 200}) c.LeftUp(115, y);
    };
    const auto zeroLine = [handle](CTofdPPCtrl& c) { c.SetZeroLine(handle, 0, 0); };
    const auto pickZeroLine = [](CTofdPPCtrl& c) {
        c.MouseMove(115, 100);
        c.LeftUp(115, 100);
        c.MouseMove(115, 150);
        c.LeftUp(115, 150);
    };
    // A lateral-wave or straightening pick up to its last click, which `lastClick` gives.
    const auto clickAt = [](int x, int y) {
        return [x, y](CTofdPPCtrl& c) {
            c.MouseMove(x, y);
            c.LeftUp(x, y);
        };
    };
    const auto pickUpTo = [handle, clickAt](bool lateral) {
        return [handle, lateral, clickAt](CTofdPPCtrl& c) {
            if (lateral) c.RemoveLateral(handle, 0, 0);
            else c.Straighten(handle, 0, 0);
            for (const auto& [x, y] : {std::pair{115, 100}, {115, 161}, {115, 221}, {65, 180}}) clickAt(x, y)(c);
        };
    };
    // A height stored, then a column recovered and left shown: its label's double click
    // first closes that column.
    const auto measuredAndShown = [handle, start, storeHeight](CTofdPPCtrl& c) {
        start(1)(c);
        storeHeight(c);
        c.RecoverAScan(handle, 0, 0);
        c.MouseMove(115, 100);
        c.LeftUp(115, 100);
    };
    const auto labelDoubleClick = [](CTofdPPCtrl& c) {
        ASSERT_EQ(c.Engine().MeasCount(), 1);
        const auto label = c.Engine().Measurements()[0].labelRect;
        c.OnLeftDoubleClick(label.left + 1, label.top + 1);
    };
    const auto shown = [handle](CTofdPPCtrl& c) {
        c.RecoverAScan(handle, 0, 0);
        c.MouseMove(115, 100);
        c.LeftUp(115, 100);
    };
    // The load answers for the scan the handler left: the other one loaded (with its depth
    // scale), or none of its own when the handler's recovery took over on the same scan.
    bool otherLoaded = false;
    const auto load = [&scan, &otherLoaded](CTofdPPCtrl& c) {
        EXPECT_EQ(c.LoadFromFile(scan.string()), otherLoaded ? 0 : -1);
    };
    struct Case {
        const char* what;
        platform::DispId event;
        std::function<void(CTofdPPCtrl&)> prepare, call;
        // Also with a recovery started again on the same scan (a recovery needs no idle
        // mode).
        bool sameScan = false;
    };
    const Case cases[] = {
        {"a recovery's right click", id::kAScanClosed, recovery, rightClick, true},
        {"a height's right click", id::kMeasFinished, start(1), rightClick, true},
        {"a length's right click", id::kMeasFinished, start(0), rightClick, true},
        {"a height stored", id::kMeasFinished, start(1), storeHeight, true},
        {"a height counted", id::kMeasCountChanged, start(1), storeHeight, true},
        {"a zero line picked", id::kNewZeroLine, zeroLine, pickZeroLine, true},
        {"a zero line's length answer", id::kCanMeasureLength, zeroLine, pickZeroLine, true},
        {"a lateral-wave pick", id::kStraightChange, pickUpTo(true), clickAt(165, 180), true},
        {"a straightening pick", id::kStraightChange, pickUpTo(false), clickAt(165, 180), true},
        // The new scan's list is empty: the label clicked is none of it.
        {"a label double-clicked over a shown column", id::kAScanClosed, measuredAndShown, labelDoubleClick, true},
        {"a load over a shown column", id::kAScanClosed, shown, load, true},
    };
    for (const bool sameScan : {false, true}) {
        for (const Case& c : cases) {
            if (sameScan && !c.sameScan) continue;
            otherLoaded = !sameScan;
            SCOPED_TRACE(::testing::Message() << c.what << (sameScan ? ", a recovery started again" : ", the other scan loaded")
                                              << " at event " << c.event);
            platform::com::AmbientSite site{platform::com::UserMode::Run};
            const auto control = ShownWithScan(form, site, scan);
            ASSERT_NE(control, nullptr);
            c.prepare(*control);
            ASSERT_TRUE(control->Modes().Mode() != TofdMode::Idle || control->Popup().Window() != nullptr);
            std::vector<platform::DispId> heard;
            bool loaded = false;
            std::size_t loadedAt = 0;
            control->Events()->Connect([&](platform::DispId raised, platform::Args&) {
                heard.push_back(raised);
                if (raised != c.event || std::exchange(loaded, true)) return;
                if (!sameScan) {
                    ASSERT_EQ(control->LoadFromFile(other.string()), 0);
                }
                control->RecoverAScan(handle, 0, 0);
                loadedAt = heard.size();
            });
            // Any box is one the row does not expect: it is shown, counted and closed.
            platform::ui::ScopedDialogAnswers boxes;
            c.call(*control);
            ASSERT_NE(loadedAt, 0u);
            EXPECT_TRUE(boxes.Shown().empty()) << "a box ran over the handler's recovery";
            const std::vector<platform::DispId> after(heard.begin() + static_cast<std::ptrdiff_t>(loadedAt), heard.end());
            EXPECT_EQ(after, std::vector<platform::DispId>{}) << "heard after the handler's recovery";
            EXPECT_EQ(control->Modes().Mode(), TofdMode::Recovery);
            EXPECT_NE(control->Popup().Window(), nullptr) << "the new recovery's A-scan window closed";
            EXPECT_TRUE(platform::ui::MouseRestriction().has_value()) << "the pointer was let go";
            if (!sameScan) {
                EXPECT_EQ(control->Engine().MeasCount(), 0);
            }
            control->RightUp(115, 100);
            control->DestroyControlWindow();
        }
    }
}

// A restore whose first event (the count cleared by its SetParams) brings another scan,
// or whose handler releases the control: nothing of the snapshot reaches the other scan,
// and the released control raises nothing more.
TEST(CTofdPPCtrlHostEndsTest, ARestoreWhoseFirstEventBringsAnotherScanOrReleasesTheControlGoesNoFurther) {
    testing::TofdFixtureFile files("host-ends-restore");
    const auto mark = [](int c, std::span<std::uint16_t> s) {
        testing::Wavelet(s, 200 + (c % 5), 350);
        s[40] = 700;
        return true;
    };
    const auto scan = files.Write({}, mark);
    testing::TofdFixtureGeometry g;
    g.base = 50.0f;
    g.usVelocity = 5000.0f;
    g.probeDelay = 0.5f;
    const auto other = files.Write(g, mark, "other.tfd");
    QWidget form;
    form.resize(900, 700);
    QWidget popups(&form);
    const std::int32_t handle = platform::ui::WindowHandle(&popups);
    for (const bool release : {false, true}) {
        SCOPED_TRACE(release ? "the control released" : "the other scan loaded");
        platform::com::AmbientSite site{platform::com::UserMode::Run};
        auto control = ShownWithScan(form, site, scan);
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->SetParams(60.0f, 5920.0f, 1.0f));
        control->AddMeasure(1, handle, 0, 0);
        control->MouseMove(115, 100);
        for (const int y : {100, 200, 200}) control->LeftUp(115, y);
        EXPECT_TRUE(control->AddSnapshot());
        ASSERT_EQ(control->Engine().MeasCount(), 1);
        const std::weak_ptr<CTofdPPCtrl> weak = control;
        std::vector<platform::DispId> heard;
        std::size_t endedAt = 0;
        control->Events()->Connect([&](platform::DispId raised, platform::Args&) {
            heard.push_back(raised);
            if (raised != id::kMeasCountChanged || endedAt != 0) return;
            if (release) control.reset();
            else ASSERT_EQ(control->LoadFromFile(other.string()), 0);
            endedAt = heard.size();
        });
        CTofdPPCtrl* const raw = control.get();
        raw->Call(id::kRestoreSnapshot, std::int16_t{1});
        ASSERT_NE(endedAt, 0u);
        EXPECT_EQ(heard.size(), endedAt) << "heard after the handler's end: event " << heard.back();
        if (release) {
            EXPECT_TRUE(weak.expired());
            continue;
        }
        const TofdPPEngine& e = control->Engine();
        EXPECT_EQ(e.Base(), 50.0f);
        EXPECT_EQ(e.USVelocity(), 5000.0f);
        EXPECT_EQ(e.ProbeDelay(), 0.5f);
        EXPECT_EQ(e.MeasCount(), 0);
        control->DestroyControlWindow();
    }
}

// Every member a host calls that raises events over a scan with a measure and a snapshot,
// with the host letting the control go inside each of its events in turn, holding a copy
// of its handle while it calls: the control goes and nothing more is heard from it,
// whether the host made it directly or got it as CreateObject gives it.
TEST(CTofdPPCtrlHostEndsTest, NoMemberRaisesAnythingAfterTheHostLetsTheControlGo) {
    testing::TofdFixtureFile files("host-ends-release");
    const auto scan = files.Write({}, [](int c, std::span<std::uint16_t> s) {
        testing::Wavelet(s, 200 + (c % 5), 350);
        s[40] = 700;
        return true;
    });
    QWidget popups;  // where the host shows the A-scan window
    const std::int32_t handle = platform::ui::WindowHandle(&popups);
    using Ctl = CTofdPPCtrl;
    using Releasing = controls::ascan::testing_support::ReleasingHost<Ctl>;
    const auto call = [](platform::DispId member, auto... args) {
        return [=](Releasing& h) { h.Call([&](Ctl& c) { c.Call(member, args...); }); };
    };
    // Loaded, a height stored and a snapshot of it kept; the host answers where the
    // snapshot's A-scan goes.
    const auto measured = [&scan, handle](Ctl& c) {
        c.Events()->Connect([handle](platform::DispId raised, platform::Args& a) {
            if (raised == id::kSnapAScan) a[0].Assign(handle);
        });
        ASSERT_EQ(c.LoadFromFile(scan.string()), 0);
        c.AddMeasure(1, handle, 0, 0);
        c.MouseMove(115, 100);
        for (const int y : {100, 200, 200}) c.LeftUp(115, y);
        ASSERT_EQ(c.Engine().MeasCount(), 1);
        EXPECT_TRUE(c.AddSnapshot());
    };
    const controls::ascan::testing_support::Raiser<Ctl> raisers[] = {
        {"LoadFromFile", measured, call(id::kLoadFromFile, scan.string()), {}},
        {"Flip", measured, call(id::kFlip), {}},
        {"RestoreSnapshot", measured, call(id::kRestoreSnapshot, std::int16_t{1}), {}},
    };
    for (const auto& r : raisers)
        controls::ascan::testing_support::ExpectNothingAfterAReleaseAtEachEventItRaises<Ctl>(r, [] { return Ctl::Create(); });
}

// A handler of ShowMeasRequest, or a host's timer while the point box runs, that loads a
// scan (the same file again or another) ends the double click there.
TEST(CTofdPPCtrlHostEndsTest, APointBoxWhoseScanALoadReplacedPrintsNothing) {
    testing::TofdFixtureFile files("host-ends-point");
    const auto mark = [](int c, std::span<std::uint16_t> s) {
        testing::Wavelet(s, 200 + (c % 5), 350);
        s[40] = 700;
        return true;
    };
    const auto scan = files.Write({}, mark);
    const auto other = files.Write({}, mark, "other.tfd");
    QWidget popups;  // where the host shows the A-scan window
    const std::int32_t handle = platform::ui::WindowHandle(&popups);
    const testsupport::PointBoxUnderALoad<CTofdPPCtrl> c{
        [] { return CTofdPPCtrl::Create(); },
        [&](CTofdPPCtrl& ctl) {
            ASSERT_EQ(ctl.LoadFromFile(scan.string()), 0);
            ctl.AddMeasure(1, handle, 0, 0);
            ctl.MouseMove(115, 100);
            for (const int y : {100, 200, 200}) ctl.LeftUp(115, y);
            ASSERT_EQ(ctl.Engine().MeasCount(), 1);
        },
        [](CTofdPPCtrl& ctl, const std::filesystem::path& load) { ASSERT_EQ(ctl.LoadFromFile(load.string()), 0); },
        [](CTofdPPCtrl& ctl) {
            const auto& label = ctl.Engine().Measurements()[0].labelRect;
            ctl.OnLeftDoubleClick(label.left + 1, label.top + 1);
        },
        id::kShowMeasRequest,
        id::kMeasPrintRequest,
        kit::CMeasPointDialog::kOutputId};
    testsupport::ExpectNoPointOfAReplacedScan(c, {scan, other});
}

// A label's double click over a shown column whose AScanClosed handler empties the list
// on the same scan, by any member that empties it: the click, posted through the event
// loop as the user's, ends there, with no box and nothing thrown: the window's guard at
// the event loop, which reports what it catches, has nothing to report.
TEST(CTofdPPCtrlHostEndsTest, ALabelDoubleClickWhoseAScanClosedHandlerEmptiesTheListEndsThere) {
    testing::TofdFixtureFile files("host-ends-emptied");
    const auto scan = files.Write({}, [](int c, std::span<std::uint16_t> s) {
        testing::Wavelet(s, 200 + (c % 5), 350);
        s[40] = 700;
        return true;
    });
    struct Emptying {
        const char* member;
        bool linearized;  // measured on the depth image
        std::function<void(CTofdPPCtrl&)> call;
    };
    const Emptying members[] = {
        {"ClearAll", false, [](CTofdPPCtrl& c) { c.ClearAll(); }},
        {"ClearLast", false, [](CTofdPPCtrl& c) { c.ClearLast(); }},
        {"Linearize", false, [](CTofdPPCtrl& c) { c.Linearize(); }},
        {"UnLinearize", true, [](CTofdPPCtrl& c) { c.UnLinearize(); }},
        {"SetParams", false, [](CTofdPPCtrl& c) { (void)c.SetParams(60.0f, 5920.0f, 1.0f); }},
        {"Flip", false, [](CTofdPPCtrl& c) { c.Flip(); }},
        {"RestoreSnapshot", false, [](CTofdPPCtrl& c) { c.RestoreSnapshot(1); }},  // taken before the measure
    };
    const auto faults = [&]() -> std::string {
        std::string found;
        QWidget form;
        form.resize(900, 700);
        QWidget popups(&form);
        const std::int32_t handle = platform::ui::WindowHandle(&popups);
        for (const Emptying& m : members) {
            const std::string name = m.member;
            platform::com::AmbientSite site{platform::com::UserMode::Run};
            const auto control = ShownWithScan(form, site, scan);
            if (!control) return name + ": not loaded\n";
            EXPECT_TRUE(control->AddSnapshot());
            if (m.linearized) control->Linearize();
            control->AddMeasure(1, handle, 0, 0);
            control->MouseMove(115, 100);
            for (const int y : {100, 200, 200}) control->LeftUp(115, y);
            control->RecoverAScan(handle, 0, 0);
            control->MouseMove(115, 100);
            control->LeftUp(115, 100);
            if (control->Engine().MeasCount() != 1 || !control->Popup().Window()) return name + ": not prepared\n";
            bool emptied = false;
            control->Events()->Connect([&](platform::DispId raised, platform::Args&) {
                if (raised == id::kAScanClosed && !std::exchange(emptied, true)) m.call(*control);
            });
            platform::ui::ScopedDialogAnswers boxes;
            const auto label = control->Engine().Measurements()[0].labelRect;
            const QPoint at(label.left + 1, label.top + 1);
            ::testing::internal::CaptureStderr();
            QApplication::postEvent(control->Window(),
                                    new QMouseEvent(QEvent::MouseButtonDblClick, QPointF(at),
                                                    control->Window()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                                                    Qt::LeftButton, Qt::NoModifier));
            QApplication::processEvents();
            const std::string said = ::testing::internal::GetCapturedStderr();
            if (said.find("event handler failed") != std::string::npos) found += name + ": caught at the event loop: " + said;
            if (!emptied) found += name + ": no AScanClosed\n";
            if (control->Engine().MeasCount() != 0) found += name + ": the list not emptied\n";
            if (!boxes.Shown().empty()) found += name + ": a point box over the emptied list\n";
            control->DestroyControlWindow();
        }
        return found;
    };
    EXPECT_IN_CHILD(faults());
}

// A load whose CanMeasureLength handler ends the window, loads a scan (another, or the
// same file again) or changes the engine on the scan just loaded: the load answers −1
// when the window went, and otherwise for the scan loaded, its geometry checked.
TEST(CTofdPPCtrlHostEndsTest, ALoadWhoseZeroLineHandlerChangesTheEngineAnswersWhatIsLoaded) {
    testing::TofdFixtureFile files("host-ends-load-answer");
    const auto mark = [](int c, std::span<std::uint16_t> s) {
        testing::Wavelet(s, 200 + (c % 5), 350);
        s[40] = 700;
        return true;
    };
    const auto scan = files.Write({}, mark);
    const auto other = files.Write({}, mark, "other.tfd");
    QWidget form;
    form.resize(900, 700);
    QWidget popups(&form);
    const std::int32_t handle = platform::ui::WindowHandle(&popups);
    struct Case {
        const char* what;
        std::function<void(CTofdPPCtrl&)> handler;
        std::int16_t answer;
    };
    const Case cases[] = {
        {"the window ended", [](CTofdPPCtrl& c) { c.DestroyControlWindow(); }, -1},
        {"the window made again", [&form](CTofdPPCtrl& c) {
             c.DestroyControlWindow();
             ASSERT_NE(c.CreateControlWindow(&form), nullptr);
         }, -1},
        {"another scan loaded", [&other](CTofdPPCtrl& c) { EXPECT_NE(c.LoadFromFile(other.string()), -1); }, 0},
        {"the same file loaded again", [&scan](CTofdPPCtrl& c) { EXPECT_NE(c.LoadFromFile(scan.string()), -1); }, 0},
        {"a recovery started", [handle](CTofdPPCtrl& c) { c.RecoverAScan(handle, 0, 0); }, 0},
        {"the zoom set", [](CTofdPPCtrl& c) { c.SetZoomIndex(1); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::com::AmbientSite site{platform::com::UserMode::Run};
        const auto control = ShownWithScan(form, site, other);
        ASSERT_NE(control, nullptr);
        bool acted = false;
        control->Events()->Connect([&](platform::DispId raised, platform::Args&) {
            if (raised == id::kCanMeasureLength && !std::exchange(acted, true)) c.handler(*control);
        });
        EXPECT_EQ(control->LoadFromFile(scan.string()), c.answer);
        EXPECT_TRUE(acted);
        control->RightUp(115, 100);
        control->DestroyControlWindow();
    }
}

}  // namespace
}  // namespace controls::scanimage
