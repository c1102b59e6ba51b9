/*
 * Tests InstrumentSession against channel and window doubles that all append to one shared log, so
 * each test checks the exact order of channel firing, window calls and notifications. The fixture
 * builds two channel doubles, a window factory double and a notify sink, and hands the sink to the
 * session before any window opens. The session reads the fixture's channel list at each call, so a
 * test can empty an entry and refill it between calls. Error turns a raised AutomationError into
 * its number and gives 0 when the call completes.
 */
#include "instrument/InstrumentSession.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "instrument/InstrumentIds.h"
#include "instrument/PRModule.h"
#include "instrument/PRNotify.h"
#include "platform/com/AutomationError.h"
#include "platform/outside/ControlSupport.h"
#include "platform/outside/Quillop.h"
#include "platform/ui/WaitCursor.h"
#include "testsupport/PRWindowDoubles.h"
#include "testsupport/VoxtraDouble.h"

namespace instrument {
namespace {

using platform::AutomationError;
using platform::Variant;
using testsupport::VoxtraDouble;
using Calls = VoxtraDouble::Calls;

class InstrumentSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resets the module-wide values, among them the hot-key notifier checked below, so one
        // test's settings never carry into the next.
        Module() = {};
        channels = {std::make_shared<VoxtraDouble>("ch1", &log), std::make_shared<VoxtraDouble>("ch2", &log)};
        // Each notification is logged with its code and, while the wait cursor count is above
        // zero, a wait-cursor mark; this is how the button test proves the codes are sent under
        // the wait cursor.
        sink->Events()->Connect([this](platform::DispId, platform::Args& a) {
            log.push_back("notify " + std::to_string(a[0].ToInt16()) +
                          (platform::ui::WaitCursor::Showing() > 0 ? " (wait cursor)" : ""));
        });
        session.SetNotifyObject(sink);
    }
    // Only AutomationError is caught; any other exception leaves the call and fails the test.
    int Error(const std::function<void()>& call) {
        try {
            call();
        } catch (const AutomationError& e) {
            return e.Number();
        }
        return 0;
    }

    Calls log;
    ChannelList channels;
    // The factory double writes "large:", "small:" and "zero:" entries to the same log and keeps
    // the last large and small windows it made in `large` and `small`, which the tests use to
    // raise window events.
    std::shared_ptr<testsupport::PRWindowFactoryDouble> factory =
        std::make_shared<testsupport::PRWindowFactoryDouble>(&log);
    std::shared_ptr<PRNotify> sink = PRNotify::Create();
    // Declared last so that `channels`, `factory` and `sink` exist when it is built; it keeps a
    // reference to `channels`, and members are destroyed in reverse order, so the list outlives
    // the session.
    InstrumentSession session{channels, factory};
};

// The order checked: both channels stop firing, the window stops its operation and unloads, and
// only then is 104 sent; a second hide finds no window and logs nothing.
TEST_F(InstrumentSessionTest, HidingTheSmallWindowStopsFiringThenSends104Once) {
    session.ShowSmallWindow(0, 0, Variant::Missing());
    log.clear();
    session.HidePRWindow();
    EXPECT_EQ(log, (Calls{"ch1:Fire(0)", "ch2:Fire(0)", "small:StopOperation", "small:Unload", "notify 104"}));
    log.clear();
    session.HidePRWindow();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(session.WindowOpen());
}

// The large window's own close raises UnloadRequest; the session stops both channels, unloads the
// window, sends 100, and leaves no wait cursor showing.
TEST_F(InstrumentSessionTest, TheCloseButtonSends100AfterBothChannelsStopFiring) {
    session.ShowLargeWindow();
    log.clear();
    factory->large->Raise(factory->large->UnloadRequest);
    EXPECT_EQ(log, (Calls{"ch1:Fire(0)", "ch2:Fire(0)", "large:Unload", "notify 100"}));
    EXPECT_FALSE(session.WindowOpen());
    EXPECT_EQ(platform::ui::WaitCursor::Showing(), 0);
}

