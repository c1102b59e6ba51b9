#include "controls/scanimage/tofdpp/CTofdPPCtrl.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include <QRect>
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/scanimage/ids/TervaskIds.h"
#include "controls/scanimage/kit/AScanPlot.h"
#include "controls/scanimage/kit/CAScanWnd.h"
#include "controls/scanimage/kit/ScanPicture.h"
#include "controls/scanimage/tofdpp/engine/TofdPPFixture.h"
#include "platform/com/AutomationError.h"
#include "platform/com/control/PropertyBag.h"
#include "platform/registry/Registry.h"
#include "platform/ui/MouseConfinement.h"
#include "platform/ui/WindowHandles.h"
#include "testsupport/PaintCount.h"
#include "testsupport/HeldRectangle.h"
#include "testsupport/RealPointer.h"
#include "testsupport/ReturnClick.h"
#include "testsupport/RunEvents.h"
#include "testsupport/UsersMinimise.h"
#include "testsupport/WidgetInput.h"
#include "testsupport/WindowSystem.h"

namespace controls::scanimage {
namespace {

using testing::TofdFixtureFile;
namespace id = tervask::tofdpp;


TEST(CTofdPPCtrlProperties, AHostsStoredGainAndCharsetComeBackAndAreSavedAgain) {
    platform::com::PropertyBag stored({1, 2});
    stored.Set("GainChange", 3.0f);
    stored.Set("CommentsCharset", std::int32_t{238});
    auto pp = CTofdPPCtrl::Create();
    pp->Load(stored);
    EXPECT_EQ(pp->Get(id::kGainChange).ToSingle(), 3.0f);
    EXPECT_EQ(pp->Get(id::kCommentsCharset).ToInt32(), 238);
    platform::com::PropertyBag saved;
    pp->Save(saved);
    const auto* gain = saved.Find("GainChange");
    const auto* charset = saved.Find("CommentsCharset");
    ASSERT_TRUE(gain && charset);
    EXPECT_EQ(*gain, platform::com::PropertyValue{3.0f});
    EXPECT_EQ(*charset, platform::com::PropertyValue{std::int32_t{238}});
}

class CTofdPPCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        form_ = std::make_unique<QWidget>();
        form_->resize(800, 600);
        host_ = std::make_unique<QWidget>(form_.get());
        pp_ = CTofdPPCtrl::Create();
        ASSERT_NE(pp_->CreateControlWindow(form_.get()), nullptr);
        form_->show();  // a mode starts only on a window on the screen
        loaded_ = files_.Write({}, [](int c, std::span<std::uint16_t> s) {
            testing::Wavelet(s, 200 + (c % 5), 350);
            s[40] = 700;
            return true;
        });
        ASSERT_EQ(pp_->LoadFromFile(loaded_.string()), 0);
    }
    // The control's window made anew on a host's `form`, the scan loaded; the handle of
    // the panel where the host shows the pop-up.
    std::int32_t OnNewForm(QWidget& form) {
        form.resize(800, 600);
        QWidget* panel = new QWidget(&form);
        pp_->DestroyControlWindow();
        EXPECT_NE(pp_->CreateControlWindow(&form), nullptr);
        EXPECT_EQ(pp_->LoadFromFile(loaded_.string()), 0);
        return platform::ui::WindowHandle(panel);
    }
    // A height measured in column 100, rows 100 to 200.
    void AddHeight() {
        pp_->AddMeasure(1, platform::ui::WindowHandle(host_.get()), 0, 0);
        pp_->MouseMove(115, 100);
        pp_->LeftUp(115, 100);
        pp_->LeftUp(115, 200);
        pp_->LeftUp(115, 200);
        ASSERT_EQ(pp_->Engine().MeasCount(), 1);
    }
    // The five clicks of a lateral-wave pick: reference column 100, rows 140 to 200,
    // columns 50 to 150.
    void PickLateralWave() {
        pp_->RemoveLateral(platform::ui::WindowHandle(host_.get()), 0, 0);
        ASSERT_TRUE(pp_->Popup().Window());
        ASSERT_EQ(pp_->Modes().Mode(), TofdMode::Lateral);
        const std::pair<int, int> clicks[] = {{115, 100}, {115, 161}, {115, 221}, {65, 180}, {165, 180}};
        for (const auto& [x, y] : clicks) {
            pp_->MouseMove(x, y);
            pp_->LeftUp(x, y);
        }
    }

    // Work on the scan a host might leave: a removed lateral wave, a height, a zoom and
    // a snapshot with its A-scan column.
    void WorkOnTheScan() {
        PickLateralWave();
        AddHeight();
        pp_->SetZoomIndex(1);
        pp_->RecoverAScan(platform::ui::WindowHandle(host_.get()), 0, 0);
        pp_->MouseMove(115, 100);
        (void)pp_->AddSnapshot();
    }

    // Every member a host may call, each a call that needs a loaded scan.
    // Every member a host may call that needs a loaded scan, by name.
    std::vector<std::pair<const char*, std::function<void()>>> EveryMember() {
        const std::int32_t handle = platform::ui::WindowHandle(host_.get());
        const auto call = [this](platform::DispId member, auto... args) { (void)pp_->Call(member, args...); };
        return {
            {"SetParams", [=, this] { EXPECT_FALSE(pp_->Call(id::kSetParams, 60.0f, 5920.0f, 1.0f).ToBool()); }},
            {"ZoomIndex", [=, this] { pp_->Put(id::kZoomIndex, std::int16_t{2}); }},
            {"Linearize", [=, this] { call(id::kLinearize); }},
            {"UnLinearize", [=, this] { call(id::kUnLinearize); }},
            {"Flip", [=, this] { call(id::kFlip); }},
            {"RestoreLateralWave", [=, this] { call(id::kRestoreLateralWave); }},
            {"UndoStraightening", [=, this] { call(id::kUndoStraightening); }},
            {"gain", [=, this] {
                 pp_->Put(id::kTmpGainChange, 3.0f);
                 call(id::kStopGainChange);
             }},
            {"modes", [=, this] {
                 for (std::int32_t mode : {1, 0}) call(id::kAddMeasure, mode, handle, std::int16_t{0}, std::int16_t{0});
                 for (platform::DispId start : {id::kStartGainChange, id::kSetZeroLine, id::kRemoveLateral, id::kStraighten})
                     call(start, handle, std::int16_t{0}, std::int16_t{0});
                 call(id::kRecoverAScan, handle, std::int16_t{0}, std::int16_t{0});
                 pp_->OnPopupDoubleClick();
                 call(id::kStopAScanRecovery);
             }},
            {"scroll", [=, this] {
                 for (int code : {1, 3, 0, 2}) {
                     pp_->OnHScroll(code);
                     pp_->OnVScroll(code);
                 }
             }},
            {"measurements", [=, this] {
                 call(id::kClearLast);
                 call(id::kClearAll);
             }},
            {"snapshots", [=, this] {
                 call(id::kAddSnapshot);
                 call(id::kRestoreSnapshot, std::int16_t{1});
                 for (std::int16_t i : {0, 1}) call(id::kGetSnapshot, i);
                 call(id::kDeleteSnapshot, std::int16_t{1});
             }},
            {"display", [=, this] {
                 pp_->Put(id::kTOFDRange, std::int16_t{2});
                 pp_->Put(id::kTOFDLogic, std::int16_t{1});
                 pp_->Put(id::kRectified, true);
                 pp_->Put(id::kColorMode, std::int32_t{1});
                 call(id::kReadTOFDSettings, std::int16_t{0});
             }},
        };
    }

    TofdFixtureFile files_{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    std::filesystem::path loaded_;
    std::unique_ptr<QWidget> form_;
    std::unique_ptr<QWidget> host_;
    std::shared_ptr<CTofdPPCtrl> pp_;
};

TEST_F(CTofdPPCtrlTest, LateralWavePickThroughTheMouseRemovesAndRestores) {
    // What a handler of LatWave finds: the pick is over by then.
    struct Seen {
        TofdMode mode;
        bool popup, confined;
    };
    std::vector<Seen> seen;
    pp_->Events()->Connect([&](platform::DispId event, platform::Args&) {
        if (event == id::kLatWave)
            seen.push_back({pp_->Modes().Mode(), pp_->Popup().Window() != nullptr, platform::ui::MouseRestriction().has_value()});
    });
    PickLateralWave();
    EXPECT_TRUE(pp_->Engine().LatRemoved());
    EXPECT_TRUE(pp_->Engine().Straightened());
    EXPECT_EQ(pp_->Modes().Mode(), TofdMode::Idle);
    EXPECT_FALSE(pp_->Popup().Window());
    EXPECT_FALSE(platform::ui::MouseRestriction());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].mode, TofdMode::Idle);
    EXPECT_FALSE(seen[0].popup);
    EXPECT_FALSE(seen[0].confined);
    (void)pp_->RestoreLateralWave();
    EXPECT_FALSE(pp_->Engine().LatRemoved());
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(CTofdPPCtrlTest, AStraightenRefusedForItsWindowStillShowsTheUndoneImage) {
    const QImage loaded = pp_->Composite().Image().copy();
    PickLateralWave();
    ASSERT_TRUE(pp_->Engine().LatRemoved());
    ASSERT_NE(pp_->Composite().Image(), loaded);
    pp_->Straighten(0x7FFF0001, 0, 0);  // no window: the pick does not start
    EXPECT_EQ(pp_->Modes().Mode(), TofdMode::Idle);
    EXPECT_FALSE(pp_->Engine().LatRemoved());
    EXPECT_FALSE(pp_->Engine().Straightened());
    EXPECT_EQ(pp_->Composite().Image(), loaded);
}

