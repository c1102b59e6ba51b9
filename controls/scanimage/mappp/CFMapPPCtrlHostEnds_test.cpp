// A host's handler that ends the control's window inside an event its window, its filter
// strip or its timer raised: the control leaves the gone window alone and the program
// goes on.
#include "controls/scanimage/mappp/CFMapPPCtrl.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/scanimage/ids/TervaskIds.h"
#include "controls/scanimage/livemap/engine/FMapEngine.h"
#include "controls/scanimage/scanfile/ColumnGeometry.h"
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
#include "testsupport/RunEvents.h"
#include "testsupport/TempFolder.h"

namespace controls::scanimage {
namespace {

namespace id = tervask::fmappp;
using testsupport::EndingHost;
using Host = EndingHost<CFMapPPCtrl>;

// A map of 1000 mm, every column one flat A-scan of 64 points.
std::filesystem::path RecordMap(const std::filesystem::path& folder) {
    FMapEngine map;
    EXPECT_TRUE(map.Initialize({0, 1000, 100.0f, false, 64}, {}));
    map.StartScan();
    const std::int32_t n = ColumnGeometry(MeasUnit::Millimetres, 1000, ScanRule::Map).columns;
    for (int c = 0; c < n; ++c)
        map.SetAScan(static_cast<float>(PositionOfColumn(c, n, 1000)), std::vector<std::int16_t>(64, 200));
    map.StopScan();
    const auto file = folder / "map.fmp";
    EXPECT_TRUE(map.Save(file, Mode08::No));
    return file;
}

void Clicks(Host& h, std::initializer_list<std::pair<int, int>> at) {
    for (const auto& [x, y] : at) h.Mouse(QEvent::MouseButtonRelease, {x, y});
}

// The map recorded twice, and the window where the host shows the A-scan window.
struct TwoScans {
    testsupport::TempFolder temp;
    std::filesystem::path file = RecordMap(temp.Path());
    std::filesystem::path other = CopyOf(file);
    QWidget popups;
    std::int32_t handle = platform::ui::WindowHandle(&popups);

    static std::filesystem::path CopyOf(const std::filesystem::path& file) {
        const auto copy = file.parent_path() / "other.fmp";
        std::filesystem::copy_file(file, copy);
        return copy;
    }
};

// A member called on a control shown in `form` with `file` loaded and `prepare`d, whose
// handler of `event` loads another scan (`atTheEvent`): nothing more is heard after the
// handler, and `check` finds the control as the handler left it. The handler's host puts
// the A-scan windows in the window of `handle`.
struct LoadCase {
    const char* what;
    platform::DispId event;
    std::function<void(CFMapPPCtrl&)> prepare, call;
};
void EachLoadedAtTheEvent(std::span<const LoadCase> cases, const std::filesystem::path& file, std::int32_t handle,
                          const std::function<void(CFMapPPCtrl&, platform::DispId, platform::Args&)>& atTheEvent,
                          const std::function<void(CFMapPPCtrl&)>& check) {
    QWidget form;
    form.resize(900, 700);
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.what << ", the handler at event " << c.event);
        auto control = CFMapPPCtrl::Create();
        platform::com::AmbientSite site{platform::com::UserMode::Run};
        control->SetSite(&site);
        QWidget* window = control->CreateControlWindow(&form);
        ASSERT_NE(window, nullptr);
        window->show();
        form.show();
        QApplication::processEvents();
        ASSERT_TRUE(control->LoadFromFile(file.string()));
        c.prepare(*control);
        std::vector<platform::DispId> heard;
        bool loaded = false;
        std::size_t loadedAt = 0;
        control->Events()->Connect([&](platform::DispId raised, platform::Args& a) {
            heard.push_back(raised);
            if (raised == id::kSnapAScan || raised == id::kShowMeasRequest) a[0].Assign(handle);
            if (raised != c.event || std::exchange(loaded, true)) return;
            atTheEvent(*control, raised, a);
            loadedAt = heard.size();
        });
        c.call(*control);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(heard.size(), loadedAt) << "heard after the load: event " << heard.back();
        check(*control);
        control->DestroyControlWindow();
    }
}

// A height at column 200: the lower point, the upper, then the click that stores it.
void Height(Host& h) {
    h.Mouse(QEvent::MouseMove, {215, 300});
    Clicks(h, {{215, 321}, {215, 121}, {215, 121}});
}

