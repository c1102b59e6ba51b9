#include "controls/multiascan/CPolyvaCtrl.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSize>
#include <QWidget>
#include <QDialog>
#include <QWindow>
#include <gtest/gtest.h>

#include "controls/ascan/engine/AcquisitionTestSupport.h"
#include "controls/ascan/engine/DacCurves.h"
#include "controls/ascan/screen/FFTDrawing.h"
#include "controls/ascan/screen/FFTMarkTestSupport.h"
#include "controls/ascan/views/CFreqLabel.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "platform/base/RegionalNumbers.h"
#include "platform/clock/FakeClock.h"
#include "platform/clock/ScopedClock.h"
#include "platform/com/AutomationError.h"
#include "platform/com/LentMemory.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/com/control/PropertyBag.h"
#include "platform/gfx/IndexedImageQt.h"
#include "platform/portio/RecordingBus.h"
#include "platform/portio/ScopedPortBus.h"
#include "platform/ui/MouseConfinement.h"
#include "platform/ui/WindowHandles.h"
#include "testsupport/DragAcrossAMove.h"
#include "testsupport/HostArguments.h"
#include "testsupport/RealKeyboard.h"
#include "testsupport/RealPointer.h"
#include "testsupport/RunEvents.h"
#include "testsupport/UsersMinimise.h"
#include "testsupport/WindowSystem.h"

namespace controls::multiascan {
namespace {

namespace id = polyva::id;
using platform::Args;
using platform::Array;
using platform::VarType;
using platform::DispId;
using platform::Variant;
using platform::com::AmbientSite;
using platform::com::UserMode;

// Ends the test program when the scope is not left in time: a hang fails the run with
// its name instead of holding it until the runner gives up.
class Watchdog {
public:
    explicit Watchdog(std::string what, std::chrono::seconds limit = std::chrono::seconds(10))
        : thread_([this, what = std::move(what), limit] {
              std::unique_lock lock(mutex_);
              if (left_.wait_for(lock, limit, [this] { return done_; })) return;
              std::fprintf(stderr, "hung: %s\n", what.c_str());
              std::fflush(stderr);
              std::_Exit(1);
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        left_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable left_;
    bool done_ = false;  // guarded by mutex_
    std::thread thread_;
};

std::uint32_t HResultOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const platform::AutomationError& e) {
        return e.HResult();
    }
    return 0;
}

// A control with four channels in a form beside two other windows; only the first
// board answers.
class CPolyvaCtrlTest : public testing::Test {
protected:
    CPolyvaCtrlTest() {
        bus_->SetDefaultRead(0x243, 0xBA);
        bus_->SetDefaultRead(0x244, 511);
        ctl_->SetSite(&site_);
        events_ = ctl_->Events()->Connect([this](DispId id, Args& args) {
            raised_.push_back(id);
            if (answer_) answer_(id, args);
            std::vector<Variant> values;
            for (const Variant& a : args) values.push_back(a.Value());
            args_.push_back(values);
        });
        ctl_->CreateControlWindow(&form_);
        ctl_->Put(id::ChannelsCount, std::int16_t{4});
    }
    ~CPolyvaCtrlTest() override { ctl_->DestroyControlWindow(); }

    // Channel 1's gate A path text in the zoom read-out, an echo at column 200 measured.
    std::string ZoomedPathText() {
        platform::Array points(platform::VarType::Int16, 400);
        points.Set(200, std::int16_t{300});
        ctl_->Call(id::SetAScanPoints, std::int16_t{0}, Variant::Ref(points), std::int16_t{400});
        float result = 0.0f;
        std::int32_t flag = 0;
        ctl_->Call(id::GetMeasurement, std::int16_t{0}, std::int16_t{0}, Variant::Ref(result), Variant::Ref(flag));
        return ctl_->ZoomReadout(0).Results()[1];
    }