TEST_F(CTofdPPCtrlTest, HostWritesAndRegistrySettings) {
    try {
        pp_->Put(id::kGainChange, 3.0f);
        ADD_FAILURE() << "the gain is the control's own";
    } catch (const platform::AutomationError& e) {
        EXPECT_EQ(e.Number(), platform::err::SetNotSupported);
    }
    pp_->Put(id::kTOFDLogic, std::int16_t{1});
    pp_->Put(id::kTOFDRange, std::int16_t{0});
    pp_->Call(id::kSaveTOFDSettings, std::int16_t{1});
    namespace reg = platform::registry;
    reg::RegKey key;
    ASSERT_EQ(reg::RegOpenKey(reg::RegKey::Root(reg::RootKey::LocalMachine), "Software\\Kelvark\\TOFDDisplay", key),
              reg::RegStatus::Success);
    for (const auto& [name, text] : {std::pair{"TOFDLogic", '1'}, std::pair{"TOFDContrast", '0'}}) {
        std::uint8_t data[8] = {};
        std::uint32_t size = sizeof data;
        reg::ValueType type{};
        ASSERT_EQ(reg::RegQueryValue(key, name, &type, data, size), reg::RegStatus::Success);
        EXPECT_EQ(size, 2u);
        EXPECT_EQ(data[0], text);
        EXPECT_EQ(data[1], 0);
    }
    // A text without its terminator is read within its size.
    const std::uint8_t two[] = {'2'};
    ASSERT_EQ(reg::RegSetValue(key, "TOFDContrast", reg::ValueType::Sz, two, 1), reg::RegStatus::Success);
    pp_->Call(id::kReadTOFDSettings, std::int16_t{1});
    EXPECT_EQ(pp_->Engine().TOFDRange(), 2);
    EXPECT_EQ(pp_->Engine().TOFDLogic(), 1);
    EXPECT_EQ(pp_->Call(id::kGetZoomPercent, std::int16_t{0}).ToInt16(), 100);
}

// A file's colour mode stands as written, any mode but 0 in colour, and the view shows
// its table in either logic.
TEST_F(CTofdPPCtrlTest, AFilesColourModeIsShownAndReadAsWritten) {
    struct Case {
        std::int16_t written;
        std::int32_t reads;
        bool colour;
    };
    for (const Case& c : {Case{0, 0, false}, Case{1, 1, true}, Case{2, 2, true}, Case{-1, 65535, true}}) {
        SCOPED_TRACE(c.written);
        testing::TofdFixtureGeometry g;
        g.colorMode = c.written;
        const auto path = files_.Write(g, [](int col, std::span<std::uint16_t> s) {
            testing::Wavelet(s, 200 + (col % 5), 350);
            return true;
        }, "mode.tfd");
        ASSERT_EQ(pp_->LoadFromFile(path.string()), 0);
        EXPECT_EQ(pp_->Get(id::kColorMode).ToInt32(), c.reads);
        for (std::int16_t logic : {1, 0}) {  // away from the logic it loaded with, and back
            pp_->Put(id::kTOFDLogic, logic);
            const QImage shown = pp_->Composite().Image();
            int wrong = 0;
            for (int y = 0; y < 400; ++y) {
                const int i = pp_->Engine().Image().PixelAt(100, y);
                if (i > 253) continue;
                const int v = logic == 0 ? i : 255 - i;
                wrong += shown.pixel(115, 21 + y) != (c.colour ? qRgb(255, v, 0) : qRgb(v, v, v));
            }
            EXPECT_EQ(wrong, 0) << "logic " << logic;
        }
    }
}

// During a mode the key presses and the releases of Enter and Escape are the mode's;
// every other release takes the window's usual way, on to the form.
TEST_F(CTofdPPCtrlTest, DuringAModeOtherKeyReleasesReachTheForm) {
    struct Heard : QObject {
        int keys = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            keys += e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease;
            return false;
        }
    } heard;
    form_->installEventFilter(&heard);
    struct Case {
        const char* name;
        bool inMode;
        QEvent::Type type;
        int key;
        bool passedOn;
    };
    const Case cases[] = {
        {"no mode: a press", false, QEvent::KeyPress, Qt::Key_A, true},
        {"release of a letter", true, QEvent::KeyRelease, Qt::Key_A, true},
        {"release of an arrow", true, QEvent::KeyRelease, Qt::Key_Left, true},
        {"release of Space", true, QEvent::KeyRelease, Qt::Key_Space, true},
        {"press of a letter", true, QEvent::KeyPress, Qt::Key_A, false},
        {"press of an arrow", true, QEvent::KeyPress, Qt::Key_Down, false},
        {"release of Enter", true, QEvent::KeyRelease, Qt::Key_Return, false},
        {"release of Escape", true, QEvent::KeyRelease, Qt::Key_Escape, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.inMode) pp_->RecoverAScan(platform::ui::WindowHandle(host_.get()), 0, 0);
        ASSERT_EQ(pp_->Modes().Mode() != TofdMode::Idle, c.inMode);
        heard.keys = 0;
        QKeyEvent key(c.type, c.key, Qt::NoModifier);
        QCoreApplication::sendEvent(pp_->Window(), &key);
        EXPECT_EQ(heard.keys, c.passedOn ? 1 : 0);
    }
    form_->removeEventFilter(&heard);
}

TEST_F(CTofdPPCtrlTest, DestroyedInAModeFreesTheCursorAndTheNotifyWindow) {
    EXPECT_EQ(kit::AScanNotifyWindow(), pp_->Window());
    pp_->AddMeasure(1, platform::ui::WindowHandle(host_.get()), 0, 0);
    EXPECT_TRUE(platform::ui::MouseRestriction());
    pp_->DestroyControlWindow();
    EXPECT_FALSE(platform::ui::MouseRestriction());
    EXPECT_EQ(kit::AScanNotifyWindow(), nullptr);
}

// A mode whose window the host hides, closes or takes off the screen ends as Esc ends
// it, and nothing holds the pointer.
TEST_F(CTofdPPCtrlTest, AModeWhoseWindowLeavesTheScreenEndsAndLetsThePointerGo) {
    const std::int32_t handle = platform::ui::WindowHandle(host_.get());
    struct End {
        const char* name;
        std::function<void()> end;
    };
    const End ends[] = {{"the form hidden", [this] { form_->hide(); }},
                        {"the form closed", [this] { form_->close(); }},
                        {"the control's window hidden", [this] { pp_->Window()->hide(); }}};
    for (const End& e : ends) {
        for (platform::DispId start : {id::kRecoverAScan, id::kStartGainChange, id::kSetZeroLine, id::kRemoveLateral,
                                       id::kStraighten, id::kAddMeasure}) {
            SCOPED_TRACE(std::string(e.name) + ", member " + std::to_string(start));
            pp_->Window()->show();
            form_->show();
            if (start == id::kAddMeasure) {
                (void)pp_->Call(start, std::int32_t{1}, handle, std::int16_t{0}, std::int16_t{0});
            } else {
                (void)pp_->Call(start, handle, std::int16_t{0}, std::int16_t{0});
            }
            ASSERT_NE(pp_->Modes().Mode(), TofdMode::Idle);
            ASSERT_TRUE(platform::ui::MouseRestriction());
            e.end();
            EXPECT_FALSE(platform::ui::MouseRestriction());
            QCoreApplication::processEvents();
            EXPECT_EQ(pp_->Modes().Mode(), TofdMode::Idle);
        }
    }
}

// A start on a window that is not on the screen starts nothing: no one would see the
// pop-up or the mode's cursors, and a pointer held there could reach nothing.
TEST_F(CTofdPPCtrlTest, AModeStartedOffTheScreenStartsNothing) {
    const std::int32_t handle = platform::ui::WindowHandle(host_.get());
    struct Off {
        const char* name;
        std::function<void()> apply;
    };
    const Off offs[] = {{"the form hidden", [this] { form_->hide(); }},
                        {"the form minimised", [this] { form_->showMinimized(); }},
                        {"the control's window hidden", [this] { pp_->Window()->hide(); }}};
    for (const Off& off : offs) {
        for (platform::DispId start : {id::kRecoverAScan, id::kStartGainChange, id::kSetZeroLine, id::kRemoveLateral,
                                       id::kStraighten, id::kAddMeasure}) {
            SCOPED_TRACE(std::string(off.name) + ", member " + std::to_string(start));
            pp_->Window()->show();
            form_->showNormal();
            off.apply();
            QCoreApplication::processEvents();
            if (start == id::kAddMeasure) {
                for (const std::int32_t mode : {0, 1})
                    (void)pp_->Call(start, mode, handle, std::int16_t{0}, std::int16_t{0});
            } else {
                (void)pp_->Call(start, handle, std::int16_t{0}, std::int16_t{0});
            }
            EXPECT_EQ(pp_->Modes().Mode(), TofdMode::Idle);
            EXPECT_FALSE(platform::ui::MouseRestriction());
            EXPECT_EQ(pp_->Popup().Window(), nullptr);
            EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        }
    }
}