TEST(CFMapPPCtrlHostEndsTest, EveryEventOfTheWindowMayEndIt) {
    testsupport::TempFolder temp;
    const auto file = RecordMap(temp.Path());
    QWidget popups;  // where the host shows the A-scan window
    const std::int32_t handle = platform::ui::WindowHandle(&popups);
    auto height = [handle](CFMapPPCtrl& c) { c.AddMeasure(1, handle, 0, 0); };
    auto length = [](CFMapPPCtrl& c) { c.AddMeasure(0, 0, 0, 0); };
    // A height stored; a column recovered and left shown.
    auto measured = [handle](CFMapPPCtrl& c) {
        c.AddMeasure(1, handle, 0, 0);
        c.OnMouseMove(215, 300);
        for (const int y : {321, 121, 121}) c.OnLButtonUp(215, y);
        ASSERT_EQ(c.MeasCount(), 1);
    };
    auto recovered = [handle](CFMapPPCtrl& c) {
        c.RecoverAScan(handle, 0, 0);
        c.OnMouseMove(100, 100);
        c.OnLButtonUp(100, 100);
        ASSERT_TRUE(c.PopupOpen());
        ASSERT_EQ(c.Mode(), MapMode::Idle);
    };
    const testsupport::EndingCase<CFMapPPCtrl> cases[] = {
        {"a column recovered", id::kNewAScanPos, [handle](CFMapPPCtrl& c) { c.RecoverAScan(handle, 0, 0); },
         [](Host& h) { h.Mouse(QEvent::MouseMove, {100, 100}); }},
        {"a height moved", id::kNewHeightMeas, height, [](Host& h) { h.Mouse(QEvent::MouseMove, {215, 300}); }},
        {"a height measured", id::kMeasFinished, height, Height},
        {"a height counted", id::kMeasCountChanged, height, Height},
        {"a length moved", id::kNewLengthMeas, length, [](Host& h) { h.Mouse(QEvent::MouseMove, {100, 200}); }},
        {"a length cancelled", id::kMeasFinished, length,
         [](Host& h) {
             h.Mouse(QEvent::MouseMove, {100, 200});
             h.Mouse(QEvent::MouseButtonRelease, {100, 200}, Qt::RightButton);
         }},
        {"a length scrolled by the timer", id::kNewLengthMeas,
         [](CFMapPPCtrl& c) {
             c.AddMeasure(0, 0, 0, 0);
             c.OnLButtonUp(100, 200);
             c.OnLButtonUp(150, 200);
             c.OnMouseMove(420, 200);
             ASSERT_TRUE(c.AutoScrolling());
         },
         [](Host& h) { testsupport::RunEventsUntil([&] { return h.Ended(); }); }},
        {"a length scrolled by an arrow", id::kNewLengthMeas,
         [](CFMapPPCtrl& c) {
             c.AddMeasure(0, 0, 0, 0);
             c.OnLButtonUp(100, 200);
             c.OnLButtonUp(150, 200);
         },
         [](Host& h) {
             const QPointer<QWidget> right = h.Control()->Arrows().Right();
             ASSERT_TRUE(right && right->isEnabled());
             h.MouseOn(right.data(), QEvent::MouseButtonPress, {7, 7});
             h.MouseOn(right.data(), QEvent::MouseButtonRelease, {7, 7});
         }},
        {"the gain asked", id::kGainChangeRequest, [handle](CFMapPPCtrl& c) { c.StartGainChange(handle, 0, 0); },
         [](Host& h) { Clicks(h, {{100, 100}}); }},
        {"the region's pop-up closed before its dialog", id::kAScanClosed,
         [handle](CFMapPPCtrl& c) { c.StartROI(handle, 0, 0); },
         [](Host& h) {
             h.Mouse(QEvent::MouseMove, {100, 100});
             Clicks(h, {{100, 100}});
         }},
        {"a height's label double-clicked", id::kShowMeasRequest,
         [handle](CFMapPPCtrl& c) {
             c.AddMeasure(1, handle, 0, 0);
             c.OnMouseMove(215, 300);
             for (const int y : {321, 121, 121}) c.OnLButtonUp(215, y);
             ASSERT_EQ(c.MeasCount(), 1);
         },
         [](Host& h) {
             const platform::gfx::Rect label = h.Control()->Measure(0).label;
             h.Mouse(QEvent::MouseButtonDblClick, {label.left + 1, label.top + 1});
         }},
        // A call that first closes the column the recovery left shown.
        {"a height started over a shown column", id::kAScanClosed, recovered,
         [handle](Host& h) { h.Call([handle](CFMapPPCtrl& c) { c.AddMeasure(1, handle, 0, 0); }); }},
        {"a label double-clicked over a shown column", id::kAScanClosed,
         [&](CFMapPPCtrl& c) {
             measured(c);
             recovered(c);
         },
         [](Host& h) {
             const platform::gfx::Rect label = h.Control()->Measure(0).label;
             h.Mouse(QEvent::MouseButtonDblClick, {label.left + 1, label.top + 1});
         }},
        {"the filter strip moved", id::kFilterChange, [](CFMapPPCtrl& c) { c.StartFiltering(); },
         [](Host& h) {
             QWidget* strip = h.Control()->FilterStrip().Window();
             ASSERT_NE(strip, nullptr);
             h.MouseOn(strip, QEvent::MouseMove, {40, 10});
         }},
        {"the filter strip's right click", id::kFilterChange, [](CFMapPPCtrl& c) { c.StartFiltering(); },
         [](Host& h) {
             QWidget* strip = h.Control()->FilterStrip().Window();
             ASSERT_NE(strip, nullptr);
             h.MouseOn(strip, QEvent::MouseButtonRelease, {40, 10}, Qt::RightButton);
         }},
    };
    testsupport::EndingRun<CFMapPPCtrl> run;
    run.prepare = [&](CFMapPPCtrl& c) { ASSERT_TRUE(c.LoadFromFile(file.string())); };
    run.after = [](Host& h) {
        for (const platform::DispId heard : h.HeardAfterTheEnd())
            EXPECT_NE(heard, id::kGainChangeEvent) << "a gain change reported for the window gone";
        if (h.Control()) {
            EXPECT_FALSE(h.Control()->PopupOpen()) << "an A-scan window for the window gone";
        }
    };
    testsupport::EndEveryCase(cases, run);
}

