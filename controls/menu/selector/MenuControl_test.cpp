/*
 * Drives a running menu control through its properties, keys, mouse, focus and stored state, and
 * checks the recorded events, the selection, the caption label and the pixels of its picture. Most
 * tests use a fixture whose control already has a window and whose raised events are appended to a
 * list, which each test clears right before the step it checks. The language tests write a
 * temporary system folder holding a host library and the control's own library, then hand the
 * host's handle to the control through MultilinID. The last test lets a host end the control from
 * inside MenuChanged, once for each way the menu can change.
 */
#include "controls/menu/selector/MenuControl.h"

#include <fstream>
#include <functional>
#include <vector>

#include <QApplication>
#include <QFocusEvent>
#include <QShortcut>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/menu/LadrinIds.h"
#include "controls/menu/LadrinTestSupport.h"
#include "platform/com/control/PropertyBag.h"
#include "platform/fs/SystemFolders.h"
#include "platform/text/LanguageLibrary.h"
#include "platform/ui/Label.h"
#include "testsupport/HostEndsWindow.h"
#include "testsupport/RunEvents.h"
#include "testsupport/RunningControl.h"
#include "testsupport/TempFolder.h"
#include "testsupport/WidgetInput.h"

namespace controls::menu {
namespace {

using platform::DispId;
using platform::com::Extent;
using testing_support::ShotThroughPng;
using testsupport::WidgetInput;
namespace colors = platform::gfx::colors;

constexpr DispId kMenuChanged = static_cast<DispId>(ladrin::MenuEvent::MenuChanged);
const QRgb kYellow = qRgb(255, 255, 0);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

// The number of pixels of `colour` inside `r`.
int Count(const QImage& image, const QRect& r, QRgb colour) {
    int n = 0;
    // Both bounds are inclusive because QRect's right() and bottom() are its last column and row,
    // so QRect(82, 16, 76, 11) counts 76 * 11 = 836 pixels.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += image.pixel(x, y) == colour;
    return n;
}

// A control with its window at run time; its events are recorded.
class MenuControlTest : public testing::Test {
protected:
    MenuControlTest() {
        // Every event id the control raises is appended here.
        ctl_->Events()->Connect([this](DispId id, platform::Args&) { events_.push_back(id); });
    }

    // The window's Label child is the caption; it exists only once the control has a window, as
    // the fixture's running control does.
    platform::ui::Label& Caption() { return *window_->findChild<platform::ui::Label*>(); }