// A host builds its form, loads a scan and starts a mode before it shows the form: the
// mode starts, and holds the cursor once the control's window is on the screen, on the
// same rectangle of the window as a start on a form already shown, with the cursor at
// the middle of that rectangle, where the mode starts.
TEST_F(CTofdPPCtrlTest, AModeStartedBeforeTheFormShowsHoldsTheCursorOnceItIsOnTheScreen) {
    // The rectangle in force, from the control window's corner.
    const auto held = [this] { return testsupport::HeldRectangle(*pp_->Window()); };
    for (platform::DispId start : {id::kRecoverAScan, id::kStartGainChange, id::kSetZeroLine, id::kRemoveLateral,
                                   id::kStraighten, id::kAddMeasure}) {
        SCOPED_TRACE("member " + std::to_string(start));
        QWidget form;
        const std::int32_t handle = OnNewForm(form);
        const auto begin = [&] {
            if (start == id::kAddMeasure) {
                (void)pp_->Call(start, std::int32_t{1}, handle, std::int16_t{0}, std::int16_t{0});
            } else {
                (void)pp_->Call(start, handle, std::int16_t{0}, std::int16_t{0});
            }
        };
        begin();
        EXPECT_NE(pp_->Modes().Mode(), TofdMode::Idle);
        EXPECT_NE(pp_->Popup().Window(), nullptr);
        EXPECT_FALSE(platform::ui::MouseRestriction()) << "nothing to hold before the form is on the screen";
        platform::ui::SetCursorPos(2, 2);  // away from every mode's starting point
        form.show();
        ASSERT_TRUE(testsupport::RunEventsUntil([] { return platform::ui::MouseRestriction().has_value(); }));
        EXPECT_NE(pp_->Modes().Mode(), TofdMode::Idle);
        const std::optional<QRect> late = held();
        const platform::gfx::Rect& r = pp_->Modes().Confinement();
        const QPoint middle = pp_->Window()->mapToGlobal(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        EXPECT_TRUE(testsupport::RunEventsUntil([&middle] {
            return platform::ui::CursorPos() == platform::ui::ScreenPoint{middle.x(), middle.y()};
        })) << "the cursor not at the mode's starting point";
        pp_->RightUp(0, 0);
        ASSERT_EQ(pp_->Modes().Mode(), TofdMode::Idle);
        EXPECT_FALSE(platform::ui::MouseRestriction());

        begin();
        ASSERT_NE(pp_->Modes().Mode(), TofdMode::Idle);
        EXPECT_EQ(late, held()) << "the same rectangle as on a form shown before the start";
        pp_->RightUp(0, 0);
        pp_->DestroyControlWindow();
    }
}

// A mode whose form the user minimises lets the pointer go and runs on; restored, the
// form holds it again in the same rectangle. The same for a mode started before the form
// first showed.
TEST_F(CTofdPPCtrlTest, AModeMinimisedAndRestoredHoldsTheCursorAgain) {
    // The rectangle in force, from the control window's corner.
    const auto held = [this] { return testsupport::HeldRectangle(*pp_->Window()); };
    for (const bool shownFirst : {true, false}) {
        for (const std::int32_t start : {id::kRecoverAScan, id::kStartGainChange, id::kSetZeroLine, id::kRemoveLateral,
                                         id::kStraighten, -1, -2}) {
            SCOPED_TRACE(::testing::Message() << "member " << start << (shownFirst ? "" : ", started before the form shows"));
            QWidget form;
            const std::int32_t handle = OnNewForm(form);
            if (shownFirst) {
                form.show();
                ASSERT_TRUE(testsupport::WaitForTheScreen(form));
            }
            if (start < 0) {  // a height (-1) or a length on the arc (-2)
                (void)pp_->Call(id::kAddMeasure, std::int32_t{start == -1 ? 1 : 0}, handle, std::int16_t{0}, std::int16_t{0});
            } else {
                (void)pp_->Call(start, handle, std::int16_t{0}, std::int16_t{0});
            }
            const TofdMode mode = pp_->Modes().Mode();
            ASSERT_NE(mode, TofdMode::Idle);
            form.show();
            ASSERT_TRUE(testsupport::RunEventsUntil([] { return platform::ui::MouseRestriction().has_value(); }));
            const std::optional<QRect> rect = held();

            ASSERT_TRUE(testsupport::MinimiseAsAUserDoes(form));
            EXPECT_TRUE(testsupport::RunEventsUntil([] { return !platform::ui::MouseRestriction(); }));
            EXPECT_EQ(pp_->Modes().Mode(), mode) << "the mode runs on";
            ASSERT_TRUE(testsupport::ActivateAsAUserDoes(form));
            EXPECT_TRUE(testsupport::RunEventsUntil([] { return platform::ui::MouseRestriction().has_value(); }));
            EXPECT_EQ(held(), rect);
            EXPECT_EQ(pp_->Modes().Mode(), mode);

            pp_->RightUp(0, 0);
            EXPECT_FALSE(platform::ui::MouseRestriction());
            pp_->DestroyControlWindow();
        }
    }
}

TEST_F(CTofdPPCtrlTest, PicturesThroughDispatchShowTheLastDrawing) {
    EXPECT_EQ(CTofdPPCtrl::Create()->Get(id::kFullPic).ToObject(), nullptr);  // no file yet
    pp_->RecoverAScan(platform::ui::WindowHandle(host_.get()), 0, 0);
    pp_->MouseMove(115, 100);  // the A-scan of column 100
    (void)pp_->AddSnapshot();
    (void)pp_->StopAScanRecovery();
    auto full = pp_->Get(id::kFullPic).ToObject();
    ASSERT_TRUE(full);
    pp_->Call(id::kGetSnapshot, std::int16_t{0});
    pp_->Call(id::kGetSnapshot, std::int16_t{1});
    const int columns = pp_->Engine().Columns();
    struct Case {
        int member;
        const char* name;
        int width, height;
    };
    for (const Case& c : {Case{id::kFullPic, "full", columns + 60, 445}, Case{id::kCurrentPic, "current", 430, 455},
                          Case{id::kAScanPic, "ascan", 200, 160}}) {
        SCOPED_TRACE(c.name);
        auto pic = pp_->Get(c.member).ToObject();
        ASSERT_TRUE(pic);
        EXPECT_EQ(pic->Get(tervask::picture::kType).ToInt32(), 1);
        EXPECT_EQ(pic->Get(tervask::picture::kWidth).ToInt32(), c.width);
        EXPECT_EQ(pic->Get(tervask::picture::kHeight).ToInt32(), c.height);
        const auto png = files_.Folder() / (std::string(c.name) + ".png");
        ASSERT_TRUE(pic->Call(tervask::picture::kSavePng, png.string()).ToBool());
        QImage saved(QString::fromStdString(png.string()));
        EXPECT_EQ(saved.width(), c.width);
        EXPECT_EQ(saved.height(), c.height);
    }
    // The object handed out before the drawing shows the drawing.
    const auto early = std::dynamic_pointer_cast<ScanPicture>(full);
    ASSERT_TRUE(early);
    EXPECT_EQ(&early->Canvas(), &pp_->Pictures().FullPic());
    EXPECT_GE(pp_->Pictures().State().ascanColumn, 0);
    EXPECT_NE(pp_->AScanPicture().PixelAt(100, 80), pp_->AScanPicture().PixelAt(0, 0));
}

TEST_F(CTofdPPCtrlTest, PicturesOfTheCurrentStateGoByTheViewAndKeepTheSnapshotsCount) {
    testing::TofdFixtureGeometry wide;
    wide.scanDistance = 1000;  // 1000 columns
    const auto path = files_.Write(wide, [](int, std::span<std::uint16_t> s) {
        testing::Wavelet(s, 200, 350);
        return true;
    }, "wide.tfd");
    ASSERT_EQ(pp_->LoadFromFile(path.string()), 0);
    // A height measurement in column 30.
    pp_->AddMeasure(1, platform::ui::WindowHandle(host_.get()), 0, 0);
    pp_->MouseMove(45, 100);
    pp_->LeftUp(45, 100);
    pp_->LeftUp(45, 200);
    pp_->LeftUp(45, 200);
    ASSERT_EQ(pp_->Engine().MeasCount(), 1);
    const auto visible = [this] { return pp_->Call(id::kIsSnapMeasVisible, std::int16_t{0}).ToBool(); };
    const auto counted = [this] { return pp_->Get(id::kSnapVisibleMeasures).ToInt16(); };
    (void)pp_->AddSnapshot();
    pp_->GetSnapshot(1);
    EXPECT_TRUE(visible());
    EXPECT_EQ(counted(), 1);

    pp_->OnHScroll(3);
    pp_->OnHScroll(3);  // the view starts at column 200: the measurement is out of it
    ASSERT_EQ(pp_->Engine().FirstColumn(), 200);
    pp_->GetSnapshot(0);
    EXPECT_FALSE(visible()) << "the whole scan shows it, the view does not";
    EXPECT_EQ(counted(), 1) << "a picture of the current state leaves the snapshot's count";
    pp_->OnHScroll(2);
    pp_->OnHScroll(2);
    pp_->GetSnapshot(0);
    EXPECT_TRUE(visible());
}

TEST_F(CTofdPPCtrlTest, TakesAnyLiveWindowOfTheHostAsPopupParent) {
    // A host may name its form by the window system's id instead of an issued handle.
    const auto formId = static_cast<std::int32_t>(form_->winId());
    struct Member {
        const char* name;
        void (CTofdPPCtrl::*start)(std::int32_t, std::int16_t, std::int16_t);
        TofdMode mode;
    };
    const Member members[] = {{"RemoveLateral", &CTofdPPCtrl::RemoveLateral, TofdMode::Lateral},
                              {"Straighten", &CTofdPPCtrl::Straighten, TofdMode::Straighten},
                              {"RecoverAScan", &CTofdPPCtrl::RecoverAScan, TofdMode::Recovery}};
    struct Parent {
        const char* name;
        std::int32_t handle;
        bool window;
    };
    const Parent parents[] = {{"the form's own id", formId, true}, {"a number that is no window", 0x7FFF0001, false}};
    for (const Member& m : members) {
        for (const Parent& p : parents) {
            SCOPED_TRACE(std::string(m.name) + " in " + p.name);
            (pp_.get()->*m.start)(p.handle, 10, 20);
            EXPECT_EQ(pp_->Modes().Mode(), p.window ? m.mode : TofdMode::Idle);
            ASSERT_EQ(pp_->Popup().Window() != nullptr, p.window);
            if (p.window) {
                EXPECT_EQ(pp_->Popup().Window()->parentWidget(), form_.get());
            }
            pp_->RightUp(215, 200);
            (void)pp_->StopAScanRecovery();
        }
    }
}

TEST_F(CTofdPPCtrlTest, RemoveLateralKeepsTheZoomedPopupInDetailMode) {
    const std::int32_t handle = platform::ui::WindowHandle(host_.get());
    pp_->SetZoomIndex(1);
    pp_->RecoverAScan(handle, 0, 0);
    pp_->OnPopupDoubleClick();
    ASSERT_TRUE(PopupDetailMode());
    pp_->RemoveLateral(handle, 0, 0);
    EXPECT_TRUE(PopupDetailMode());
    EXPECT_EQ(pp_->Engine().Band().width, 200);
    EXPECT_TRUE(pp_->Popup().Window());
}

// Two quick right clicks in the popup are no double click of it.
TEST_F(CTofdPPCtrlTest, OnlyALeftDoubleClickInThePopupTogglesItsDetailMode) {
    pp_->SetZoomIndex(1);
    pp_->RecoverAScan(platform::ui::WindowHandle(host_.get()), 0, 0);
    ASSERT_TRUE(pp_->Popup().Window());
    ASSERT_FALSE(PopupDetailMode());
    struct Case {
        const char* name;
        Qt::MouseButton button;
        bool detail;
    };
    for (const Case c : {Case{"right", Qt::RightButton, false}, {"middle", Qt::MiddleButton, false}, {"left", Qt::LeftButton, true}}) {
        SCOPED_TRACE(c.name);
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(10, 10), QPointF(10, 10), c.button, c.button, Qt::NoModifier);
        QApplication::sendEvent(pp_->Popup().Window(), &e);
        EXPECT_EQ(PopupDetailMode(), c.detail);
    }
}