// Starts, restores and loads that raise events on their way: a host's handler that ends
// the window, releases the control or hides the form there leaves no pop-up in its
// window, no mode and no confinement; what the control would still do for the window
// gone or the control let go it leaves undone.
TEST(CFMapPPCtrlHostEndsTest, AStartWhoseEventsEndTheWindowStartsNothing) {
    testsupport::TempFolder temp;
    const auto file = RecordMap(temp.Path());
    QWidget popups;  // where the host shows the A-scan window
    const std::int32_t handle = platform::ui::WindowHandle(&popups);
    // Column 85 recovered and left in the pop-up.
    const auto recovered = [handle](CFMapPPCtrl& c) {
        c.RecoverAScan(handle, 0, 0);
        c.OnMouseMove(100, 100);
        c.OnLButtonUp(100, 100);
        ASSERT_GE(c.AScanColumn(), 0);
    };
    const auto snapshot = [recovered](CFMapPPCtrl& c) {
        recovered(c);
        c.AddSnapshot();
        ASSERT_EQ(c.SnapCount(), 1);
    };
    const auto measured = [handle](CFMapPPCtrl& c) {
        c.AddMeasure(1, handle, 0, 0);
        c.OnMouseMove(215, 300);
        for (const int y : {321, 121, 121}) c.OnLButtonUp(215, y);
        ASSERT_EQ(c.MeasCount(), 1);
    };
    // The host's calls come through the automation door, holding the control meanwhile.
    // A start whose recovery's end the handler answered by releasing the control starts
    // nothing in the control it still holds.
    const auto measure = [handle, &popups](int mode) {
        return [handle, mode, &popups](Host& h) {
            h.Call([&](CFMapPPCtrl& c) {
                c.Call(id::kAddMeasure, mode, handle, std::int16_t{0}, std::int16_t{0});
                if (h.Control()) return;
                EXPECT_EQ(c.Mode(), MapMode::Idle) << "a mode started by a control let go";
                EXPECT_TRUE(popups.findChildren<QWidget*>().isEmpty()) << "a pop-up opened by a control let go";
            });
        };
    };
    const auto restore = [](Host& h) { h.Call([](CFMapPPCtrl& c) { c.Call(id::kRestoreSnapshot, std::int16_t{1}); }); };
    const auto load = [&file](Host& h) { h.Call([&](CFMapPPCtrl& c) { c.Call(id::kLoadFromFile, file.string()); }); };
    struct Case {
        testsupport::EndingCase<CFMapPPCtrl> run;
        bool mode;                   // a mode start, which a hidden form refuses too
        platform::DispId after = 0;  // an event that must not follow the ending one
    };
    const Case cases[] = {
        {{"a height after a recovery", id::kAScanClosed, recovered, measure(1)}, true},
        {{"a length after a recovery", id::kAScanClosed, recovered, measure(0)}, true},
        {{"a restore's region", id::kROIChanged, snapshot, restore}, false, id::kSnapAScan},
        {{"a restore's gain", id::kGainChangeEvent, snapshot, restore}, false, id::kSnapAScan},
        {{"a restore's measurements", id::kMeasCountChanged, snapshot, restore}, false, id::kSnapAScan},
        {{"a restore's A-scan asked for", id::kSnapAScan, snapshot, restore}, false, id::kNewAScanPos},
        {{"a restore's A-scan placed", id::kNewAScanPos, snapshot, restore}, false, id::kFilterChange},
        {{"a load's region", id::kROIChanged, measured, load}, false, id::kMeasCountChanged},
        {{"a load's measurements", id::kMeasCountChanged, measured, load}, false, id::kFilterChange},
        {{"a load's filter", id::kFilterChange, measured, load}, false, id::kSnapCountChanged},
        {{"a load's snapshots", id::kSnapCountChanged, measured, load}, false, id::kGainChangeEvent},
    };
    const std::function<std::shared_ptr<CFMapPPCtrl>()> make = [] { return CFMapPPCtrl::Create(); };
    for (const Case& c : cases) {
        for (const testsupport::HostEnd end : testsupport::kHostEnds)
        for (const testsupport::Making making : testsupport::kMakings) {
            // Only a release goes through the handle the host holds.
            if (making != testsupport::Making::Directly && end != testsupport::HostEnd::ReleaseControl) continue;
            SCOPED_TRACE(::testing::Message() << c.run.name << ", " << testsupport::NameOf(end) << ", "
                                              << testsupport::NameOf(making));
            std::vector<platform::DispId> fired;
            Host host(testsupport::MadeAs(making, make), end, c.run.event, [&](CFMapPPCtrl& control) {
                ASSERT_TRUE(control.LoadFromFile(file.string()));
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
                EXPECT_EQ(host.Control()->Mode(), MapMode::Idle);
            }
            if (end == testsupport::HostEnd::HideForm) continue;
            if (host.Control()) {
                EXPECT_FALSE(host.Control()->Initialized()) << "a scan kept without its window";
            }
            // A release ends the member although the host's call holds the control until it
            // returns: nothing at all is heard after it.
            if (end == testsupport::HostEnd::ReleaseControl) {
                for (const platform::DispId heard : host.HeardAfterTheEnd())
                    ADD_FAILURE() << "event " << heard << " heard after the release";
            }
            if (c.after == 0) continue;
            const auto ending = std::find(fired.begin(), fired.end(), c.run.event);
            EXPECT_EQ(std::find(ending, fired.end(), c.after), fired.end()) << "an event for the window gone";
        }
    }
}

// A host's timer that ends the window while the point dialog (a label's double click) or
// the region dialog (the region pick's click) runs: the dialog ends as its cancel does.
TEST(CFMapPPCtrlHostEndsTest, ADialogWhoseWindowEndsWhileItRunsEndsAsItsCancelDoes) {
    testsupport::TempFolder temp;
    const auto file = RecordMap(temp.Path());
    QWidget popups;  // where the host shows the A-scan window
    const std::int32_t handle = platform::ui::WindowHandle(&popups);
    const std::function<std::shared_ptr<CFMapPPCtrl>()> make = [] { return CFMapPPCtrl::Create(); };
    const testsupport::DialogCase<CFMapPPCtrl> cases[] = {
        {"the point dialog of a height's label",
         [&](CFMapPPCtrl& c) {
             ASSERT_TRUE(c.LoadFromFile(file.string()));
             c.AddMeasure(1, handle, 0, 0);
             c.OnMouseMove(215, 300);
             for (const int y : {321, 121, 121}) c.OnLButtonUp(215, y);
             ASSERT_EQ(c.MeasCount(), 1);
         },
         [](Host& h) {
             const platform::gfx::Rect label = h.Control()->Measure(0).label;
             h.Mouse(QEvent::MouseButtonDblClick, {label.left + 1, label.top + 1});
         }},
        {"the region dialog of a region pick",
         [&](CFMapPPCtrl& c) {
             ASSERT_TRUE(c.LoadFromFile(file.string()));
             c.StartROI(handle, 0, 0);
         },
         [](Host& h) {
             h.Mouse(QEvent::MouseMove, {100, 100});
             Clicks(h, {{100, 100}});
         }},
    };
    for (const auto& c : cases) testsupport::EndEachWayUnderTheDialog(make, c);
}

// A handler that loads another scan inside an event a restore, a flip or the gain request
// raises ends that member: the snapshot and the gain belonged to the scan the load
// replaced, and only the scan the flip began on is flipped. Nothing of it reaches the new
// scan, no pop-up opens and nothing more is heard.
TEST(CFMapPPCtrlHostEndsTest, AMemberWhoseEventBringsAnotherLoadGoesNoFurther) {
    testsupport::TempFolder temp;
    const auto file = RecordMap(temp.Path());
    // Each column its own, so that a flip shows.
    const auto other = temp.Path() / "other.fmp";
    {
        FMapEngine map;
        ASSERT_TRUE(map.Initialize({0, 1000, 100.0f, false, 64}, {}));
        map.StartScan();
        const std::int32_t n = ColumnGeometry(MeasUnit::Millimetres, 1000, ScanRule::Map).columns;
        for (int c = 0; c < n; ++c)
            map.SetAScan(static_cast<float>(PositionOfColumn(c, n, 1000)),
                         std::vector<std::int16_t>(64, static_cast<std::int16_t>(100 + c % 300)));
        map.StopScan();
        ASSERT_TRUE(map.Save(other, Mode08::No));
    }
    QWidget popups;  // where the host shows the A-scan window
    const std::int32_t handle = platform::ui::WindowHandle(&popups);
    const auto snapshot = [handle](CFMapPPCtrl& c) {
        c.RecoverAScan(handle, 0, 0);
        c.OnMouseMove(100, 100);
        c.OnLButtonUp(100, 100);
        ASSERT_GE(c.AScanColumn(), 0);
        c.AddSnapshot();
        (void)c.StopAScanRecovery();
    };
    const auto measured = [handle](CFMapPPCtrl& c) {
        c.AddMeasure(1, handle, 0, 0);
        c.OnMouseMove(215, 300);
        for (const int y : {321, 121, 121}) c.OnLButtonUp(215, y);
        ASSERT_EQ(c.MeasCount(), 1);
    };
    const auto restore = [](CFMapPPCtrl& c) { c.RestoreSnapshot(1); };
    const auto flip = [](CFMapPPCtrl& c) { c.Flip(); };
    const LoadCase cases[] = {
        {"RestoreSnapshot", id::kROIChanged, snapshot, restore},
        {"RestoreSnapshot", id::kGainChangeEvent, snapshot, restore},
        {"RestoreSnapshot", id::kMeasCountChanged, snapshot, restore},
        {"RestoreSnapshot", id::kSnapAScan, snapshot, restore},
        {"Flip", id::kMeasCountChanged, measured, flip},
        {"Flip", id::kSnapCountChanged, snapshot, flip},
        {"Flip", id::kFilterChange, snapshot, flip},
        {"Flip", id::kROIChanged, snapshot, flip},
        {"Flip", id::kGainChangeEvent, snapshot, flip},
        {"the gain asked", id::kGainChangeRequest, [handle](CFMapPPCtrl& c) { c.StartGainChange(handle, 0, 0); },
         [](CFMapPPCtrl& c) { c.OnLButtonUp(100, 100); }},
    };
    const auto load = [&other](CFMapPPCtrl& c, platform::DispId raised, platform::Args& a) {
        if (raised == id::kGainChangeRequest) a[0].Assign(3.0f);
        ASSERT_TRUE(c.LoadFromFile(other.string()));
    };
    EachLoadedAtTheEvent(cases, file, handle, load, [&popups](CFMapPPCtrl& c) {
        EXPECT_EQ(c.AScanColumn(), -1);
        EXPECT_EQ(c.SnapCount(), 0);
        EXPECT_EQ(c.GainChange(), 0.0f);
        EXPECT_TRUE(popups.findChildren<QWidget*>().isEmpty()) << "a pop-up for the scan replaced";
        const auto& columns = c.Engine().Untouched();
        ASSERT_FALSE(columns.empty());
        EXPECT_EQ(columns.front().Samples()[0], 100) << "the other scan as its load made it, not flipped";
    });
}

// A flip whose step's event handler releases the control (the host's reference its only
// one, however the host got it, and whether or not it holds a copy while it calls): the
// released flip raises nothing more to the host that let it go.
TEST(CFMapPPCtrlHostEndsTest, AFlipWhoseEventReleasesTheControlRaisesNothingMore) {
    const TwoScans scans;
    const std::filesystem::path& file = scans.file;
    const std::int32_t handle = scans.handle;
    const auto measured = [handle](CFMapPPCtrl& c) {
        c.AddMeasure(1, handle, 0, 0);
        c.OnMouseMove(215, 300);
        for (const int y : {321, 121, 121}) c.OnLButtonUp(215, y);
        ASSERT_EQ(c.MeasCount(), 1);
    };
    // A column recovered and left shown, so the region's stop closes its window.
    const auto shown = [handle](CFMapPPCtrl& c) {
        c.RecoverAScan(handle, 0, 0);
        c.OnMouseMove(100, 100);
        c.OnLButtonUp(100, 100);
        ASSERT_TRUE(c.PopupOpen());
    };
    struct Case {
        platform::DispId event;
        std::function<void(CFMapPPCtrl&)> prepare;
    };
    const Case cases[] = {
        {id::kMeasCountChanged, measured},
        {id::kFilterChange, shown},
        {id::kROIChanged, shown},
    };
    QWidget form;
    form.resize(900, 700);
    const std::function<std::shared_ptr<CFMapPPCtrl>()> make = [] { return CFMapPPCtrl::Create(); };
    for (const Case& c : cases)
    for (const testsupport::Making making : testsupport::kMakings)
    for (const bool holdsACopy : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "released at event " << c.event << ", " << testsupport::NameOf(making)
                                          << (holdsACopy ? ", the host holding a copy while it calls" : ""));
        platform::com::AmbientSite site{platform::com::UserMode::Run};
        auto control = testsupport::MadeAs(making, make);
        control->SetSite(&site);
        QWidget* window = control->CreateControlWindow(&form);
        ASSERT_NE(window, nullptr);
        window->show();
        form.show();
        QApplication::processEvents();
        ASSERT_TRUE(control->LoadFromFile(file.string()));
        c.prepare(*control);
        const std::weak_ptr<CFMapPPCtrl> weak = control;
        std::vector<platform::DispId> heard;
        std::size_t releasedAt = 0;
        control->Events()->Connect([&](platform::DispId raised, platform::Args&) {
            heard.push_back(raised);
            if (raised != c.event || releasedAt != 0) return;
            control.reset();
            releasedAt = heard.size();
        });
        if (holdsACopy) {
            if (const auto caller = control) caller->Call(id::kFlip);
        } else {
            CFMapPPCtrl* const raw = control.get();
            raw->Call(id::kFlip);
        }
        ASSERT_NE(releasedAt, 0u);
        EXPECT_EQ(heard.size(), releasedAt) << "heard after the release: event " << heard.back();
        EXPECT_TRUE(weak.expired());
    }
}

