/*
 * Tests the step button through mouse clicks, automation calls and its signals, checking both the
 * in-process signals and the events a host's sink receives. The fixture records each signal as the
 * number of its matching event id, so one expected list checks both paths. Further tests cover a
 * handler that throws, a handler that drops the last reference to a step or spin button mid-press,
 * and how MakeSharedWidget shares ownership with a Qt parent.
 */
#include "platform/outside/ParamControl.h"

#include <functional>

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <gtest/gtest.h>

#include "platform/com/AutomationError.h"
#include "platform/outside/ControlSupport.h"
#include "platform/outside/Spin.h"
#include "testsupport/WidgetInput.h"

namespace platform::outside {
namespace {

using Part = ParamControl::Part;

// A button with its events recorded twice: as the library's raised and as a host's sink.
class Button : public testing::Test {
protected:
    // Sized explicitly so the click points in the cases below fall in the intended parts.
    Button() {
        button->resize(94, 39);
        for (auto* s : {&button->StepUp, &button->StepDown, &button->NextStep, &button->HelpRequest})
            connections.emplace_back(s->Connect([this, s] { raised.push_back(SignalNumber(s)); }));
        button->Events()->Connect([this](DispId id, Args& args) {
            sunk.push_back(id);
            argCounts.push_back(static_cast<int>(args.size()));
        });
    }
    // Maps each signal to its event id (kEventStepUp is 1 and so on), so raised and sunk compare
    // against the same list.
    int SignalNumber(const Signal<>* s) const {
        if (s == &button->StepUp) return 1;
        if (s == &button->StepDown) return 2;
        if (s == &button->NextStep) return 3;
        return 4;
    }