TEST_F(CTofdPPCtrlTest, AColumnWithoutDataShowsNoTrace) {
    const auto path = files_.Write({}, [](int c, std::span<std::uint16_t> s) {
        if (c == 100) return false;
        testing::Wavelet(s, 200, 350);
        return true;
    }, "gap.tfd");
    ASSERT_EQ(pp_->LoadFromFile(path.string()), 0);
    pp_->RecoverAScan(platform::ui::WindowHandle(host_.get()), 0, 0);
    // A trace is whatever the popup draws over its grid.
    const auto traced = [this] {
        const auto& plot = pp_->Popup().Plot();
        for (int y = 0; y < kit::AScanPlot::kPlotHeight; ++y)
            for (int x = 0; x < kit::AScanPlot::kWidth; ++x)
                if (plot.Trace().PixelAt(x, y) != plot.Background().PixelAt(x, y)) return true;
        return false;
    };
    pp_->MouseMove(116, 100);  // column 101
    EXPECT_TRUE(traced());
    (void)pp_->AddSnapshot();
    pp_->MouseMove(115, 100);  // column 100
    EXPECT_FALSE(traced());
    (void)pp_->AddSnapshot();

    // So does the report picture of its A-scan: black on white, the grid alone.
    kit::CAScanWnd empty;
    ASSERT_TRUE(empty.Create(host_.get(), 0, 0, {}, true, false));
    platform::gfx::Canvas grid(200, 160);
    grid.DrawImage(0, 0, empty.RenderMonochrome());
    const auto differing = [&] {
        int n = 0;
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 200; ++x) n += pp_->AScanPicture().PixelAt(x, y) != grid.PixelAt(x, y);
        return n;
    };
    pp_->GetSnapshot(1);
    ASSERT_EQ(pp_->Pictures().State().ascanColumn, 101);
    EXPECT_GT(differing(), 0);
    pp_->GetSnapshot(2);
    ASSERT_EQ(pp_->Pictures().State().ascanColumn, 100);
    EXPECT_EQ(differing(), 0);
}

// What the host and the screen can tell of a control's scan and of the work on it.
std::map<std::string, int> ScanState(CTofdPPCtrl& pp) {
    const TofdPPEngine& e = pp.Engine();
    const TofdPPModes& m = pp.Modes();
    return {{"SnapCount", pp.Get(id::kSnapCount).ToInt16()},
            {"MeasCount", pp.Get(id::kMeasCount).ToInt16()},
            {"MaxZoom", pp.Get(id::kMaxZoom).ToInt16()},
            {"ZoomIndex", pp.Get(id::kZoomIndex).ToInt16()},
            {"GetZoomPercent(0)", pp.Call(id::kGetZoomPercent, std::int16_t{0}).ToInt16()},
            {"GetZoomPercent(1)", pp.Call(id::kGetZoomPercent, std::int16_t{1}).ToInt16()},
            {"AScanRecovery", pp.Get(id::kAScanRecovery).ToBool()},
            {"FullPic", pp.Get(id::kFullPic).ToObject() != nullptr},
            {"SnapVisibleMeasures", pp.Get(id::kSnapVisibleMeasures).ToInt16()},
            {"loaded", e.IsLoaded()},
            {"lateral sample", e.LateralSample()},
            {"lateral row", e.LateralRow()},
            {"depth valid", e.DepthValid()},
            {"working columns", e.Columns()},
            {"untouched columns", static_cast<int>(e.Untouched().size())},
            {"picture columns", static_cast<int>(e.Third().size())},
            {"shifts", static_cast<int>(e.Shifts().size())},
            {"image", e.Image().IsCreated()},
            {"picture image", pp.Pictures().Image().IsCreated()},
            {"interaction mode", static_cast<int>(m.Mode())},
            {"popup column", m.PopupColumn()},
            {"cursor column", m.CursorColumn()},
            {"cursor row 1", m.Row1()},
            {"cursor row 2", m.Row2()},
            {"length column 1", m.LengthColumn1()},
            {"length column 2", m.LengthColumn2()}};
}

// A window made again shows and measures nothing of the scan before: it starts as a
// new control's window, and the old window took the columns and images with it.
TEST_F(CTofdPPCtrlTest, AWindowMadeAgainStartsWithoutTheScanOrTheWorkOnIt) {
    auto fresh = CTofdPPCtrl::Create();
    ASSERT_NE(fresh->CreateControlWindow(form_.get()), nullptr);
    const std::int32_t handle = platform::ui::WindowHandle(host_.get());
    AddHeight();
    pp_->SetZoomIndex(1);
    pp_->Put(id::kTOFDRange, std::int16_t{2});
    pp_->RecoverAScan(handle, 0, 0);
    pp_->MouseMove(115, 100);
    (void)pp_->AddSnapshot();
    pp_->GetSnapshot(1);
    const float base = pp_->Get(id::kBase).ToSingle();
    ASSERT_NE(ScanState(*pp_), ScanState(*fresh));
    ASSERT_NE(pp_->Composite().Image(), fresh->Composite().Image());

    pp_->DestroyControlWindow();
    ASSERT_NE(pp_->CreateControlWindow(form_.get()), nullptr);
    EXPECT_EQ(ScanState(*pp_), ScanState(*fresh));
    // Empty and white on the screen, the frame alone behind it, blank pictures.
    const QImage shot = pp_->Window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shot.isNull());
    int scanPixels = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) scanPixels += shot.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_EQ(scanPixels, 0);
    EXPECT_EQ(pp_->Composite().Image(), fresh->Composite().Image());
    EXPECT_EQ(pp_->Pictures().CurrentPic().Image(), fresh->Pictures().CurrentPic().Image());
    EXPECT_EQ(pp_->AScanPicture().Image(), fresh->AScanPicture().Image());
    // What a host set and what the file said stay.
    EXPECT_EQ(pp_->Engine().TOFDRange(), 2);
    EXPECT_EQ(pp_->Get(id::kBase).ToSingle(), base);

    // Measuring finds no scan: no mode, popup, events or marks.
    std::vector<platform::DispId> fired;
    const auto cookie = pp_->Events()->Connect([&](platform::DispId event, platform::Args&) { fired.push_back(event); });
    for (std::int32_t mode : {1, 0}) {
        SCOPED_TRACE(mode == 1 ? "height" : "length");
        pp_->AddMeasure(mode, handle, 0, 0);
        EXPECT_EQ(pp_->Modes().Mode(), TofdMode::Idle);
        EXPECT_FALSE(pp_->Popup().Window());
        for (const auto& [x, y] : {std::pair{115, 100}, std::pair{115, 200}, std::pair{165, 200}}) {
            pp_->MouseMove(x, y);
            pp_->LeftUp(x, y);
        }
        pp_->LeftUp(165, 200);
    }
    pp_->Events()->Disconnect(cookie);
    EXPECT_EQ(pp_->Engine().MeasCount(), 0);
    EXPECT_EQ(fired, std::vector<platform::DispId>{});
    EXPECT_EQ(pp_->Composite().Image(), fresh->Composite().Image());
}

// Between the window's destruction and the next one nothing is loaded: what a host
// calls then reaches none of the columns or images that went with the window, and
// shows nothing of them.
TEST_F(CTofdPPCtrlTest, BetweenWindowsNothingIsLoadedAndNoMemberReachesTheScan) {
    WorkOnTheScan();  // outlives its window
    pp_->GetSnapshot(1);
    ASSERT_TRUE(pp_->Pictures().Image().IsCreated());
    pp_->DestroyControlWindow();
    const QImage frame = CTofdPPCtrl::Create()->Composite().Image();
    const QImage picture = pp_->Pictures().CurrentPic().Image().copy();

    const auto members = EveryMember();
    for (const auto& [name, member] : members) {
        SCOPED_TRACE(name);
        member();
        const TofdPPEngine& e = pp_->Engine();
        EXPECT_FALSE(e.IsLoaded());
        EXPECT_EQ(e.Columns() + e.Untouched().size() + e.Third().size() + e.Shifts().size(), 0u);
        EXPECT_FALSE(e.Image().IsCreated());
        EXPECT_FALSE(pp_->Pictures().Image().IsCreated());
        EXPECT_EQ(pp_->Get(id::kFullPic).ToObject(), nullptr);
        EXPECT_EQ(pp_->Get(id::kZoomIndex).ToInt16(), 0);
        EXPECT_FALSE(pp_->Get(id::kLinearized).ToBool());
        EXPECT_EQ(pp_->Composite().Image(), frame);
        EXPECT_EQ(pp_->Pictures().CurrentPic().Image(), picture);
    }
}