// Every member a host calls that raises events over a map with a measure and a snapshot,
// with the host letting the control go inside each of its events in turn, holding a copy
// of its handle while it calls: the control goes and nothing more is heard from it,
// whether the host made it directly or got it as CreateObject gives it.
TEST(CFMapPPCtrlHostEndsTest, NoMemberRaisesAnythingAfterTheHostLetsTheControlGo) {
    const TwoScans scans;
    const std::string file = scans.file.string();
    const std::int32_t handle = scans.handle;
    using Ctl = CFMapPPCtrl;
    using Releasing = controls::ascan::testing_support::ReleasingHost<Ctl>;
    const auto call = [](platform::DispId member, auto... args) {
        return [=](Releasing& h) { h.Call([&](Ctl& c) { c.Call(member, args...); }); };
    };
    // Loaded, a height stored and a snapshot of a recovered column kept; the host answers
    // where the snapshot's A-scan goes.
    const auto measured = [&file, handle](Ctl& c) {
        c.Events()->Connect([handle](platform::DispId raised, platform::Args& a) {
            if (raised == id::kSnapAScan || raised == id::kShowMeasRequest) a[0].Assign(handle);
        });
        ASSERT_TRUE(c.LoadFromFile(file));
        c.AddMeasure(1, handle, 0, 0);
        c.OnMouseMove(215, 300);
        for (const int y : {321, 121, 121}) c.OnLButtonUp(215, y);
        ASSERT_EQ(c.MeasCount(), 1);
        c.RecoverAScan(handle, 0, 0);
        c.OnMouseMove(100, 100);
        c.OnLButtonUp(100, 100);
        ASSERT_GE(c.AScanColumn(), 0);
        c.AddSnapshot();
        ASSERT_EQ(c.SnapCount(), 1);
    };
    const controls::ascan::testing_support::Raiser<Ctl> raisers[] = {
        {"LoadFromFile", measured, call(id::kLoadFromFile, file), {}},
        {"RestoreSnapshot", measured, call(id::kRestoreSnapshot, std::int16_t{1}), {}},
        {"Flip", measured, call(id::kFlip), {}},
    };
    for (const auto& r : raisers)
        controls::ascan::testing_support::ExpectNothingAfterAReleaseAtEachEventItRaises<Ctl>(r, [] { return Ctl::Create(); });
}