    std::shared_ptr<platform::portio::RecordingBus> bus_ = std::make_shared<platform::portio::RecordingBus>();
    platform::portio::ScopedPortBus busScope_{bus_};
    std::shared_ptr<platform::clock::FakeClock> clock_ = std::make_shared<platform::clock::FakeClock>();
    platform::clock::ScopedClock clockScope_{clock_};
    controls::ascan::testing_support::ScopedTempRegistry registry_;
    AmbientSite site_{UserMode::Run};
    QWidget form_;
    std::shared_ptr<CPolyvaCtrl> ctl_ = CPolyvaCtrl::Create();
    std::vector<DispId> raised_;
    std::vector<std::vector<Variant>> args_;
    std::function<void(DispId, Args&)> answer_;
    platform::ConnectionPoint::Cookie events_ = 0;
};

TEST_F(CPolyvaCtrlTest, TimeWindowMembersRejectAMissingChannel) {
    for (const DispId member : {id::Range, id::ProbeDelay, id::USVelocity, id::DisplayDelay, id::DisplayMode}) {
        SCOPED_TRACE(member);
        EXPECT_EQ(HResultOf([&] { ctl_->Get(member, std::int16_t{5}); }), 0x800A017Du);
        EXPECT_EQ(HResultOf([&] { ctl_->Put(member, std::int16_t{4}, std::int16_t{1}); }), 0x800A017Du);
        EXPECT_EQ(HResultOf([&] { ctl_->Get(member, std::int16_t{3}); }), 0u);
    }
}

TEST_F(CPolyvaCtrlTest, OtherMembersIgnoreAMissingChannel) {
    EXPECT_EQ(ctl_->Get(id::GateAStart, std::int16_t{5}).ToSingle(), 0.0f);
    EXPECT_EQ(ctl_->Get(id::Averaging, std::int16_t{5}).ToInt16(), 1);
    EXPECT_EQ(ctl_->Get(id::ChannelOffset, std::int16_t{8}).ToInt16(), 0);
    ctl_->Put(id::ChannelOffset, std::int16_t{7}, std::int16_t{0x300});
    EXPECT_EQ(ctl_->Get(id::ChannelOffset, std::int16_t{7}).ToInt16(), 0x300);

    float result = 12.5f;
    std::int32_t flag = 0;
    ctl_->Call(id::GetMeasurement, std::int16_t{5}, std::int16_t{1}, Variant::Ref(result), Variant::Ref(flag));
    EXPECT_EQ(flag, 5);
    EXPECT_EQ(result, 12.5f);
    float freq = 3.0f;
    std::int16_t x = 0, y = 0;
    ctl_->Call(id::GetFFTMark, std::int16_t{5}, std::int16_t{0}, Variant::Ref(freq), Variant::Ref(x), Variant::Ref(y));
    EXPECT_EQ(freq, -1.0f);
}

TEST_F(CPolyvaCtrlTest, IdleChannelHasNothingToMeasure) {
    float result = 0.0f;
    std::int32_t flag = 0;
    ctl_->Call(id::GetMeasurement, std::int16_t{1}, std::int16_t{1}, Variant::Ref(result), Variant::Ref(flag));
    EXPECT_EQ(flag, 5);
}

TEST_F(CPolyvaCtrlTest, AveragingReadsBackWhatWasStored) {
    for (const std::int16_t put : {4, 3, 100, 0, -5, 1}) {
        SCOPED_TRACE(put);
        ctl_->Put(id::Averaging, std::int16_t{2}, put);
        EXPECT_EQ(ctl_->Get(id::Averaging, std::int16_t{2}).ToInt16(), put);
    }
}

// LowFFT and ColorScheme do nothing to a channel, yet a put marks the control modified.
TEST_F(CPolyvaCtrlTest, PutsThatMarkTheControlModified) {
    struct Case {
        DispId id;
        std::int16_t channel;
        Variant value;
        bool modifies;
    };
    const Case cases[] = {
        {id::LowFFT, 1, 2.5f, true},
        {id::ColorScheme, 1, std::int16_t{2}, true},
        {id::LowFFT, 7, 0.0f, true},  // also for a channel that is not there
        {id::Reject, 1, std::int16_t{10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "member " << c.id);
        platform::com::PropertyBag bag;
        ctl_->Save(bag);
        ASSERT_FALSE(ctl_->IsModified());
        ctl_->Put(c.id, c.channel, c.value);
        EXPECT_EQ(ctl_->IsModified(), c.modifies);
    }
    EXPECT_EQ(ctl_->Get(id::LowFFT, std::int16_t{1}).ToSingle(), 0.0f);
    EXPECT_EQ(ctl_->Get(id::ColorScheme, std::int16_t{1}).ToInt16(), 0);
}

TEST_F(CPolyvaCtrlTest, SingleChannelOutsideTheChannelsIsIgnored) {
    for (const std::int16_t n : {4, -1, 8}) {
        SCOPED_TRACE(n);
        ctl_->Put(id::SingleChannel, n);
        EXPECT_EQ(ctl_->Get(id::SingleChannel).ToInt16(), 0);
    }
    ctl_->Put(id::SingleChannel, std::int16_t{3});
    EXPECT_EQ(ctl_->Get(id::SingleChannel).ToInt16(), 3);
}

// A damaged store is input: a stored layout outside its ranges comes back inside them,
// so the window lays out and shows real channels and a double click zooms one.
TEST_F(CPolyvaCtrlTest, AStoredLayoutOutsideItsRangesIsBroughtIntoThem) {
    struct Case {
        const char* key;
        std::int16_t stored;
        bool multi;
        std::int16_t single;  // the channel shown after the load
    };
    const Case cases[] = {
        {"SingleChannel", 9, false, 3},
        {"SingleChannel", -1, false, 0},
        {"MultiRows", 0, true, 0},
        {"MultiColumns", 0, true, 0},
        {"MultiViewRows", -2, true, 0},
        {"MultiViewColumns", -2, true, 0},
    };
    form_.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.stored);
        platform::com::PropertyBag bag;
        ctl_->Save(bag);
        bag.Set(c.key, c.stored);
        bag.Set("MultiMode", c.multi);
        ctl_->DestroyControlWindow();
        ctl_->Load(bag);
        ASSERT_NE(ctl_->CreateControlWindow(&form_), nullptr);
        EXPECT_EQ(ctl_->Get(id::SingleChannel).ToInt16(), c.single);
        for (const DispId member : {id::MultiRows, id::MultiColumns, id::MultiViewRows, id::MultiViewColumns})
            EXPECT_GE(ctl_->Get(member).ToInt16(), 1) << member;
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(100, 100), QPointF(100, 100), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(ctl_->Window(), &e);
        EXPECT_EQ(ctl_->IsZoomed(), !c.multi);
        ctl_->Unzoom();
    }
}

TEST_F(CPolyvaCtrlTest, ChannelsCountOutsideOneToEightIsIgnored) {
    for (const std::int16_t n : {9, 0}) {
        ctl_->Put(id::ChannelsCount, n);
        EXPECT_EQ(ctl_->Get(id::ChannelsCount).ToInt16(), 4);
    }
}

TEST_F(CPolyvaCtrlTest, GridMembersAreReadOnly) {
    for (const DispId member : {id::MultiRows, id::MultiColumns, id::MultiViewRows, id::MultiViewColumns}) {
        SCOPED_TRACE(member);
        EXPECT_EQ(HResultOf([&] { ctl_->Put(member, std::int16_t{1}); }), 0x800A0000u + 383);
    }
}

TEST_F(CPolyvaCtrlTest, MeasUnitIsSharedByEveryInstance) {
    // A new instance loads its stored unit into the shared one, so it is made first.
    auto other = CPolyvaCtrl::Create();
    ctl_->Put(id::MeasUnit, std::string("  IN "));
    EXPECT_EQ(other->Get(id::MeasUnit).ToText(), "in");
    EXPECT_EQ(CPolyvaCtrl::ReadoutFormat(), "%05.3f in");
    other->Put(id::MeasUnit, std::string("mm"));
    EXPECT_EQ(ctl_->Get(id::MeasUnit).ToText(), "mm");
    EXPECT_EQ(CPolyvaCtrl::ReadoutFormat(), "%03.1f mm");
}

// A zoomed channel's path text follows the process's unit and format, whichever instance
// set them: by MeasUnit with the unit appended, by a property load as the bare number.
TEST_F(CPolyvaCtrlTest, EveryInstancesChannelsShowTheSharedUnit) {
    ctl_->Put(id::GateAVisible, std::int16_t{0}, true);
    form_.show();
    ctl_->Zoom();
    ASSERT_TRUE(ctl_->IsZoomed());
    auto other = CPolyvaCtrl::Create();
    other->Put(id::MeasUnit, std::string("in"));
    EXPECT_EQ(ZoomedPathText(), "50.125 in");  // column 200 of 100 mm
    other->Put(id::MeasUnit, std::string("mm"));
    EXPECT_EQ(ZoomedPathText(), "50.1 mm");
    platform::com::PropertyBag bag;
    other->Save(bag);
    bag.Set("MeasUnit", std::string("in"));
    other->Load(bag);
    EXPECT_EQ(ZoomedPathText(), "50.125");
    ctl_->Unzoom();
}

// Run by the comma-locale test; elsewhere it skips. The zoomed channel's gain and path.
TEST_F(CPolyvaCtrlTest, UnderACommaLocaleTheZoomReadoutWritesTheUsersSeparatorNotTheCLibrarys) {
    if (platform::UserDecimalSeparator() != ",") GTEST_SKIP() << "the environment's locale writes no comma";
    ctl_->Put(id::GainValue, 42.5f);
    ctl_->Put(id::MeasUnit, std::string("mm"));
    ctl_->Put(id::GateAVisible, std::int16_t{0}, true);
    form_.show();
    ctl_->Zoom();
    ASSERT_TRUE(ctl_->IsZoomed());
    EXPECT_EQ(ZoomedPathText(), "50,1 mm");
    EXPECT_EQ(ctl_->ZoomReadout(0).GainText(), "42,5 dB");
    {
        const platform::ScopedUserDecimalSeparator point(".");
        EXPECT_EQ(ZoomedPathText(), "50.1 mm") << "the C library's comma does not decide";
        EXPECT_EQ(ctl_->ZoomReadout(0).GainText(), "42.5 dB");
    }
    ctl_->Unzoom();
}

// A view or zoom a host's handler puts inside the event a switch raises stands: the
// switch goes on with the view the handler left, its channels running as that view runs them.
TEST_F(CPolyvaCtrlTest, AViewOrZoomTheHandlerPutsInsideTheSwitchsEventStands) {
    form_.show();
    struct Case {
        const char* what;
        bool multi, zoomed;  // before the call
        DispId event;
        std::function<void()> inside, call;
        bool multiAfter, zoomedAfter;
        int shownAfter = 0;
    };
    const Case cases[] = {
        {"multi view on, the single view put back in BeforeMulti", false, false, polyva::event::BeforeMulti,
         [this] { ctl_->Put(id::MultiMode, false); }, [this] { ctl_->Put(id::MultiMode, true); }, false, false},
        {"multi view off, the multi view put back in AfterMulti", true, false, polyva::event::AfterMulti,
         [this] { ctl_->Put(id::MultiMode, true); }, [this] { ctl_->Put(id::MultiMode, false); }, true, false},
        {"a zoom, the multi view put in BeforeZoom", false, false, polyva::event::BeforeZoom,
         [this] { ctl_->Put(id::MultiMode, true); }, [this] { ctl_->Zoom(); }, true, false},
        {"a zoom out, zoomed again in AfterZoom", false, true, polyva::event::AfterZoom, [this] { ctl_->Zoom(); },
         [this] { ctl_->Unzoom(); }, false, true},
        {"multi view on, channel 2 shown in BeforeMulti", false, false, polyva::event::BeforeMulti,
         [this] { ctl_->Put(id::SingleChannel, std::int16_t{2}); }, [this] { ctl_->Put(id::MultiMode, true); }, true,
         false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctl_->Put(id::MultiMode, c.multi);
        if (c.zoomed) ctl_->Zoom();
        ASSERT_EQ(ctl_->IsZoomed(), c.zoomed);
        ctl_->Call(id::StartOperation);
        bool done = false;
        answer_ = [&](DispId raised, Args&) {
            if (raised != c.event || std::exchange(done, true)) return;
            c.inside();
        };
        c.call();
        answer_ = nullptr;
        ASSERT_TRUE(done);
        EXPECT_EQ(ctl_->Get(id::MultiMode).ToBool(), c.multiAfter);
        EXPECT_EQ(ctl_->IsZoomed(), c.zoomedAfter);
        if (c.zoomedAfter) { EXPECT_NE(ctl_->ZoomReadout(0).Window(), nullptr) << "the new zoom keeps its read-out"; }
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(ctl_->Channel(i).IsAcquiring(), c.multiAfter || i == c.shownAfter) << "channel " << i;
        if (c.multiAfter) {
            ctl_->Put(id::MultiMode, false);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(ctl_->Channel(i).IsAcquiring(), i == c.shownAfter) << "single view, channel " << i;
        }
        ctl_->Call(id::StopOperation);
        ctl_->Unzoom();
        ctl_->Put(id::MultiMode, false);
        ctl_->Put(id::SingleChannel, std::int16_t{0});
    }
}

TEST_F(CPolyvaCtrlTest, MultiModeHidesAndRestoresTheParentsWindows) {
    QWidget shown(&form_), hidden(&form_), nested(&shown);
    // The host's own separate windows, owned by the form: not its child windows.
    QDialog modeless(&form_);
    QWidget tool(&form_, Qt::Tool), inTool(&tool);
    form_.show();
    hidden.hide();
    modeless.show();
    tool.show();
    raised_.clear();

    ctl_->Put(id::MultiMode, true);
    EXPECT_FALSE(shown.isVisible());
    EXPECT_FALSE(nested.isVisible());
    EXPECT_TRUE(ctl_->Window()->isVisible());
    EXPECT_TRUE(modeless.isVisible());
    EXPECT_TRUE(tool.isVisible());
    EXPECT_TRUE(inTool.isVisible());
    ctl_->Put(id::MultiMode, true);  // no change, no event
    ctl_->Put(id::MultiMode, false);
    EXPECT_TRUE(shown.isVisible());
    EXPECT_TRUE(nested.isVisible());
    EXPECT_FALSE(hidden.isVisible());
    EXPECT_EQ(raised_, (std::vector<DispId>{polyva::event::BeforeMulti, polyva::event::AfterMulti}));
}

// A window the multi view hid may be deleted by its host before the multi view ends,
// also while the control's window is made again; the others still come back.
TEST_F(CPolyvaCtrlTest, MultiViewEndsAfterTheHostDeletedAHiddenWindow) {
    struct Case {
        const char* what;
        bool newWindow;
    };
    for (const Case c : {Case{"the same window", false}, Case{"a window made again", true}}) {
        SCOPED_TRACE(c.what);
        auto* deleted = new QWidget(&form_);
        QWidget kept(&form_);
        form_.show();
        deleted->show();  // the form may be shown already
        kept.show();
        ctl_->Put(id::MultiMode, true);
        ASSERT_FALSE(kept.isVisible());
        if (c.newWindow) ctl_->DestroyControlWindow();
        delete deleted;
        if (c.newWindow) ctl_->CreateControlWindow(&form_);
        ASSERT_TRUE(ctl_->Get(id::MultiMode).ToBool());
        ctl_->Put(id::MultiMode, false);
        EXPECT_TRUE(kept.isVisible());
    }
}

TEST_F(CPolyvaCtrlTest, MultiViewStartsEveryChannelAndSingleViewOnlyTheShownOne) {
    bus_->SetDefaultRead(0x343, 0xBA);
    ctl_->Put(id::ChannelOffset, std::int16_t{1}, std::int16_t{0x100});
    ctl_->Put(id::MultiMode, true);
    ctl_->Call(id::StartOperation);
    EXPECT_TRUE(ctl_->Channel(0).IsAcquiring());
    EXPECT_TRUE(ctl_->Channel(1).IsAcquiring());
    EXPECT_FALSE(ctl_->Channel(1).IsMaster());
    ctl_->Put(id::MultiMode, false);
    EXPECT_TRUE(ctl_->Channel(0).IsAcquiring());
    EXPECT_FALSE(ctl_->Channel(1).IsAcquiring());
    ctl_->Call(id::StopOperation);
    EXPECT_FALSE(ctl_->Channel(0).IsAcquiring());
}

// A host that stops a channel's worker from its HighestFFTChanged handler, in any of the
// ways a host can, gets its Range put back: the event comes with the channel's lock free,
// which the worker waits for.
TEST_F(CPolyvaCtrlTest, AStopInsideHighestFFTChangedReturns) {
    struct Case {
        const char* what;
        bool multi;
        std::int16_t channel;  // whose Range changes
        std::function<void()> stop;
    };
    const Case cases[] = {
        {"StopOperation", false, 0, [&] { ctl_->Call(id::StopOperation); }},
        {"MultiMode off", true, 1, [&] { ctl_->Put(id::MultiMode, false); }},
        {"another SingleChannel", false, 0, [&] { ctl_->Put(id::SingleChannel, std::int16_t{1}); }},
        {"fewer channels", true, 3, [&] { ctl_->Put(id::ChannelsCount, std::int16_t{2}); }},
        {"TOFDMode", false, 0, [&] { ctl_->Put(id::TOFDMode, std::int16_t{0}, true); }},
        {"the window destroyed", false, 0, [&] { ctl_->DestroyControlWindow(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctl_->Put(id::MultiMode, c.multi);
        ctl_->Call(id::StartOperation);
        ASSERT_TRUE(ctl_->Channel(c.channel).IsAcquiring());
        int heard = 0;
        answer_ = [&](DispId event, Args&) {
            if (event != polyva::event::HighestFFTChanged) return;
            ++heard;
            // Time for the spinning worker to reach the channel's lock.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            c.stop();
        };
        {
            Watchdog watchdog(std::string("a Range put whose handler's stop is ") + c.what);
            ctl_->Put(id::Range, c.channel, 200.0f);  // 10 MHz to 5 MHz
        }
        answer_ = nullptr;
        EXPECT_EQ(heard, 1);
        if (ctl_->IsValidChannel(c.channel)) {
            EXPECT_EQ(ctl_->Get(id::HighestFFTFreq, c.channel).ToSingle(), 5.0f);
        }
        ctl_->Call(id::StopOperation);
        if (!ctl_->HasWindow()) ctl_->CreateControlWindow(&form_);
        ctl_->Put(id::MultiMode, false);
        ctl_->Put(id::SingleChannel, std::int16_t{0});
        ctl_->Put(id::ChannelsCount, std::int16_t{4});
        ctl_->Put(id::TOFDMode, std::int16_t{0}, false);
        ctl_->Put(id::Range, c.channel, 100.0f);
    }
}

TEST_F(CPolyvaCtrlTest, DisplayModeSpectrumIsIgnoredInMultiView) {
    ctl_->Put(id::MultiMode, true);
    ctl_->Put(id::DisplayMode, std::int16_t{0}, std::int16_t{4});
    EXPECT_EQ(ctl_->Get(id::DisplayMode, std::int16_t{0}).ToInt16(), 0);
    ctl_->Put(id::DisplayMode, std::int16_t{0}, std::int16_t{3});
    EXPECT_EQ(ctl_->Get(id::DisplayMode, std::int16_t{0}).ToInt16(), 3);
}

// No measurement has placed a mark: every mark of a channel reads -1 MHz and the
// host's x and y stay as they were.
TEST_F(CPolyvaCtrlTest, FFTMarksOfAChannelStartHidden) {
    for (const std::int16_t mark : {0, 1, 2, 3, -1}) {
        SCOPED_TRACE(mark);
        float freq = 7.5f;
        std::int16_t x = 11, y = 22;
        ctl_->Put(id::DisplayMode, std::int16_t{1}, std::int16_t{4});
        ctl_->Call(id::GetFFTMark, std::int16_t{1}, mark, Variant::Ref(freq), Variant::Ref(x), Variant::Ref(y));
        EXPECT_EQ(freq, -1.0f);
        EXPECT_EQ(x, 11);
        EXPECT_EQ(y, 22);
    }
}

TEST_F(CPolyvaCtrlTest, GateDragReportsTheShownChannelInSingleViewOnly) {
    ctl_->Put(id::SingleChannel, std::int16_t{2});
    ctl_->Put(id::GateAThreshold, std::int16_t{2}, std::int16_t{30});
    ctl_->Put(id::GateAVisible, std::int16_t{2}, true);
    struct Case {
        const char* name;
        bool multi;
        bool fires;
    };
    for (const Case c : {Case{"multi view", true, false}, Case{"single view", false, true}}) {
        SCOPED_TRACE(c.name);
        ctl_->Put(id::MultiMode, c.multi);
        raised_.clear();
        args_.clear();
        // Grab gate A's right end (columns 120..279, bar row 139) and drop it 30 columns left.
        ctl_->Mouse(CPolyvaCtrl::MouseAction::Move, 281, 139);
        ctl_->Mouse(CPolyvaCtrl::MouseAction::Press, 281, 139);
        ctl_->Mouse(CPolyvaCtrl::MouseAction::Move, 251, 139);
        ctl_->Mouse(CPolyvaCtrl::MouseAction::Release, 251, 139);
        if (!c.fires) {
            EXPECT_TRUE(raised_.empty());
            continue;
        }
        ASSERT_EQ(raised_, (std::vector<DispId>{polyva::event::GateMouseMove}));
        const auto& a = args_[0];
        EXPECT_EQ(a[0].ToInt16(), 2);
        EXPECT_EQ(a[1].ToInt16(), 0);
        EXPECT_NEAR(a[2].ToSingle(), 120 * 100.0 / 399, 1e-3);
        EXPECT_FLOAT_EQ(a[3].ToSingle(), (249 - 120 + 1) * 100.0f / 400);
        EXPECT_EQ(a[4].ToInt16(), 30);
        // The host decides: the gate keeps its values until it sets them.
        EXPECT_EQ(ctl_->Get(id::GateAWidth, std::int16_t{2}).ToSingle(), 40.0f);
    }
}

// A window made again starts with the mouse idle: the shown channel does not finish the
// measurement or the drag that the last window's mouse began, nor shows their cursor.
TEST_F(CPolyvaCtrlTest, AWindowMadeAgainTakesNothingFromTheLastOnesMouse) {
    using Action = CPolyvaCtrl::MouseAction;
    ctl_->Put(id::GateAThreshold, std::int16_t{0}, std::int16_t{30});
    ctl_->Put(id::GateAVisible, std::int16_t{0}, true);  // columns 120..279, bar row 139
    struct Case {
        const char* name;
        std::function<void()> begin;   // in the last window
        std::function<void()> finish;  // in the new one
        DispId event;
        Qt::CursorShape cursor;  // after the finish
    };
    auto measureSpectrum = [&] {
        ctl_->Put(id::DisplayMode, std::int16_t{0}, std::int16_t{4});
        ctl_->Call(id::StartVisualFFT, std::int16_t{0}, std::int32_t{0});
        EXPECT_EQ(ctl_->Window()->cursor().shape(), Qt::CrossCursor);
    };
    const Case cases[] = {
        {"a spectrum measurement", measureSpectrum, [&] { ctl_->Mouse(Action::Release, 200, 100); },
         polyva::event::NewFFTMeasure, Qt::ArrowCursor},
        {"a gate drag",
         [&] {
             ctl_->Put(id::DisplayMode, std::int16_t{0}, std::int16_t{0});
             ctl_->Mouse(Action::Move, 281, 139);
             ctl_->Mouse(Action::Press, 281, 139);
             ctl_->Mouse(Action::Move, 251, 139);
         },
         [&] {
             ctl_->Mouse(Action::Move, 241, 139);
             ctl_->Mouse(Action::Release, 241, 139);
         },
         polyva::event::GateMouseMove, Qt::SizeAllCursor},
        {"a spectrum measurement, the mouse only moved", measureSpectrum,
         [&] { ctl_->Mouse(Action::Move, 200, 100); }, polyva::event::NewFFTMeasure, Qt::ArrowCursor},
    };
    auto draggedPixels = [&] {
        return controls::ascan::testing_support::InkPixels(ctl_->Channel(0).Frames().Latest(),
                                                            controls::ascan::ink::kDraggedGate);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.begin();
        ctl_->DestroyControlWindow();
        ctl_->CreateControlWindow(&form_);
        EXPECT_EQ(draggedPixels(), 0) << "no outline of a drag";
        raised_.clear();
        c.finish();
        EXPECT_EQ(std::count(raised_.begin(), raised_.end(), c.event), 0);
        EXPECT_EQ(ctl_->Window()->cursor().shape(), c.cursor);
    }
}

// The host may change the gate, the view or the shown channel under the mouse: the press
// then starts no drag, or the release reaches none, and still the cursor goes free.
TEST_F(CPolyvaCtrlTest, EveryReleaseLeavesTheCursorFree) {
    using Action = CPolyvaCtrl::MouseAction;
    form_.show();
    ctl_->Put(id::GateAThreshold, std::int16_t{0}, std::int16_t{30});
    struct Case {
        const char* name;
        std::function<void()> beforePress, beforeRelease;
        bool held;  // while the button is down
    };
    const auto nothing = [] {};
    const Case cases[] = {
        {"a drag as usual", nothing, nothing, true},
        {"the gate switched off after the last move", [&] { ctl_->Put(id::GateAVisible, std::int16_t{0}, false); },
         nothing, false},
        {"the multi view shown during the drag", nothing, [&] { ctl_->Put(id::MultiMode, true); }, true},
        {"another channel shown during the drag", nothing, [&] { ctl_->Put(id::SingleChannel, std::int16_t{1}); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctl_->Put(id::MultiMode, false);
        ctl_->Put(id::SingleChannel, std::int16_t{0});
        ctl_->Put(id::GateAVisible, std::int16_t{0}, true);  // columns 120..279, bar row 139
        ctl_->Mouse(Action::Move, 281, 139);
        c.beforePress();
        ctl_->Mouse(Action::Press, 281, 139);
        EXPECT_EQ(platform::ui::MouseRestriction().has_value(), c.held);
        c.beforeRelease();
        ctl_->Mouse(Action::Release, 251, 139);
        EXPECT_FALSE(platform::ui::MouseRestriction().has_value());
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        platform::ui::FreeMouse();
    }
}

// A gate dragged with the real pointer, moved by a mouse or by absolute motion (a tablet,
// a virtual machine), stays in the plot; the release ends the drag and moves the gate,
// and the pointer is free again.
TEST_F(CPolyvaCtrlTest, AGateDraggedWithTheRealPointerStaysInThePlotUntilItsRelease) {
    testsupport::RealPointer mouse;
    if (!mouse.Connected()) GTEST_SKIP() << "needs an X server";
    form_.setGeometry(100, 100, 600, 400);
    form_.show();
    ASSERT_TRUE(testsupport::WaitForTheScreen(form_));
    ASSERT_TRUE(testsupport::ActivateAsAUserDoes(form_));
    ASSERT_TRUE(testsupport::WaitForTheInput(form_));
    ctl_->Put(id::MultiMode, false);
    ctl_->Put(id::SingleChannel, std::int16_t{0});
    ctl_->Put(id::GateAThreshold, std::int16_t{0}, std::int16_t{30});
    ctl_->Put(id::GateAVisible, std::int16_t{0}, true);  // columns 120..279, bar row 139
    using Move = platform::ui::ScreenPoint (testsupport::RealPointer::*)(int, int);
    const std::pair<const char*, Move> movers[] = {{"absolute motion", &testsupport::RealPointer::MoveTo},
                                                   {"a mouse's relative motion", &testsupport::RealPointer::MoveTowards}};
    for (const auto& [what, move] : movers) {
        SCOPED_TRACE(what);
        raised_.clear();
        const QPoint corner = ctl_->Window()->mapToGlobal(QPoint(0, 0));
        mouse.MoveTo(corner.x() + 281, corner.y() + 139);
        mouse.Press(1);
        ASSERT_TRUE(testsupport::RunEventsUntil([&] { return ctl_->Channel(0).Dragging() && platform::ui::MouseRestriction(); }));
        EXPECT_EQ((mouse.*move)(1200, 1000), (platform::ui::ScreenPoint{corner.x() + 399, corner.y() + 199}));
        EXPECT_EQ((mouse.*move)(0, 0), (platform::ui::ScreenPoint{corner.x(), corner.y()}));
        mouse.MoveTo(corner.x() + 251, corner.y() + 139);
        mouse.Release(1);
        EXPECT_TRUE(testsupport::RunEventsUntil([&] { return !ctl_->Channel(0).Dragging(); })) << "the release ends it";
        EXPECT_EQ(std::count(raised_.begin(), raised_.end(), polyva::event::GateMouseMove), 1);
        EXPECT_FALSE(platform::ui::MouseRestriction());
        EXPECT_EQ(mouse.MoveTo(1200, 1000), (platform::ui::ScreenPoint{1200, 1000}));
    }
}

// A host that sets the gate from GateMouseMove, as the instrument window does.
void AnswerGateDrags(CPolyvaCtrl& ctl, std::function<void(DispId, Args&)>& answer) {
    answer = [&ctl](DispId id, Args& a) {
        if (id != polyva::event::GateMouseMove || a[1].Value().ToInt16() != 0) return;
        const std::int16_t channel = a[0].Value().ToInt16();
        ctl.Put(id::GateAStart, channel, a[2].Value().ToSingle());
        ctl.Put(id::GateAWidth, channel, a[3].Value().ToSingle());
        ctl.Put(id::GateAThreshold, channel, a[4].Value().ToInt16());
    };
}

// The form moves 150 pixels under the held button (no pointer event comes): the release
// drops the gate where its outline stands, not where the pointer meets the moved plot.
TEST_F(CPolyvaCtrlTest, AGateDragDropsWhereItsOutlineStandsWhenTheFormMovesUnderTheHeldButton) {
    form_.show();
    ctl_->Put(id::MultiMode, false);
    ctl_->Put(id::SingleChannel, std::int16_t{0});
    ctl_->Put(id::GateAThreshold, std::int16_t{0}, std::int16_t{30});
    ctl_->Put(id::GateAVisible, std::int16_t{0}, true);  // columns 120..279, bar row 139
    AnswerGateDrags(*ctl_, answer_);
    QWidget* window = ctl_->Window();
    const double mmPerColumn = ctl_->Get(id::Range, std::int16_t{0}).ToSingle() / 399.0;
    auto send = [&](QEvent::Type type, QPointF global) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent e(type, window->mapFromGlobal(global), global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &e);
    };
    send(QEvent::MouseMove, window->mapToGlobal(QPointF(200, 139)));
    send(QEvent::MouseButtonPress, window->mapToGlobal(QPointF(200, 139)));
    const QPointF pointer = window->mapToGlobal(QPointF(210, 139));
    send(QEvent::MouseMove, pointer);
    const QPoint corner = window->mapToGlobal(QPoint(0, 0));
    form_.move(form_.pos() + QPoint(150, 0));
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return window->mapToGlobal(QPoint(0, 0)) == corner + QPoint(150, 0); }));
    send(QEvent::MouseButtonRelease, pointer);
    ASSERT_EQ(std::count(raised_.begin(), raised_.end(), polyva::event::GateMouseMove), 1);
    EXPECT_NEAR(ctl_->Get(id::GateAStart, std::int16_t{0}).ToSingle(), 130 * mmPerColumn, 1e-3)
        << "ten columns on, where the outline stood";
    EXPECT_FALSE(ctl_->Channel(0).Dragging());
    EXPECT_FALSE(platform::ui::MouseRestriction());
}

// The same with the real pointer, the form moved by the host or by the window manager at
// a pager's request.
TEST_F(CPolyvaCtrlTest, AGateDragAcrossAFormMoveWithTheRealPointerDropsWhereTheOutlineStands) {
    testsupport::RealPointer mouse;
    if (!mouse.Connected()) GTEST_SKIP() << "needs an X server";
    form_.setGeometry(100, 100, 600, 400);
    form_.show();
    ASSERT_TRUE(testsupport::WaitForTheScreen(form_));
    ASSERT_TRUE(testsupport::ActivateAsAUserDoes(form_));
    ASSERT_TRUE(testsupport::WaitForTheInput(form_));
    ctl_->Put(id::MultiMode, false);
    ctl_->Put(id::SingleChannel, std::int16_t{0});
    ctl_->Put(id::GateAThreshold, std::int16_t{0}, std::int16_t{30});
    ctl_->Put(id::GateAVisible, std::int16_t{0}, true);  // columns 120..279, bar row 139
    AnswerGateDrags(*ctl_, answer_);
    const float start = ctl_->Get(id::GateAStart, std::int16_t{0}).ToSingle();
    const double mmPerColumn = ctl_->Get(id::Range, std::int16_t{0}).ToSingle() / 399.0;
    for (const testsupport::FormMove how : {testsupport::FormMove::ByTheHost, testsupport::FormMove::ByTheWindowManager}) {
        SCOPED_TRACE(testsupport::NameOf(how));
        ctl_->Put(id::GateAStart, std::int16_t{0}, start);
        raised_.clear();
        const auto dragged = testsupport::DragBarAcrossAMove(mouse, form_, *ctl_->Window(), how,
                                                             [&] { return ctl_->Channel(0).Dragging(); });
        ASSERT_TRUE(dragged.has_value());
        ASSERT_EQ(std::count(raised_.begin(), raised_.end(), polyva::event::GateMouseMove), 1);
        EXPECT_NEAR(ctl_->Get(id::GateAStart, std::int16_t{0}).ToSingle(), (120 + *dragged) * mmPerColumn, 1e-3)
            << "where the outline stood";
        EXPECT_FALSE(platform::ui::MouseRestriction());
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    }
}

// A drag whose release the user makes while the window system shows the desktop ends
// once the window is back: no gate moves, the pointer is free and a later click drags
// nothing.
TEST_F(CPolyvaCtrlTest, AGateDragReleasedOverTheDesktopWithTheRealPointerEndsWithoutMovingTheGate) {
    testsupport::RealPointer mouse;
    testsupport::RealKeyboard keys;
    if (!mouse.Connected() || !keys.Connected()) GTEST_SKIP() << "needs an X server";
    form_.setGeometry(100, 100, 600, 400);
    form_.show();
    ASSERT_TRUE(testsupport::WaitForTheScreen(form_));
    ASSERT_TRUE(testsupport::ActivateAsAUserDoes(form_));
    ASSERT_TRUE(testsupport::WaitForTheInput(form_));
    ctl_->Put(id::MultiMode, false);
    ctl_->Put(id::SingleChannel, std::int16_t{0});
    ctl_->Put(id::GateAThreshold, std::int16_t{0}, std::int16_t{30});
    ctl_->Put(id::GateAVisible, std::int16_t{0}, true);  // columns 120..279, bar row 139
    raised_.clear();
    const auto reachesTheCorner = [&] { return mouse.MoveTo(1200, 1000) == platform::ui::ScreenPoint{1200, 1000}; };
    const QPoint corner = ctl_->Window()->mapToGlobal(QPoint(0, 0));
    mouse.MoveTo(corner.x() + 200, corner.y() + 139);
    mouse.Press(1);
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return ctl_->Channel(0).Dragging() && platform::ui::MouseRestriction(); }));
    mouse.MoveTowards(corner.x() + 150, corner.y() + 139);
    keys.Stroke({testsupport::keysym::SuperL, testsupport::keysym::d});
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return !form_.windowHandle()->isExposed(); }));
    mouse.MoveTo(1000, 900);
    mouse.Release(1);
    keys.Stroke({testsupport::keysym::SuperL, testsupport::keysym::d});
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return form_.windowHandle()->isExposed(); }));
    ASSERT_TRUE(testsupport::ActivateAsAUserDoes(form_));
    ASSERT_TRUE(testsupport::WaitForTheInput(form_));
    EXPECT_TRUE(testsupport::RunEventsUntil([&] { return !ctl_->Channel(0).Dragging(); })) << "the drag ended";
    EXPECT_FALSE(platform::ui::MouseRestriction());
    EXPECT_TRUE(testsupport::RunEventsUntil(reachesTheCorner));
    // The window manager lets a click on a window through in its own time.
    mouse.MoveTo(corner.x() + 300, corner.y() + 60);
    mouse.Click(1);
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return mouse.MoveTo(corner.x() + 350, corner.y() + 80) == platform::ui::ScreenPoint{corner.x() + 350, corner.y() + 80}; }));
    EXPECT_FALSE(ctl_->Channel(0).Dragging());
    EXPECT_EQ(std::count(raised_.begin(), raised_.end(), polyva::event::GateMouseMove), 0) << "no gate moved";
    EXPECT_TRUE(testsupport::RunEventsUntil(reachesTheCorner));
}