    // Declared before ctl_ and window_, which are initialized from it; members are built in
    // declaration order, so moving it below them would read an unbuilt object.
    testsupport::RunningControl<MenuControl> running_;
    const std::shared_ptr<MenuControl>& ctl_ = running_.Control();
    QWidget* window_ = running_.Window();
    std::vector<DispId> events_;
};

TEST_F(MenuControlTest, EveryPutOfMenuNoRaisesMenuChangedEvenUnchanged) {
    // 0 appears twice and the control starts at 0, so both of those puts leave the number
    // unchanged, yet each must still raise one MenuChanged.
    for (const std::int16_t cell : {std::int16_t{0}, std::int16_t{0}, std::int16_t{3}, std::int16_t{12}}) {
        SCOPED_TRACE(cell);
        events_.clear();
        ctl_->Put(ladrin::menu::MenuNo, cell);
        EXPECT_EQ(events_, std::vector<DispId>{kMenuChanged});
        EXPECT_EQ(ctl_->Get(ladrin::menu::MenuNo).ToInt16(), cell);
    }
}

TEST_F(MenuControlTest, ArrowKeysAndLeftClicksMoveTheSelection) {
    struct Case {
        const char* name;
        std::int16_t from;
        std::function<void(QWidget&)> input;
        std::int16_t to;
        bool changed;
    };
    // In the 400 x 29 strip the point (100, 20) lies in column 1 of the lower row, which is cell
    // 5. A release at y 45 is below the strip and selects nothing.
    const Case cases[] = {
        {"Right on 7", 7, [](QWidget& w) { WidgetInput(w).KeyStroke(Qt::Key_Right); }, 0, true},
        {"Left on 0", 0, [](QWidget& w) { WidgetInput(w).KeyStroke(Qt::Key_Left); }, 7, true},
        {"Up on 2", 2, [](QWidget& w) { WidgetInput(w).KeyStroke(Qt::Key_Up); }, 2, false},
        {"Down on 2", 2, [](QWidget& w) { WidgetInput(w).KeyStroke(Qt::Key_Down); }, 6, true},
        {"left click at (100, 20)", 0, [](QWidget& w) { WidgetInput(w).Click({100, 20}); }, 5, true},
        {"left click on the selected cell", 5, [](QWidget& w) { WidgetInput(w).Click({100, 20}); }, 5, true},
        {"right click", 0, [](QWidget& w) { WidgetInput(w).Click({100, 20}, Qt::RightButton); }, 0, false},
        {"pressed on a cell, released below the strip", 0,
         [](QWidget& w) {
             WidgetInput input(w);
             input.Mouse(QEvent::MouseButtonPress, {100, 20}, Qt::LeftButton);
             input.Mouse(QEvent::MouseMove, {100, 45}, Qt::LeftButton);
             input.Mouse(QEvent::MouseButtonRelease, {100, 45}, Qt::LeftButton);
         },
         0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctl_->SetMenuNo(c.from);
        // Cleared after SetMenuNo, so only the events caused by the case's input are counted.
        events_.clear();
        c.input(*window_);
        EXPECT_EQ(ctl_->MenuNo(), c.to);
        EXPECT_EQ(events_.size(), c.changed ? 1u : 0u);
    }
}

// A host's shortcuts on the arrows and a letter: with the focus on the control the arrows
// move the selection and no shortcut of theirs fires; the letter stays the host's.
TEST_F(MenuControlTest, TheArrowsMoveTheSelectionBeforeTheHostsShortcuts) {
    // The shortcuts sit on the top-level form, so they compete with the control for the same key
    // presses.
    QWidget& form = *window_->window();
    int arrows = 0, letters = 0;
    QShortcut right(QKeySequence(Qt::Key_Right), &form), down(QKeySequence(Qt::Key_Down), &form),
        letter(QKeySequence(Qt::Key_G), &form);
    QObject::connect(&right, &QShortcut::activated, [&] { ++arrows; });
    QObject::connect(&down, &QShortcut::activated, [&] { ++arrows; });
    QObject::connect(&letter, &QShortcut::activated, [&] { ++letters; });
    form.show();
    form.activateWindow();
    // Shortcuts fire only in the active window, so the test waits for activation and then for the
    // focus before it sends any key.
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return form.isActiveWindow(); }));
    window_->setFocus();
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return QApplication::focusWidget() == window_; }));
    ctl_->SetMenuNo(1);
    QTest::keyClick(window_, Qt::Key_Right);
    QTest::keyClick(window_, Qt::Key_Down);
    QTest::keyClick(window_, Qt::Key_G);
    // Starting from 1, Right gives 2, and Down moves to the lower row: 2 + 4 = 6.
    EXPECT_EQ(ctl_->MenuNo(), 6) << "right, then down a row";
    EXPECT_EQ(arrows, 0);
    EXPECT_EQ(letters, 1) << "the letter is the host's";
}

TEST_F(MenuControlTest, ADisabledControlTakesNoInput) {
    ctl_->Put(ladrin::menu::Enabled, false);
    EXPECT_FALSE(ctl_->Get(ladrin::menu::Enabled).ToBool());
    // Disabling through the property must reach the widget itself.
    EXPECT_FALSE(window_->isEnabled());
    events_.clear();
    WidgetInput(*window_).KeyStroke(Qt::Key_Right);
    WidgetInput(*window_).Click({100, 20});
    // The selection is still at its start value of 0 and no event was raised, so neither the key
    // nor the click reached it.
    EXPECT_EQ(ctl_->MenuNo(), 0);
    EXPECT_TRUE(events_.empty());
}

TEST_F(MenuControlTest, KeepsItsSizeAndStartsAfreshFromAStoredState) {
    ctl_->SetExtent({200, 100});
    // The host's size request is ignored, and the extent and window stay at the strip's 400 x 29.
    EXPECT_EQ(ctl_->GetExtent(), (Extent{400, 29}));
    EXPECT_EQ(window_->size(), QSize(400, 29));
    // The caption takes the right fifth of the strip, 400 / 5 = 80 pixels wide from x 320, and is
    // one pixel taller than the strip.
    EXPECT_EQ(Caption().geometry(), QRect(320, 0, 80, 30));

    ctl_->SetMenuNo(4);
    platform::com::PropertyBag bag(MenuControl::kVersion);
    ctl_->Save(bag);
    ctl_->Load(bag);
    // Saving and loading back keeps neither the selection nor the language library, so MenuNo 4
    // comes back as 0 and MultilinID as 0.
    EXPECT_EQ(ctl_->MenuNo(), 0);
    EXPECT_EQ(ctl_->MultilinID(), 0u);
}

TEST_F(MenuControlTest, TheCaptionTurnsWhileTheControlHasTheFocus) {
    EXPECT_EQ(Caption().Caption(), "&Menu Selection");
    // Without focus the caption is yellow. The focus events are sent straight to the window, so no
    // real focus change is needed.
    EXPECT_EQ(Caption().ForeColor(), colors::Yellow);
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(window_, &in);
    EXPECT_EQ(Caption().ForeColor(), colors::White);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(window_, &out);
    EXPECT_EQ(Caption().ForeColor(), colors::Yellow);
}