// A processing step shows the popup column again only when there is one with data:
// during a height measurement the popup shows the cursor's column, and keeps it.
TEST_F(CTofdPPCtrlTest, AProcessingStepDuringAHeightMeasurementLeavesThePopupsTrace) {
    const std::int32_t handle = platform::ui::WindowHandle(host_.get());
    const auto trace = [this] {
        const auto& plot = pp_->Popup().Plot();
        std::vector<int> pixels;
        for (int y = 0; y < kit::AScanPlot::kPlotHeight; ++y)
            for (int x = 0; x < kit::AScanPlot::kWidth; ++x) pixels.push_back(plot.Trace().PixelAt(x, y));
        return pixels;
    };
    std::vector<int> before, empty;
    const auto measureHeight = [&] {
        pp_->AddMeasure(1, handle, 0, 0);
        empty = trace();
        pp_->MouseMove(116, 100);  // the cursor on column 101
        before = trace();
    };
    // The gain a host answers a gain click with, starting a height measurement first.
    std::optional<float> answer;
    const auto cookie = pp_->Events()->Connect([&](platform::DispId event, platform::Args& a) {
        if (event != id::kGainChangeRequest || !answer) return;
        a[0].Assign(*answer);
        answer.reset();
        measureHeight();
    });
    const auto lateralRemoved = [&] {
        PickLateralWave();
        ASSERT_TRUE(pp_->Engine().LatRemoved());
        ASSERT_TRUE(pp_->Engine().Straightened());
        measureHeight();
    };
    const auto gainClick = [&](float gain) {
        return [&, gain] {
            pp_->StartGainChange(handle, 0, 0);
            pp_->MouseMove(115, 100);
            answer = gain;
        };
    };
    struct Case {
        const char* name;
        std::function<void()> prepare, step;
    };
    const Case cases[] = {
        {"StopGainChange", measureHeight, [&] { (void)pp_->StopGainChange(); }},
        {"RestoreLateralWave", lateralRemoved, [&] { (void)pp_->RestoreLateralWave(); }},
        {"UndoStraightening", lateralRemoved, [&] { (void)pp_->UndoStraightening(); }},
        {"a gain click answered with 3 dB", gainClick(3.0f), [&] { pp_->LeftUp(115, 100); }},
        {"a gain click answered with 10 dB", gainClick(10.0f), [&] { pp_->LeftUp(115, 100); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        before.clear();
        c.prepare();
        c.step();
        ASSERT_TRUE(pp_->Popup().Window());
        ASSERT_EQ(pp_->Modes().Mode(), TofdMode::Height);
        ASSERT_EQ(pp_->Modes().PopupColumn(), -1);
        ASSERT_NE(before, empty) << "the cursor's column is shown";
        const std::vector<int> after = trace();
        EXPECT_TRUE(after == before) << (after == empty ? "the trace was emptied" : "the trace changed");
        pp_->RightUp(215, 200);
    }
    pp_->Events()->Disconnect(cookie);
    EXPECT_FALSE(answer);
    // The handler that started a measurement changed the engine: the clicks applied none
    // of its answers.
    EXPECT_EQ(pp_->Engine().GainChange(), 0.0f);
}

// A load that fails before it reads anything releases the scan before all the same:
// nothing is loaded or shown, the snapshots go with SnapCountChange, FullPic is gone
// and an object handed out before shows no scan.
// During the zero-line pick the restore applies its parameters as SetParams does in
// that mode: the probe delay follows from the record's zero sample, not its stored value.
TEST_F(CTofdPPCtrlTest, ARestoreDuringTheZeroLinePickTakesTheModesProbeDelay) {
    ASSERT_TRUE(pp_->SetParams(60.0f, 5920.0f, 1.0f));
    (void)pp_->AddSnapshot();
    const TofdPPEngine& e = pp_->Engine();
    const SnapshotRecord record = e.Snapshots().at(0);
    pp_->SetZeroLine(platform::ui::WindowHandle(host_.get()), 0, 0);
    ASSERT_EQ(pp_->Modes().Mode(), TofdMode::ZeroLine);
    pp_->RestoreSnapshot(1);
    const double formula = record.zeroSample * e.TimeSpan() / (e.RangePoints() - 1) + e.Header().displayDelay -
                           1000.0 * record.base / record.velocity;
    ASSERT_GT(std::abs(formula - record.probeDelay), 1e-3) << "the fixture tells the two apart";
    EXPECT_NEAR(e.ProbeDelay(), formula, 1e-4);
    pp_->RightUp(115, 100);
}

// A restore's first event, the count its geometry clears, shows the snapshot's probe
// separation, velocity and probe delay, not those set since.
TEST_F(CTofdPPCtrlTest, ARestoresFirstEventShowsTheSnapshotsGeometry) {
    ASSERT_TRUE(pp_->SetParams(60.0f, 5920.0f, 1.0f));
    (void)pp_->AddSnapshot();
    ASSERT_TRUE(pp_->SetParams(55.0f, 6000.0f, 0.8f));
    AddHeight();
    std::vector<std::vector<float>> seen;
    const TofdPPEngine& e = pp_->Engine();
    const auto cookie = pp_->Events()->Connect([&](platform::DispId event, platform::Args&) {
        if (event == id::kMeasCountChanged) seen.push_back({e.Base(), e.USVelocity(), e.ProbeDelay()});
    });
    pp_->RestoreSnapshot(1);
    pp_->Events()->Disconnect(cookie);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), (std::vector<float>{60.0f, 5920.0f, 1.0f}));
}

TEST_F(CTofdPPCtrlTest, ALoadThatFindsNoFileStillReleasesTheScanBefore) {
    const std::int32_t handle = platform::ui::WindowHandle(host_.get());
    form_->show();
    for (const std::string& name : std::vector<std::string>{"", "C:scan.tfd", (files_.Folder() / "missing.tfd").string()}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(pp_->LoadFromFile(loaded_.string()), 0);
        AddHeight();
        pp_->SetZoomIndex(1);
        pp_->RecoverAScan(handle, 0, 0);
        pp_->MouseMove(115, 100);
        (void)pp_->AddSnapshot();
        const auto early = std::dynamic_pointer_cast<ScanPicture>(pp_->Get(id::kFullPic).ToObject());
        ASSERT_TRUE(early);
        std::vector<platform::DispId> fired;
        const auto cookie = pp_->Events()->Connect([&](platform::DispId event, platform::Args&) { fired.push_back(event); });
        EXPECT_EQ(pp_->LoadFromFile(name), -1);
        pp_->Events()->Disconnect(cookie);

        const TofdPPEngine& e = pp_->Engine();
        EXPECT_FALSE(e.IsLoaded());
        EXPECT_EQ(e.Columns() + e.Untouched().size() + e.Third().size() + e.Shifts().size(), 0u);
        EXPECT_FALSE(e.Image().IsCreated());
        EXPECT_EQ(std::count(fired.begin(), fired.end(), id::kSnapCountChange), 1);
        EXPECT_EQ(pp_->Get(id::kSnapCount).ToInt16(), 0);
        EXPECT_EQ(pp_->Get(id::kFullPic).ToObject(), nullptr);
        EXPECT_EQ(early->Canvas().Width(), 1);
        EXPECT_EQ(pp_->Get(id::kZoomIndex).ToInt16(), 0);
        EXPECT_EQ(e.LateralRow(), -1);
        EXPECT_FALSE(pp_->Popup().Window());
        const QImage shot = pp_->Window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int scanPixels = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) scanPixels += shot.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_EQ(scanPixels, 0);
        for (const auto& [member, run] : EveryMember()) {
            SCOPED_TRACE(member);
            run();
            EXPECT_FALSE(e.IsLoaded());
            EXPECT_EQ(e.Columns() + e.Untouched().size() + e.Third().size() + e.Shifts().size(), 0u);
            EXPECT_FALSE(e.Image().IsCreated());
            EXPECT_EQ(pp_->Get(id::kFullPic).ToObject(), nullptr);
        }
    }
}

// Inside the load's CanMeasureLength the host finds the new scan's whole picture.
TEST_F(CTofdPPCtrlTest, InsideTheLoadsCanMeasureLengthFullPicIsTheNewScans) {
    testing::TofdFixtureGeometry wide;
    wide.scanDistance = 1000;  // 1000 columns: a picture 1060 wide
    const auto path = files_.Write(wide, [](int, std::span<std::uint16_t> s) {
        testing::Wavelet(s, 200, 350);
        return true;
    }, "wide.tfd");
    std::vector<int> widths;
    const auto cookie = pp_->Events()->Connect([&](platform::DispId event, platform::Args&) {
        if (event != id::kCanMeasureLength) return;
        const auto pic = pp_->Get(id::kFullPic).ToObject();
        widths.push_back(pic ? pic->Get(tervask::picture::kWidth).ToInt32() : 0);
    });
    ASSERT_EQ(pp_->LoadFromFile(path.string()), 0);
    pp_->Events()->Disconnect(cookie);
    EXPECT_EQ(widths, std::vector<int>{1060});
}

// Inside every event of a restore or a load, whatever the host calls is safe. No call
// brings a scan, so the load brings its file whole over their changes and answers that
// it loaded it; the next load brings the file's scan whole again.
TEST_F(CTofdPPCtrlTest, MembersCalledInsideARestoresOrALoadsEventsAreSafe) {
    const std::int32_t handle = platform::ui::WindowHandle(host_.get());
    WorkOnTheScan();
    const auto members = EveryMember();
    std::vector<platform::DispId> fired;
    bool inside = false;
    const auto cookie = pp_->Events()->Connect([&](platform::DispId event, platform::Args& a) {
        if (event == id::kSnapAScan) a[0].Assign(handle);
        if (inside) return;
        inside = true;
        fired.push_back(event);
        for (const auto& [name, member] : members) {
            if (std::string(name) == "SetParams") {
                (void)pp_->Call(id::kSetParams, 60.0f, 5920.0f, 1.0f);
            } else {
                member();
            }
        }
        inside = false;
    });
    pp_->RestoreSnapshot(1);
    EXPECT_FALSE(fired.empty());
    fired.clear();
    // No member the handler calls brings a scan: the load brings its file over their
    // changes, its zero line checked after the handler's changes there.
    EXPECT_EQ(pp_->LoadFromFile(loaded_.string()), 0);
    EXPECT_EQ(fired, (std::vector<platform::DispId>{id::kSnapCountChange, id::kCanMeasureLength}));
    pp_->Events()->Disconnect(cookie);
    const TofdPPEngine& e = pp_->Engine();
    EXPECT_EQ(e.Untouched().size(), static_cast<std::size_t>(e.Columns()));
    EXPECT_EQ(e.Shifts().size(), static_cast<std::size_t>(e.Columns()));
    EXPECT_EQ(pp_->LoadFromFile(loaded_.string()), 0);
    EXPECT_TRUE(e.IsLoaded());
    EXPECT_EQ(e.Columns(), 400);
    EXPECT_EQ(e.Untouched().size(), 400u);
    EXPECT_EQ(e.Shifts().size(), 400u);
}