// A handler of ShowMeasRequest, or a host's timer while the point box runs, that loads a
// scan (the same file again or another) ends the double click there.
TEST(CFMapPPCtrlHostEndsTest, APointBoxWhoseScanALoadReplacedPrintsNothing) {
    const TwoScans scans;
    // Named apart, not as structured bindings: lambdas capture them on every compiler.
    const std::filesystem::path& file = scans.file;
    const std::filesystem::path& other = scans.other;
    const std::int32_t handle = scans.handle;
    const testsupport::PointBoxUnderALoad<CFMapPPCtrl> c{
        [] { return CFMapPPCtrl::Create(); },
        [&](CFMapPPCtrl& ctl) {
            ASSERT_TRUE(ctl.LoadFromFile(file.string()));
            ctl.AddMeasure(1, handle, 0, 0);
            ctl.OnMouseMove(215, 300);
            for (const int y : {321, 121, 121}) ctl.OnLButtonUp(215, y);
            ASSERT_EQ(ctl.MeasCount(), 1);
        },
        [](CFMapPPCtrl& ctl, const std::filesystem::path& load) { ASSERT_TRUE(ctl.LoadFromFile(load.string())); },
        [](CFMapPPCtrl& ctl) {
            const platform::gfx::Rect label = ctl.Measure(0).label;
            ctl.OnLButtonDblClk(label.left + 1, label.top + 1);
        },
        id::kShowMeasRequest,
        id::kMeasPrintRequest,
        kit::CMeasPointDialog::kOutputId};
    testsupport::ExpectNoPointOfAReplacedScan(c, {file, other});
}

// A handler that loads another scan inside the event a region stop, a recovery's right
// click, a clear or a point box's answer raises, and shows a column of the new scan there:
// the member goes no further, so the new scan's column, pop-up and read-out stay, and
// nothing more is heard.
TEST(CFMapPPCtrlHostEndsTest, AMemberWhoseEventBringsAnotherLoadLeavesTheNewScansColumn) {
    const TwoScans scans;
    // Named apart, not as structured bindings: lambdas capture them on every compiler.
    const std::filesystem::path& file = scans.file;
    const std::filesystem::path& other = scans.other;
    const std::int32_t handle = scans.handle;
    const auto region = [handle](CFMapPPCtrl& c) {
        c.StartROI(handle, 0, 0);
        ASSERT_TRUE(c.PopupOpen());
    };
    const auto recovery = [handle](CFMapPPCtrl& c) {
        c.RecoverAScan(handle, 0, 0);
        ASSERT_EQ(c.Mode(), MapMode::Recovery);
    };
    const auto measured = [handle](CFMapPPCtrl& c) {
        c.AddMeasure(1, handle, 0, 0);
        c.OnMouseMove(215, 300);
        for (const int y : {321, 121, 121}) c.OnLButtonUp(215, y);
        ASSERT_EQ(c.MeasCount(), 1);
    };
    const auto pointBox = [](int button) {
        return [button](CFMapPPCtrl& c) {
            platform::ui::ScopedDialogAnswers answers;
            answers.Add([button](QDialog& box) { platform::ui::ClickControl(box, button); });
            const platform::gfx::Rect label = c.Measure(0).label;
            c.OnLButtonDblClk(label.left + 1, label.top + 1);
        };
    };
    const LoadCase cases[] = {
        {"StopROI", id::kROIChanged, region, [](CFMapPPCtrl& c) { (void)c.StopROI(); }},
        {"StopROI", id::kAScanClosed, region, [](CFMapPPCtrl& c) { (void)c.StopROI(); }},
        {"a recovery's right click", id::kAScanClosed, recovery, [](CFMapPPCtrl& c) { c.OnRButtonUp(100, 100); }},
        {"ClearLast", id::kMeasCountChanged, measured, [](CFMapPPCtrl& c) { c.ClearLast(); }},
        {"ClearAll", id::kMeasCountChanged, measured, [](CFMapPPCtrl& c) { (void)c.ClearAll(); }},
        {"a point printed", id::kMeasPrintRequest, measured, pointBox(kit::CMeasPointDialog::kOutputId)},
        {"a point deleted", id::kMeasCountChanged, measured, pointBox(kit::CMeasPointDialog::kDeleteId)},
    };
    std::int32_t shown = -1;
    const auto loadAndShow = [&](CFMapPPCtrl& c, platform::DispId, platform::Args&) {
        ASSERT_TRUE(c.LoadFromFile(other.string()));
        c.RecoverAScan(handle, 0, 0);
        c.OnMouseMove(100, 100);
        c.OnLButtonUp(100, 100);
        shown = c.AScanColumn();
    };
    EachLoadedAtTheEvent(cases, file, handle, loadAndShow, [&shown](CFMapPPCtrl& c) {
        ASSERT_GE(shown, 0);
        EXPECT_EQ(c.AScanColumn(), shown);
        EXPECT_TRUE(c.PopupOpen()) << "the new scan's A-scan window closed";
        EXPECT_NE(c.ReadoutLabel().Window(), nullptr) << "the new scan's read-out closed";
    });
}