    std::shared_ptr<ParamControl> button = MakeSharedWidget<ParamControl>(nullptr);
    std::vector<ScopedConnection> connections;
    std::vector<int> raised;
    std::vector<DispId> sunk;
    std::vector<int> argCounts;
};

TEST_F(Button, EachPartRaisesItsEvent) {
    struct Case {
        const char* name;
        bool stepOffered;
        QPoint at;
        Qt::MouseButton mouse;
        int event;  // 0: none
    };
    // At 94 by 39 with the step part the split is at x = 62 and y = 19: (10, 5) is up, (10, 30)
    // down and (85, 20) step; without it the up and down parts span the full width, so (85, 30) is
    // down and (85, 5) up.
    const Case cases[] = {
        {"up part", true, {10, 5}, Qt::LeftButton, 1},
        {"down part", true, {10, 30}, Qt::LeftButton, 2},
        {"step part", true, {85, 20}, Qt::LeftButton, 3},
        {"step part not offered: lower half is down", false, {85, 30}, Qt::LeftButton, 2},
        {"step part not offered: upper half is up", false, {85, 5}, Qt::LeftButton, 1},
        {"right click asks for help", true, {10, 5}, Qt::RightButton, 4},
        {"middle button does nothing", true, {10, 5}, Qt::MiddleButton, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        raised.clear();
        sunk.clear();
        argCounts.clear();
        button->SetStepButton(c.stepOffered);
        testsupport::WidgetInput(*button).Click(c.at, c.mouse);
        // Zero means no event, so the expected list is empty rather than holding 0.
        const std::vector<int> expected = c.event ? std::vector<int>{c.event} : std::vector<int>{};
        EXPECT_EQ(raised, expected);
        // DispId values are copied into ints to compare with the same expected list.
        EXPECT_EQ(std::vector<int>(sunk.begin(), sunk.end()), expected);
        if (c.event) {
            // Only the help event carries an argument.
            EXPECT_EQ(argCounts.front(), c.event == 4 ? 1 : 0);
        }
    }
}

TEST_F(Button, DisabledButtonTakesNoInput) {
    button->Put(ParamControl::kEnabled, false);
    EXPECT_FALSE(button->Get(ParamControl::kEnabled).ToBool());
    // Clicks on a disabled widget never reach it, and Activate checks enabled on its own; neither
    // path may raise anything.
    testsupport::WidgetInput(*button).Click(button->PartRect(Part::Up).center());
    testsupport::WidgetInput(*button).Click(button->PartRect(Part::Step).center());
    button->Activate();
    EXPECT_TRUE(raised.empty());
    EXPECT_TRUE(sunk.empty());
}

TEST_F(Button, AutomationMembers) {
    button->Put(ParamControl::kStepButton, false);
    EXPECT_FALSE(button->StepButton());
    EXPECT_TRUE(button->PartRect(Part::Step).isEmpty());
    button->Call(ParamControl::kActivate);  // no step part: nothing to press
    EXPECT_TRUE(raised.empty());

    button->Put(ParamControl::kStepButton, true);
    button->Call(ParamControl::kActivate);
    EXPECT_EQ(raised, (std::vector<int>{3}));

    // The lower-case name still finds the member, so lookup ignores case.
    EXPECT_EQ(button->GetIdOfName("stepbutton"), ParamControl::kStepButton);
    try {
        (void)button->Get(2);
        ADD_FAILURE() << "no error";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.Number(), err::MemberNotSupported);
    }
}

TEST_F(Button, AFailingHandlerDoesNotEscapeIntoTheWidget) {
    int later = 0;
    // The first click's handler throws; the second click still reaching its handler shows the
    // exception was contained and the button still works.
    connections.emplace_back(button->StepUp.Connect([] { throw AutomationError(err::Overflow); }));
    connections.emplace_back(button->StepDown.Connect([&] { ++later; }));
    testsupport::WidgetInput(*button).Click(button->PartRect(Part::Up).center());
    testsupport::WidgetInput(*button).Click(button->PartRect(Part::Down).center());
    EXPECT_EQ(later, 1);
}

// A handler may let go of the last reference to the step button or the spin button
// while its press runs: the button keeps itself to the press's end, so the handlers
// after that one still hear the press; the host's sinks, told of a button still kept,
// are not, and the button goes once the press is over.
TEST(ButtonsReleasedInTheirEvent, LaterHandlersStillHearThePressAndTheButtonGoesAfterIt) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<QWidget>()> make;
        std::function<Signal<>&(QWidget&)> signal;
        QPoint at;
        Qt::MouseButton mouse;
    };
    const auto button = [] {
        auto b = MakeSharedWidget<ParamControl>(nullptr);
        b->resize(94, 39);
        return std::shared_ptr<QWidget>(b);
    };
    const auto spin = [] {
        auto s = MakeSharedWidget<Spin>(nullptr);
        s->resize(17, 25);
        return std::shared_ptr<QWidget>(s);
    };
    // Pointers to members let one case list pick a signal from either widget type.
    const auto ofButton = [](Signal<> ParamControl::*s) {
        return [s](QWidget& w) -> Signal<>& { return dynamic_cast<ParamControl&>(w).*s; };
    };
    const auto ofSpin = [](Signal<> Spin::*s) {
        return [s](QWidget& w) -> Signal<>& { return dynamic_cast<Spin&>(w).*s; };
    };
    const Case cases[] = {
        {"step button: up", button, ofButton(&ParamControl::StepUp), {10, 5}, Qt::LeftButton},
        {"step button: down", button, ofButton(&ParamControl::StepDown), {10, 30}, Qt::LeftButton},
        {"step button: step", button, ofButton(&ParamControl::NextStep), {85, 20}, Qt::LeftButton},
        {"step button: help", button, ofButton(&ParamControl::HelpRequest), {10, 5}, Qt::RightButton},
        {"spin button: up", spin, ofSpin(&Spin::SpinUp), {8, 3}, Qt::LeftButton},
        {"spin button: down", spin, ofSpin(&Spin::SpinDown), {8, 20}, Qt::LeftButton},
        {"spin button: help", spin, ofSpin(&Spin::HelpRequest), {8, 3}, Qt::RightButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // held is the only shared owner, and alive is a QPointer that becomes null when the widget
        // is deleted.
        std::shared_ptr<QWidget> held = c.make();
        QWidget* widget = held.get();
        const QPointer<QWidget> alive(widget);
        std::vector<DispId> sunk;
        dynamic_cast<Dispatch&>(*widget).Events()->Connect([&](DispId id, Args&) { sunk.push_back(id); });
        int later = 0;
        bool aliveLater = false;
        // Connected first, this handler drops the last reference while the press is being handled.
        const ScopedConnection first = c.signal(*widget).Connect([&] { held.reset(); });
        const ScopedConnection second = c.signal(*widget).Connect([&] {
            ++later;
            aliveLater = !alive.isNull();
        });
        // The press alone: the button is gone before a release could reach it.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(c.at), QPointF(c.at), c.mouse, c.mouse, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        EXPECT_EQ(later, 1) << "a handler after the release";
        EXPECT_TRUE(aliveLater);
        // The host is not told of a press during which the button was released.
        EXPECT_TRUE(sunk.empty());
        // Checked after sendEvent returns: the hold taken in Fire was the last owner.
        EXPECT_TRUE(alive.isNull()) << "the button outlived the press";
    }
}

// A Qt parent keeps a shared widget alive after its last shared_ptr goes and deletes it with
// itself; without a parent, dropping the last shared_ptr deletes the widget.
TEST(SharedWidgetTest, TheQtParentOwnsAWidgetItHolds) {
    auto form = std::make_unique<QWidget>();
    std::weak_ptr<ParamControl> weak;
    {
        auto button = MakeSharedWidget<ParamControl>(form.get());
        weak = button;
        QPointer<ParamControl> alive(button.get());
        button.reset();  // the form still shows it
        EXPECT_FALSE(alive.isNull());
        form.reset();  // and deletes it
        EXPECT_TRUE(alive.isNull());
    }
    auto loose = MakeSharedWidget<ParamControl>(nullptr);
    QPointer<ParamControl> alive(loose.get());
    loose.reset();
    EXPECT_TRUE(alive.isNull());
}

}  // namespace
}  // namespace platform::outside
