#include "platform/com/control/Control.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/com/AutomationError.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/com/control/ControlDispatchTable.h"
#include "testsupport/InChild.h"

namespace {

using namespace platform;
using namespace platform::com;

// A control with one property of each availability and a fixed size.
class Gauge final : public Control {
public:
    explicit Gauge(UserModeRule rule = UserModeRule::AtEachAccess) : Control({2, 0}, rule) {}
    ~Gauge() override {
        DestroyControlWindow();
        if (life) life->destroyed = true;
    }

    Variant InvokeMember(DispId id, InvokeKind kind, Args& args) override { return Table().Invoke(*this, id, kind, args); }
    DispId GetIdOfName(std::string_view name) const override { return Table().IdOfName(name); }

    float value = 0;
    int creates = 0, destroys = 0;
    int createResult = 0;
    std::optional<DispId> raiseInCreate;  // an event OnCreate raises before its window's parts exist
    std::optional<DispId> raiseInDestroy;  // an event OnDestroy raises before its last step
    // What the test sees of the gauge's end, kept apart from the gauge.
    struct Life {
        bool destroyed = false;
        bool stepAfterDestroyEventOnDestroyed = false;
    };
    std::shared_ptr<Life> life;
    int stepsAfterEvent = 0;
    std::optional<bool> windowKept;  // what the raise of a press told
    std::vector<std::thread::id> taskThreads;

    using Control::PostToWindow;

protected:
    void DoPropExchange(PropExchange& px) override { px.Exchange("Value", value, 7.0f); }
    int OnCreate() override {
        ++creates;
        if (raiseInCreate) {
            (void)FireEvent(*raiseInCreate);
            ++stepsAfterEvent;
            new QWidget(Window());
            Window()->setMouseTracking(true);
        }
        return createResult;
    }
    void OnDestroy() override {
        ++destroys;
        EXPECT_TRUE(HasWindow());
        if (raiseInDestroy) {
            const std::shared_ptr<Life> seen = life;
            (void)FireEvent(*raiseInDestroy);
            // The step after the event: it may only run on a control that still stands.
            if (seen) seen->stepAfterDestroyEventOnDestroyed = seen->destroyed;
            if (seen && seen->destroyed) return;
        }
    }
    void OnSetExtent(Extent& extent) override { extent = {40, 20}; }
    // A press raises event 1 and leaves the press to the framework.
    bool OnWindowEvent(QEvent& event) override {
        if (event.type() == QEvent::MouseButtonPress) windowKept = FireEvent(1);
        if (event.type() == QEvent::KeyPress) ++keyDowns;
        if (event.type() == QEvent::KeyRelease) ++keyUps;
        return false;
    }

public:
    int keyDowns = 0, keyUps = 0;

private:
    static const ControlDispatchTable<Gauge>& Table() {
        static const auto table = [] {
            ControlDispatchTable<Gauge> t;
            auto get = [](Gauge& g) { return g.value; };
            auto put = [](Gauge& g, const Variant& v) {
                g.value = v.ToSingle();
                g.SetModifiedFlag();
            };
            t.Property(1, "Always", Access::Always, Access::Always, get, put)
                .Property(2, "RunTime", Access::RunTime, Access::RunTime, get, put)
                .Property(3, "DesignPut", Access::Always, Access::DesignTime, get, put)
                .ReadOnly(4, "ReadOnly", Access::RunTime, get)
                .WriteOnly(5, "WriteOnly", Access::RunTime, put)
                .Method(6, "Reset", 0, [](Gauge& g, Args&) { g.value = 0; })
                .Alias("Other", 1);
            return t;
        }();
        return table;
    }
};

int ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const AutomationError& e) {
        return e.Number();
    }
    return 0;
}

TEST(ControlTest, AccessorsAnswerByAvailabilityAndMode) {
    struct Case {
        DispId id;
        UserMode mode;
        int getError, putError;
    };
    const Case cases[] = {
        {1, UserMode::Design, 0, 0},
        {1, UserMode::Run, 0, 0},
        {2, UserMode::Design, err::GetNotSupported, err::SetNotSupported},
        {2, UserMode::Run, 0, 0},
        {3, UserMode::Design, 0, 0},
        {3, UserMode::Run, 0, err::SetNotSupported},
        {4, UserMode::Design, err::GetNotSupported, err::SetNotSupported},
        {4, UserMode::Run, 0, err::SetNotSupported},
        {5, UserMode::Design, err::GetNotSupported, err::SetNotSupported},
        {5, UserMode::Run, err::GetNotSupported, 0},
        {9, UserMode::Run, err::MemberNotSupported, err::MemberNotSupported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "member " << c.id << (c.mode == UserMode::Design ? " design" : " run"));
        Gauge gauge;
        AmbientSite site(c.mode);
        gauge.SetSite(&site);
        gauge.value = 3;
        EXPECT_EQ(ErrorOf([&] { gauge.Get(c.id); }), c.getError);
        EXPECT_EQ(ErrorOf([&] { gauge.Put(c.id, 5.0f); }), c.putError);
        EXPECT_EQ(gauge.value, c.putError == 0 ? 5.0f : 3.0f);
    }
}