// Unlike the window's own close, a hide requested by the host calls BeforeUnload first and sends
// no notification at all.
TEST_F(InstrumentSessionTest, HidingTheLargeWindowSavesAndSendsNothing) {
    session.ShowLargeWindow();
    log.clear();
    session.HidePRWindow();
    EXPECT_EQ(log, (Calls{"large:BeforeUnload", "ch1:Fire(0)", "ch2:Fire(0)", "large:Unload"}));
    EXPECT_FALSE(session.WindowOpen());
}

// The release leaves an open window open; its own close still ends it, with no one left
// to notify.
TEST_F(InstrumentSessionTest, AWindowTheReleaseLeftOpenEndsOnItsOwnClose) {
    // Runs once with the large window and once with the small one. The released session was given
    // the fixture's sink, yet the window's later close logs no notification, while the channels
    // still stop firing and the window still unloads.
    for (const bool large : {true, false}) {
        SCOPED_TRACE(large ? "large" : "small");
        auto released = std::make_unique<InstrumentSession>(channels, factory);
        released->SetNotifyObject(sink);
        large ? released->ShowLargeWindow() : released->ShowSmallWindow(0, 0, Variant::Missing());
        log.clear();
        released.reset();
        EXPECT_TRUE(log.empty());
        if (large) {
            factory->large->Raise(factory->large->UnloadRequest);
            EXPECT_EQ(log, (Calls{"ch1:Fire(0)", "ch2:Fire(0)", "large:Unload"}));
        } else {
            factory->small->CloseRequest.Emit();
            EXPECT_EQ(log, (Calls{"ch1:Fire(0)", "ch2:Fire(0)", "small:StopOperation", "small:Unload"}));
        }
    }
}

// The special button and the IPressed hot key both send 101 and IPressedD sends 103; none of them
// closes the window.
TEST_F(InstrumentSessionTest, TheLargeWindowsButtonsSendTheirCodesUnderTheWaitCursor) {
    session.ShowLargeWindow();
    auto& w = *factory->large;
    log.clear();
    w.Raise(w.SpecialClick);
    w.Raise(w.IPressed);
    w.Raise(w.IPressedD);
    EXPECT_EQ(log, (Calls{"notify 101 (wait cursor)", "notify 101 (wait cursor)", "notify 103 (wait cursor)"}));
    EXPECT_TRUE(session.WindowOpen());
}

// Only the first channel was set to false, yet both receive DGSEnabled(-1) before the attach, and
// both are fired with -1 before the window is shown.
TEST_F(InstrumentSessionTest, ShowingTheLargeWindowEnablesDGSAndAttachesBothChannels) {
    std::static_pointer_cast<VoxtraDouble>(channels[0])->dgsEnabled = false;
    session.ShowLargeWindow();
    EXPECT_EQ(log, (Calls{"ch1:DGSEnabled(-1)", "ch2:DGSEnabled(-1)", "large:AttachVoxtra", "ch1:Fire(-1)",
                          "ch2:Fire(-1)", "large:Show"}));
}

