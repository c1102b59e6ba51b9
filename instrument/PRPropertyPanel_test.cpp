#include "instrument/PRPropertyPanel.h"

#include <filesystem>
#include <functional>
#include <optional>

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

#include "instrument/PRProperty.h"
#include "platform/base/NumberText.h"
#include "platform/base/RegionalNumbers.h"
#include "platform/base/Rounding.h"
#include "platform/gfx/Canvas.h"
#include "platform/outside/ISpin.h"
#include "platform/outside/ParamControl.h"
#include "platform/outside/Spin.h"
#include "instrument/PRModule.h"
#include "platform/ui/Label.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/PictureSurface.h"
#include "testsupport/HostPanel.h"
#include "testsupport/PanelLook.h"
#include "testsupport/TempFolder.h"
#include "testsupport/WidgetInput.h"

namespace instrument {
namespace {

namespace ui = platform::ui;
namespace gfx = platform::gfx;
using platform::outside::ParamControl;

// A value box that records what is drawn on it: 113 x 22 units, every character 7 wide
// and every line 13 high.
class RecordingBox : public ui::PictureSurface {
public:
    std::vector<std::string> drawn;  // "fill", "print <text> <font> at <x>,<y>"

    double TextWidth(std::string_view text) const override { return 7.0 * text.size(); }
    double TextHeight(std::string_view) const override { return 13; }
    double ScaleWidth() const override { return 113; }
    double ScaleHeight() const override { return 22; }
    gfx::Color BackColor() const override { return gfx::colors::Black; }
    void SetBackColor(gfx::Color) override {}
    gfx::Color ForeColor() const override { return gfx::colors::Yellow; }
    void SetForeColor(gfx::Color) override {}
    double CurrentX() const override { return x_; }
    void SetCurrentX(double x) override { x_ = x; }
    double CurrentY() const override { return y_; }
    void SetCurrentY(double y) override { y_ = y; }
    void FillBox(double, double, double, double, gfx::Color) override { drawn.push_back("fill"); }
    void Cls() override { drawn.push_back("cls"); }
    void Print(std::string_view text) override {
        // Each print logs the text, the current font name and the pen position, then moves the pen
        // right by the text's width, as consecutive prints on one line do. So "60 dB" (5
        // characters, 35 wide) centred in 113 starts at (113 - 35) / 2 = 39, and every line sits
        // at (22 - 13) / 2 = 4.5.
        drawn.push_back("print " + std::string(text) + " " + font_.name + " at " + platform::NumberText(x_) + "," +
                        platform::NumberText(y_));
        x_ += TextWidth(text);
    }
    const gfx::FontDesc& Font() const override { return font_; }
    void SetFont(const gfx::FontDesc& font) override { font_ = font; }
    void SetFocus() override {}
    bool SavePicture(const std::string&) const override { return false; }

private:
    double x_ = 0, y_ = 0;
    // The box font. The list tests expect to find it set again after a marked character has been
    // printed in the Symbol font.
    gfx::FontDesc font_{"MS Sans Serif", 12, true};
};

// A spin that is always enabled; the tests raise its SpinUp and SpinDown signals directly.
struct FakeSpin : platform::outside::ISpin {
    bool Enabled() const override { return true; }
    void SetEnabled(bool) override {}
};

// Counts warning beeps for its scope.
struct BeepCounter {
    // Installs the counting hook and keeps the one it replaced, which the destructor puts back, so
    // counters nest and later tests see their own hook.
    BeepCounter() { previous = instrument::SetWarningBeepHook([this] { ++beeps; }); }
    ~BeepCounter() { instrument::SetWarningBeepHook(previous); }
    int beeps = 0;
    std::function<void()> previous;
};

// The maximum is set before the value because a put outside the limits is ignored (see
// ValuePutKeepsLimitsAndRoundsHalvesToEven). Step index 0 makes the first step size current, and
// the caption shows it when there are two or more sizes.
void MakeNumeric(PRProperty& p, std::vector<float> steps, float value) {
    p.SetCaptionText("Gain");
    p.SetSteps(std::move(steps));
    p.SetUnits("dB");
    p.SetMaxValue(120);
    p.SetValue(value);
    p.SetStepIndex(0);
}

// Numeric mode is switched off before the list is given, because a list given in numeric mode is
// ignored.
void MakeList(PRProperty& p, std::vector<std::string> items) {
    p.SetCaptionText("Damping");
    p.SetNumericMode(false);
    p.SetList(std::move(items));
}

// One panel slot shared by a gain (page 0) and a second setting (page 1).
class SharedSlot : public testing::Test {
protected:
    // Both settings are bound to the same button, label and box. The page list given through
    // SetMenus alone decides which one reacts: first shows on page 0, second on pages 1 and 8.
    SharedSlot() {
        MakeNumeric(first, {0.5f, 1}, 30);
        MakeNumeric(second, {1, 2}, 60);
        second.SetCaptionText("Range");
        first.SetMenus({0});
        second.SetMenus({1, 8});
        for (PRProperty* p : {&first, &second}) {
            p->SetParamControl(&button);
            p->SetCaptionLabel(&label);
            p->SetValueDisplay(&box);
        }
    }
    // Every setting hears the same page, as a panel switching pages would tell all of them; each
    // becomes active only when the page is in its own list.
    void Activate(std::int16_t page) {
        first.ActivateMenu(page);
        second.ActivateMenu(page);
    }