// A release that cannot drop the drag ends it: with the channel's trace shown again, a
// move with the button up drags no outline and the next release moves no gate.
TEST_F(CPolyvaCtrlTest, AReleaseThatCannotDropTheDragEndsIt) {
    using Action = CPolyvaCtrl::MouseAction;
    form_.show();
    ctl_->Put(id::GateAThreshold, std::int16_t{0}, std::int16_t{30});
    ctl_->Put(id::GateAVisible, std::int16_t{0}, true);  // columns 120..279, bar row 139
    struct Case {
        const char* name;
        std::function<void()> during, after;
    };
    const Case cases[] = {
        {"the multi view", [&] { ctl_->Put(id::MultiMode, true); }, [&] { ctl_->Put(id::MultiMode, false); }},
        {"another channel", [&] { ctl_->Put(id::SingleChannel, std::int16_t{1}); },
         [&] { ctl_->Put(id::SingleChannel, std::int16_t{0}); }},
        {"the spectrum", [&] { ctl_->Put(id::DisplayMode, std::int16_t{0}, std::int16_t{4}); },
         [&] { ctl_->Put(id::DisplayMode, std::int16_t{0}, std::int16_t{0}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctl_->Mouse(Action::Move, 281, 139);
        ctl_->Mouse(Action::Press, 281, 139);
        ASSERT_TRUE(ctl_->Channel(0).Dragging());
        c.during();
        ctl_->Mouse(Action::Release, 251, 139);
        c.after();
        raised_.clear();
        ctl_->Mouse(Action::Move, 200, 100);
        ctl_->Mouse(Action::Release, 200, 100);
        EXPECT_FALSE(ctl_->Channel(0).Dragging());
        EXPECT_EQ(std::count(raised_.begin(), raised_.end(), polyva::event::GateMouseMove), 0);
    }
}

// Two quick right clicks end a spectrum measurement: they zoom nothing.
TEST_F(CPolyvaCtrlTest, OnlyALeftDoubleClickZooms) {
    form_.show();
    struct Case {
        const char* name;
        Qt::MouseButton button;
        bool zooms;
    };
    for (const Case c : {Case{"right", Qt::RightButton, false}, {"middle", Qt::MiddleButton, false}, {"left", Qt::LeftButton, true}}) {
        SCOPED_TRACE(c.name);
        raised_.clear();
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(100, 100), QPointF(100, 100), c.button, c.button, Qt::NoModifier);
        QApplication::sendEvent(ctl_->Window(), &e);
        EXPECT_EQ(ctl_->IsZoomed(), c.zooms);
        EXPECT_EQ(std::count(raised_.begin(), raised_.end(), polyva::event::BeforeZoom), c.zooms ? 1 : 0);
    }
    ctl_->Unzoom();
}

// The shown channel's cursor follows its gate zones in the large single view only.
TEST_F(CPolyvaCtrlTest, CursorShowsTheGateZoneUnderTheMouse) {
    ctl_->Put(id::GateAThreshold, std::int16_t{0}, std::int16_t{30});
    ctl_->Put(id::GateAVisible, std::int16_t{0}, true);  // columns 120..279, bar row 139
    struct Case {
        const char* name;
        bool multi;
        int x, y;
        Qt::CursorShape cursor;
    };
    for (const Case c : {Case{"right end", false, 281, 139, Qt::SizeHorCursor},
                         Case{"bar", false, 200, 139, Qt::SizeAllCursor},
                         Case{"off the zones", false, 200, 20, Qt::ArrowCursor},
                         Case{"bar, multi view", true, 200, 139, Qt::ArrowCursor}}) {
        SCOPED_TRACE(c.name);
        ctl_->Put(id::MultiMode, c.multi);
        ctl_->Mouse(CPolyvaCtrl::MouseAction::Move, c.x, c.y);
        EXPECT_EQ(ctl_->Window()->cursor().shape(), c.cursor);
    }
    // Back in the single view the channel still shows what it last showed.
    ctl_->Put(id::MultiMode, false);
    ctl_->Mouse(CPolyvaCtrl::MouseAction::Move, 200, 139);
    EXPECT_EQ(ctl_->Window()->cursor().shape(), Qt::SizeAllCursor);
}

// Channel 2 shown in the single view with the host's triangle spectrum around bin
// 512, half its highest frequency; channel 1 also shows a spectrum, not shown.
class PolyvaSpectrumTest : public CPolyvaCtrlTest {
protected:
    PolyvaSpectrumTest() {
        ctl_->Put(id::SingleChannel, std::int16_t{2});
        for (const std::int16_t ch : {std::int16_t{1}, std::int16_t{2}}) {
            ctl_->Put(id::DisplayMode, ch, std::int16_t{4});
            ctl_->Put(id::HighFFT, ch, HighestFFT());
            Feed(ch, true);
        }
        raised_.clear();
        args_.clear();
    }
    // The host's spectrum for a channel: the triangle, or flat.
    void Feed(std::int16_t channel, bool triangle) {
        Array bins(VarType::Int16, 1024);
        for (int d = 0; triangle && d < 19; ++d) {
            bins.Set(512 - d, static_cast<std::int16_t>(190 - 10 * d));
            bins.Set(512 + d, static_cast<std::int16_t>(190 - 10 * d));
        }
        Array signal(VarType::Int16, 300);
        ctl_->Call(id::SetFFTValues, channel, Variant::Ref(bins), Variant::Ref(signal), std::int16_t{300});
    }
    float HighestFFT() const { return ctl_->Get(id::HighestFFTFreq, std::int16_t{2}).ToSingle(); }
    void Start(std::int16_t mode, std::int32_t picture = 0) {
        ctl_->Call(id::StartVisualFFT, mode, picture);
    }
    float Mark(std::int16_t channel, std::int16_t mark) const {
        float freq = 0;
        std::int16_t x = 0, y = 0;
        ctl_->Call(id::GetFFTMark, channel, mark, Variant::Ref(freq), Variant::Ref(x), Variant::Ref(y));
        return freq;
    }
    void Click(int x, CPolyvaCtrl::MouseAction action = CPolyvaCtrl::MouseAction::Release) {
        ctl_->Mouse(action, x, 100);
    }
    // In channel 2's picture last handed to the window.
    int MarkIconPixels() { return controls::ascan::testing_support::MarkIconPixels(ctl_->Channel(2).Frames().Latest()); }
    // The band edges StartVisualFFT(3) reports around the last peak.
    std::pair<float, float> Band() {
        raised_.clear();
        args_.clear();
        Start(3);
        if (args_.size() != 1) return {-9.0f, -9.0f};
        return {args_[0][2].ToSingle(), args_[0][3].ToSingle()};
    }
};

TEST_F(PolyvaSpectrumTest, ClicksAroundThePeakPlaceItsMarkOnTheShownChannel) {
    Start(1);
    EXPECT_EQ(ctl_->Window()->cursor().shape(), Qt::CrossCursor);
    Click(150);
    EXPECT_TRUE(raised_.empty()) << "the first of two clicks";
    EXPECT_GT(Mark(2, 0), 0.0f);
    Click(250);
    ASSERT_EQ(raised_, (std::vector<DispId>{polyva::event::NewFFTMeasure}));
    EXPECT_EQ(args_[0][0].ToInt16(), 2);
    EXPECT_EQ(args_[0][1].ToInt16(), 1);
    EXPECT_NEAR(args_[0][2].ToSingle(), HighestFFT() / 2, 0.01f);
    EXPECT_EQ(args_[0][3].ToSingle(), -2.0f);
    EXPECT_NEAR(Mark(2, 2), HighestFFT() / 2, 0.01f);
    EXPECT_EQ(Mark(2, 0), -1.0f) << "the clicks' marks go";
    EXPECT_EQ(Mark(1, 2), -1.0f) << "the other channel keeps its own marks";
    EXPECT_EQ(ctl_->Window()->cursor().shape(), Qt::ArrowCursor);

    // The -3 dB band around the peak just found.
    raised_.clear();
    args_.clear();
    Start(3);
    ASSERT_EQ(raised_.size(), 1u);
    EXPECT_EQ(args_[0][1].ToInt16(), 3);
    EXPECT_LT(args_[0][2].ToSingle(), HighestFFT() / 2);
    EXPECT_GT(args_[0][3].ToSingle(), HighestFFT() / 2);
    EXPECT_NEAR(Mark(2, 0), args_[0][2].ToSingle(), 0.01f);
    EXPECT_NEAR(Mark(2, 1), args_[0][3].ToSingle(), 0.01f);
}

// A frequency or a difference is reported before its mark is drawn, the peak between
// two clicks after; the host hears of it while the measurement still runs.
TEST_F(PolyvaSpectrumTest, ClicksAreReportedBeforeOrAfterTheirMarksAreDrawnByMode) {
    QWidget picture(&form_);
    for (const controls::ascan::testing_support::ClickOrder& c : controls::ascan::testing_support::ClickOrders()) {
        SCOPED_TRACE(c.mode);
        Start(c.mode, platform::ui::WindowHandle(&picture));
        std::vector<int> iconsInHandler;
        std::vector<bool> measuringInHandler;
        answer_ = [&](DispId id, Args&) {
            if (id != polyva::event::NewFFTMeasure) return;
            iconsInHandler.push_back(MarkIconPixels());
            measuringInHandler.push_back(ctl_->Window()->cursor().shape() == Qt::CrossCursor &&
                                         picture.findChild<controls::ascan::CFreqLabel*>() != nullptr);
        };
        for (int x : c.clicks) Click(x);
        answer_ = nullptr;
        controls::ascan::testing_support::ExpectReportedInOrder(c, iconsInHandler, MarkIconPixels());
        EXPECT_EQ(measuringInHandler, std::vector<bool>{true});
        EXPECT_EQ(ctl_->Window()->cursor().shape(), Qt::ArrowCursor);
        EXPECT_EQ(picture.findChild<controls::ascan::CFreqLabel*>(), nullptr);
    }
}

// Only the search for a peak finds or forgets it: the host's new spectrum keeps it, and
// the band around it is measured on that spectrum.
TEST_F(PolyvaSpectrumTest, TheLastPeakOutlivesANewHostSpectrum) {
    Start(1);
    Click(150);
    Click(250);
    const auto [lower, upper] = Band();
    ASSERT_GT(lower, 0.0f);
    ASSERT_GT(upper, lower);

    Feed(2, true);
    EXPECT_EQ(Band(), std::make_pair(lower, upper));

    // Flat: nothing to interpolate, the edges are the bins beside the peak's.
    Feed(2, false);
    const auto [flatLower, flatUpper] = Band();
    EXPECT_NEAR(flatLower, 511 / 1024.0 * HighestFFT(), 0.01);
    EXPECT_NEAR(flatUpper, 513 / 1024.0 * HighestFFT(), 0.01);

    // A search over the flat spectrum finds nothing and forgets the peak.
    Start(1);
    Click(150);
    args_.clear();
    Click(250);
    ASSERT_EQ(args_.size(), 1u);
    EXPECT_EQ(args_[0][2].ToSingle(), -1.0f);
    EXPECT_EQ(Band(), std::make_pair(-1.0f, -1.0f));
}

TEST_F(PolyvaSpectrumTest, NoMeasurementOutsideTheLargeSingleViewOrTheSpectrum) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
    };
    const Case cases[] = {
        {"multi view", [&] { ctl_->Put(id::MultiMode, true); }},
        {"small single view", [&] { ctl_->Put(id::SmallSingle, true); }},
        {"trace display", [&] { ctl_->Put(id::DisplayMode, std::int16_t{2}, std::int16_t{0}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        raised_.clear();
        Start(3);
        Start(0);
        Click(200);
        EXPECT_TRUE(raised_.empty());
        ctl_->Put(id::MultiMode, false);
        ctl_->Put(id::SmallSingle, false);
    }
}

TEST_F(PolyvaSpectrumTest, TheHostsPictureShowsTheFrequencyAndARightClickCancels) {
    QWidget picture(&form_);
    picture.setGeometry(0, 300, 120, 30);
    Start(0, platform::ui::WindowHandle(&picture));
    const auto* label = picture.findChild<controls::ascan::CFreqLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Text(), "FFTScreen");
    Click(200, CPolyvaCtrl::MouseAction::Move);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.2f MHz", HighestFFT() * 200 / 399.0);
    EXPECT_EQ(label->Text(), expected);
    Click(10, CPolyvaCtrl::MouseAction::RightRelease);
    EXPECT_EQ(picture.findChild<controls::ascan::CFreqLabel*>(), nullptr);
    // Cancelled: the marks' clearing and the cancel itself, both -1.
    ASSERT_EQ(raised_, (std::vector<DispId>{polyva::event::NewFFTMeasure, polyva::event::NewFFTMeasure}));
    for (const auto& a : args_) {
        EXPECT_EQ(a[0].ToInt16(), 2);
        EXPECT_EQ(a[1].ToInt16(), -1);
        EXPECT_EQ(a[2].ToSingle(), -1.0f);
    }
    raised_.clear();
    Click(200);
    EXPECT_TRUE(raised_.empty()) << "the measurement is over";
}

// The host hides or closes its form, or hides the control, under a drag or a spectrum
// measurement: nothing holds the pointer, the drag ends without moving its gate and the
// measurement ends as a right click ends it.
// A spectrum measurement started while the form is off the screen holds no pointer: no
// one could see its cursor or click to end it.
TEST_F(PolyvaSpectrumTest, AMeasurementStartedOffTheScreenHoldsNoPointer) {
    struct Off {
        const char* name;
        std::function<void()> apply;
    };
    const Off offs[] = {{"the form hidden", [this] { form_.hide(); }},
                        {"the form minimised", [this] { form_.showMinimized(); }},
                        {"the control's window hidden", [this] { ctl_->Window()->hide(); }}};
    for (const Off& off : offs) {
        SCOPED_TRACE(off.name);
        ctl_->Window()->show();
        form_.showNormal();
        ctl_->Put(id::SingleChannel, std::int16_t{2});
        off.apply();
        QCoreApplication::processEvents();
        Start(0);
        EXPECT_FALSE(platform::ui::MouseRestriction());
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        QCoreApplication::processEvents();
    }
}

// A measurement a host starts before it shows its form holds the cursor on the spectrum
// once the control's window is on the screen.
TEST_F(PolyvaSpectrumTest, AMeasurementStartedBeforeTheFormShowsHoldsTheCursorOnceItIsOnTheScreen) {
    ASSERT_FALSE(form_.isVisible());
    Start(0);
    EXPECT_FALSE(platform::ui::MouseRestriction()) << "nothing to hold before the form is on the screen";
    form_.show();
    ASSERT_TRUE(testsupport::RunEventsUntil([] { return platform::ui::MouseRestriction().has_value(); }));
    const QPoint corner = ctl_->Window()->mapToGlobal(QPoint(0, 1));
    EXPECT_EQ(platform::ui::MouseRestriction(), (platform::ui::ScreenRect{corner.x(), corner.y(), corner.x() + 400, corner.y() + 198}));
    Click(200, CPolyvaCtrl::MouseAction::RightRelease);
    EXPECT_FALSE(platform::ui::MouseRestriction());
}

TEST_F(PolyvaSpectrumTest, ADragOrMeasurementWhoseWindowLeavesTheScreenLetsThePointerGo) {
    using Action = CPolyvaCtrl::MouseAction;
    struct End {
        const char* name;
        std::function<void()> end;
    };
    const End ends[] = {{"the form hidden", [this] { form_.hide(); }},
                        {"the form closed", [this] { form_.close(); }},
                        {"the control's window hidden", [this] { ctl_->Window()->hide(); }}};
    ctl_->Put(id::GateAThreshold, std::int16_t{0}, std::int16_t{30});
    ctl_->Put(id::GateAVisible, std::int16_t{0}, true);  // columns 120..279, bar row 139
    for (const End& e : ends) {
        SCOPED_TRACE(e.name);
        const auto showAgain = [this] {
            ctl_->Window()->show();
            form_.show();
        };
        // A drag on channel 0's trace.
        showAgain();
        ctl_->Put(id::SingleChannel, std::int16_t{0});
        raised_.clear();
        ctl_->Mouse(Action::Move, 200, 139);
        ctl_->Mouse(Action::Press, 200, 139);
        ASSERT_TRUE(platform::ui::MouseRestriction());
        e.end();
        EXPECT_FALSE(platform::ui::MouseRestriction());
        showAgain();
        ctl_->Mouse(Action::Move, 240, 139);
        ctl_->Mouse(Action::Release, 240, 139);
        EXPECT_EQ(std::count(raised_.begin(), raised_.end(), polyva::event::GateMouseMove), 0) << "the drag ended with the window";

        // A measurement on channel 2's spectrum, its label in the form.
        ctl_->Put(id::SingleChannel, std::int16_t{2});
        QWidget picture(&form_);
        Start(0, platform::ui::WindowHandle(&picture));
        ASSERT_TRUE(platform::ui::MouseRestriction());
        raised_.clear();
        args_.clear();
        e.end();
        EXPECT_FALSE(platform::ui::MouseRestriction());
        QCoreApplication::processEvents();
        EXPECT_EQ(picture.findChild<controls::ascan::CFreqLabel*>(), nullptr);
        ASSERT_FALSE(args_.empty());
        for (const auto& a : args_) EXPECT_EQ(a[1].ToInt16(), -1) << "cancelled, as a right click";
    }
}

// A measurement whose form the user minimises lets the pointer go and runs on; restored,
// the form holds the pointer in the spectrum again.
TEST_F(PolyvaSpectrumTest, AMeasurementMinimisedAndRestoredHoldsTheCursorAgain) {
    form_.show();
    ASSERT_TRUE(testsupport::WaitForTheScreen(form_));
    QWidget picture(&form_);
    Start(0, platform::ui::WindowHandle(&picture));
    const auto rect = platform::ui::MouseRestriction();
    ASSERT_TRUE(rect);
    ASSERT_TRUE(testsupport::MinimiseAsAUserDoes(form_));
    EXPECT_TRUE(testsupport::RunEventsUntil([] { return !platform::ui::MouseRestriction(); }));
    EXPECT_TRUE(ctl_->Channel(2).Measuring()) << "the measurement runs on";
    ASSERT_TRUE(testsupport::ActivateAsAUserDoes(form_));
    EXPECT_TRUE(testsupport::RunEventsUntil([] { return platform::ui::MouseRestriction().has_value(); }));
    EXPECT_EQ(platform::ui::MouseRestriction(), rect);
    EXPECT_TRUE(ctl_->Channel(2).Measuring());
    Click(0, CPolyvaCtrl::MouseAction::RightRelease);
    EXPECT_FALSE(platform::ui::MouseRestriction());
}

// Where no click reaches the measuring channel any more, the measurement ends as a right
// click ends it: its display mode, the multi or the small view, another shown channel.
// A mode the host puts in that event stands.
TEST_F(PolyvaSpectrumTest, TakingTheSpectrumAwayEndsAMeasurementAsARightClickDoes) {
    form_.show();
    struct Case {
        const char* what;
        std::function<void()> takeAway;
        std::int16_t handlerPuts;  // channel 2's mode in each NewFFTMeasure; -1 for nothing
        std::int16_t endsIn;       // channel 2's mode after
    };
    const Case cases[] = {
        {"its display mode 0", [this] { ctl_->Put(id::DisplayMode, std::int16_t{2}, std::int16_t{0}); }, -1, 0},
        {"its display mode 0, the handler putting RF", [this] { ctl_->Put(id::DisplayMode, std::int16_t{2}, std::int16_t{0}); }, 3, 3},
        {"the multi view", [this] { ctl_->Put(id::MultiMode, true); }, -1, 4},
        {"the small view", [this] { ctl_->Put(id::SmallSingle, true); }, -1, 4},
        {"another shown channel", [this] { ctl_->Put(id::SingleChannel, std::int16_t{1}); }, -1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctl_->Put(id::MultiMode, false);
        ctl_->Put(id::SmallSingle, false);
        ctl_->Put(id::SingleChannel, std::int16_t{2});
        ctl_->Put(id::DisplayMode, std::int16_t{2}, std::int16_t{4});
        Feed(2, true);
        QWidget picture(&form_);
        Start(1, platform::ui::WindowHandle(&picture));
        Click(150);
        ASSERT_TRUE(platform::ui::MouseRestriction());
        raised_.clear();
        args_.clear();
        int puts = 0;
        answer_ = [&](DispId raised, Args&) {
            if (raised == polyva::event::NewFFTMeasure && c.handlerPuts >= 0 && ++puts < 10)
                ctl_->Put(id::DisplayMode, std::int16_t{2}, c.handlerPuts);
        };
        c.takeAway();
        answer_ = nullptr;
        EXPECT_FALSE(platform::ui::MouseRestriction());
        EXPECT_EQ(picture.findChild<controls::ascan::CFreqLabel*>(), nullptr);
        EXPECT_EQ(ctl_->Get(id::DisplayMode, std::int16_t{2}).ToInt16(), c.endsIn);
        EXPECT_EQ(std::count(raised_.begin(), raised_.end(), polyva::event::NewFFTMeasure), 2);
        for (std::size_t i = 0; i < raised_.size(); ++i)
            if (raised_[i] == polyva::event::NewFFTMeasure) { EXPECT_EQ(args_[i][1].ToInt16(), -1) << "cancelled, as a right click"; }
    }
}

// A host that lowers ChannelsCount while it hears of the measurement's end released the
// channel the call was about: it stays stopped and keeps its mode, also past StopOperation.
TEST_F(PolyvaSpectrumTest, AChannelReleasedWhileTheMeasurementEndsStaysReleased) {
    form_.show();
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"SingleChannel 3", [this] { ctl_->Put(id::SingleChannel, std::int16_t{3}); }},
        {"DisplayMode 0 of the measuring channel",
         [this] { ctl_->Put(id::DisplayMode, std::int16_t{2}, std::int16_t{0}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctl_->Put(id::ChannelsCount, std::int16_t{4});
        ctl_->Put(id::SingleChannel, std::int16_t{2});
        ctl_->Put(id::DisplayMode, std::int16_t{2}, std::int16_t{4});
        Feed(2, true);
        ctl_->Call(id::StartOperation);
        Start(1);
        Click(150);
        ASSERT_TRUE(ctl_->Channel(2).Measuring());
        answer_ = [this](DispId raised, Args&) {
            if (raised == polyva::event::NewFFTMeasure) ctl_->Put(id::ChannelsCount, std::int16_t{2});
        };
        c.call();
        answer_ = nullptr;
        ASSERT_EQ(ctl_->ChannelsCount(), 2);
        for (int i = 2; i < 4; ++i) EXPECT_FALSE(ctl_->Channel(i).IsAcquiring()) << "released channel " << i;
        EXPECT_EQ(ctl_->Channel(2).DisplayMode(), 4) << "a released channel keeps its mode";
        ctl_->Call(id::StopOperation);
        for (int i = 0; i < 4; ++i)
            EXPECT_FALSE(ctl_->Channel(i).IsAcquiring()) << "after StopOperation, channel " << i;
    }
}

// A host may start the next measurement while it hears of the last one's end: that one
// goes on, its label shown and the cursor held, and the end reports nothing more (no
// second cancel, which would tell the host's panel that nothing is measured).
TEST_F(PolyvaSpectrumTest, AMeasurementStartedWhileTheLastOneEndsGoesOn) {
    form_.show();
    QWidget picture(&form_);
    const std::int32_t handle = platform::ui::WindowHandle(&picture);
    using Action = CPolyvaCtrl::MouseAction;
    for (const Action end : {Action::Release, Action::RightRelease}) {
        SCOPED_TRACE(end == Action::Release ? "a click" : "a right click");
        Start(0, handle);
        bool started = false;
        answer_ = [&](DispId raised, Args&) {
            if (raised != polyva::event::NewFFTMeasure || started) return;
            started = true;
            Start(0, handle);
        };
        raised_.clear();
        Click(200, end);
        answer_ = nullptr;
        EXPECT_EQ(std::count(raised_.begin(), raised_.end(), polyva::event::NewFFTMeasure), 1)
            << "the end went on after the next measurement started";
        EXPECT_TRUE(ctl_->Channel(2).Measuring());
        EXPECT_TRUE(platform::ui::MouseRestriction());
        EXPECT_NE(picture.findChild<controls::ascan::CFreqLabel*>(), nullptr);
        raised_.clear();
        args_.clear();
        Click(200);
        EXPECT_EQ(raised_, (std::vector<DispId>{polyva::event::NewFFTMeasure})) << "the new one measures";
        if (!args_.empty()) { EXPECT_EQ(args_[0][1].ToInt16(), 0); }
        EXPECT_FALSE(platform::ui::MouseRestriction());
    }
}

// A host sizes its buffers by GetFFT's count: the window's from the switch on, its signal
// at the zero line until a spectrum shot reads it, never the last mode's trace.
TEST_F(CPolyvaCtrlTest, GetFFTAnswersTheWindowsCountRightAfterTheSwitch) {
    struct Case {
        const char* what;
        std::int16_t channel;
        float range;
        std::int16_t hostTrace;  // points the host showed before the switch, 0 for none
        int count;
    };
    const Case cases[] = {
        {"a fresh channel, 2457 samples", 1, 100.0f, 0, 300},
        {"after a host's full-wave trace", 2, 100.0f, 400, 300},
        {"a short window of 49 samples", 3, 1.0f, 0, 49},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctl_->Put(id::Range, c.channel, c.range);
        if (c.hostTrace > 0) {
            Array points(VarType::Int16, c.hostTrace);
            for (std::int32_t i = 0; i < c.hostTrace; ++i) points.Set(i, std::int16_t{300});
            ctl_->Call(id::SetAScanPoints, c.channel, Variant::Ref(points), c.hostTrace);
        }
        ctl_->Put(id::DisplayMode, c.channel, std::int16_t{4});
        Array fft(VarType::Int16, 1024), signal(VarType::Int16, 300);
        EXPECT_EQ(ctl_->Call(id::GetFFT, c.channel, Variant::Ref(fft), Variant::Ref(signal)).ToInt16(), c.count);
        std::vector<std::int16_t> read;
        for (int i = 0; i < c.count; ++i) read.push_back(signal.Get(i).ToInt16());
        EXPECT_EQ(read, std::vector<std::int16_t>(static_cast<std::size_t>(c.count), 511));
    }
}

// A window number that names no window is no error: the band measurements report as
// ever, and a measurement by clicks runs without its label.
TEST_F(PolyvaSpectrumTest, AWindowOfNoOneStillMeasures) {
    for (const auto& [what, picture] : testsupport::UnlentAddresses()) {
        if (testsupport::IsPointerWide(what)) continue;  // no Long holds them
        for (const std::int16_t mode : {std::int16_t{3}, std::int16_t{4}, std::int16_t{0}}) {
            SCOPED_TRACE(what + " in mode " + std::to_string(mode));
            raised_.clear();
            args_.clear();
            EXPECT_EQ(testsupport::AutomationErrorOf([&, picture = picture] { ctl_->Call(id::StartVisualFFT, mode, picture); }), 0);
            if (mode == 0) Click(200);
            ASSERT_EQ(raised_, (std::vector<DispId>{polyva::event::NewFFTMeasure}));
            EXPECT_EQ(args_[0][1].ToInt16(), mode);
        }
    }
}

// The pop-up belongs to the shown channel's spectrum and goes with it.
TEST_F(PolyvaSpectrumTest, SignalPopupFollowsTheShownChannelsSpectrum) {
    ASSERT_NE(ctl_->PopupWindow(), nullptr);
    ctl_->Call(id::ShowFFTSignal, false);
    EXPECT_FALSE(ctl_->PopupWindow()->isVisible());
    ctl_->Call(id::ShowFFTSignal, true);
    EXPECT_TRUE(ctl_->PopupWindow()->isVisible());
    ctl_->Put(id::DisplayMode, std::int16_t{2}, std::int16_t{0});
    EXPECT_EQ(ctl_->PopupWindow(), nullptr);
    ctl_->Call(id::ShowFFTSignal, true);  // nothing to show
}

// A mode no channel takes still ends the pop-up; the channel keeps its spectrum.
TEST_F(PolyvaSpectrumTest, DisplayModeOutsideTheModesEndsThePopup) {
    for (const std::int16_t mode : {std::int16_t{7}, std::int16_t{-1}}) {
        SCOPED_TRACE(mode);
        ctl_->Put(id::DisplayMode, std::int16_t{2}, std::int16_t{4});
        ASSERT_NE(ctl_->PopupWindow(), nullptr);
        ctl_->Put(id::DisplayMode, std::int16_t{1}, mode);
        EXPECT_EQ(ctl_->PopupWindow(), nullptr);
        EXPECT_EQ(ctl_->Get(id::DisplayMode, std::int16_t{2}).ToInt16(), 4);
        EXPECT_EQ(ctl_->Get(id::DisplayMode, std::int16_t{1}).ToInt16(), 4);
    }
}

// The zoom hides the pop-up and brings it back; the multi view destroys it and the single
// view makes it again; a new shown channel while running takes it, or ends it.
TEST_F(PolyvaSpectrumTest, SignalPopupAcrossZoomMultiViewAndTheShownChannel) {
    form_.show();
    ASSERT_NE(ctl_->PopupWindow(), nullptr);
    ctl_->Zoom();
    ASSERT_TRUE(ctl_->IsZoomed());
    EXPECT_FALSE(ctl_->PopupWindow()->isVisible());
    ctl_->Unzoom();
    EXPECT_TRUE(ctl_->PopupWindow()->isVisible());

    ctl_->Put(id::MultiMode, true);
    EXPECT_EQ(ctl_->PopupWindow(), nullptr);
    ctl_->Put(id::MultiMode, false);
    ASSERT_NE(ctl_->PopupWindow(), nullptr) << "channel 2 still shows its spectrum";

    ctl_->Put(id::SingleChannel, std::int16_t{1});
    ASSERT_NE(ctl_->PopupWindow(), nullptr) << "not running: the pop-up stays as it is";
    ctl_->Put(id::SingleChannel, std::int16_t{2});

    ctl_->Call(id::StartOperation);
    const QPointer<const QWidget> before = ctl_->PopupWindow();
    ctl_->Put(id::SingleChannel, std::int16_t{1});  // channel 1 shows a spectrum too
    EXPECT_TRUE(before.isNull()) << "channel 2's pop-up is destroyed";
    EXPECT_NE(ctl_->PopupWindow(), nullptr) << "and one made for channel 1";
    ctl_->Put(id::SingleChannel, std::int16_t{0});  // a trace display
    EXPECT_EQ(ctl_->PopupWindow(), nullptr);
    ctl_->Call(id::StopOperation);
}

// The worker's pictures carry no mark icons; once StopOperation has ended it, the window
// shows them again, without waiting for another change to redraw the channel.
TEST_F(PolyvaSpectrumTest, StopOperationShowsTheMarkIconsAgain) {
    Start(0);
    Click(200);
    ASSERT_GT(MarkIconPixels(), 50);
    const auto still = ctl_->Channel(2).Frames().Latest();
    ctl_->Call(id::StartOperation);
    ASSERT_TRUE(ctl_->Channel(2).IsAcquiring());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ctl_->Channel(2).Frames().Latest() == still && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_NE(ctl_->Channel(2).Frames().Latest(), still) << "a worker's picture";
    EXPECT_EQ(MarkIconPixels(), 0);
    ctl_->Call(id::StopOperation);
    EXPECT_GT(MarkIconPixels(), 50);
}

// Zoomed, the shown channel's spectrum picture is stretched over the control without
// the mark icons.
TEST_F(PolyvaSpectrumTest, TheZoomedSpectrumHasNoMarkIcons) {
    form_.show();
    Start(0);
    Click(200);
    ASSERT_GT(Mark(2, 0), 0.0f);
    EXPECT_GT(MarkIconPixels(), 50);
    ctl_->Zoom();
    ASSERT_TRUE(ctl_->IsZoomed());
    EXPECT_EQ(MarkIconPixels(), 0);
    ctl_->Unzoom();
    EXPECT_GT(MarkIconPixels(), 50);

    // A window destroyed while zoomed: the new one is not, nor is its shown channel.
    ctl_->Zoom();
    ctl_->DestroyControlWindow();
    ctl_->CreateControlWindow(&form_);
    EXPECT_GT(Mark(2, 0), 0.0f);
    EXPECT_EQ(ctl_->Get(id::DisplayMode, std::int16_t{2}).ToInt16(), 4);
    EXPECT_GT(MarkIconPixels(), 50);
}

// Another channel shown while zoomed: the zoom ends for every channel, so channel 2,
// shown again, has its mark icons, after the unzoom or in a window made again.
TEST_F(PolyvaSpectrumTest, AChannelShownBeforeAChangeWhileZoomedGetsItsMarkIconsBack) {
    struct Case {
        const char* name;
        std::function<void()> endZoom;
    };
    const Case cases[] = {
        {"unzoomed", [&] { ctl_->Unzoom(); }},
        {"window made again",
         [&] {
             ctl_->DestroyControlWindow();
             ctl_->CreateControlWindow(&form_);
         }},
    };
    form_.show();
    Start(0);
    Click(200);
    ASSERT_GT(Mark(2, 0), 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctl_->Zoom();
        ASSERT_TRUE(ctl_->IsZoomed());
        ctl_->Put(id::SingleChannel, std::int16_t{1});
        c.endZoom();
        ASSERT_FALSE(ctl_->IsZoomed());
        ctl_->Put(id::SingleChannel, std::int16_t{2});
        EXPECT_GT(MarkIconPixels(), 50);
    }
}

TEST_F(CPolyvaCtrlTest, ZoomTakesTheParentAndTheArrowKeys) {
    QWidget other(&form_);
    form_.show();
    ctl_->Zoom();
    ASSERT_TRUE(ctl_->IsZoomed());
    EXPECT_FALSE(other.isVisible());
    struct Case {
        int key;
        std::int16_t index;
    };
    for (const Case c : {Case{Qt::Key_Up, 1}, Case{Qt::Key_Down, 2}, Case{Qt::Key_Right, 3}, Case{Qt::Key_Left, 4},
                         Case{Qt::Key_A, 0}}) {
        SCOPED_TRACE(c.key);
        raised_.clear();
        args_.clear();
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        QApplication::sendEvent(ctl_->Window(), &press);
        if (c.index == 0) {
            EXPECT_TRUE(raised_.empty());
        } else {
            ASSERT_EQ(raised_, (std::vector<DispId>{polyva::event::ZoomKey}));
            EXPECT_EQ(args_[0][0].ToInt16(), c.index);
        }
    }
    raised_.clear();
    ctl_->Unzoom();
    EXPECT_TRUE(other.isVisible());
    EXPECT_EQ(raised_, (std::vector<DispId>{polyva::event::AfterZoom}));
}

// The zoomed parent has no caption and shows; the unzoom gives back its very flags.
TEST_F(CPolyvaCtrlTest, ZoomTakesTheParentsCaptionAndTheUnzoomGivesItBack) {
    struct Case {
        const char* what;
        Qt::WindowFlags flags, zoomed;
    };
    const Case cases[] = {
        {"a dialog with a bare title bar", Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint,
         Qt::Dialog | Qt::CustomizeWindowHint},
        {"a window with the system's caption", Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint,
         Qt::Window | Qt::CustomizeWindowHint},
        {"a window as the system makes it", Qt::Window, Qt::Window | Qt::CustomizeWindowHint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form_.setWindowFlags(c.flags);
        const Qt::WindowFlags before = form_.windowFlags();
        form_.show();
        const QRect place = form_.geometry();
        ctl_->Zoom();
        ASSERT_TRUE(ctl_->IsZoomed());
        EXPECT_EQ(form_.windowFlags(), c.zoomed);
        EXPECT_TRUE(form_.isVisible());
        EXPECT_TRUE(form_.isMaximized());
        EXPECT_TRUE(ctl_->Window()->isVisible());
        ctl_->Unzoom();
        EXPECT_EQ(form_.windowFlags(), before);
        EXPECT_EQ(form_.geometry(), place);
        EXPECT_TRUE(form_.isVisible());
        EXPECT_FALSE(form_.isMaximized());
        EXPECT_TRUE(ctl_->Window()->isVisible());
    }
}

// A window destroyed while zoomed unzooms first: the parent gets its caption and its
// windows back, and the host hears AfterZoom as after a double click. A handler that
// zooms again inside that AfterZoom zooms nothing: the window is ending.
TEST_F(CPolyvaCtrlTest, DestroyingAZoomedControlRestoresTheParent) {
    form_.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const Qt::WindowFlags before = form_.windowFlags();
    QWidget shown(&form_), hidden(&form_);
    hidden.hide();
    form_.show();
    for (const bool zoomAgain : {false, true}) {
        SCOPED_TRACE(zoomAgain ? "zoomed again in AfterZoom" : "no handler");
        if (!ctl_->HasWindow()) {
            ASSERT_NE(ctl_->CreateControlWindow(&form_), nullptr);
            ctl_->Put(id::ChannelsCount, std::int16_t{4});
        }
        ctl_->Zoom();
        ASSERT_TRUE(ctl_->IsZoomed());
        ASSERT_FALSE(shown.isVisible());
        ASSERT_NE(form_.windowFlags(), before);
        raised_.clear();
        if (zoomAgain) {
            answer_ = [this](DispId raised, Args&) {
                if (raised == polyva::event::AfterZoom) ctl_->Zoom();
            };
        }

        ctl_->DestroyControlWindow();
        answer_ = nullptr;
        EXPECT_FALSE(ctl_->IsZoomed());
        EXPECT_EQ(form_.windowFlags(), before) << "the caption is back";
        EXPECT_TRUE(form_.isVisible());
        EXPECT_FALSE(form_.isMaximized());
        EXPECT_TRUE(shown.isVisible());
        EXPECT_FALSE(hidden.isVisible()) << "hidden before, hidden after";
        ASSERT_FALSE(raised_.empty());
        EXPECT_EQ(raised_.front(), polyva::event::AfterZoom);
    }
}

// A new window starts unzoomed, with no gain, whatever the last window was left in.
TEST_F(CPolyvaCtrlTest, ARecreatedWindowIsNotZoomed) {
    form_.show();
    ctl_->Put(id::GainValue, 12.0f);
    ctl_->Zoom();
    ASSERT_TRUE(ctl_->IsZoomed());
    ctl_->DestroyControlWindow();
    ctl_->CreateControlWindow(&form_);
    EXPECT_FALSE(ctl_->IsZoomed());
    EXPECT_EQ(ctl_->Get(id::GainValue).ToSingle(), 0.0f);
    EXPECT_EQ(ctl_->Get(id::ActiveChannel).ToInt16(), 0);
    raised_.clear();
    ctl_->Zoom();
    EXPECT_TRUE(ctl_->IsZoomed()) << "and can zoom again";
    EXPECT_EQ(raised_, (std::vector<DispId>{polyva::event::BeforeZoom}));
    EXPECT_EQ(ctl_->ZoomReadout(0).GainText(), "0.0 dB") << "its read-out shows no gain either";
}

TEST_F(CPolyvaCtrlTest, GridScrollBarsShowOnlyInTheMultiView) {
    ctl_->Put(id::ChannelsCount, std::int16_t{8});
    ctl_->Call(id::SetMultiLayout, std::int16_t{4}, std::int16_t{2}, std::int16_t{2}, std::int16_t{1});
    QScrollBar* vertical = ctl_->ScrollBarWindow(ScrollBar::Vertical);
    ASSERT_NE(vertical, nullptr);
    form_.show();
    EXPECT_FALSE(vertical->isVisible());
    ctl_->Put(id::MultiMode, true);
    EXPECT_TRUE(vertical->isVisible());
    EXPECT_TRUE(ctl_->ScrollBarWindow(ScrollBar::Horizontal)->isVisible());
    EXPECT_EQ(vertical->maximum(), 2);
    vertical->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(ctl_->Layout().firstRow, 1);
    EXPECT_EQ(vertical->value(), 1);
    ctl_->Put(id::MultiMode, false);
    EXPECT_FALSE(vertical->isVisible());
}

// The threshold itself already records here (the single A-scan control needs more).
TEST_F(CPolyvaCtrlTest, DbPerMmRecordingReportsTheChannelAndFillsTheHostsList) {
    for (const float dbmm : {1.5f, 0.0009f}) {
        SCOPED_TRACE(dbmm);
        std::array<std::byte, 40 * controls::ascan::DACPoint::kBytes> host{};
        const platform::LentMemory lent{std::span<std::byte>(host)};
        std::vector<int> filledAtEvent;
        answer_ = [&](DispId id, Args& args) {
            if (id != polyva::event::DBMMChange) return;
            filledAtEvent.push_back(controls::ascan::DACPoint::ReadFrom(host.data() + 39 * 12).amplitude);
            args[2].Assign(lent.Argument());
        };
        raised_.clear();
        args_.clear();
        ctl_->Put(id::DBMM, std::int16_t{2}, dbmm);
        ASSERT_EQ(raised_, (std::vector<DispId>{polyva::event::DBMMChange, polyva::event::DBMMChange}));
        for (const auto& a : args_) {
            EXPECT_EQ(a[0].ToInt16(), 2);
            EXPECT_EQ(a[1].ToInt16(), 40);
        }
        // Empty at the first event, written after it.
        EXPECT_EQ(filledAtEvent[0], 0);
        EXPECT_NE(filledAtEvent[1], 0);
        EXPECT_FLOAT_EQ(ctl_->Get(id::DBMM, std::int16_t{2}).ToSingle(), dbmm);
        answer_ = nullptr;
        ctl_->Put(id::DBMM, std::int16_t{2}, 0.0f);
    }
}

// A saved dB-per-mm list (40 points, negative gain) comes back as dB-per-mm recording,
// its points generated again; any other list is plain points.
TEST_F(CPolyvaCtrlTest, ASavedDbPerMmListComesBackAsItsAttenuation) {
    struct Case {
        const char* what;
        std::int16_t count;
        float gain;
        float dbmm;
        std::vector<DispId> events;
    };
    const std::vector<DispId> recorded{polyva::event::DBMMChange, polyva::event::DBMMChange};
    const Case cases[] = {
        {"40 points at -0.25 dB", 40, -0.25f, 0.25f, recorded},
        {"39 points at -0.25 dB", 39, -0.25f, 0.0f, {}},
        {"40 points at 0.25 dB", 40, 0.25f, 0.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::byte> stored(40 * controls::ascan::DACPoint::kBytes);
        for (int i = 0; i < 40; ++i)
            controls::ascan::DACPoint{i * 1.0f, 7, c.gain}.WriteTo(stored.data() + i * controls::ascan::DACPoint::kBytes);
        raised_.clear();
        args_.clear();
        const platform::LentMemory lent{std::span<const std::byte>(stored)};
        ctl_->Call(id::SetCurveMileStones, std::int16_t{2}, std::int16_t{0}, c.count, lent.Argument());
        EXPECT_FLOAT_EQ(ctl_->Get(id::DBMM, std::int16_t{2}).ToSingle(), c.dbmm);
        ASSERT_EQ(raised_, c.events);
        for (const auto& a : args_) {
            EXPECT_EQ(a[0].ToInt16(), 2) << "the channel";
            EXPECT_EQ(a[1].ToInt16(), 40);
        }
        Array curve(VarType::Int16, 400);
        ctl_->Call(id::GetDacArray, std::int16_t{2}, Variant::Ref(curve));
        EXPECT_EQ(curve.Get(0).ToInt16(), c.dbmm > 0 ? 511 : 7) << "regenerated from the attenuation";
    }
}

TEST_F(CPolyvaCtrlTest, DeletingAPointDuringDbPerMmTakesTheHostsGain) {
    answer_ = [](DispId id, Args& args) {
        if (id == polyva::event::DBMMCancelled) args[1].Assign(7.5f);
    };
    ctl_->Put(id::DBMM, std::int16_t{1}, 1.5f);
    raised_.clear();
    args_.clear();
    ctl_->Call(id::DelDACPoint, std::int16_t{1});
    ASSERT_EQ(raised_, (std::vector<DispId>{polyva::event::DBMMCancelled}));
    EXPECT_EQ(args_[0][0].ToInt16(), 1);
    EXPECT_EQ(ctl_->Get(id::DBMM, std::int16_t{1}).ToSingle(), 0.0f);
}

// A control in its form showing channel 1 with its DAC curve drawn; its events go to `onEvent`.
struct CurveHost {
    CurveHost(AmbientSite& site, std::int16_t shown) {
        ctl->SetSite(&site);
        events = ctl->Events()->Connect([this](DispId id, Args& args) {
            if (id == polyva::event::DBMMChange) dbmmCounts.push_back(args[1].ToInt16());
            if (id == polyva::event::DBMMCancelled) args[1].Assign(7.5f);
            if (onEvent) onEvent(id, args);
        });
        ctl->CreateControlWindow(&form);
        ctl->Put(id::ChannelsCount, std::int16_t{4});
        ctl->Put(id::SingleChannel, shown);
        ctl->Put(id::DACMode, shown, std::int16_t{1});
    }
    ~CurveHost() { ctl->DestroyControlWindow(); }

    QWidget form;
    std::shared_ptr<CPolyvaCtrl> ctl = CPolyvaCtrl::Create();
    std::vector<std::int16_t> dbmmCounts;
    std::function<void(DispId, Args&)> onEvent;
    platform::ConnectionPoint::Cookie events = 0;
};

std::vector<std::int16_t> DacArray(CPolyvaCtrl& ctl, std::int16_t channel) {
    Array curve(VarType::Int16, 400);
    ctl.Call(id::GetDacArray, channel, Variant::Ref(curve));
    std::vector<std::int16_t> v;
    for (int i = 0; i < 400; ++i) v.push_back(curve.Get(i).ToInt16());
    return v;
}

// What a host calls inside DBMMChange or DBMMCancelled stands as if it called it just
// after: the channel goes on with the curve, the window and the points the handler left.
TEST_F(CPolyvaCtrlTest, CallsInsideTheCurvesEventsEndAsTheSameCallsAfterThem) {
    using controls::ascan::DACPoint;
    std::vector<std::byte> three(3 * DACPoint::kBytes);
    const DACPoint points[] = {{5.0f, 300, 20.0f}, {10.0f, 200, 20.0f}, {20.0f, 100, 20.0f}};
    for (int i = 0; i < 3; ++i) points[i].WriteTo(three.data() + i * DACPoint::kBytes);
    const platform::LentMemory lentThree{std::span<const std::byte>(three)};
    const std::int16_t ch = 1;
    using Step = std::function<void(CPolyvaCtrl&)>;
    struct Case {
        const char* what;
        Step before;   // on both controls
        Step call;     // raises the event
        DispId event;
        int count;     // DBMMChange's point count
        Step inEvent;  // inside the event on one control, after the call on the other
    };
    const Case cases[] = {
        {"recording restarted inside DBMMChange(0)", [&](CPolyvaCtrl& c) { c.Put(id::DBMM, ch, 0.5f); },
         [&](CPolyvaCtrl& c) { c.Put(id::DBMM, ch, 0.0f); }, polyva::event::DBMMChange, 0,
         [&](CPolyvaCtrl& c) { c.Put(id::DBMM, ch, 0.05f); }},
        {"range put inside DBMMChange(40)", [](CPolyvaCtrl&) {}, [&](CPolyvaCtrl& c) { c.Put(id::DBMM, ch, 0.05f); },
         polyva::event::DBMMChange, 40, [&](CPolyvaCtrl& c) { c.Put(id::Range, ch, 250.0f); }},
        {"recording ended inside DBMMChange(40)", [](CPolyvaCtrl&) {}, [&](CPolyvaCtrl& c) { c.Put(id::DBMM, ch, 0.05f); },
         polyva::event::DBMMChange, 40, [&](CPolyvaCtrl& c) { c.Put(id::DBMM, ch, 0.0f); }},
        {"points loaded inside DBMMCancelled", [&](CPolyvaCtrl& c) { c.Put(id::DBMM, ch, 0.5f); },
         [&](CPolyvaCtrl& c) { c.Call(id::DelDACPoint, ch); }, polyva::event::DBMMCancelled, 0,
         [&](CPolyvaCtrl& c) {
             c.Call(id::SetCurveMileStones, ch, std::int16_t{0}, std::int16_t{3}, lentThree.Argument());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurveHost inside(site_, ch), after(site_, ch);
        c.before(*inside.ctl);
        c.before(*after.ctl);
        bool called = false;
        inside.onEvent = [&](DispId id, Args& args) {
            if (id != c.event || called || (id == polyva::event::DBMMChange && args[1].ToInt16() != c.count)) return;
            called = true;
            c.inEvent(*inside.ctl);
        };
        inside.dbmmCounts.clear();
        c.call(*inside.ctl);
        ASSERT_TRUE(called);
        c.call(*after.ctl);
        c.inEvent(*after.ctl);

        const CChannel& in = inside.ctl->Channel(ch);
        const CChannel& out = after.ctl->Channel(ch);
        EXPECT_EQ(in.DBMM(), out.DBMM());
        EXPECT_TRUE(std::ranges::equal(in.DacPoints(), out.DacPoints()));
        // A list under two points leaves the last curve in the array, which nothing draws or measures.
        if (!out.DacPoints().empty()) { EXPECT_EQ(DacArray(*inside.ctl, ch), DacArray(*after.ctl, ch)); }
        const auto inFrame = inside.ctl->Channel(ch).Frames().Latest();
        const auto outFrame = after.ctl->Channel(ch).Frames().Latest();
        ASSERT_TRUE(inFrame && inFrame->picture && outFrame && outFrame->picture);
        if (!out.DacPoints().empty()) {
            EXPECT_GT(controls::ascan::testing_support::InkPixels(outFrame, controls::ascan::ink::kDac), 300)
                << "a curve to compare";
        }
        EXPECT_TRUE(inFrame->picture->image.bits == outFrame->picture->image.bits);
        // The host hears of 40 points only while they stand.
        if (in.DacPoints().empty()) {
            ASSERT_FALSE(inside.dbmmCounts.empty());
            EXPECT_EQ(inside.dbmmCounts.back(), 0) << "the last DBMMChange";
        }
    }
}

TEST_F(CPolyvaCtrlTest, LongerWindowLowersTheHighestSpectrumFrequency) {
    raised_.clear();
    ctl_->Put(id::Range, std::int16_t{3}, 325.5f);  // 200 µs: the spectrum read at 20 MHz
    ASSERT_EQ(raised_, (std::vector<DispId>{polyva::event::HighestFFTChanged}));
    EXPECT_EQ(args_[0][0].ToInt16(), 3);
    EXPECT_EQ(ctl_->Get(id::HighestFFTFreq, std::int16_t{3}).ToSingle(), 5.0f);
    EXPECT_EQ(ctl_->Get(id::HighFFT, std::int16_t{3}).ToSingle(), 10.0f);  // the first value stays the band's top
}

TEST_F(CPolyvaCtrlTest, EmptyNinthCellOfTheGridIsBlack) {
    ctl_->Put(id::ChannelsCount, std::int16_t{8});
    ctl_->Call(id::SetMultiLayout, std::int16_t{5}, std::int16_t{3}, std::int16_t{9}, std::int16_t{9});
    ctl_->Put(id::MultiMode, true);
    form_.show();
    const QImage shot = ctl_->Window()->grab().toImage();
    ASSERT_GE(shot.width(), 600);
    ASSERT_GE(shot.height(), 480);
    bool ninthBlack = true;
    for (int y = 320; y < 480; y += 3)
        for (int x = 400; x < 600; x += 3) ninthBlack = ninthBlack && shot.pixelColor(x, y) == QColor(Qt::black);
    EXPECT_TRUE(ninthBlack);
    // Channel 8's cell beside it has its frame in the trace colour.
    EXPECT_EQ(shot.pixelColor(300, 320), QColor(0, 255, 0));
}

// Gain and measured value reach every channel's read-out; only the zoomed channel's
// has a window, laid out for its own gates and probe, and only it takes the value text.
TEST_F(CPolyvaCtrlTest, ZoomReadoutBelongsToTheShownChannel) {
    using controls::ascan::ReadoutLayout;
    ctl_->Put(id::GainValue, 42.5f);
    ctl_->Put(id::ZoomMeasure, std::int16_t{13});
    ctl_->Put(id::ZoomValue, "lost");  // not zoomed: nothing takes it
    ctl_->Put(id::GateBVisible, std::int16_t{2}, true);
    ctl_->Put(id::ProbeAngle, std::int16_t{2}, std::int16_t{45});
    ctl_->Put(id::SingleChannel, std::int16_t{2});
    form_.show();
    ctl_->Zoom();
    ASSERT_TRUE(ctl_->IsZoomed());
    ctl_->Put(id::ZoomValue, "12.0 mm");
    for (int ch = 0; ch < 4; ++ch) {
        SCOPED_TRACE(ch);
        const auto& readout = ctl_->ZoomReadout(ch);
        EXPECT_EQ(readout.GainText(), "42.5 dB");
        EXPECT_EQ(readout.MeasureCaption(), "Value: _DT");
        EXPECT_EQ(readout.Window() != nullptr, ch == 2);
        EXPECT_EQ(readout.ValueText(), ch == 2 ? "12.0 mm" : "");
    }
    const auto& zoomed = ctl_->ZoomReadout(2);
    EXPECT_EQ(zoomed.Layout(), ReadoutLayout::GateB);
    // A measurement of the zoomed channel fills its gate B texts; another channel's does not.
    for (const std::int16_t ch : {1, 2}) {
        platform::Array points(platform::VarType::Int16, 400);
        points.Set(200, std::int16_t{120});
        ctl_->Call(id::SetAScanPoints, ch, Variant::Ref(points), std::int16_t{400});
        float result = 0.0f;
        std::int32_t flag = 0;
        ctl_->Call(id::GetMeasurement, ch, std::int16_t{0}, Variant::Ref(result), Variant::Ref(flag));
    }
    EXPECT_FALSE(zoomed.Results()[4].empty());
    EXPECT_TRUE(ctl_->ZoomReadout(1).Results()[4].empty());
    EXPECT_EQ(zoomed.Window()->size(), QSize(150, 250)) << "angle probe";
    ctl_->Unzoom();
    EXPECT_EQ(ctl_->ZoomReadout(2).Window(), nullptr);

    // Another channel shown while zoomed: the unzoom still ends channel 2's read-out.
    ctl_->Zoom();
    ASSERT_NE(ctl_->ZoomReadout(2).Window(), nullptr);
    ctl_->Put(id::SingleChannel, std::int16_t{1});
    ctl_->Unzoom();
    for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(ctl_->ZoomReadout(ch).Window(), nullptr) << ch;

    // A shown channel that a count lowered at run time left out has no read-out.
    ctl_->Put(id::SingleChannel, std::int16_t{3});
    ctl_->Put(id::ChannelsCount, std::int16_t{2});
    ctl_->Zoom();
    ASSERT_TRUE(ctl_->IsZoomed());
    for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(ctl_->ZoomReadout(ch).Window(), nullptr) << ch;
    ctl_->Unzoom();
}

// The icon follows the attached channel: the shown one in single view, channel 0 in
// the multi view; it is painted over the picture at (2, 2).
TEST_F(CPolyvaCtrlTest, StateIconShowsTheAttachedChannelsFreeze) {
    using controls::ascan::CStateIcon;
    struct Step {
        const char* what;
        std::function<void()> act;
        std::int32_t state;
    };
    const std::vector<Step> steps = {
        {"Freeze the shown channel", [&] { ctl_->Call(id::Freeze, std::int16_t{0}); }, CStateIcon::kFrozen},
        {"peak hold", [&] { ctl_->Put(id::FreezePeak, std::int16_t{0}, true); }, CStateIcon::kPeakHold},
        {"Freeze another channel", [&] { ctl_->Call(id::Freeze, std::int16_t{2}); }, CStateIcon::kPeakHold},
        {"show a live channel", [&] { ctl_->Put(id::SingleChannel, std::int16_t{1}); }, CStateIcon::kBlank},
        {"show the frozen one", [&] { ctl_->Put(id::SingleChannel, std::int16_t{2}); }, CStateIcon::kFrozen},
        {"multi view shows channel 0", [&] { ctl_->Put(id::MultiMode, true); }, CStateIcon::kPeakHold},
        {"single view again", [&] { ctl_->Put(id::MultiMode, false); }, CStateIcon::kFrozen},
        {"Unfreeze it", [&] { ctl_->Call(id::UnFreeze, std::int16_t{2}); }, CStateIcon::kBlank},
        {"peak hold, live", [&] { ctl_->Put(id::FreezePeak, std::int16_t{2}, true); }, CStateIcon::kPeakHold},
        {"then Freeze", [&] { ctl_->Call(id::Freeze, std::int16_t{2}); }, CStateIcon::kFrozen},
        {"a fifth channel", [&] { ctl_->Put(id::ChannelsCount, std::int16_t{5}); }, CStateIcon::kFrozen},
        {"Unfreeze another channel", [&] { ctl_->Call(id::UnFreeze, std::int16_t{0}); }, CStateIcon::kFrozen},
        {"show another channel", [&] { ctl_->Put(id::SingleChannel, std::int16_t{1}); }, CStateIcon::kBlank},
        {"attached again: peak hold first", [&] { ctl_->Put(id::SingleChannel, std::int16_t{2}); }, CStateIcon::kPeakHold},
        {"Freeze a frozen channel", [&] { ctl_->Call(id::Freeze, std::int16_t{2}); }, CStateIcon::kPeakHold},
        {"missing channel", [&] { ctl_->Call(id::Freeze, std::int16_t{6}); }, CStateIcon::kPeakHold},
        {"Freeze over peak hold again", [&] { ctl_->Call(id::UnFreeze, std::int16_t{2});
                                              ctl_->Put(id::FreezePeak, std::int16_t{2}, true);
                                              ctl_->Call(id::Freeze, std::int16_t{2}); }, CStateIcon::kFrozen},
        {"a window made again attaches the icon anew", [&] { ctl_->DestroyControlWindow();
                                                             ctl_->CreateControlWindow(&form_); }, CStateIcon::kPeakHold},
        {"multi view, channel 0 in peak hold", [&] { ctl_->Put(id::FreezePeak, std::int16_t{0}, true);
                                                     ctl_->Put(id::MultiMode, true); }, CStateIcon::kPeakHold},
        {"a window made again in the multi view attaches none", [&] { ctl_->DestroyControlWindow();
                                                                      ctl_->CreateControlWindow(&form_); }, CStateIcon::kBlank},
    };
    form_.show();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(ctl_->StateIcon().State(), s.state);
        const QImage shot = ctl_->Window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage icon = platform::gfx::ToQImage(ctl_->StateIcon().Picture().ToImage()).convertToFormat(QImage::Format_RGB32);
        const bool painted = shot.copy(CStateIcon::kLeft, CStateIcon::kTop, CStateIcon::kSize, CStateIcon::kSize) == icon;
        EXPECT_EQ(painted, s.state != CStateIcon::kBlank);
    }
}

}  // namespace
}  // namespace controls::multiascan