// A host library whose codes name a library of the menu control in the system folder's
// "Tolq", which holds the first cell's text and the caption in German.
class GermanMenuLibrary {
public:
    // Points the system folder at a temporary folder and writes a host library whose texts 98 and
    // 99 are "01" and "02". In Tolq it writes the control's library named from those codes, "Zv01"
    // plus the model code plus "02.dll", holding text 101 and caption 109.
    GermanMenuLibrary() {
        const auto tolq = folder_.Path() / "Tolq";
        std::filesystem::create_directories(tolq);
        platform::fs::SetSystemFolder(folder_.Path());
        std::ofstream(folder_.Path() / "host.dll") << "LANGUAGE-LIBRARY 1\n98 \"01\"\n99 \"02\"\n";
        std::ofstream(tolq / ("Zv01" + std::string(MenuLanguage::kModelCode) + "02.dll"))
            << "LANGUAGE-LIBRARY 1\n101 \"GRUNDLAGEN\"\n109 \"Men\xC3\xBC&auswahl\"\n";
        host_ = platform::text::LoadLanguageLibrary(folder_.Path() / "host.dll");
    }
    ~GermanMenuLibrary() {
        // Frees the host library and clears the system folder setting, so later tests see none of
        // it.
        platform::text::FreeLanguageLibrary(host_);
        platform::fs::SetSystemFolder({});
    }
    // The host's library, 0 when it did not load.
    std::uint32_t Host() const { return host_; }

private:
    testsupport::TempFolder folder_;
    std::uint32_t host_ = 0;
};

TEST_F(MenuControlTest, MultilinIDPutsTheControlsOwnLibraryInPlaceOfTheBuiltInTexts) {
    GermanMenuLibrary library;
    const std::uint32_t host = library.Host();
    ASSERT_NE(host, 0u);

    // The property takes the handle by reference, as a 32-bit signed value.
    std::int32_t handle = static_cast<std::int32_t>(host);
    ctl_->Put(ladrin::menu::MultilinID, platform::Variant::Ref(handle));
    EXPECT_NE(ctl_->Get(ladrin::menu::MultilinID).ToInt32(), 0);
    // The control keeps the handle of a library it loaded itself, not the host's handle it was
    // given.
    EXPECT_NE(ctl_->MultilinID(), host);
    EXPECT_EQ(ctl_->Texts().cells[0], "GRUNDLAGEN");
    EXPECT_EQ(Caption().Caption(), "Men\xC3\xBC&auswahl");
    // The access key is the lower-cased byte after "&" in the library's caption, and the window's
    // shortcut follows it as Alt+A.
    EXPECT_EQ(ctl_->Texts().accessKey, 'a');
    EXPECT_EQ(window_->findChild<QShortcut*>()->key(), QKeySequence("Alt+A"));

    // Putting 0 frees the control's library and brings back the built-in English texts.
    ctl_->Put(ladrin::menu::MultilinID, std::int32_t{0});
    EXPECT_EQ(ctl_->MultilinID(), 0u);
    EXPECT_EQ(ctl_->Texts().cells[0], "BASICS");
}

// The menu and the texts a host sets before the control's first window, or before a
// window made again, are what the window shows; making the window raises nothing.
TEST(MenuControlWindowTest, AWindowShowsTheMenuAndTextsSetBeforeIt) {
    GermanMenuLibrary library;
    ASSERT_NE(library.Host(), 0u);
    // No fixture is used here. The control gets a run-mode site and a form but no window, so
    // MultilinID and MenuNo are set while it has no window.
    platform::com::AmbientSite site{platform::com::UserMode::Run};
    QWidget form;
    const auto ctl = MenuControl::Create();
    ctl->SetSite(&site);
    std::vector<DispId> events;
    ctl->Events()->Connect([&](DispId id, platform::Args&) { events.push_back(id); });
    ctl->SetMultilinID(library.Host());
    ctl->SetMenuNo(5);
    // The second pass makes a window again after the first pass's DestroyControlWindow and must
    // show the same state.
    for (const char* when : {"the first window", "a window made again"}) {
        SCOPED_TRACE(when);
        events.clear();
        QWidget* window = ctl->CreateControlWindow(&form);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(ctl->MenuNo(), 5);
        EXPECT_NE(ctl->MultilinID(), 0u);
        EXPECT_EQ(ctl->Texts().cells[0], "GRUNDLAGEN");
        EXPECT_EQ(window->findChild<platform::ui::Label*>()->Caption(), "Men\xC3\xBC&auswahl");
        // Cell 5: the lower row's second cell is the yellow one.
        const QImage shot = ShotThroughPng(*window, "menu-before-window");
        // Cell 5 spans (80, 14) to (160, 28), and this rectangle is its inside. More than half of
        // its 836 pixels must be the yellow fill, while cell 0's inside must hold less than half.
        EXPECT_GT(Count(shot, QRect(82, 16, 76, 11), kYellow), 76 * 11 / 2);
        EXPECT_LT(Count(shot, QRect(2, 2, 76, 11), kYellow), 76 * 11 / 2);
        // Making the window raises no MenuChanged, even though the number was set before the
        // window existed.
        EXPECT_TRUE(events.empty());
        ctl->DestroyControlWindow();
    }
}