    ParamControl button;
    ui::Label label;
    RecordingBox box;
    PRProperty first, second;
};

TEST_F(SharedSlot, OnlyTheSettingOfTheShownPageDrawsAndTakesTheClick) {
    Activate(1);
    // Page 1 makes second active. "60 dB" is 35 wide, so it starts at 39; the caption adds the
    // current step size, 1, after two spaces.
    EXPECT_EQ(box.drawn, (std::vector<std::string>{"fill", "print 60 dB MS Sans Serif at 39,4.5"}));
    EXPECT_EQ(label.Caption(), "Range  1");

    box.drawn.clear();
    // Clicking the Up part of the shared button steps only the active setting by its step size 1,
    // from 60 to 61, and redraws it.
    testsupport::WidgetInput(button).Click(button.PartRect(ParamControl::Part::Up).center());
    EXPECT_FLOAT_EQ(first.Value(), 30);
    EXPECT_FLOAT_EQ(second.Value(), 61);
    EXPECT_EQ(box.drawn, (std::vector<std::string>{"fill", "print 61 dB MS Sans Serif at 39,4.5"}));

    // The Step part moves the active setting to its next size, 2, which the caption then shows;
    // first's step index is untouched.
    testsupport::WidgetInput(button).Click(button.PartRect(ParamControl::Part::Step).center());
    EXPECT_EQ(second.StepIndex(), 1);
    EXPECT_EQ(first.StepIndex(), 0);
    EXPECT_EQ(label.Caption(), "Range  2");
}

TEST_F(SharedSlot, APageInNoListLeavesTheLastDrawingAndInactiveSettingsStayQuiet) {
    Activate(0);
    box.drawn.clear();
    // Page 5 is in neither list, so no setting takes the slot: nothing is drawn, and the caption
    // keeps the text page 0 gave it.
    Activate(5);
    EXPECT_TRUE(box.drawn.empty());
    EXPECT_EQ(label.Caption(), "Gain  0.5");

    // With no active setting, a paint, a key, a button click, or a put on an inactive setting must
    // leave the box untouched and the values as they were.
    box.Paint.Emit();                        // nobody is active
    box.KeyDown.Emit(ui::keys::Up, ui::KeyShift::None);
    button.StepUp.Emit();
    second.SetValue(70);                     // changed by its owner while inactive
    EXPECT_TRUE(box.drawn.empty());
    EXPECT_FLOAT_EQ(first.Value(), 30);

    PRProperty unset;                        // never given its pages: never active
    unset.ActivateMenu(0);
    EXPECT_FALSE(unset.Active());
}

TEST_F(SharedSlot, ReleasedControlsNoLongerReachTheSetting) {
    Activate(1);
    // Unbinding with nullptr drops the connections to the old controls, so the signals raised next
    // reach no setting and the value stays 60.
    second.SetParamControl(nullptr);
    second.SetValueDisplay(nullptr);
    button.StepUp.Emit();
    box.KeyDown.Emit(ui::keys::Up, ui::KeyShift::None);
    EXPECT_FLOAT_EQ(second.Value(), 60);
}

TEST(PRPropertyPanelTest, StepButtonAndCaptionFollowTheSteps) {
    struct Case {
        const char* name;
        std::function<void(PRProperty&)> make;
        bool stepButton;
        std::string caption;
    };
    // The step button is offered only for a numeric setting with more than one step size. The
    // caption shows the current size after two spaces only then, and only while
    // SetShowStepInCaption is on; a list shows the bare caption.
    const Case cases[] = {
        {"one step", [](PRProperty& p) { MakeNumeric(p, {0.5f}, 10); }, false, "Gain"},
        {"two steps", [](PRProperty& p) { MakeNumeric(p, {0.5f, 1}, 10); }, true, "Gain  0.5"},
        {"step hidden",
         [](PRProperty& p) {
             MakeNumeric(p, {0.5f, 1}, 10);
             p.SetShowStepInCaption(false);
         },
         true, "Gain"},
        {"list", [](PRProperty& p) { MakeList(p, {"50", "400"}); }, false, "Damping"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParamControl button;
        ui::Label label;
        PRProperty p;
        c.make(p);
        p.SetParamControl(&button);
        p.SetCaptionLabel(&label);
        p.SetMenus({2});
        // The button starts in the opposite state, so the check after activation shows that
        // activation set it.
        button.SetStepButton(!c.stepButton);
        p.ActivateMenu(2);
        EXPECT_EQ(button.StepButton(), c.stepButton);
        EXPECT_EQ(label.Caption(), c.caption);
    }
}

TEST(PRPropertyPanelTest, LockedSettingRefusesInputWithBeepAndMessage) {
    struct Case {
        const char* name;
        bool showDisabledMessage;
        std::function<void(platform::outside::ParamControl&, platform::outside::ISpin&, RecordingBox&)> touch;
        int beeps;
        int messages;
    };
    // On the locked setting, each touch beeps and raises DisabledMessage when messages are shown,
    // except the spin, which only beeps. With messages off nothing beeps or is raised. The value
    // and step index never change.
    const Case cases[] = {
        {"step up", true, [](auto& b, auto&, auto&) { b.StepUp.Emit(); }, 1, 1},
        {"next step", true, [](auto& b, auto&, auto&) { b.NextStep.Emit(); }, 1, 1},
        {"arrow key", true, [](auto&, auto&, auto& box) { box.KeyDown.Emit(ui::keys::Left, ui::KeyShift::None); }, 1, 1},
        {"spin", true, [](auto&, auto& s, auto&) { s.SpinDown.Emit(); }, 1, 0},
        {"quiet", false, [](auto& b, auto& s, auto&) { b.StepDown.Emit(); s.SpinUp.Emit(); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParamControl button;
        FakeSpin spin;
        RecordingBox box;
        PRProperty p;
        MakeNumeric(p, {1, 2}, 10);
        p.SetEditable(false);
        p.SetShowDisabledMessage(c.showDisabledMessage);
        p.SetParamControl(&button);
        p.SetSpin(&spin);
        p.SetValueDisplay(&box);
        p.SetMenus({0});
        p.ActivateMenu(0);
        int messages = 0;
        // The connection lives until the end of the case, so messages counts only this setting's
        // events.
        auto conn = p.DisabledMessage.Connect([&] { ++messages; });
        // Made after the setup, so only the beeps from the touch are counted.
        BeepCounter counter;
        c.touch(button, spin, box);
        EXPECT_EQ(counter.beeps, c.beeps);
        EXPECT_EQ(messages, c.messages);
        EXPECT_FLOAT_EQ(p.Value(), 10);
        EXPECT_EQ(p.StepIndex(), 0);
    }
}

// A host holds the setting alone, binds its own panel and lets the setting go (with
// its step button and spin) inside an event the setting raises for a user's input, in
// the host's sink or in a handler of the owner's: the input ends there, and the
// controls left on the form take input as before.
TEST(PRPropertyPanelTest, AHostMayReleaseTheSettingInsideEachEventOfEachInput) {
    enum class Input { BoxKey, Button, ButtonDown, Spin };
    enum class In { HostSink, OwnerHandler };
    struct Case {
        const char* name;
        Input input;
        bool locked;
        In in;
    };
    const Case cases[] = {
        {"value box up arrow", Input::BoxKey, false, In::HostSink},
        {"step button up", Input::Button, false, In::HostSink},
        {"step button down", Input::ButtonDown, false, In::HostSink},
        {"spin up", Input::Spin, false, In::HostSink},
        {"locked: step button", Input::Button, true, In::HostSink},
        {"locked: value box arrow", Input::BoxKey, true, In::HostSink},
        {"owner's handler: value box", Input::BoxKey, false, In::OwnerHandler},
        {"owner's handler: spin", Input::Spin, false, In::OwnerHandler},
        {"owner's handler: locked step button", Input::Button, true, In::OwnerHandler},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget form;
        testsupport::HostPanel panel(form);
        // The spin and the setting are held through shared pointers, so the release can drop them
        // during their own events.
        auto spin = std::make_shared<platform::outside::Spin>();
        spin->resize(spin->sizeHint());
        auto setting = std::make_shared<PRProperty>();
        MakeNumeric(*setting, {1, 2}, 10);
        panel.Bind(*setting);
        setting->SetSpin(spin.get());
        setting->ActivateMenu(0);
        setting->SetEditable(!c.locked);
        // Weak pointers observe whether the setting and the host's step button are really
        // destroyed by the release.
        const std::weak_ptr<PRProperty> watch = setting;
        const std::weak_ptr<ParamControl> button = panel.button;

        int raised = 0;
        // A locked setting answers the input with DisabledMessage and an unlocked one with
        // ValueChanged; the release is tied to that event.
        const platform::DispId event = c.locked ? PRProperty::kEventDisabledMessage : PRProperty::kEventValueChanged;
        // Drops every reference the test holds to the setting, the host's step button and the
        // spin; raised counts how often this happens, which must be once.
        auto release = [&] {
            ++raised;
            setting.reset();
            panel.button.reset();
            spin.reset();
        };
        int hostEvents = 0;
        // The host's sink hears every automation event of the setting, but it releases only on the
        // chosen event and only in the HostSink cases.
        setting->Events()->Connect([&](platform::DispId e, platform::Args&) {
            ++hostEvents;
            if (c.in == In::HostSink && e == event) release();
        });
        // The owner's handler is connected to the same event through the library signal, and it
        // releases in the OwnerHandler cases.
        platform::ScopedConnection owner =
            (c.locked ? setting->DisabledMessage : setting->ValueChanged).Connect([&] {
                if (c.in == In::OwnerHandler) release();
            });

        // A press only: the buttons the host let go are gone before any release.
        auto press = [](QWidget& widget, QPoint at) {
            testsupport::WidgetInput(widget).Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        };
        // Each input is a single press or key; for the Button and Spin inputs it comes from a
        // control that the release itself destroys.
        switch (c.input) {
            case Input::BoxKey: testsupport::WidgetInput(*panel.box).Key(Qt::Key_Up); break;
            case Input::Button: press(*panel.button, panel.button->PartRect(ParamControl::Part::Up).center()); break;
            case Input::ButtonDown: press(*panel.button, panel.button->PartRect(ParamControl::Part::Down).center()); break;
            case Input::Spin: press(*spin, spin->PartRect(platform::outside::Spin::Part::Up).center()); break;
        }
        // Exactly one release, and both the setting and the host's step button are gone once the
        // input returns.
        EXPECT_EQ(raised, 1);
        EXPECT_TRUE(watch.expired());
        EXPECT_TRUE(button.expired());
        // Released in the owner's handler, the setting raises nothing more to the host.
        EXPECT_EQ(hostEvents, c.in == In::HostSink ? 1 : 0);
        // The host's box, caption label and form go on, bound to nothing.
        testsupport::WidgetInput(*panel.box).Key(Qt::Key_Down);
        panel.label->SetCaption("free");
        EXPECT_EQ(raised, 1);
    }
}

TEST(PRPropertyPanelTest, ArrowKeysStepWithoutAButton) {
    // Up and Right add the single step size 1, Down and Left subtract it, and any other key leaves
    // 10; holding Ctrl changes none of that.
    const std::pair<int, float> cases[] = {
        {ui::keys::Up, 11}, {ui::keys::Right, 11}, {ui::keys::Down, 9}, {ui::keys::Left, 9}, {'A', 10},
    };
    for (const auto& [key, expected] : cases) {
        SCOPED_TRACE(key);
        RecordingBox box;
        PRProperty p;
        MakeNumeric(p, {1}, 10);
        p.SetValueDisplay(&box);
        p.SetMenus({0});
        p.ActivateMenu(0);
        // No button is bound, so the value box's KeyDown alone does the stepping.
        box.KeyDown.Emit(key, ui::KeyShift::Ctrl);
        EXPECT_FLOAT_EQ(p.Value(), expected);
    }
}

TEST(PRPropertyPanelTest, SpinStepsAndRedraws) {
    FakeSpin spin;
    RecordingBox box;
    PRProperty p;
    // The value is 119.5 with step 1. The first SpinUp reaches 120.5 and is clamped to the maximum
    // 120; the second finds the value at the limit.
    MakeNumeric(p, {1}, 119.5f);
    p.SetSpin(&spin);
    p.SetValueDisplay(&box);
    p.SetMenus({0});
    p.ActivateMenu(0);
    EXPECT_EQ(p.Spin(), &spin);
    int changes = 0;
    auto conn = p.ValueChanged.Connect([&] { ++changes; });
    BeepCounter counter;
    box.drawn.clear();
    spin.SpinUp.Emit();
    spin.SpinUp.Emit();
    // One change and one beep, because the second SpinUp only beeps.
    EXPECT_FLOAT_EQ(p.Value(), 120);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(counter.beeps, 1);
    // "120 dB" is 42 wide, so it starts at (113 - 42) / 2 = 35.5; entry 0 is the fill.
    EXPECT_EQ(box.drawn.at(1), "print 120 dB MS Sans Serif at 35.5,4.5");
}

TEST(PRPropertyPanelTest, ListTextsPrintTheMarkedCharacterInTheSymbolFont) {
    struct Case {
        std::string text;
        std::vector<std::string> drawn;
    };
    // An underscore marks the character after it for the Symbol font and is not printed. The text
    // is centred by its width without the marks: "_DT" centres "DT" (14 wide) at 49.5, prints an
    // empty run, then "D" in Symbol, then "T" in the box font 7 further on.
    const Case cases[] = {
        {"400", {"fill", "print 400 MS Sans Serif at 46,4.5"}},
        // Centred by "25 W" (4 characters), then "W" in the Symbol font.
        {"25 _W", {"fill", "print 25  MS Sans Serif at 42.5,4.5", "print W Symbol at 63.5,4.5"}},
        {"_DT", {"fill", "print  MS Sans Serif at 49.5,4.5", "print D Symbol at 49.5,4.5",
                 "print T MS Sans Serif at 56.5,4.5"}},
        {"_a_b", {"fill", "print  MS Sans Serif at 49.5,4.5", "print a Symbol at 49.5,4.5",
                  "print  MS Sans Serif at 56.5,4.5", "print b Symbol at 56.5,4.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RecordingBox box;
        PRProperty p;
        MakeList(p, {"x", c.text});
        // Index 1 picks the case's text; the first item only fills index 0.
        p.SetValue(1);
        p.SetValueDisplay(&box);
        p.SetMenus({0});
        p.ActivateMenu(0);
        EXPECT_EQ(box.drawn, c.drawn);
        // After the Symbol runs, the box is back in its own font.
        EXPECT_EQ(box.Font().name, "MS Sans Serif");
    }
}

// The value box, the step in the caption and a list text show the user's separator; under
// the comma-locale test that is the environment's, elsewhere a pinned comma.
TEST(PRPropertyPanelTest, ShownNumbersTakeTheUsersDecimalSeparator) {
    std::optional<platform::ScopedUserDecimalSeparator> pin;
    // The comma is pinned only where the user's separator is not already a comma, so under the
    // comma-locale run the environment's own setting is tested.
    if (platform::UserDecimalSeparator() != ",") pin.emplace(",");
    ParamControl button;
    ui::Label label;
    RecordingBox box, listBox;
    PRProperty gain, band;
    MakeNumeric(gain, {0.5f, 1}, 31.5f);
    MakeList(band, {"0.35-19.5 MHz"});
    gain.SetParamControl(&button);
    gain.SetCaptionLabel(&label);
    gain.SetValueDisplay(&box);
    band.SetValueDisplay(&listBox);
    for (PRProperty* p : {&gain, &band}) {
        p->SetMenus({0});
        p->ActivateMenu(0);
    }
    // All three show the comma. "31,5 dB" is 49 wide, so it starts at 32, and the caption shows
    // step 0.5 as "0,5". The list text's numbers are converted too: its 13 characters (91 wide)
    // start at 11.
    EXPECT_EQ(box.drawn, (std::vector<std::string>{"fill", "print 31,5 dB MS Sans Serif at 32,4.5"}));
    EXPECT_EQ(label.Caption(), "Gain  0,5");
    EXPECT_EQ(listBox.drawn, (std::vector<std::string>{"fill", "print 0,35-19,5 MHz MS Sans Serif at 11,4.5"}));

    box.drawn.clear();
    // StepUp adds 0.5 to 31.5, giving the whole number 32, drawn without decimals: 35 wide,
    // starting at 39.
    button.StepUp.Emit();
    EXPECT_EQ(box.drawn, (std::vector<std::string>{"fill", "print 32 dB MS Sans Serif at 39,4.5"}));
    // NextStep moves to the second size, 1, which the caption shows.
    button.NextStep.Emit();
    EXPECT_EQ(label.Caption(), "Gain  1");
}

// The damping text on a real value box, saved as PNG: "25 " in the box font and the ohm
// sign of the Symbol font, centred by the width of "25 W".
TEST(PRPropertyPanelTest, DampingTextDrawsTheOhmSign) {
    const testsupport::TempFolder dir;
    const gfx::FontDesc boxFont{"MS Sans Serif", 12, true};
    const gfx::FontDesc symbol{"Symbol", 12, true};

    ui::PictureBox box;
    // A real box with the recording box's size and font, so its drawing can be compared pixel for
    // pixel with a canvas.
    testsupport::GivePanelLook(box, 113, 22, boxFont);
    PRProperty damping;
    MakeList(damping, {"50 _W", "25 _W"});
    // Index 1, "25 _W", shown on page 1.
    damping.SetValue(1);
    damping.SetValueDisplay(&box);
    damping.SetMenus({1});
    damping.ActivateMenu(1);
    const auto png = dir.Path() / "damping.png";
    ASSERT_TRUE(box.SavePicture(png.string()));

    // What the box must show, drawn independently on a canvas of the same size.
    auto expected = [&](const gfx::FontDesc& markFont) {
        gfx::Canvas c(113, 22, gfx::colors::Black);
        // The text block is measured on "25 W", the text without its mark. Widths are rounded half
        // to even and the offsets half away from zero.
        const double w = platform::RoundHalfEven(gfx::Canvas::TextWidth("25 W", boxFont), 0);
        const double h = platform::RoundHalfEven(gfx::Canvas::TextHeight(boxFont), 0);
        const int x = platform::RoundHalfAway((113 - w) / 2);
        const int y = platform::RoundHalfAway((22 - h) / 2);
        // DrawText returns the advance of "25 ", which is where the marked character starts.
        const int advance = c.DrawText(x, y, "25 ", boxFont, gfx::colors::Yellow);
        c.DrawText(x + advance, y, "W", markFont, gfx::colors::Yellow);
        return c;
    };
    const gfx::Canvas right = expected(symbol);
    // The same drawing with a plain W, so the test shows its comparison can tell the two apart.
    const gfx::Canvas wrong = expected(boxFont);  // a plain W

    QImage saved(QString::fromStdString(png.string()));
    ASSERT_FALSE(saved.isNull());
    ASSERT_EQ(saved.width(), 113);
    ASSERT_EQ(saved.height(), 22);
    int differences = 0, differencesFromPlainW = 0;
    for (int y = 0; y < 22; ++y) {
        for (int x = 0; x < 113; ++x) {
            const QRgb px = saved.pixel(x, y);
            const gfx::Color color = gfx::Rgb(qRed(px), qGreen(px), qBlue(px));
            differences += color != right.PixelAt(x, y);
            differencesFromPlainW += color != wrong.PixelAt(x, y);
        }
    }
    EXPECT_EQ(differences, 0);
    // The saved picture must match the Symbol drawing exactly and differ from the plain-W drawing
    // in more than 10 pixels.
    EXPECT_GT(differencesFromPlainW, 10);
}

}  // namespace
}  // namespace instrument