// A mode's last step whose event brings another scan, in which the handler starts a
// recovery: the recovery goes on with its window and the pointer held.
TEST(CFMapPPCtrlHostEndsTest, AModesEndWhoseEventBringsAnotherLoadLeavesTheRecoveryTheHandlerStarted) {
    const TwoScans scans;
    // Named apart, not as structured bindings: lambdas capture them on every compiler.
    const std::filesystem::path& file = scans.file;
    const std::filesystem::path& other = scans.other;
    const std::int32_t handle = scans.handle;
    const auto recovery = [handle](CFMapPPCtrl& c) {
        c.RecoverAScan(handle, 0, 0);
        ASSERT_EQ(c.Mode(), MapMode::Recovery);
    };
    const auto height = [handle](CFMapPPCtrl& c) {
        c.AddMeasure(1, handle, 0, 0);
        c.OnMouseMove(215, 300);
    };
    const auto length = [](CFMapPPCtrl& c) {
        c.AddMeasure(0, 0, 0, 0);
        c.OnMouseMove(100, 200);
    };
    const auto storeHeight = [](CFMapPPCtrl& c) {
        for (const int y : {321, 121, 121}) c.OnLButtonUp(215, y);
    };
    const auto rightClick = [](CFMapPPCtrl& c) { c.OnRButtonUp(100, 100); };
    const LoadCase cases[] = {
        {"a recovery's right click", id::kAScanClosed, recovery, rightClick},
        {"a height's right click", id::kMeasFinished, height, rightClick},
        {"a length's right click", id::kMeasFinished, length, rightClick},
        {"a height stored", id::kMeasFinished, height, storeHeight},
        {"a height counted", id::kMeasCountChanged, height, storeHeight},
    };
    const auto loadAndRecover = [&](CFMapPPCtrl& c, platform::DispId, platform::Args&) {
        ASSERT_TRUE(c.LoadFromFile(other.string()));
        c.RecoverAScan(handle, 0, 0);
        ASSERT_EQ(c.Mode(), MapMode::Recovery);
    };
    const auto check = [](CFMapPPCtrl& c) {
        EXPECT_EQ(c.Mode(), MapMode::Recovery);
        EXPECT_TRUE(c.PopupOpen()) << "the new recovery's A-scan window closed";
        EXPECT_NE(c.ReadoutLabel().Window(), nullptr) << "the new recovery's read-out closed";
        EXPECT_TRUE(platform::ui::MouseRestriction().has_value()) << "the pointer was let go";
        c.OnRButtonUp(100, 100);
    };
    EachLoadedAtTheEvent(cases, file, handle, loadAndRecover, check);
    // A recovery started again on the same scan (a recovery needs no idle mode) stands
    // as well: the right click's or the stored height's event answers yes, and what
    // follows it is the handler's.
    const auto recoverAgain = [handle](CFMapPPCtrl& c, platform::DispId, platform::Args&) {
        c.RecoverAScan(handle, 0, 0);
        ASSERT_EQ(c.Mode(), MapMode::Recovery);
    };
    EachLoadedAtTheEvent(cases, file, handle, recoverAgain, check);
    // Started at the stored height's MeasFinished, it keeps its windows too; the height
    // stays stored on this scan, and the count, after the handler's change, is not heard.
    QWidget form;
    form.resize(900, 700);
    platform::com::AmbientSite site{platform::com::UserMode::Run};
    const auto control = CFMapPPCtrl::Create();
    control->SetSite(&site);
    QWidget* window = control->CreateControlWindow(&form);
    ASSERT_NE(window, nullptr);
    form.show();
    QApplication::processEvents();
    ASSERT_TRUE(control->LoadFromFile(file.string()));
    height(*control);
    std::vector<platform::DispId> heard;
    control->Events()->Connect([&](platform::DispId raised, platform::Args&) {
        heard.push_back(raised);
        if (raised == id::kMeasFinished) control->RecoverAScan(handle, 0, 0);
    });
    storeHeight(*control);
    EXPECT_EQ(heard, (std::vector<platform::DispId>{id::kMeasFinished}));
    EXPECT_EQ(control->MeasCount(), 1);
    check(*control);
    control->DestroyControlWindow();
}

// A member whose event's handler starts a recovery on the same scan: the region pick's
// click runs no region dialog over it, and a stop or a measure's start over a shown
// column leaves it, with its windows and the pointer held.
TEST(CFMapPPCtrlHostEndsTest, AMemberWhoseHandlerStartsARecoveryOnTheSameScanLeavesThatRecovery) {
    const TwoScans scans;
    const std::filesystem::path& file = scans.file;
    const std::int32_t handle = scans.handle;
    const auto region = [handle](CFMapPPCtrl& c) {
        c.StartROI(handle, 0, 0);
        c.OnMouseMove(100, 100);
    };
    // Column 85 recovered and left shown.
    const auto shown = [handle](CFMapPPCtrl& c) {
        c.RecoverAScan(handle, 0, 0);
        c.OnMouseMove(100, 100);
        c.OnLButtonUp(100, 100);
        ASSERT_TRUE(c.PopupOpen());
    };
    const LoadCase cases[] = {
        {"a region picked", id::kAScanClosed, region, [](CFMapPPCtrl& c) { c.OnLButtonUp(100, 100); }},
        {"a recovery stopped", id::kAScanClosed, shown, [](CFMapPPCtrl& c) { EXPECT_FALSE(c.StopAScanRecovery()); }},
        {"a height started over a shown column", id::kAScanClosed, shown,
         [handle](CFMapPPCtrl& c) { c.AddMeasure(1, handle, 0, 0); }},
        {"a length started over a shown column", id::kAScanClosed, shown, [](CFMapPPCtrl& c) { c.AddMeasure(0, 0, 0, 0); }},
        {"the filter strip's right click", id::kFilterChange, [](CFMapPPCtrl& c) { c.StartFiltering(); },
         [](CFMapPPCtrl& c) {
             QWidget* strip = c.FilterStrip().Window();
             ASSERT_NE(strip, nullptr);
             QMouseEvent release(QEvent::MouseButtonRelease, QPointF(40, 10), strip->mapToGlobal(QPointF(40, 10)),
                                 Qt::RightButton, Qt::NoButton, Qt::NoModifier);
             QApplication::sendEvent(strip, &release);
         }},
    };
    platform::ui::ScopedDialogAnswers answers;  // no answers: a dialog that runs is listed
    const auto recover = [handle](CFMapPPCtrl& c, platform::DispId, platform::Args&) {
        c.RecoverAScan(handle, 0, 0);
        ASSERT_EQ(c.Mode(), MapMode::Recovery);
    };
    EachLoadedAtTheEvent(cases, file, handle, recover, [&answers](CFMapPPCtrl& c) {
        EXPECT_TRUE(answers.Shown().empty()) << "a dialog ran over the handler's recovery";
        EXPECT_EQ(c.Mode(), MapMode::Recovery);
        EXPECT_TRUE(c.PopupOpen()) << "the handler's A-scan window closed";
        EXPECT_NE(c.ReadoutLabel().Window(), nullptr) << "the handler's read-out closed";
        EXPECT_TRUE(platform::ui::MouseRestriction().has_value()) << "the pointer was let go";
        c.OnRButtonUp(100, 100);
    });
}