// Each case makes the first channel's Fire(True) handler ask for a second window and the zero
// dialog while the first Show is still running; the opening flag makes both requests return, so
// exactly one window is attached, shown and later unloaded.
TEST_F(InstrumentSessionTest, AShowFromAHandlerOfTheAttachOpensNoSecondWindow) {
    struct Case {
        const char* name;
        bool largeFirst, largeAgain;
    };
    const Case cases[] = {{"large, then large", true, true},
                          {"large, then small", true, false},
                          {"small, then large", false, true},
                          {"small, then small", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto show = [&](bool large) {
            if (large) session.ShowLargeWindow();
            else session.ShowSmallWindow(0, 0, Variant::Missing());
        };
        auto& first = *std::static_pointer_cast<VoxtraDouble>(channels[0]);
        bool nested = false;
        // The handler acts on the first Fire(True) only: `nested` stops it running again, and the
        // Fire(False) calls made by the hide pass through untouched.
        first.onFire = [&](bool on) {
            if (!on || nested) return;
            nested = true;
            show(c.largeAgain);
            session.CalibrateZero();
        };
        log.clear();
        show(c.largeFirst);
        first.onFire = nullptr;
        ASSERT_TRUE(nested);
        const auto count = [&](const std::string& entry) { return std::count(log.begin(), log.end(), entry); };
        EXPECT_EQ(count("large:AttachVoxtra") + count("small:AttachVoxtra"), 1);
        EXPECT_EQ(count(c.largeFirst ? "large:Show" : "small:Show"), 1);
        session.HidePRWindow();
        EXPECT_FALSE(session.WindowOpen());
        EXPECT_EQ(count("large:Unload") + count("small:Unload"), 1);
    }
}

// With either window open, both Show requests and CalibrateZero return without a single call; once
// the window is hidden, CalibrateZero attaches the zero dialog, fires both channels and shows it
// modally.
TEST_F(InstrumentSessionTest, WhileOneWindowIsOpenTheOtherRequestsReturnAtOnce) {
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"large", [&] { session.ShowLargeWindow(); }},
        {"small", [&] { session.ShowSmallWindow(0, 0, Variant::Missing()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        log.clear();
        session.ShowLargeWindow();
        session.ShowSmallWindow(0, 0, Variant::Missing());
        session.CalibrateZero();
        EXPECT_TRUE(log.empty());
        session.HidePRWindow();
    }
    log.clear();
    session.CalibrateZero();
    EXPECT_EQ(log, (Calls{"zero:AttachVoxtra", "ch1:Fire(-1)", "ch2:Fire(-1)", "zero:ShowModal"}));
}

TEST_F(InstrumentSessionTest, TheSmallWindowGoesWhereItsPositionRuleSays) {
    struct Case {
        float left, top;
        Variant position;
        std::optional<std::pair<float, float>> place;
    };
    // Worked cases at left 5000, top 2000: missing and 0 keep the point; 1 moves left to 1465; 2
    // gives (1465, 0); 3 gives (5000, 0); 4 gives (5732.5, 2000), and with top 5000 it gives
    // 5732.5 for both. 7 and -1 are no rule, so nullopt.
    const Case cases[] = {
        {5000, 2000, Variant::Missing(), std::pair{5000.0f, 2000.0f}},
        {5000, 2000, Variant(std::int16_t{0}), std::pair{5000.0f, 2000.0f}},
        {5000, 2000, Variant(std::int16_t{1}), std::pair{1465.0f, 2000.0f}},
        {5000, 2000, Variant(std::int16_t{2}), std::pair{1465.0f, 0.0f}},
        {5000, 2000, Variant(std::int16_t{3}), std::pair{5000.0f, 0.0f}},
        {5000, 2000, Variant(std::int16_t{4}), std::pair{5732.5f, 2000.0f}},
        {5000, 5000, Variant(4.0), std::pair{5732.5f, 5732.5f}},
        {5000, 2000, Variant(std::int16_t{7}), std::nullopt},
        {5000, 2000, Variant(std::int16_t{-1}), std::nullopt},
        // The number as given: no rounding, no 16-bit range.
        {5000, 2000, Variant(2.7), std::nullopt},
        {5000, 2000, Variant(std::int32_t{40000}), std::nullopt},
        {5000, 2000, Variant(std::int32_t{65538}), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position.IsMissing() ? "omitted" : c.position.ToText());
        EXPECT_EQ(InstrumentSession::SmallWindowPlace(c.left, c.top, c.position), c.place);
    }
    // The Move comes just before Show, the last log entry.
    session.ShowSmallWindow(5000, 2000, Variant(std::int16_t{2}));
    EXPECT_EQ(log.at(log.size() - 2), "small:Move 1465.000000 0.000000");
    EXPECT_EQ(log.back(), "small:Show");  // without a language library: no caption
}

// With the second entry empty, the small window attaches, the first channel fires, then the second
// entry raises 91; the window is unloaded and not counted as open, so the next hide does nothing.
TEST_F(InstrumentSessionTest, AFailedSmallWindowLeavesNoWindowOpen) {
    auto second = channels[1];
    channels[1].reset();
    EXPECT_EQ(Error([&] { session.ShowSmallWindow(0, 0, Variant::Missing()); }), platform::err::ObjectNotSet);
    // The window let go of what it attached; nothing counts it as open.
    EXPECT_EQ(log, (Calls{"small:AttachVoxtra", "ch1:Fire(-1)", "small:Unload"}));
    EXPECT_FALSE(session.WindowOpen());
    log.clear();
    session.HidePRWindow();
    EXPECT_TRUE(log.empty());

    // Refilling the entry is enough for the next Show to succeed, since the session reads the list
    // at each call.
    channels[1] = second;
    session.ShowSmallWindow(0, 0, Variant::Missing());
    EXPECT_TRUE(session.WindowOpen());
}

// The first two calls fail with 91 because the second entry is empty. The session without a
// factory shares that list, yet raises 438, so the window check comes before the channel check.
TEST_F(InstrumentSessionTest, WindowMembersNeedBothChannelsAndABuiltWindow) {
    channels[1].reset();
    EXPECT_EQ(Error([&] { session.ShowLargeWindow(); }), platform::err::ObjectNotSet);
    EXPECT_EQ(Error([&] { session.CalibrateZero(); }), platform::err::ObjectNotSet);
    EXPECT_FALSE(session.WindowOpen());

    InstrumentSession withoutWindows(channels, nullptr);
    EXPECT_EQ(Error([&] { withoutWindows.ShowLargeWindow(); }), platform::err::MemberNotSupported);
    EXPECT_EQ(Error([&] { withoutWindows.ShowSmallWindow(0, 0, Variant::Missing()); }),
              platform::err::MemberNotSupported);
    EXPECT_EQ(Error([&] { withoutWindows.CalibrateZero(); }), platform::err::MemberNotSupported);
    withoutWindows.HidePRWindow();  // nothing open: nothing to do
}

// SetHotKeyManager is static and called through the instance. A PRNotify is refused with 13 and
// the module's notifier stays null; the notifier widget is stored, and null is accepted and clears
// it again.
TEST_F(InstrumentSessionTest, TheHotKeyManagerMustBeTheNotifier) {
    EXPECT_EQ(Error([&] { session.SetHotKeyManager(PRNotify::Create()); }), platform::err::TypeMismatch);
    EXPECT_EQ(Module().HotKeyNotifier, nullptr);
    auto notifier = platform::outside::MakeSharedWidget<platform::outside::Quillop>(nullptr);
    session.SetHotKeyManager(notifier);
    EXPECT_EQ(Module().HotKeyNotifier, notifier);
    session.SetHotKeyManager(nullptr);
    EXPECT_EQ(Module().HotKeyNotifier, nullptr);
}

// With no notify object, both windows still open and close; the loop checks that no log entry
// mentions a notification.
TEST_F(InstrumentSessionTest, WithoutANotifyObjectTheWindowsWorkAllTheSame) {
    session.SetNotifyObject(nullptr);
    session.ShowSmallWindow(0, 0, Variant::Missing());
    session.HidePRWindow();
    session.ShowLargeWindow();
    factory->large->Raise(factory->large->UnloadRequest);
    for (const auto& entry : log) EXPECT_EQ(entry.find("notify"), std::string::npos) << entry;
    EXPECT_FALSE(session.WindowOpen());
}

}  // namespace
}  // namespace instrument