// A control that takes the mode at window creation keeps it while that window lives,
// whatever the container switches to; one that asks at each access follows the container.
TEST(ControlTest, TheUserModeFollowsTheControlsRule) {
    struct Case {
        const char* name;
        UserModeRule rule;
        UserMode atCreation;
        int runTimeGetError;  // after the container switched to the other mode
    };
    const Case cases[] = {
        {"asked, created at run time", UserModeRule::AtEachAccess, UserMode::Run, err::GetNotSupported},
        {"asked, created at design time", UserModeRule::AtEachAccess, UserMode::Design, 0},
        {"taken, created at run time", UserModeRule::AtWindowCreation, UserMode::Run, 0},
        {"taken, created at design time", UserModeRule::AtWindowCreation, UserMode::Design, err::GetNotSupported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UserMode other = c.atCreation == UserMode::Run ? UserMode::Design : UserMode::Run;
        Gauge gauge(c.rule);
        AmbientSite site(other);
        gauge.SetSite(&site);
        EXPECT_EQ(gauge.CurrentUserMode(), other) << "no window: the container's mode";
        site.SetUserMode(c.atCreation);
        ASSERT_NE(gauge.CreateControlWindow(nullptr), nullptr);
        site.SetUserMode(other);
        EXPECT_EQ(ErrorOf([&] { gauge.Get(2); }), c.runTimeGetError);
        gauge.DestroyControlWindow();
        EXPECT_EQ(gauge.CurrentUserMode(), other) << "the window gone: the container's mode again";
        gauge.SetSite(nullptr);
    }
}

TEST(ControlTest, NamesAndAliasesResolveToNumbers) {
    Gauge gauge;
    EXPECT_EQ(gauge.GetIdOfName("always"), 1);
    EXPECT_EQ(gauge.GetIdOfName("OTHER"), 1);
    EXPECT_EQ(ErrorOf([&] { gauge.GetIdOfName("Missing"); }), err::MemberNotSupported);
}

TEST(ControlTest, PersistenceLeavesTheControlUnmodified) {
    Gauge gauge;
    gauge.InitNew();
    EXPECT_EQ(gauge.value, 7.0f);
    gauge.Put(1, 4.0f);
    EXPECT_TRUE(gauge.IsModified());
    PropertyBag bag;
    gauge.Save(bag);
    EXPECT_FALSE(gauge.IsModified());
    EXPECT_EQ(bag.Version(), (ExchangeVersion{2, 0}));

    Gauge other;
    other.Put(1, 1.0f);
    other.Load(bag);
    EXPECT_EQ(other.value, 4.0f);
    EXPECT_FALSE(other.IsModified());
}

TEST(ControlTest, WindowLifeCycleRunsCreateAndDestroyOnce) {
    QWidget form;
    Gauge gauge;
    QWidget* window = gauge.CreateControlWindow(&form);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(gauge.creates, 1);
    EXPECT_EQ(window->size(), QSize(40, 20));
    EXPECT_EQ(gauge.GetExtent(), (Extent{40, 20}));
    gauge.SetExtent({400, 400});
    EXPECT_EQ(window->size(), QSize(40, 20));

    gauge.DestroyControlWindow();
    gauge.DestroyControlWindow();
    EXPECT_EQ(gauge.destroys, 1);
    EXPECT_FALSE(gauge.HasWindow());
    EXPECT_TRUE(form.children().isEmpty());
}

TEST(ControlTest, ParentDeletingTheWindowStillRunsDestroy) {
    Gauge gauge;
    {
        QWidget form;
        ASSERT_NE(gauge.CreateControlWindow(&form), nullptr);
    }
    EXPECT_EQ(gauge.destroys, 1);
    EXPECT_FALSE(gauge.HasWindow());
}

TEST(ControlTest, FailedCreateLeavesNoWindow) {
    QWidget form;
    Gauge gauge;
    gauge.createResult = -1;
    EXPECT_EQ(gauge.CreateControlWindow(&form), nullptr);
    EXPECT_FALSE(gauge.HasWindow());
    EXPECT_EQ(gauge.destroys, 0);
    EXPECT_TRUE(form.children().isEmpty());
}

TEST(ControlTest, PostedTasksRunOnTheWindowThreadAndDieWithTheWindow) {
    Gauge gauge;
    EXPECT_FALSE(gauge.PostToWindow([] {}));
    ASSERT_NE(gauge.CreateControlWindow(nullptr), nullptr);
    std::atomic<int> ran{0};
    std::thread worker([&] {
        EXPECT_TRUE(gauge.PostToWindow([&] {
            gauge.taskThreads.push_back(std::this_thread::get_id());
            ++ran;
        }));
    });
    worker.join();
    QApplication::processEvents();
    ASSERT_EQ(ran.load(), 1);
    EXPECT_EQ(gauge.taskThreads[0], std::this_thread::get_id());

    EXPECT_TRUE(gauge.PostToWindow([&] { ++ran; }));
    gauge.DestroyControlWindow();
    QApplication::processEvents();
    EXPECT_EQ(ran.load(), 1);
}

// A host's handler of an event the window raised may end the window, the control or the
// host's form: nothing of the deleted window is touched after it, the control lives until
// its handling returns, and it is told when its window is no longer the one it had.
TEST(ControlTest, AHandlerMayEndTheWindowInsideItsEvent) {
    using Handler = std::function<void(std::shared_ptr<Gauge>&, std::unique_ptr<QWidget>&)>;
    struct Case {
        const char* name;
        Handler handler;
        bool kept;      // the raise's answer
        bool released;  // the control goes with the handler
    };
    const Case cases[] = {
        {"nothing ended", [](auto&, auto&) {}, true, false},
        {"the window destroyed", [](auto& gauge, auto&) { gauge->DestroyControlWindow(); }, false, false},
        {"the window made again",
         [](auto& gauge, auto& form) {
             gauge->DestroyControlWindow();
             gauge->CreateControlWindow(form.get());
         },
         false, false},
        {"the host's form deleted", [](auto&, auto& form) { form.reset(); }, false, false},
        {"the control released", [](auto& gauge, auto&) { gauge.reset(); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = std::make_unique<QWidget>();
        auto gauge = std::make_shared<Gauge>();
        const std::weak_ptr<Gauge> weak = gauge;
        const QPointer<QWidget> window = gauge->CreateControlWindow(form.get());
        gauge->Events()->Connect([&](DispId, Args&) { c.handler(gauge, form); });
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(window.data(), &press);
        if (c.released) {
            EXPECT_TRUE(weak.expired()) << "released once its event returned";
            EXPECT_TRUE(window.isNull());
            continue;
        }
        EXPECT_EQ(gauge->windowKept, c.kept);
        EXPECT_EQ(window.isNull(), !c.kept);
        gauge->DestroyControlWindow();
    }
}

// A host that lets the control go inside an event its window's end raises: the end
// finishes on the control, which goes once its window is gone, whoever ended the window.
TEST(ControlTest, AControlReleasedInsideItsWindowsEndGoesAfterTheEnd) {
    using End = std::function<void(std::shared_ptr<Gauge>&, std::unique_ptr<QWidget>&)>;
    const std::pair<const char*, End> ends[] = {
        {"the host's form deleted", [](auto&, auto& form) { form.reset(); }},
        {"the window destroyed through a host's call",
         [](auto& gauge, auto&) {
             const DispatchPtr held = gauge;  // the caller's door, as a host's call holds it
             gauge->DestroyControlWindow();
         }},
    };
    for (const auto& [what, end] : ends) {
        SCOPED_TRACE(what);
        auto form = std::make_unique<QWidget>();
        auto gauge = std::make_shared<Gauge>();
        const std::weak_ptr<Gauge> weak = gauge;
        const auto life = std::make_shared<Gauge::Life>();
        gauge->life = life;
        gauge->raiseInDestroy = 2;
        const QPointer<QWidget> window = gauge->CreateControlWindow(form.get());
        ASSERT_FALSE(window.isNull());
        gauge->Events()->Connect([&](DispId, Args&) { gauge.reset(); });
        end(gauge, form);
        EXPECT_FALSE(life->stepAfterDestroyEventOnDestroyed) << "the window's end went on on a destroyed control";
        EXPECT_TRUE(life->destroyed) << "released once the window was gone";
        EXPECT_TRUE(weak.expired());
        EXPECT_TRUE(window.isNull());
    }
}

// A key held down under X11 arrives as auto-repeated release and press pairs before its
// real release. The control and the windows inside its own see one key-up, the real
// one, and every press; the host's form hears none of the repeated releases either.
TEST(ControlTest, AHeldKeyGivesOneKeyUpOnItsRealRelease) {
    struct Counter : QWidget {
        using QWidget::QWidget;
        int downs = 0, ups = 0;
        void keyPressEvent(QKeyEvent*) override { ++downs; }
        void keyReleaseEvent(QKeyEvent* e) override {
            ++ups;
            e->ignore();
        }
    };
    Counter form;
    Gauge gauge;
    QWidget* window = gauge.CreateControlWindow(&form);
    auto* inner = new Counter(window);
    const auto hold = [](QWidget* target) {
        const auto send = [target](QEvent::Type type, bool repeated) {
            QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier, QString(), repeated);
            QApplication::sendEvent(target, &key);
        };
        send(QEvent::KeyPress, false);
        for (int i = 0; i < 3; ++i) {
            send(QEvent::KeyRelease, true);
            send(QEvent::KeyPress, true);
        }
        send(QEvent::KeyRelease, false);
    };
    hold(window);
    EXPECT_EQ(gauge.keyDowns, 4);
    EXPECT_EQ(gauge.keyUps, 1);
    hold(inner);
    EXPECT_EQ(inner->downs, 4);
    EXPECT_EQ(inner->ups, 1);
    EXPECT_EQ(form.ups, 2) << "the real releases go the usual way on to the form";
    gauge.DestroyControlWindow();
}

// A host's handler of an event the window's creation raises may end the window, the
// control or the host's form there: the creation stops at the event and fails, leaving no
// window, and no widget of its later steps anywhere. Each case runs in a child process.
struct CreationEnd {
    const char* name;
    std::function<void(std::shared_ptr<Gauge>&, std::unique_ptr<QWidget>&)> handler;
    bool created;   // CreateControlWindow gives a window
    bool window;    // the control has one afterwards
    bool released;  // the control goes with the creation
};

std::string FaultsOfCreation(const CreationEnd& c) {
    std::string faults;
    auto fault = [&](const char* what) { faults += std::string(what) + "\n"; };
    const auto before = QApplication::topLevelWidgets();
    auto form = std::make_unique<QWidget>();
    auto gauge = std::make_shared<Gauge>();
    const std::weak_ptr<Gauge> weak = gauge;
    gauge->raiseInCreate = 7;
    bool ended = false;
    gauge->Events()->Connect([&](DispId, Args&) {
        if (!std::exchange(ended, true)) c.handler(gauge, form);
    });
    Gauge* const host = gauge.get();  // the host's call holds nothing
    const QPointer<QWidget> window = host->CreateControlWindow(form.get());
    if (!ended) fault("the event was not raised");
    if (window.isNull() == c.created) fault(c.created ? "no window" : "a window from a failed creation");
    if (c.released) {
        if (!weak.expired()) fault("the released control stays");
    } else {
        if (gauge->HasWindow() != c.window) fault("the control's window");
        if (gauge->stepsAfterEvent != (c.created ? 1 : 0)) fault("the creation went on past its end");
    }
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!before.contains(w) && w != form.get()) fault("a stray top-level widget");
    return faults;
}

TEST(ControlTest, AHandlerEndingTheWindowInsideItsCreationFailsTheCreation) {
    const CreationEnd cases[] = {
        {"nothing ended", [](auto&, auto&) {}, true, true, false},
        {"the window destroyed", [](auto& gauge, auto&) { gauge->DestroyControlWindow(); }, false, false, false},
        {"the window made again",
         [](auto& gauge, auto& form) {
             gauge->DestroyControlWindow();
             gauge->raiseInCreate.reset();
             gauge->CreateControlWindow(form.get());
         },
         false, true, false},
        {"the host's form deleted", [](auto&, auto& form) { form.reset(); }, false, false, false},
        {"the control released", [](auto& gauge, auto&) { gauge.reset(); }, false, false, true},
    };
    for (const CreationEnd& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_IN_CHILD(FaultsOfCreation(c));
    }
}

}  // namespace