// The zero line's pick with a height recorded: the new parameters clear it first. A
// handler of that MeasCountChanged that changes a setting (the rectified palette) lets
// the pick run on: the probe delay follows from the line picked, NewZeroLine and
// CanMeasureLength come, and the zero line, probe delay and depths are a plain pick's.
TEST_F(CTofdPPCtrlTest, AZeroLinePickWhoseClearedCountsHandlerChangesASettingRunsOn) {
    const std::int32_t handle = platform::ui::WindowHandle(host_.get());
    struct Picked {
        std::vector<platform::DispId> heard;
        std::int32_t zeroLine = 0;
        float probeDelay = 0;
        bool depthValid = false;
        double depthTop = 0;
        TofdMode mode = TofdMode::Idle;
        bool popup = true;
    };
    const auto pick = [&](bool flip) {
        EXPECT_EQ(pp_->LoadFromFile(loaded_.string()), 0);
        AddHeight();
        pp_->SetZeroLine(handle, 0, 0);
        pp_->MouseMove(115, 100);
        pp_->LeftUp(115, 100);
        pp_->MouseMove(115, 311);  // row 290: below the loaded zero line, above the lowest eighth
        Picked p;
        bool acted = false;
        const auto cookie = pp_->Events()->Connect([&](platform::DispId event, platform::Args&) {
            p.heard.push_back(event);
            if (flip && event == id::kMeasCountChanged && !std::exchange(acted, true))
                pp_->Put(id::kRectified, !pp_->Get(id::kRectified).ToBool());
        });
        (void)pp_->LeftUp(115, 311);
        pp_->Events()->Disconnect(cookie);
        EXPECT_EQ(acted, flip);
        const TofdPPEngine& e = pp_->Engine();
        p.zeroLine = e.LateralSample();
        p.probeDelay = e.ProbeDelay();
        p.depthValid = e.DepthValid();
        p.depthTop = e.DepthTop();
        p.mode = pp_->Modes().Mode();
        p.popup = pp_->Popup().Window() != nullptr;
        return p;
    };
    const Picked plain = pick(false);
    ASSERT_EQ(plain.heard, (std::vector<platform::DispId>{id::kMeasCountChanged, id::kNewZeroLine, id::kCanMeasureLength}));
    const float loaded = [&] {
        EXPECT_EQ(pp_->LoadFromFile(loaded_.string()), 0);
        return pp_->Engine().ProbeDelay();
    }();
    ASSERT_NE(plain.probeDelay, loaded) << "the pick moves the probe delay";
    ASSERT_TRUE(plain.depthValid);
    const Picked flipped = pick(true);
    EXPECT_EQ(flipped.heard, plain.heard);
    EXPECT_EQ(flipped.zeroLine, plain.zeroLine);
    EXPECT_EQ(flipped.probeDelay, plain.probeDelay);
    EXPECT_EQ(flipped.depthValid, plain.depthValid);
    EXPECT_EQ(flipped.depthTop, plain.depthTop);
    EXPECT_EQ(flipped.mode, TofdMode::Idle);
    EXPECT_FALSE(flipped.popup);
    EXPECT_TRUE(pp_->Engine().Rectified());
}

// A load whose handler loads the same file at one of its events (the shown column's
// AScanClosed, the released snapshots' SnapCountChange, the cleared measurement's
// MeasCountChanged, the zero line's CanMeasureLength) ends with the file loaded as a
// plain load leaves it, and answers as the plain load does: loaded, with depths.
TEST_F(CTofdPPCtrlTest, ALoadReplacedByTheSameFileInItsEventsAnswersThatTheFileLoaded) {
    const auto state = [this] {
        const TofdPPEngine& e = pp_->Engine();
        std::ostringstream o;
        o << e.IsLoaded() << ' ' << e.Columns() << ' ' << e.MeasCount() << ' ' << e.SnapCount() << ' '
          << e.LateralSample() << ' ' << e.ProbeDelay() << ' ' << e.DepthValid() << ' ' << e.ZoomIndex() << ' '
          << e.FirstColumn() << ' ' << e.LatRemoved() << e.Straightened() << e.Linearized() << e.Rectified() << ' '
          << e.GainChange() << ' ' << static_cast<int>(pp_->Modes().Mode()) << ' ' << pp_->Modes().PopupColumn() << ' '
          << (pp_->Popup().Window() != nullptr);
        return o.str();
    };
    WorkOnTheScan();
    const std::int16_t plainAnswer = pp_->LoadFromFile(loaded_.string());
    ASSERT_EQ(plainAnswer, 0);
    const std::string plain = state();
    for (const platform::DispId at : {id::kAScanClosed, id::kSnapCountChange, id::kMeasCountChanged, id::kCanMeasureLength}) {
        SCOPED_TRACE(::testing::Message() << "the same file loaded at event " << at);
        WorkOnTheScan();
        ASSERT_NE(pp_->Popup().Window(), nullptr);
        bool acted = false;
        std::int16_t inner = -2;
        const auto cookie = pp_->Events()->Connect([&](platform::DispId event, platform::Args&) {
            if (event == at && !std::exchange(acted, true)) inner = pp_->LoadFromFile(loaded_.string());
        });
        const std::int16_t outer = pp_->LoadFromFile(loaded_.string());
        pp_->Events()->Disconnect(cookie);
        ASSERT_TRUE(acted);
        EXPECT_EQ(inner, plainAnswer);
        EXPECT_EQ(outer, plainAnswer) << "the file loaded";
        EXPECT_EQ(state(), plain);
    }
}

// A clear with no measurement to clear neither fires nor repaints; one that removes a
// measurement fires MeasCountChanged and repaints.
TEST_F(CTofdPPCtrlTest, AClearWithoutAMeasurementNeitherFiresNorRepaints) {
    form_->show();
    QCoreApplication::processEvents();
    testsupport::PaintCount paints(*pp_->Window());
    std::vector<platform::DispId> fired;
    const auto cookie = pp_->Events()->Connect([&](platform::DispId event, platform::Args&) { fired.push_back(event); });
    for (const platform::DispId clear : {id::kClearLast, id::kClearAll}) {
        for (const bool measured : {false, true}) {
            SCOPED_TRACE(std::string(clear == id::kClearLast ? "ClearLast" : "ClearAll") + (measured ? ", one height" : ", none"));
            if (measured) AddHeight();
            QCoreApplication::processEvents();
            paints.count = 0;
            fired.clear();
            (void)pp_->Call(clear);
            QCoreApplication::processEvents();
            EXPECT_EQ(pp_->Engine().MeasCount(), 0);
            EXPECT_EQ(fired, measured ? std::vector<platform::DispId>{id::kMeasCountChanged} : std::vector<platform::DispId>{});
            EXPECT_EQ(paints.count > 0, measured);
        }
    }
    pp_->Events()->Disconnect(cookie);
}

// The gain-change click marks the control modified only when the host's answer is
// applied: an answer outside 6 dB changes nothing.
TEST_F(CTofdPPCtrlTest, OnlyAnAppliedGainMarksTheControlModified) {
    ASSERT_FALSE(pp_->IsModified());
    float answer = 0.0f;
    const auto cookie = pp_->Events()->Connect([&](platform::DispId event, platform::Args& a) {
        if (event == id::kGainChangeRequest) a[0].Assign(answer);
    });
    for (const auto& [given, applied] : {std::pair{9.0f, false}, std::pair{-7.0f, false}, std::pair{3.0f, true}}) {
        SCOPED_TRACE(given);
        answer = given;
        pp_->StartGainChange(platform::ui::WindowHandle(host_.get()), 0, 0);
        pp_->MouseMove(115, 100);
        pp_->LeftUp(115, 100);
        EXPECT_EQ(pp_->Engine().GainChange(), applied ? given : 0.0f);
        EXPECT_EQ(pp_->IsModified(), applied);
    }
    pp_->Events()->Disconnect(cookie);
}