// A label's double click whose AScanClosed (over a shown column) or ShowMeasRequest
// handler empties the list on the same scan: no point box for a measure gone, and nothing
// more heard.
TEST(CFMapPPCtrlHostEndsTest, ADoubleClickWhoseHandlerEmptiesTheListShowsNoPoint) {
    const TwoScans scans;
    const std::filesystem::path& file = scans.file;
    const std::int32_t handle = scans.handle;
    const auto measured = [handle](CFMapPPCtrl& c) {
        c.AddMeasure(1, handle, 0, 0);
        c.OnMouseMove(215, 300);
        for (const int y : {321, 121, 121}) c.OnLButtonUp(215, y);
        ASSERT_EQ(c.MeasCount(), 1);
    };
    const auto shown = [measured, handle](CFMapPPCtrl& c) {
        measured(c);
        c.RecoverAScan(handle, 0, 0);
        c.OnMouseMove(100, 100);
        c.OnLButtonUp(100, 100);
        ASSERT_TRUE(c.PopupOpen());
    };
    const auto doubleClick = [](CFMapPPCtrl& c) {
        const platform::gfx::Rect label = c.Measure(0).label;
        c.OnLButtonDblClk(label.left + 1, label.top + 1);
    };
    const LoadCase cases[] = {
        {"over a shown column", id::kAScanClosed, shown, doubleClick},
        {"the height's A-scan asked for", id::kShowMeasRequest, measured, doubleClick},
    };
    struct Emptying {
        const char* what;
        std::function<void(CFMapPPCtrl&)> call;
    };
    const Emptying emptyings[] = {
        {"ClearAll", [](CFMapPPCtrl& c) { ASSERT_TRUE(c.ClearAll()); }},
        {"ClearLast", [](CFMapPPCtrl& c) { c.ClearLast(); }},
        {"Flip", [](CFMapPPCtrl& c) { c.Flip(); }},
    };
    for (const Emptying& e : emptyings) {
        SCOPED_TRACE(e.what);
        platform::ui::ScopedDialogAnswers answers;  // no answers: a box that runs is listed
        EachLoadedAtTheEvent(
            cases, file, handle, [&e](CFMapPPCtrl& c, platform::DispId, platform::Args&) { e.call(c); },
            [&answers](CFMapPPCtrl& c) {
                EXPECT_TRUE(answers.Shown().empty()) << "a point box for a measure the handler cleared";
                EXPECT_EQ(c.MeasCount(), 0);
                EXPECT_TRUE(c.Initialized());
            });
    }
}

// Every member whose event's handler changes a setting (here the colour mode) and leaves
// its scan and its record runs on to its end: after the handler's event it raises what it
// raises when the handler changes nothing, runs the same boxes, and the change stands.
TEST(CFMapPPCtrlHostEndsTest, AMemberWhoseHandlerChangesASettingRunsToItsEnd) {
    const TwoScans scans;
    const std::filesystem::path& file = scans.file;
    const std::int32_t handle = scans.handle;
    const auto measured = [handle](CFMapPPCtrl& c) {
        c.AddMeasure(1, handle, 0, 0);
        c.OnMouseMove(215, 300);
        for (const int y : {321, 121, 121}) c.OnLButtonUp(215, y);
        ASSERT_EQ(c.MeasCount(), 1);
    };
    const auto shown = [handle](CFMapPPCtrl& c) {
        c.RecoverAScan(handle, 0, 0);
        c.OnMouseMove(100, 100);
        c.OnLButtonUp(100, 100);
        ASSERT_TRUE(c.PopupOpen());
    };
    const auto snapshot = [shown](CFMapPPCtrl& c) {
        shown(c);
        c.AddSnapshot();
        ASSERT_EQ(c.SnapCount(), 1);
    };
    const auto measuredAndShown = [measured, shown](CFMapPPCtrl& c) {
        measured(c);
        shown(c);
    };
    const auto restore = [](CFMapPPCtrl& c) { c.RestoreSnapshot(1); };
    const auto flip = [](CFMapPPCtrl& c) { c.Flip(); };
    const auto doubleClick = [](CFMapPPCtrl& c) {
        const platform::gfx::Rect label = c.Measure(0).label;
        c.OnLButtonDblClk(label.left + 1, label.top + 1);
    };
    const LoadCase cases[] = {
        {"RestoreSnapshot", id::kROIChanged, snapshot, restore},
        {"RestoreSnapshot", id::kGainChangeEvent, snapshot, restore},
        {"RestoreSnapshot", id::kMeasCountChanged, snapshot, restore},
        {"RestoreSnapshot", id::kSnapAScan, snapshot, restore},
        {"RestoreSnapshot", id::kNewAScanPos, snapshot, restore},
        {"Flip", id::kMeasCountChanged, measured, flip},
        {"Flip", id::kSnapCountChanged, snapshot, flip},
        {"Flip", id::kFilterChange, snapshot, flip},
        {"Flip", id::kROIChanged, snapshot, flip},
        {"StopROI", id::kROIChanged, shown, [](CFMapPPCtrl& c) { (void)c.StopROI(); }},
        {"the gain asked", id::kGainChangeRequest, [handle](CFMapPPCtrl& c) { c.StartGainChange(handle, 0, 0); },
         [](CFMapPPCtrl& c) { c.OnLButtonUp(100, 100); }},
        {"a region picked", id::kAScanClosed,
         [handle](CFMapPPCtrl& c) {
             c.StartROI(handle, 0, 0);
             c.OnMouseMove(100, 100);
         },
         [](CFMapPPCtrl& c) { c.OnLButtonUp(100, 100); }},
        {"a height stored", id::kMeasFinished,
         [handle](CFMapPPCtrl& c) {
             c.AddMeasure(1, handle, 0, 0);
             c.OnMouseMove(215, 300);
         },
         [](CFMapPPCtrl& c) {
             for (const int y : {321, 121, 121}) c.OnLButtonUp(215, y);
         }},
        {"a label double-clicked over a shown column", id::kAScanClosed, measuredAndShown, doubleClick},
        {"a height's label double-clicked", id::kShowMeasRequest, measured, doubleClick},
        // A load's events all come before its scan is in: a change there that brings no
        // scan leaves the load to bring its file (the rule sweep tries them).
    };
    QWidget form;
    form.resize(900, 700);
    struct Run {
        std::vector<platform::DispId> after;
        std::size_t boxes = 0;
        bool changeStands = false, initialized = false;
    };
    const auto run = [&](const LoadCase& c, bool change) {
        Run r;
        auto control = CFMapPPCtrl::Create();
        platform::com::AmbientSite site{platform::com::UserMode::Run};
        control->SetSite(&site);
        QWidget* window = control->CreateControlWindow(&form);
        if (window == nullptr) {
            ADD_FAILURE() << "no window";
            return r;
        }
        window->show();
        form.show();
        QApplication::processEvents();
        EXPECT_TRUE(control->LoadFromFile(file.string()));
        c.prepare(*control);
        std::vector<platform::DispId> heard;
        bool acted = false;
        std::size_t at = 0;
        std::int32_t colorMode = control->ColorMode();
        control->Events()->Connect([&](platform::DispId raised, platform::Args& a) {
            heard.push_back(raised);
            if (raised == id::kSnapAScan || raised == id::kShowMeasRequest) a[0].Assign(handle);
            if (raised == id::kGainChangeRequest) a[0].Assign(3.0f);
            if (raised != c.event || std::exchange(acted, true)) return;
            if (change) {
                colorMode = control->ColorMode() == 0 ? 1 : 0;
                control->SetColorMode(colorMode);
            }
            at = heard.size();
        });
        platform::ui::ScopedDialogAnswers answers;  // no answers: a box that runs is listed
        c.call(*control);
        EXPECT_TRUE(acted);
        r.after.assign(heard.begin() + static_cast<std::ptrdiff_t>(at), heard.end());
        r.boxes = answers.Shown().size();
        r.changeStands = control->ColorMode() == colorMode;
        r.initialized = control->Initialized();
        control->DestroyControlWindow();
        return r;
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.what << ", the colour mode changed at event " << c.event);
        const Run plain = run(c, false), changed = run(c, true);
        EXPECT_EQ(changed.after, plain.after) << "the member did not run on as it does unchanged";
        EXPECT_EQ(changed.boxes, plain.boxes);
        EXPECT_TRUE(changed.changeStands);
        EXPECT_TRUE(changed.initialized);
    }
}

