// A host's handler that ends the control's window inside an event its window, the filter
// strip or a host's call raised: the control leaves the gone window alone and the
// program goes on.
#include "controls/weld/CQuarnCtrl.h"

#include <functional>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/weld/QuarnIds.h"
#include "controls/weld/QuarnTestSite.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/MouseConfinement.h"
#include "platform/ui/WindowHandles.h"
#include "testsupport/EndsUnderDialog.h"
#include "testsupport/HostEndsWindow.h"
#include "testsupport/ReleasingHost.h"
#include "testsupport/TempFolder.h"

namespace controls::weld {
namespace {

using platform::Args;
using platform::DispId;
using testsupport::EndingHost;
using Host = EndingHost<CQuarnCtrl>;

// Where the mode under way holds the cursor: the middle of its row or area.
QPoint InMode(const CQuarnCtrl& weld) {
    const platform::gfx::Rect& r = weld.Engine().Confinement();
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST(CQuarnCtrlHostEndsTest, EveryEventOfTheWindowMayEndIt) {
    testsupport::TempFolder temp;
    ASSERT_TRUE(RecordOneColumn(temp.Path() / "weld.qrn"));
    QWidget popups;  // where the host shows the A-scan window and the label
    auto call = [](DispId member, auto... args) { return [=](CQuarnCtrl& c) { c.Call(member, args...); }; };
    auto move = [](Host& h) { h.Mouse(QEvent::MouseMove, InMode(*h.Control())); };
    auto click = [](Host& h) { h.Mouse(QEvent::MouseButtonRelease, InMode(*h.Control())); };
    auto restore = [](Host& h) { h.Call([](CQuarnCtrl& c) { c.Call(quarn::kRestoreAScan); }); };
    const testsupport::EndingCase<CQuarnCtrl> cases[] = {
        {"the A-scan window asked", quarn::kIHaveAScan, [](CQuarnCtrl&) {}, restore},
        {"the label asked", quarn::kIHaveLabel, [](CQuarnCtrl&) {}, restore},
        {"a marker moved", quarn::kNewMeasurement, call(quarn::kStartMeasurement, quarn::qrnMeasL), move},
        {"a marker placed", quarn::kNewMeasurement, call(quarn::kStartMeasurement, quarn::qrnMeasL), click},
        {"a marker stepped by a key", quarn::kNewMeasurement, call(quarn::kStartMeasurement, quarn::qrnMeasL),
         [](Host& h) { h.Key(Qt::Key_Left); }},
        {"the markers cleared by a right click", quarn::kNewMeasurement, call(quarn::kStartMeasurement, quarn::qrnMeasW),
         [](Host& h) { h.Mouse(QEvent::MouseButtonRelease, InMode(*h.Control()), Qt::RightButton); }},
        {"a column picked", quarn::kNewAScan, call(quarn::kRestoreAScan), move},
        {"the gain asked", quarn::kGainChangeRequest, call(quarn::kStartGainChange), click},
        {"the region's pop-up closed before its dialog", quarn::kAScanClosed, call(quarn::kStartROI),
         [](Host& h) {
             // A click on each column until one holds the recorded A-scan and ends the pick.
             const platform::gfx::Rect f = h.Control()->Engine().Frame();
             for (int x = f.left; x < f.right && !h.Ended(); ++x) {
                 h.Mouse(QEvent::MouseMove, {x, f.top - 3});
                 h.Mouse(QEvent::MouseButtonRelease, {x, f.top - 3});
             }
         }},
        {"the filter strip moved", quarn::kFilterChanged, call(quarn::kStartFiltering),
         [](Host& h) {
             QWidget* strip = h.Control()->FilterStrip().Window();
             ASSERT_NE(strip, nullptr);
             h.MouseOn(strip, QEvent::MouseMove, {40, 10});
         }},
        {"the filter strip's right click", quarn::kFilterChanged, call(quarn::kStartFiltering),
         [](Host& h) {
             QWidget* strip = h.Control()->FilterStrip().Window();
             ASSERT_NE(strip, nullptr);
             h.MouseOn(strip, QEvent::MouseButtonRelease, {40, 10}, Qt::RightButton);
         }},
        {"the gain changed", quarn::kGainChangeEvent, call(quarn::kStartGainChange),
         [&](Host& h) {
             move(h);
             click(h);
         }},
        {"a column pick's window closed", quarn::kAScanClosed, call(quarn::kRestoreAScan),
         [](Host& h) { h.Call([](CQuarnCtrl& c) { c.Call(quarn::kStopAScanRestore); }); }},
        {"the markers cleared", quarn::kNewMeasurement, [](CQuarnCtrl&) {},
         [](Host& h) { h.Call([](CQuarnCtrl& c) { c.Call(quarn::kClearMeasurement, quarn::qrnClearAll); }); }},
        {"a snapshot added", quarn::kSnapCountChanged, [](CQuarnCtrl&) {},
         [](Host& h) { h.Call([](CQuarnCtrl& c) { c.Call(quarn::kAddSnapshot); }); }},
        {"a snapshot's values", quarn::kSnapshotInfo, call(quarn::kAddSnapshot),
         [](Host& h) { h.Call([](CQuarnCtrl& c) { c.Call(quarn::kGetSnapshot, std::int16_t{1}); }); }},
        {"the region stopped", quarn::kROIChanged, [](CQuarnCtrl&) {},
         [](Host& h) { h.Call([](CQuarnCtrl& c) { c.Call(quarn::kStopROI); }); }},
        {"the filter stopped", quarn::kFilterChanged, [](CQuarnCtrl&) {},
         [](Host& h) { h.Call([](CQuarnCtrl& c) { c.Call(quarn::kStopFiltering); }); }},
    };
    testsupport::EndingRun<CQuarnCtrl> run;
    run.make = [] {
        static platform::com::AmbientSite design(platform::com::UserMode::Design);
        auto weld = CQuarnCtrl::Create();
        weld->SetSite(&design);
        weld->Put(quarn::kWorkingMode, 1);  // analysing
        return weld;
    };
    // The recording loaded, the host answering where its windows go and how large the
    // label is.
    run.prepare = [&](CQuarnCtrl& ctl) {
        ctl.Events()->Connect([&](DispId event, Args& a) {
            if (event == quarn::kIHaveAScan || event == quarn::kIHaveLabel) a[0].Assign(platform::ui::WindowHandle(&popups));
            if (event == quarn::kIHaveLabel) {
                a[3].Assign(std::int16_t{200});
                a[4].Assign(std::int16_t{60});
            }
        });
        ASSERT_TRUE(ctl.Call(quarn::kLoadFromFile, (temp.Path() / "weld.qrn").string()).ToBool());
    };
    run.after = [](Host& h) {
        for (const DispId heard : h.HeardAfterTheEnd()) {
            // Nothing at all once the control was let go.
            if (!h.Control()) ADD_FAILURE() << "event " << heard << " heard after the release";
            EXPECT_NE(heard, quarn::kGainChangeEvent) << "a gain change reported for the window gone";
        }
        if (!h.Control()) return;
        EXPECT_FALSE(h.Control()->Engine().AScanOpen()) << "no A-scan window for a window gone";
        EXPECT_FALSE(h.Control()->Engine().LabelOpen());
    };
    testsupport::EndEveryCase(cases, run);
}

// A pick whose events on the way end the window, release the control or hide the form
// starts nothing: no A-scan window or label in the host's window, no mode, the pointer
// never held; and once the window ended or the control was let go, nothing more is
// raised, no A-scan window closing either (only a hidden form's pick, which found no
// window to open it in, ends so). The host names no window in the event it ends the
// window in, and holds its reference while it calls, so that a release leaves the
// control alive until the call returns. A snapshot's restore opens its A-scan window in
// a hidden form too, as it starts no mode.
TEST(CQuarnCtrlHostEndsTest, APickWhoseEventsEndOrHideTheWindowStartsNothing) {
    testsupport::TempFolder temp;
    ASSERT_TRUE(RecordOneColumn(temp.Path() / "weld.qrn"));
    QWidget popups;  // where the host shows the A-scan window and the label
    const auto call = [](DispId member) { return [member](Host& h) { h.Call([&](CQuarnCtrl& c) { c.Call(member); }); }; };
    const auto filtered = [](CQuarnCtrl& c) { EXPECT_TRUE(c.Engine().FilterLevelChanged(100)); };
    static constexpr const char* restoredSnapshot = "a restored snapshot's A-scan window";
    const testsupport::EndingCase<CQuarnCtrl> cases[] = {
        {"a column pick's A-scan window", quarn::kIHaveAScan, [](CQuarnCtrl&) {}, call(quarn::kRestoreAScan)},
        {"a column pick's label", quarn::kIHaveLabel, [](CQuarnCtrl&) {}, call(quarn::kRestoreAScan)},
        {"a gain drag's filter off", quarn::kFilterChanged, filtered, call(quarn::kStartGainChange)},
        {"a gain drag's A-scan window", quarn::kIHaveAScan, [](CQuarnCtrl&) {}, call(quarn::kStartGainChange)},
        {"a region pick's A-scan window", quarn::kIHaveAScan, [](CQuarnCtrl&) {}, call(quarn::kStartROI)},
        {restoredSnapshot, quarn::kIHaveAScan,
         [](CQuarnCtrl& c) {
             // A snapshot of a picked column, its A-scan window closed again.
             c.Call(quarn::kRestoreAScan);
             const QPoint at = InMode(c);
             (void)c.OnMouseMove(at.x(), at.y());
             (void)c.OnLButtonUp(at.x(), at.y());
             c.Call(quarn::kAddSnapshot);
             c.Call(quarn::kStopAScanRestore);
         },
         [](Host& h) { h.Call([](CQuarnCtrl& c) { c.Call(quarn::kRestoreSnapshot, std::int16_t{1}); }); }},
    };
    const std::function<std::shared_ptr<CQuarnCtrl>()> analyser = [] {
        static platform::com::AmbientSite design(platform::com::UserMode::Design);
        auto weld = CQuarnCtrl::Create();
        weld->SetSite(&design);
        weld->Put(quarn::kWorkingMode, 1);  // analysing
        return weld;
    };
    for (const auto& c : cases) {
        for (const testsupport::HostEnd end : testsupport::kHostEnds)
        for (const testsupport::Making making : testsupport::kMakings) {
            if (c.name == restoredSnapshot && end == testsupport::HostEnd::HideForm) continue;
            // Only a release goes through the handle the host holds.
            if (making != testsupport::Making::Directly && end != testsupport::HostEnd::ReleaseControl) continue;
            SCOPED_TRACE(::testing::Message() << c.name << ", " << testsupport::NameOf(end) << ", "
                                              << testsupport::NameOf(making));
            bool ending = false;  // the host's input under way
            Host host(testsupport::MadeAs(making, analyser), end, c.event, [&](CQuarnCtrl& ctl) {
                ctl.Events()->Connect([&](DispId event, Args& a) {
                    if ((event == quarn::kIHaveAScan || event == quarn::kIHaveLabel) && !(ending && event == c.event))
                        a[0].Assign(platform::ui::WindowHandle(&popups));
                });
                ASSERT_TRUE(ctl.Call(quarn::kLoadFromFile, (temp.Path() / "weld.qrn").string()).ToBool());
                c.start(ctl);
            });
            ending = true;
            c.input(host);
            const bool held = platform::ui::MouseRestriction().has_value();
            host.ExpectEnded();
            if (end != testsupport::HostEnd::HideForm) {
                for (const DispId heard : host.HeardAfterTheEnd())
                    ADD_FAILURE() << "event " << heard << " heard after the end";
            }
            EXPECT_FALSE(held) << "the pointer held for a window gone or hidden";
            EXPECT_TRUE(popups.findChildren<QWidget*>().isEmpty()) << "a window in the host's window";
            if (!host.Control()) continue;
            EXPECT_EQ(host.Control()->Engine().InteractionMode(), Mode::Idle);
            EXPECT_FALSE(host.Control()->Engine().AScanOpen());
            EXPECT_FALSE(host.Control()->Engine().LabelOpen());
        }
    }
}

// Every member a host calls that raises events, with the host letting the control go
// inside each of its events in turn, holding a copy of its handle while it calls: the
// control goes and nothing more is heard from it, whether the host made it directly or
// got it as CreateObject gives it.
TEST(CQuarnCtrlHostEndsTest, NoMemberRaisesAnythingAfterTheHostLetsTheControlGo) {
    testsupport::TempFolder temp;
    const std::string file = (temp.Path() / "weld.qrn").string();
    ASSERT_TRUE(RecordOneColumn(file));
    QWidget popups;  // where the host shows the A-scan window and the label
    using Ctl = CQuarnCtrl;
    using Releasing = controls::ascan::testing_support::ReleasingHost<Ctl>;
    const auto call = [](DispId member, auto... args) {
        return [=](Releasing& h) { h.Call([&](Ctl& c) { c.Call(member, args...); }); };
    };
    // The host answers where its windows go and how large the label is, and what the
    // recorder asks; then the recording is loaded into an analysing control.
    const auto answering = [&popups](Ctl& c) {
        c.Events()->Connect([&popups](DispId event, Args& a) {
            if (event == quarn::kIHaveAScan || event == quarn::kIHaveLabel) a[0].Assign(platform::ui::WindowHandle(&popups));
            if (event == quarn::kIHaveLabel) {
                a[3].Assign(std::int16_t{200});
                a[4].Assign(std::int16_t{60});
            }
            if (event == quarn::kGeometryRequest) {
                a[0].Assign(std::int32_t{0});
                a[1].Assign(200.0f);
                a[2].Assign(20.0f);
                a[3].Assign(std::int16_t{45});
                a[4].Assign(std::int16_t{1});
            }
            if (event == quarn::kAScanInfoRequest) a[2].Assign(std::int32_t{401});
        });
    };
    const auto loaded = [&](Ctl& c) {
        answering(c);
        ASSERT_TRUE(c.Call(quarn::kLoadFromFile, file).ToBool());
    };
    // A snapshot of a picked column, its A-scan window closed again.
    const auto snapshot = [&](Ctl& c) {
        loaded(c);
        c.Call(quarn::kRestoreAScan);
        const QPoint at = InMode(c);
        (void)c.OnMouseMove(at.x(), at.y());
        (void)c.OnLButtonUp(at.x(), at.y());
        c.Call(quarn::kAddSnapshot);
        c.Call(quarn::kStopAScanRestore);
        ASSERT_EQ(c.Get(quarn::kSnapshotsCount).ToInt32(), 1);
    };
    const auto gainChanging = [&](Ctl& c) {
        loaded(c);
        c.Call(quarn::kStartGainChange);
    };
    // A column picked and its A-scan window left open, which a region's start closes.
    const auto picked = [&](Ctl& c) {
        loaded(c);
        c.Call(quarn::kRestoreAScan);
        const QPoint at = InMode(c);
        (void)c.OnMouseMove(at.x(), at.y());
        (void)c.OnLButtonUp(at.x(), at.y());
        ASSERT_TRUE(c.Engine().AScanOpen());
    };
    const controls::ascan::testing_support::Raiser<Ctl> analysing[] = {
        {"LoadFromFile", loaded, call(quarn::kLoadFromFile, file), {}},
        {"RestoreSnapshot", snapshot, call(quarn::kRestoreSnapshot, std::int16_t{1}), {}},
        {"GetSnapshot", snapshot, call(quarn::kGetSnapshot, std::int16_t{1}), {}},
        {"RestoreAScan", loaded, call(quarn::kRestoreAScan), {}},
        {"StartROI", loaded, call(quarn::kStartROI), {}},
        {"StartROI over a picked column", picked, call(quarn::kStartROI), {}},
        {"StartGainChange", loaded, call(quarn::kStartGainChange), {}},
        {"StopGainChange", gainChanging, call(quarn::kStopGainChange), {}},
    };
    const std::function<std::shared_ptr<Ctl>()> analyser = [] {
        static platform::com::AmbientSite design(platform::com::UserMode::Design);
        auto weld = CQuarnCtrl::Create();
        weld->SetSite(&design);
        weld->Put(quarn::kWorkingMode, 1);
        return weld;
    };
    for (const auto& r : analysing) controls::ascan::testing_support::ExpectNothingAfterAReleaseAtEachEventItRaises<Ctl>(r, analyser);
    controls::ascan::testing_support::ExpectNothingAfterAReleaseAtEachEventItRaises<Ctl>(
        {"the recorder's Initialize", answering, call(quarn::kInitialize), {}}, [] { return CQuarnCtrl::Create(); });
}

// A host's timer that ends the window while the region dialog of a region pick runs: the
// dialog ends as its cancel does.
TEST(CQuarnCtrlHostEndsTest, ARegionDialogWhoseWindowEndsWhileItRunsEndsAsItsCancelDoes) {
    testsupport::TempFolder temp;
    ASSERT_TRUE(RecordOneColumn(temp.Path() / "weld.qrn"));
    QWidget popups;  // where the host shows the A-scan window and the label
    const std::function<std::shared_ptr<CQuarnCtrl>()> make = [] {
        static platform::com::AmbientSite design(platform::com::UserMode::Design);
        auto weld = CQuarnCtrl::Create();
        weld->SetSite(&design);
        weld->Put(quarn::kWorkingMode, 1);  // analysing
        return weld;
    };
    const testsupport::DialogCase<CQuarnCtrl> c{
        "the region dialog of a region pick",
        [&](CQuarnCtrl& ctl) {
            ctl.Events()->Connect([&](DispId event, Args& a) {
                if (event == quarn::kIHaveAScan || event == quarn::kIHaveLabel)
                    a[0].Assign(platform::ui::WindowHandle(&popups));
                if (event == quarn::kIHaveLabel) {
                    a[3].Assign(std::int16_t{200});
                    a[4].Assign(std::int16_t{60});
                }
            });
            ASSERT_TRUE(ctl.Call(quarn::kLoadFromFile, (temp.Path() / "weld.qrn").string()).ToBool());
            ctl.Call(quarn::kStartROI);
        },
        [](Host& h) {
            // A click on each column until one holds the recorded A-scan and opens the dialog.
            const platform::gfx::Rect f = h.Control()->Engine().Frame();
            for (int x = f.left; x < f.right && !h.Ended(); ++x) {
                h.Mouse(QEvent::MouseMove, {x, f.top - 3});
                h.Mouse(QEvent::MouseButtonRelease, {x, f.top - 3});
            }
        }};
    testsupport::EndEachWayUnderTheDialog(make, c);
}

// What a host that ends with the control alive leaves behind: the filter strip choosing
// and the control's last reference in the release queued by a move on the strip. Run in
// a process of its own by the case below, which ends with the application.
TEST(CQuarnCtrlAppEndTest, DISABLED_TheStripsLastMoveHoldsTheControl) {
    static testsupport::TempFolder temp;
    ASSERT_TRUE(RecordOneColumn(temp.Path() / "weld.qrn"));
    static platform::com::AmbientSite site(platform::com::UserMode::Design);
    auto weld = CQuarnCtrl::Create();
    weld->SetSite(&site);
    weld->Put(quarn::kWorkingMode, 1);  // analysing
    site.SetUserMode(platform::com::UserMode::Run);
    ASSERT_NE(weld->CreateControlWindow(nullptr), nullptr);
    weld->Window()->show();
    ASSERT_TRUE(weld->Call(quarn::kLoadFromFile, (temp.Path() / "weld.qrn").string()).ToBool());
    weld->Call(quarn::kStartFiltering);
    QWidget* strip = weld->FilterStrip().Window();
    ASSERT_NE(strip, nullptr);
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 10), strip->mapToGlobal(QPointF(40, 10)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(strip, &move);
}

// A program whose control outlives its host's last reference, held by an event still
// queued as the application ends, ends: each case alone in a process, as ctest runs one.
TEST(CQuarnCtrlAppEndTest, AProgramEndsWithTheControlAliveAlsoWithTheRealPointer) {
    const char* const cases[] = {"CQuarnCtrlAppEndTest.DISABLED_TheStripsLastMoveHoldsTheControl",
                                 "QuarnShell.ABoxOpenedFromTheStripsOwnMoveGetsTheRealPointer"};
    for (const char* name : cases) {
        SCOPED_TRACE(name);
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + QString::fromUtf8(name)});
        ASSERT_TRUE(child.waitForStarted());
        const bool ended = child.waitForFinished(60000);
        if (!ended) {
            child.kill();
            child.waitForFinished();
        }
        const QByteArray output = child.readAll();
        EXPECT_TRUE(ended) << "the process never ends:\n" << output.toStdString();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QByteArray("[ RUN      ] ") + name)) << output.toStdString();
    }
}

}  // namespace
}  // namespace controls::weld