// Flip returns the gain to 0 and RestoreLateralWave sets a gain in force again, each
// as the gain-change step does: the control is marked modified, so a container that
// saves only a modified control stores the gain it now has.
TEST_F(CTofdPPCtrlTest, FlipAndRestoringTheLateralWaveUnderAGainMarkTheControlModified) {
    const auto cookie = pp_->Events()->Connect([&](platform::DispId event, platform::Args& a) {
        if (event == id::kGainChangeRequest) a[0].Assign(3.0f);
    });
    struct Case {
        const char* name;
        std::function<void()> prepare, step;
        float gain;
    };
    const Case cases[] = {
        {"Flip", [] {}, [&] { pp_->Flip(); }, 0.0f},
        {"RestoreLateralWave", [&] { PickLateralWave(); }, [&] { (void)pp_->RestoreLateralWave(); }, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(pp_->LoadFromFile(loaded_.string()), 0);
        c.prepare();
        pp_->StartGainChange(platform::ui::WindowHandle(host_.get()), 0, 0);
        pp_->MouseMove(115, 100);
        pp_->LeftUp(115, 100);
        ASSERT_EQ(pp_->Engine().GainChange(), 3.0f);
        platform::com::PropertyBag saved;
        pp_->Save(saved);
        ASSERT_FALSE(pp_->IsModified());
        c.step();
        EXPECT_TRUE(pp_->IsModified());
        pp_->Save(saved);
        EXPECT_EQ(*saved.Find("GainChange"), platform::com::PropertyValue{c.gain});
    }
    pp_->Events()->Disconnect(cookie);
}

// Inside StraightChange and Flip's GainChangeEvent the control already shows the image
// of the state each announces, in its view and in its popup: a host reading them there
// finds it. LatWave comes where the processing order puts it: a restore at 0 dB renders
// and shows the popup column before it and redraws the view after it; under a gain
// nothing is rebuilt before it; an undo of the alignment with the lateral wave removed
// renders one image, after LatWave and before StraightChange. A restore redraws after
// its closing events.
TEST_F(CTofdPPCtrlTest, InsideTheProcessingEventsTheViewShowsTheirImage) {
    const std::int32_t handle = platform::ui::WindowHandle(host_.get());
    // The image area shown without the blue of cursors and columns, the image the
    // control rendered, and the popup's trace.
    struct View {
        std::vector<QRgb> image;
        std::vector<std::uint8_t> rendered;
        std::vector<int> trace;
    };
    const auto view = [this] {
        View v;
        const QImage shown = pp_->Composite().Image();
        for (int y = kImageArea.top; y < kImageArea.bottom; ++y)
            for (int x = kImageArea.left; x < kImageArea.right; ++x) v.image.push_back(shown.pixel(x, y));
        v.rendered = pp_->Engine().ViewImage().bits;
        if (pp_->Popup().Window()) {
            const auto& trace = pp_->Popup().Plot().Trace();
            for (int y = 0; y < kit::AScanPlot::kPlotHeight; ++y)
                for (int x = 0; x < kit::AScanPlot::kWidth; ++x) v.trace.push_back(trace.PixelAt(x, y));
        }
        return v;
    };
    enum Part { Shown, Rendered, Trace };
    const auto differences = [](const View& a, const View& b, Part part) {
        int n = 0;
        const QRgb blue = qRgb(0, 0, 255);
        if (part == Shown)
            for (std::size_t i = 0; i < a.image.size() && i < b.image.size(); ++i)
                n += a.image[i] != b.image[i] && a.image[i] != blue && b.image[i] != blue;
        if (part == Rendered) n += a.rendered != b.rendered;
        if (part == Trace && !a.trace.empty() && !b.trace.empty()) n += a.trace != b.trace;
        return n;
    };
    const auto straightenPick = [&] {
        pp_->Straighten(handle, 0, 0);
        for (const auto& [x, y] : {std::pair{115, 100}, std::pair{115, 161}, std::pair{115, 221}, std::pair{65, 180},
                                   std::pair{165, 180}}) {
            pp_->MouseMove(x, y);
            pp_->LeftUp(x, y);
        }
    };
    // The popup kept on column 100.
    const auto popup = [&] {
        pp_->RecoverAScan(handle, 0, 0);
        pp_->MouseMove(115, 100);
        pp_->LeftUp(115, 100);
    };
    const auto restoreLateralWave = [&] { (void)pp_->RestoreLateralWave(); };
    // The three states: as loaded, aligned, aligned with the lateral wave removed.
    // Before, After: as the step finds it and as it leaves it; Unchecked: a passing
    // state of no reference; Same: as the image shown.
    enum State { Loaded, Aligned, Removed, Before, After, Unchecked, Same };
    const std::function<void()> reach[3] = {[] {},
                                            [&] {
                                                PickLateralWave();
                                                restoreLateralWave();
                                            },
                                            [&] { PickLateralWave(); }};
    std::vector<View> views;
    for (const auto& state : reach) {
        ASSERT_EQ(pp_->LoadFromFile(loaded_.string()), 0);
        state();
        popup();
        views.push_back(view());
    }
    // The popup's column 100 is the reference column, which the alignment leaves.
    for (Part part : {Shown, Rendered, Trace}) {
        if (part != Trace) { ASSERT_GT(differences(views[Loaded], views[Aligned], part), 0) << part; }
        ASSERT_GT(differences(views[Aligned], views[Removed], part), 0) << part;
    }

    struct Seen {
        platform::DispId event;
        State shown, rendered = Same, trace = Same;
    };
    struct Case {
        const char* name;
        State from;
        std::function<void()> prepare, step;
        std::vector<Seen> expected;
    };
    const auto gain3 = [&] {
        pp_->StartGainChange(handle, 0, 0);
        pp_->MouseMove(115, 100);
        pp_->LeftUp(115, 100);
    };
    const auto undo = [&] { (void)pp_->UndoStraightening(); };
    // No preparation: a pick, whose popup shows the cursor's column, not the popup column.
    const Case cases[] = {
        {"lateral-wave pick", Loaded, nullptr, [&] { PickLateralWave(); },
         {{id::kStraightChange, Aligned}, {id::kLatWave, Removed}}},
        {"straightening pick", Loaded, nullptr, straightenPick, {{id::kStraightChange, Aligned}}},
        {"RestoreLateralWave", Removed, popup, restoreLateralWave, {{id::kLatWave, Before, Aligned, Aligned}}},
        {"RestoreLateralWave at 3 dB", Removed,
         [&] {
             gain3();
             popup();
         },
         restoreLateralWave, {{id::kLatWave, Before}}},
        {"UndoStraightening", Removed, popup, undo, {{id::kLatWave, Before}, {id::kStraightChange, Loaded}}},
        {"UndoStraightening of the alignment", Aligned, popup, undo, {{id::kStraightChange, Loaded}}},
        {"RestoreSnapshot", Removed,
         [&] {
             (void)pp_->AddSnapshot();
             undo();
         },
         [&] { pp_->RestoreSnapshot(1); },
         {{id::kStraightChange, Aligned}, {id::kSnapshotRestored, Unchecked}, {id::kGainChangeEvent, Unchecked}}},
        {"Flip at 3 dB", Removed, gain3, [&] { pp_->Flip(); },
         {{id::kLatWave, Unchecked}, {id::kStraightChange, Unchecked}, {id::kGainChangeEvent, Loaded}}},
    };
    std::vector<std::pair<platform::DispId, View>> seen;
    const auto cookie = pp_->Events()->Connect([&](platform::DispId event, platform::Args& a) {
        if (event == id::kGainChangeRequest) a[0].Assign(3.0f);
        if (event == id::kStraightChange || event == id::kLatWave || event == id::kGainChangeEvent ||
            event == id::kSnapshotRestored)
            seen.emplace_back(event, view());
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(pp_->LoadFromFile(loaded_.string()), 0);
        reach[c.from]();
        if (c.prepare) c.prepare();
        const View before = view();
        seen.clear();
        c.step();
        const View after = view();
        if (!c.prepare)
            for (auto& [event, v] : seen) v.trace.clear();
        ASSERT_EQ(seen.size(), c.expected.size());
        for (std::size_t i = 0; i < seen.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(seen[i].first, c.expected[i].event);
            const State wants[] = {c.expected[i].shown, c.expected[i].rendered, c.expected[i].trace};
            for (Part part : {Shown, Rendered, Trace}) {
                const State want = wants[part] == Same ? wants[Shown] : wants[part];
                if (want == Unchecked) continue;
                const View& reference = want == Before ? before : want == After ? after : views[want];
                EXPECT_EQ(differences(seen[i].second, reference, part), 0) << "part " << part;
            }
        }
    }
    pp_->Events()->Disconnect(cookie);
}

// Under a gain LatWave comes before the columns are rebuilt: a handler that linearises
// the image there (where the gain is not set again) still leaves no subtraction behind.
TEST_F(CTofdPPCtrlTest, ALateralWaveRestoredUnderAGainLeavesNoSubtractionWhateverLatWavesHandlerDoes) {
    const std::int32_t handle = platform::ui::WindowHandle(host_.get());
    const auto cookie = pp_->Events()->Connect([&](platform::DispId event, platform::Args& a) {
        if (event == id::kGainChangeRequest) a[0].Assign(3.0f);
    });
    const auto restored = [&](const std::function<void()>& inLatWave) {
        EXPECT_EQ(pp_->LoadFromFile(loaded_.string()), 0);
        PickLateralWave();
        pp_->StartGainChange(handle, 0, 0);
        pp_->MouseMove(115, 100);
        pp_->LeftUp(115, 100);
        EXPECT_EQ(pp_->Engine().GainChange(), 3.0f);
        const auto during = pp_->Events()->Connect([&](platform::DispId event, platform::Args&) {
            if (event == id::kLatWave) inLatWave();
        });
        (void)pp_->RestoreLateralWave();
        pp_->Events()->Disconnect(during);
        pp_->UnLinearize();
        EXPECT_FALSE(pp_->Engine().LatRemoved());
        std::vector<std::vector<std::uint16_t>> columns;
        for (const AScanSlot& slot : pp_->Engine().Working())
            columns.emplace_back(slot.Samples().begin(), slot.Samples().end());
        return columns;
    };
    const auto plain = restored([] {});
    EXPECT_EQ(restored([&] { pp_->Linearize(); }), plain);
    pp_->Events()->Disconnect(cookie);
}

// A handler that writes a display setting, Mode08 or the zoom with the value it holds
// changes nothing a member reads: an undo of the straightening, a lateral wave restored
// under a gain (whose last step, the gain set again, marks the control modified) and a
// lateral pick run whole under it, with every event and the state and picture of a run
// without it.
TEST_F(CTofdPPCtrlTest, AProcessingStepWhoseHandlerWritesAValueItHoldsRunsWhole) {
    const std::int32_t handle = platform::ui::WindowHandle(host_.get());
    const platform::DispId writes[] = {id::kTOFDLogic, id::kTOFDRange, id::kRectified, id::kMode08, id::kZoomIndex};
    struct Step {
        const char* what;
        platform::DispId at;
        std::function<void()> lead, call;
    };
    const auto gain = [&] {
        pp_->StartGainChange(handle, 0, 0);
        pp_->MouseMove(115, 100);
        pp_->LeftUp(115, 100);
    };
    const Step steps[] = {
        {"UndoStraightening", id::kLatWave, [&] { PickLateralWave(); }, [&] { (void)pp_->UndoStraightening(); }},
        {"RestoreLateralWave under a gain", id::kLatWave,
         [&] {
             PickLateralWave();
             gain();
         },
         [&] { (void)pp_->RestoreLateralWave(); }},
        {"the lateral pick's last click", id::kStraightChange,
         [&] {
             pp_->RemoveLateral(handle, 0, 0);
             for (const auto& [x, y] : {std::pair{115, 100}, {115, 161}, {115, 221}, {65, 180}}) {
                 pp_->MouseMove(x, y);
                 pp_->LeftUp(x, y);
             }
         },
         [&] {
             pp_->MouseMove(165, 180);
             pp_->LeftUp(165, 180);
         }},
    };
    struct Run {
        std::vector<platform::DispId> heard;
        platform::DispId at = 0;  // the event the handler writes in, 0 once it did
        bool straightened = false, latRemoved = false, modified = false;
        QImage view;
    };
    std::optional<platform::DispId> write;
    bool nested = false;
    Run run;
    const auto cookie = pp_->Events()->Connect([&](platform::DispId event, platform::Args& a) {
        if (event == id::kGainChangeRequest) a[0].Assign(3.0f);
        if (nested) return;  // the write's own events (the zoom's)
        run.heard.push_back(event);
        if (!write || event != run.at) return;
        run.at = 0;
        nested = true;
        pp_->Put(*write, pp_->Get(*write));
        platform::com::PropertyBag saved;
        pp_->Save(saved);  // a host's write marks the control modified: what follows is the member's
        nested = false;
    });
    for (const Step& step : steps) {
        const auto ran = [&](std::optional<platform::DispId> w) {
            EXPECT_EQ(pp_->LoadFromFile(loaded_.string()), 0);
            step.lead();
            platform::com::PropertyBag saved;
            pp_->Save(saved);  // unmodified
            run = {};
            run.at = step.at;
            write = w;
            step.call();
            write.reset();
            run.straightened = pp_->Engine().Straightened();
            run.latRemoved = pp_->Engine().LatRemoved();
            run.modified = pp_->IsModified();
            run.view = pp_->Composite().Image().copy();
            return run;
        };
        const Run plain = ran(std::nullopt);
        for (const platform::DispId w : writes) {
            SCOPED_TRACE(::testing::Message() << step.what << ", the handler writing member " << w);
            const Run written = ran(w);
            EXPECT_EQ(written.at, 0) << "the handler never wrote";
            EXPECT_EQ(written.heard, plain.heard);
            EXPECT_EQ(written.straightened, plain.straightened);
            EXPECT_EQ(written.latRemoved, plain.latRemoved);
            EXPECT_EQ(written.modified, plain.modified);
            EXPECT_TRUE(written.view == plain.view) << "the picture differs";
        }
    }
    pp_->Events()->Disconnect(cookie);
}

// A vertical scroll gives the popup its band before CanMeasureLength: a handler there
// finds the popup as the scroll leaves it, with and without the detail mode.
TEST_F(CTofdPPCtrlTest, InsideAScrollsCanMeasureLengthThePopupHasItsBand) {
    const std::int32_t handle = platform::ui::WindowHandle(host_.get());
    pp_->SetZoomIndex(1);
    pp_->RecoverAScan(handle, 0, 0);
    pp_->MouseMove(115, 100);
    pp_->LeftUp(115, 100);
    ASSERT_TRUE(pp_->Popup().Window());
    std::optional<std::vector<std::uint8_t>> inside;
    const auto cookie = pp_->Events()->Connect([&](platform::DispId event, platform::Args&) {
        if (event == id::kCanMeasureLength) inside = pp_->Popup().Presented().bits;
    });
    for (const bool detail : {false, true}) {
        SCOPED_TRACE(detail ? "detail" : "whole trace");
        if (PopupDetailMode() != detail) pp_->OnPopupDoubleClick();
        ASSERT_EQ(PopupDetailMode(), detail);
        const auto before = pp_->Popup().Presented().bits;
        inside.reset();
        pp_->OnVScroll(1);
        const auto after = pp_->Popup().Presented().bits;
        ASSERT_NE(after, before) << "the scroll moves the band";
        ASSERT_TRUE(inside.has_value());
        EXPECT_EQ(*inside, after);
    }
    pp_->Events()->Disconnect(cookie);
}

// A mode started while the user works in the host's own panel window leaves the pointer
// where the user has it: the mode's start puts it in the image only once it holds.
TEST_F(CTofdPPCtrlTest, AModeStartedFromTheHostsPanelLeavesThePointerWhereTheUserHasItWithTheRealPointer) {
    testsupport::RealPointer mouse;
    if (!mouse.Connected()) GTEST_SKIP() << "needs an X server";
    form_->move(100, 100);
    ASSERT_TRUE(testsupport::WaitForTheScreen(*form_));
    QWidget panel;  // the host's own panel window, where the user works
    panel.setGeometry(950, 100, 200, 120);
    panel.show();
    ASSERT_TRUE(testsupport::WaitForTheScreen(panel));
    ASSERT_TRUE(testsupport::ActivateAsAUserDoes(panel));
    ASSERT_TRUE(testsupport::WaitForTheInput(panel));
    const QPoint over = panel.mapToGlobal(panel.rect().center());
    ASSERT_EQ(mouse.MoveTo(over.x(), over.y()), (platform::ui::ScreenPoint{over.x(), over.y()}));
    const std::int32_t handle = platform::ui::WindowHandle(host_.get());
    struct Start {
        const char* name;
        std::function<void()> start;
    };
    const Start starts[] = {{"A-scan recovery", [&] { pp_->RecoverAScan(handle, 0, 0); }},
                            {"height measurement", [&] { pp_->AddMeasure(1, handle, 0, 0); }}};
    for (const Start& m : starts) {
        SCOPED_TRACE(m.name);
        m.start();
        ASSERT_NE(pp_->Modes().Mode(), TofdMode::Idle);
        EXPECT_FALSE(platform::ui::MouseRestriction()) << "the mode waits for the user";
        EXPECT_EQ(mouse.Position(), (platform::ui::ScreenPoint{over.x(), over.y()}));
        pp_->RightUp(115, 100);
        if (pp_->Modes().Mode() != TofdMode::Idle) (void)pp_->StopAScanRecovery();
        ASSERT_EQ(pp_->Modes().Mode(), TofdMode::Idle);
    }
}

// A mode started in the window the user works in puts the pointer at its rectangle's
// middle. One started from the host's panel window holds the pointer once the user clicks
// into the image, and that click counts where the user made it, whatever its timing,
// also with no move before it: the pointer stays there, so the mode's next step, made by
// an arrow, goes on one pixel from the click. The modes run one after the other in one
// process.
TEST_F(CTofdPPCtrlTest, TheClickThatTakesTheUserBackToAWaitingModeCountsWhereItIsMadeWithTheRealPointer) {
    form_->move(100, 100);
    ASSERT_TRUE(testsupport::WaitForTheScreen(*form_));
    QWidget* window = pp_->Window();
    testsupport::ReturnToAMode user(*window, QPoint(950, 100));
    if (!user.Ready()) GTEST_SKIP() << "needs an X server";
    const TofdPPModes& modes = pp_->Modes();
    const std::int32_t handle = platform::ui::WindowHandle(host_.get());
    struct Start {
        const char* name;
        std::function<void()> start;
        std::function<QPoint()> fixed;  // the column and row the mode holds, -1 for none
        bool fixesRow;
        int key;  // the arrow of the next step; 0: the click ends the mode
        std::function<QPoint()> stepped;  // the point the next step moves
    };
    const Start starts[] = {
        {"A-scan recovery", [&] { pp_->RecoverAScan(handle, 0, 0); }, [&] { return QPoint(modes.PopupColumn(), -1); }, false, 0, nullptr},
        {"height measurement", [&] { pp_->AddMeasure(1, handle, 0, 0); }, [&] { return QPoint(modes.CursorColumn(), modes.Row1()); },
         true, Qt::Key_Down, [&] { return QPoint(modes.CursorColumn(), modes.Row1()); }},
        {"arc length measurement", [&] { pp_->AddMeasure(0, handle, 0, 0); },
         [&] { return QPoint(modes.AnchorColumn(), modes.AnchorRow()); }, true, Qt::Key_Right,
         [&] { return QPoint(pp_->Engine().FirstColumn() + modes.MouseX() - 15, pp_->Engine().TopRow() + modes.MouseY() - 21); }},
    };
    const auto end = [&] {
        testsupport::WidgetInput(*window).KeyStroke(Qt::Key_Escape);
        ASSERT_EQ(modes.Mode(), TofdMode::Idle);
        (void)pp_->StopAScanRecovery();
    };
    for (const Start& m : starts) {
        SCOPED_TRACE(std::string("started in the user's window, ") + m.name);
        ASSERT_TRUE(testsupport::WorkIn(*form_));
        m.start();
        const platform::gfx::Rect& r = modes.Confinement();
        testsupport::ExpectHeldAtTheMiddle(*window, QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
        end();
    }
    // Far from the image's middle, where the mode's start would put the pointer, and
    // below the lateral wave, above which the arc length holds no pointer.
    const QPoint a(15 + 40, 21 + 300);
    const QPoint b(15 + 60, 21 + 340);
    user.ForEach(std::size(starts), a, b, [&](const testsupport::ReturnClick& click, std::size_t row, QPoint at) {
        const Start& m = starts[row];
        SCOPED_TRACE(m.name);
        const QPoint clicked(pp_->Engine().FirstColumn() + at.x() - 15, m.fixesRow ? pp_->Engine().TopRow() + at.y() - 21 : -1);
        const auto recorded = [&] {
            return m.key == 0 ? modes.Mode() == TofdMode::Idle : modes.Step() == 1 && platform::ui::MouseRestriction();
        };
        ASSERT_NO_FATAL_FAILURE(user.ComeBack(click, at, m.start, recorded));
        EXPECT_EQ(m.fixed(), clicked) << "where the user clicked";
        if (m.key != 0) {
            testsupport::WidgetInput(*window).Key(m.key);
            const QPoint next = clicked + (m.key == Qt::Key_Down ? QPoint(0, 1) : QPoint(1, 0));
            EXPECT_TRUE(testsupport::RunEventsUntil([&] { return m.stepped() == next; }))
                << "the next step one pixel from the click, not at " << m.stepped().x() << "," << m.stepped().y();
        }
        end();
    });
}

// A recovery or a measurement the host starts at once in the window the user works in
// (its shortcut, button or timer), followed by the host's own work: before the host's
// loop runs again the user comes back to the pixel where the pointer stood before the
// start, and clicks there. The click counts there.
TEST_F(CTofdPPCtrlTest, AClickAtThePointersLastPixelIntoAModeTheHostStartedAtOnceCountsThereWithTheRealPointer) {
    testsupport::RealPointer mouse;
    if (!mouse.Connected()) GTEST_SKIP() << "needs an X server";
    form_->move(100, 100);
    ASSERT_TRUE(testsupport::WaitForTheScreen(*form_));
    const TofdPPModes& modes = pp_->Modes();
    const std::int32_t handle = platform::ui::WindowHandle(host_.get());
    struct Start {
        const char* name;
        std::function<void()> start;
        std::function<QPoint()> fixed;  // the column and row the click fixes, -1 for none
        bool fixesRow;
    };
    const Start starts[] = {
        {"A-scan recovery", [&] { pp_->RecoverAScan(handle, 0, 0); }, [&] { return QPoint(modes.PopupColumn(), -1); }, false},
        {"height measurement", [&] { pp_->AddMeasure(1, handle, 0, 0); }, [&] { return QPoint(modes.CursorColumn(), modes.Row1()); }, true},
        {"arc length measurement", [&] { pp_->AddMeasure(0, handle, 0, 0); },
         [&] { return QPoint(modes.AnchorColumn(), modes.AnchorRow()); }, true},
    };
    // Far from the image's middle, where the mode's start puts the pointer, and below the
    // lateral wave, above which the arc length holds no pointer.
    const QPoint at(15 + 40, 21 + 300);
    for (const Start& m : starts) {
        SCOPED_TRACE(m.name);
        const bool ends = !m.fixesRow;  // the recovery's click ends it
        ASSERT_NO_FATAL_FAILURE(testsupport::ClickWhileTheHostWorks(mouse, *pp_->Window(), at, m.start, [&] {
            return ends ? modes.Mode() == TofdMode::Idle : modes.Step() == 1 && platform::ui::MouseRestriction();
        }));
        EXPECT_EQ(m.fixed(), QPoint(pp_->Engine().FirstColumn() + at.x() - 15,
                                    m.fixesRow ? pp_->Engine().TopRow() + at.y() - 21 : -1))
            << "where the user clicked";
        testsupport::WidgetInput(*pp_->Window()).KeyStroke(Qt::Key_Escape);
        ASSERT_EQ(modes.Mode(), TofdMode::Idle);
        (void)pp_->StopAScanRecovery();
    }
}

}  // namespace
}  // namespace controls::scanimage