// A host's handler that throws inside an event raised from a real input or timer event,
// run through the event loop: the failure stops at the control's window, the program goes
// on and the control still works: the same input raises the event again.
struct ThrowCase {
    const char* what;
    platform::DispId event;
    std::function<void(CFMapPPCtrl&, std::int32_t handle)> prepare;
    // Posts the input, or nothing for the control's own timer.
    std::function<void(CFMapPPCtrl&)> post;
};

void PostMouse(QWidget* to, QEvent::Type type, QPoint at) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QApplication::postEvent(to, new QMouseEvent(type, at, to->mapToGlobal(at), button,
                                                type == QEvent::MouseMove ? Qt::NoButton : button, Qt::NoModifier));
}

std::string FaultsOfAThrowingHandler(const ThrowCase& c, const std::filesystem::path& file) {
    QWidget form;
    form.resize(900, 700);
    QWidget popups;
    const std::int32_t handle = platform::ui::WindowHandle(&popups);
    platform::com::AmbientSite site{platform::com::UserMode::Run};
    platform::ui::ScopedDialogAnswers answers;  // a point box ends as its cancel does
    auto control = CFMapPPCtrl::Create();
    control->SetSite(&site);
    QWidget* window = control->CreateControlWindow(&form);
    if (window == nullptr) return "no window\n";
    form.show();
    QApplication::processEvents();
    if (!control->LoadFromFile(file.string())) return "not loaded\n";
    c.prepare(*control, handle);
    int raised = 0;
    control->Events()->Connect([&](platform::DispId event, platform::Args& a) {
        if (event == id::kShowMeasRequest) a[0].Assign(handle);
        if (event != c.event) return;
        if (++raised == 1) throw std::runtime_error("the host's handler failed");
    });
    std::string faults;
    c.post(*control);
    if (!testsupport::RunEventsUntil([&] { return raised >= 1; })) faults += "the event was never raised\n";
    testsupport::RunEventsUntil([] { return false; }, std::chrono::milliseconds(100));
    c.post(*control);
    if (!testsupport::RunEventsUntil([&] { return raised >= 2; })) faults += "the control raised nothing after the failure\n";
    if (control->Window() != window) faults += "the window went with the failure\n";
    control->DestroyControlWindow();
    return faults;
}

TEST(CFMapPPCtrlHostEndsTest, AHandlerThatThrowsInsideARealInputLeavesTheProgramAndTheControlWorking) {
    testsupport::TempFolder temp;
    const auto file = RecordMap(temp.Path());
    const auto measured = [](CFMapPPCtrl& c, std::int32_t handle) {
        c.AddMeasure(1, handle, 0, 0);
        c.OnMouseMove(215, 300);
        for (const int y : {321, 121, 121}) c.OnLButtonUp(215, y);
    };
    const ThrowCase cases[] = {
        {"a recovery's move", id::kNewAScanPos,
         [](CFMapPPCtrl& c, std::int32_t handle) { c.RecoverAScan(handle, 0, 0); },
         [](CFMapPPCtrl& c) { PostMouse(c.Window(), QEvent::MouseMove, {100, 100}); }},
        {"a label's double click", id::kShowMeasRequest, measured,
         [](CFMapPPCtrl& c) {
             const platform::gfx::Rect label = c.Measure(0).label;
             PostMouse(c.Window(), QEvent::MouseButtonDblClick, {label.left + 1, label.top + 1});
         }},
        {"the filter strip's move", id::kFilterChange, [](CFMapPPCtrl& c, std::int32_t) { c.StartFiltering(); },
         [](CFMapPPCtrl& c) {
             static int x = 40;
             PostMouse(c.FilterStrip().Window(), QEvent::MouseMove, {x++, 10});
         }},
        {"the length's auto-scroll", id::kNewLengthMeas,
         [](CFMapPPCtrl& c, std::int32_t) {
             c.AddMeasure(0, 0, 0, 0);
             c.OnLButtonUp(100, 200);
             c.OnLButtonUp(150, 200);
             c.OnMouseMove(420, 200);
         },
         [](CFMapPPCtrl&) {}},
    };
    for (const ThrowCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_IN_CHILD(FaultsOfAThrowingHandler(c, file));
    }
}

}  // namespace
}  // namespace controls::scanimage