// The strip on its PNG: the selected cell filled yellow with black text, the others
// yellow text on black; the caption yellow on black, white with the focus.
TEST_F(MenuControlTest, TheStripShowsTheSelectionOnItsPicture) {
    ctl_->SetMenuNo(2);
    QImage shot = ShotThroughPng(*window_, "menu-selected-2");
    ASSERT_EQ(shot.size(), QSize(400, 29));
    // Cell 2 is the top row's third column; these QRects take x, y, width and height.
    const QRect cell2(160, 0, 80, 14);
    const QRect cell1(80, 0, 80, 14);
    const QRect cell6(160, 14, 80, 14);
    EXPECT_EQ(shot.pixel(161, 1), kYellow);
    EXPECT_EQ(shot.pixel(238, 12), kYellow);
    // Row 0 ends at y 13, so (160, 14) is the first pixel of cell 6 in the lower row, which shows
    // its black background.
    EXPECT_EQ(shot.pixel(160, 14), kBlack);  // the row below starts black
    EXPECT_GT(Count(shot, cell2, kBlack), 10);    // "RECEIVER" in black
    EXPECT_EQ(shot.pixel(81, 1), kBlack);
    EXPECT_GT(Count(shot, cell1, kYellow), 10);   // "PULSER" in yellow
    EXPECT_GT(Count(shot, cell6, kYellow), 10);   // "DAC/TCG"
    // Without the focus the caption area holds no white pixel, only yellow text.
    EXPECT_EQ(Count(shot, QRect(320, 0, 80, 29), kWhite), 0);
    EXPECT_GT(Count(shot, QRect(320, 0, 80, 29), kYellow), 10);

    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(window_, &in);
    // 9 lies outside 0..7; the control keeps it, but no cell is drawn filled.
    ctl_->SetMenuNo(9);  // no cell shows selected
    shot = ShotThroughPng(*window_, "menu-none-selected");
    for (int cell = 0; cell < 8; ++cell) {
        SCOPED_TRACE(cell);
        // This pixel lies just inside each cell's top-left corner, for example (81, 15) for cell
        // 5. It is black whenever the cell is not filled.
        EXPECT_EQ(shot.pixel(80 * (cell % 4) + 1, 14 * (cell / 4) + 1), kBlack);
    }
    // With the focus the caption text turns white.
    EXPECT_GT(Count(shot, QRect(320, 0, 80, 29), kWhite), 10);
}

// A host's handler that ends the control inside MenuChanged: the control leaves the gone
// window alone and the program goes on. A host that let it go (holding it while its own
// call runs) hears nothing more of it.
TEST(MenuControlHostEndsTest, EveryWayToChangeTheMenuMayEndTheControl) {
    using Host = testsupport::EndingHost<MenuControl>;
    // Each case changes the menu in a different way, and each raises MenuChanged, where the host's
    // handler ends the control.
    const testsupport::EndingCase<MenuControl> cases[] = {
        {"a left click", kMenuChanged, [](MenuControl&) {},
         [](Host& h) {
             h.Mouse(QEvent::MouseButtonPress, {100, 20});
             h.Mouse(QEvent::MouseButtonRelease, {100, 20});
         }},
        {"an arrow key", kMenuChanged, [](MenuControl&) {}, [](Host& h) { h.Key(Qt::Key_Right); }},
        {"a put of MenuNo", kMenuChanged, [](MenuControl&) {},
         [](Host& h) { h.Call([](MenuControl& c) { c.Put(ladrin::menu::MenuNo, std::int16_t{3}); }); }},
    };
    testsupport::EndingRun<MenuControl> run;
    // Runs after each case. A host that still holds the control needs no check; for one that
    // released it, every event heard after the release is a failure.
    run.after = [](Host& h) {
        if (h.Control() != nullptr) return;
        for (const DispId heard : h.HeardAfterTheEnd()) ADD_FAILURE() << "event " << heard << " raised after the release";
    };
    testsupport::EndEveryCase(cases, run);
}

}  // namespace
}  // namespace controls::menu
