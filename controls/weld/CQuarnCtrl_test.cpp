#include "controls/weld/CQuarnCtrl.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include "controls/weld/QuarnIds.h"
#include "controls/weld/QuarnTestSite.h"
#include "platform/com/Array.h"
#include "platform/com/AutomationError.h"
#include "platform/com/control/PropertyBag.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/WindowHandles.h"
#include "testsupport/HeldRectangle.h"
#include "testsupport/ModeKeys.h"
#include "testsupport/RealPointer.h"
#include "testsupport/ReturnClick.h"
#include "testsupport/RunEvents.h"
#include "testsupport/UsersMinimise.h"
#include "testsupport/TempFolder.h"
#include "testsupport/WidgetInput.h"
#include "testsupport/WindowSystem.h"

namespace controls::weld {
namespace {

using platform::Args;
using platform::DispId;
using platform::Variant;
using platform::com::AmbientSite;
using platform::com::UserMode;

// The pictures' pixels as they stand: the picture objects of the last GetSnapshot.
std::pair<QImage, QImage> SnapshotPictures(CQuarnCtrl& weld) {
    const auto picture = [&weld](DispId id) {
        return std::dynamic_pointer_cast<WeldPicture>(weld.Get(id).ToObject())->Picture().Image();
    };
    return {picture(quarn::kSnapshotPicture), picture(quarn::kSnapshotAScan)};
}

// An analysing control with its window over a reopened recording.
class QuarnShell : public ::testing::Test {
protected:
    testsupport::TempFolder temp;
    AmbientSite site{UserMode::Design};
    std::shared_ptr<CQuarnCtrl> weld = CQuarnCtrl::Create();
    QWidget host;
    std::int32_t answer = 0;
    std::vector<DispId> events;

    void SetUp() override {
        ASSERT_TRUE(RecordOneColumn(temp.Path() / "weld.qrn"));

        weld->SetSite(&site);
        weld->Put(quarn::kWorkingMode, 1);
        site.SetUserMode(UserMode::Run);
        ASSERT_NE(weld->CreateControlWindow(nullptr), nullptr);
        weld->Window()->show();  // a mode starts only on a window on the screen
        weld->Events()->Connect([this](DispId event, Args& a) {
            events.push_back(event);
            if (event == quarn::kIHaveAScan || event == quarn::kIHaveLabel) a[0].Assign(answer);
            if (event == quarn::kIHaveLabel) {
                a[2].Assign(std::int16_t{160});
                a[3].Assign(std::int16_t{202});
                a[4].Assign(std::int16_t{60});
            }
        });
        ASSERT_TRUE(weld->Call(quarn::kLoadFromFile, (temp.Path() / "weld.qrn").string()).ToBool());
        events.clear();
    }
    void TearDown() override {
        weld->DestroyControlWindow();
        weld->SetSite(nullptr);
    }

    // A recording of 1000 mm at 45 degrees, wider than the view, saved as `name`.
    std::filesystem::path WideScan(const char* name) {
        QuarnTestSite wide;
        wide.geometry = {0, 1000.0f, 20.0f, 45, 0};
        QuarnEngine recorder(wide, Work::Inspection);
        EXPECT_TRUE(recorder.Initialize());
        recorder.StartScan();
        recorder.SetAScan(500.0f, std::vector<std::int16_t>(100, 300));
        const auto file = temp.Path() / name;
        EXPECT_TRUE(recorder.Save(file, Mode08::No));
        return file;
    }
    // Every mode of the analysis that holds the pointer, the event that reports a move
    // in it (none for the region pick) and an arrow that stays inside from its start.
    struct HeldMode {
        const char* name;
        std::function<void()> start;
        std::optional<DispId> report;
        int dx;
    };
    std::vector<HeldMode> HeldModes() {
        return {{"length markers", [this] { weld->Call(quarn::kStartMeasurement, quarn::qrnMeasL); }, quarn::kNewMeasurement, 1},
                {"depth markers", [this] { weld->Call(quarn::kStartMeasurement, quarn::qrnMeasW); }, quarn::kNewMeasurement, 1},
                {"column pick", [this] { weld->Call(quarn::kRestoreAScan); }, quarn::kNewAScan, 1},
                {"gain drag", [this] { weld->Call(quarn::kStartGainChange); }, quarn::kNewAScan, 1},
                {"region pick", [this] { weld->Call(quarn::kStartROI); }, std::nullopt, 1},
                // Started with the filter off, on the strip's last level.
                {"filter strip", [this] { weld->Call(quarn::kStartFiltering); }, quarn::kFilterChanged, -1}};
    }
    bool Held() const { return weld->Engine().InteractionMode() != Mode::Idle || weld->FilterStrip().Window() != nullptr; }
    // Lets the window system answer: under X11 the move of a warped cursor, the map and
    // the frame of a shown window arrive later.
    static void Settle(QWidget* shown = nullptr) {
        QElapsedTimer clock;
        clock.start();
        const bool offscreen = QGuiApplication::platformName() == QStringLiteral("offscreen");
        while (clock.elapsed() < 2000 && shown && !offscreen && !(shown->windowHandle() && shown->windowHandle()->isExposed()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        clock.restart();
        QCoreApplication::processEvents();
        while (!offscreen && clock.elapsed() < 150) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // The two scroll buttons, left first.
    std::vector<QWidget*> Arrows() const {
        std::vector<QWidget*> arrows;
        for (QWidget* w : weld->Window()->findChildren<QWidget*>()) {
            if (platform::ui::ControlId(*w) == CQuarnCtrl::kButtonId) arrows.push_back(w);
        }
        std::ranges::sort(arrows, [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
        return arrows;
    }
};

TEST_F(QuarnShell, OpensTheAScanWindowOnlyInAWindowOfThisProcess) {
    struct Case {
        const char* name;
        bool realWindow;
        bool opens;
    };
    const Case cases[] = {{"a widget", true, true}, {"not a window", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer = c.realWindow ? platform::ui::WindowHandle(&host) : std::int32_t{0x1234};
        events.clear();
        weld->Call(quarn::kRestoreAScan);
        EXPECT_EQ(weld->Engine().AScanOpen(), c.opens);
        EXPECT_EQ(weld->Engine().InteractionMode(), c.opens ? Mode::Pick : Mode::Idle);
        if (c.opens) {
            EXPECT_EQ(events, (std::vector<DispId>{quarn::kIHaveAScan, quarn::kIHaveLabel}));
            EXPECT_TRUE(weld->Engine().LabelOpen());
            weld->Call(quarn::kStopAScanRestore);
            EXPECT_EQ(weld->Engine().InteractionMode(), Mode::Idle);
        } else {
            EXPECT_EQ(events, (std::vector<DispId>{quarn::kIHaveAScan, quarn::kAScanClosed}));
        }
    }
}

TEST_F(QuarnShell, EscapeCancelsTheFilterStripWithTheFilterOff) {
    EXPECT_TRUE(weld->Engine().FilterLevelChanged(100));
    events.clear();
    weld->Call(quarn::kStartFiltering);
    EXPECT_TRUE(weld->OnKey(int{'A'}, true)) << "swallowed while the strip is open";
    weld->OnKey(platform::ui::keys::Escape, true);
    weld->OnKey(platform::ui::keys::Escape, false);
    EXPECT_EQ(weld->Engine().FilterLevel(), 245);
    EXPECT_FLOAT_EQ(weld->Get(quarn::kFiltLevel).ToSingle(), -20.0f);
    EXPECT_EQ(events, (std::vector<DispId>{quarn::kFilterChanged}));
}

// The strip's end whose FilterChanged handler starts the strip again leaves the new
// strip choosing, as a mode's end leaves a mode its handler started; the user ends it.
TEST_F(QuarnShell, AStripsEndWhoseHandlerStartsTheStripAgainLeavesThatStrip) {
    const auto escape = [this](QWidget&) {
        weld->OnKey(platform::ui::keys::Escape, true);
        weld->OnKey(platform::ui::keys::Escape, false);
    };
    const std::pair<const char*, std::function<void(QWidget&)>> ends[] = {
        {"a right click",
         [](QWidget& strip) {
             testsupport::WidgetInput(strip).Mouse(QEvent::MouseButtonRelease, QPointF(40, 10), Qt::RightButton);
         }},
        {"Esc", escape}};
    for (const auto& end : ends) {
        SCOPED_TRACE(end.first);
        weld->Call(quarn::kStartFiltering);
        QWidget* strip = weld->FilterStrip().Window();
        ASSERT_NE(strip, nullptr);
        bool handled = false;
        const auto cookie = weld->Events()->Connect([&](DispId event, Args&) {
            if (event == quarn::kFilterChanged && !std::exchange(handled, true)) weld->Call(quarn::kStartFiltering);
        });
        end.second(*strip);
        weld->Events()->Disconnect(cookie);
        ASSERT_TRUE(handled);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget* again = weld->FilterStrip().Window();
        if (again == nullptr) {
            ADD_FAILURE() << "the handler's strip ended by the end of the one before";
            continue;
        }
        EXPECT_TRUE(again->isVisible());
        EXPECT_TRUE(platform::ui::MouseRestriction()) << "the handler's strip lets the pointer go";
        escape(*again);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(weld->FilterStrip().Window(), nullptr);
        EXPECT_FALSE(platform::ui::MouseRestriction());
    }
}

TEST_F(QuarnShell, TheFilterStripShowsEveryLevelInItsColourWhateverTheFilter) {
    // The colours of levels 150 and 200 in the strip, started with the filter at `level`.
    const auto stripColours = [this](std::int32_t level) {
        EXPECT_TRUE(weld->Engine().FilterLevelChanged(level));
        weld->Call(quarn::kStartFiltering);
        const auto& pixels = weld->FilterStrip().Pixels();
        const std::vector<platform::gfx::PaletteEntry> colours{pixels.PaletteAt(150), pixels.PaletteAt(200)};
        weld->OnKey(platform::ui::keys::Escape, false);
        return colours;
    };
    const auto unfiltered = stripColours(245);
    EXPECT_NE(unfiltered[0], unfiltered[1]);
    EXPECT_EQ(stripColours(100), unfiltered);
}

TEST_F(QuarnShell, UpAndDownStepTheCursorWithinTheFilterStrip) {
    weld->Call(quarn::kStartFiltering);
    ASSERT_NE(weld->FilterStrip().Window(), nullptr);
    for (const auto& [key, dy] : {std::pair{platform::ui::keys::Up, -1}, std::pair{platform::ui::keys::Down, 1}}) {
        SCOPED_TRACE(key);
        const platform::ui::ScreenPoint before = platform::ui::CursorPos();
        EXPECT_TRUE(weld->OnKey(key, true));
        EXPECT_EQ(platform::ui::CursorPos(), (platform::ui::ScreenPoint{before.x, before.y + dy}));
    }
    weld->OnKey(platform::ui::keys::Escape, false);
}

// During a mode the key presses are the mode's, and of the releases only Enter and Esc:
// the window handles every other release as usual.
TEST_F(QuarnShell, AModeTakesKeyPressesButOnlyTheEnterAndEscReleases) {
    namespace keys = platform::ui::keys;
    weld->Call(quarn::kStartMeasurement, quarn::qrnMeasL);
    ASSERT_EQ(weld->Engine().InteractionMode(), Mode::LengthMarkers);
    struct Case {
        const char* name;
        int key;
        bool down;
        bool swallowed;
    };
    // In this order: Enter's release is the first click, Esc's ends the mode.
    const Case cases[] = {
        {"left arrow pressed", keys::Left, true, true},  {"letter pressed", int{'A'}, true, true},
        {"letter released", int{'A'}, false, false},     {"left arrow released", keys::Left, false, false},
        {"Enter released", keys::Return, false, true},   {"Esc released", keys::Escape, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(weld->OnKey(c.key, c.down), c.swallowed);
    }
    EXPECT_EQ(weld->Engine().InteractionMode(), Mode::Idle);
    EXPECT_FALSE(weld->OnKey(int{'A'}, true)) << "no mode: the window handles every key";
}

// Enter and Esc act on their release: held down, as X11 repeats it, a key acts once,
// when it is let go, in a mode and in the filter strip, from the control's window and
// from the strip's own.
TEST_F(QuarnShell, AHeldKeyActsOnceOnItsRealRelease) {
    // A length takes two points.
    weld->Call(quarn::kStartMeasurement, quarn::qrnMeasL);
    ASSERT_EQ(weld->Engine().InteractionMode(), Mode::LengthMarkers);
    testsupport::WidgetInput(*weld->Window()).HeldKey(Qt::Key_Return, 3);
    EXPECT_EQ(weld->Engine().InteractionMode(), Mode::LengthMarkers) << "one point, the second still to come";
    weld->OnKey(platform::ui::keys::Escape, false);

    struct Target {
        const char* name;
        std::function<QWidget*()> window;
    };
    const Target targets[] = {{"the control's window", [this] { return weld->Window(); }},
                              {"the strip's window", [this] { return weld->FilterStrip().Window(); }}};
    for (const Target& t : targets) {
        SCOPED_TRACE(t.name);
        weld->Call(quarn::kStartFiltering);
        ASSERT_NE(weld->FilterStrip().Window(), nullptr);
        events.clear();
        QWidget* window = t.window();
        for (const bool repeated : {false, true}) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), repeated);
            QCoreApplication::sendEvent(window, &press);
        }
        QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(window, &repeat);
        EXPECT_TRUE(events.empty()) << "held: the strip still open";
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &release);
        EXPECT_EQ(events, std::vector<DispId>{quarn::kFilterChanged}) << "let go: the filter off";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A host that takes the pictures into its report while it hears of the snapshot's
// values gets the pictures of that snapshot.
TEST_F(QuarnShell, EachSnapshotEventFindsThePicturesOfItsSnapshot) {
    answer = platform::ui::WindowHandle(&host);
    const auto pickAndKeep = [this](int column) {
        weld->Call(quarn::kRestoreAScan);
        const auto f = weld->Engine().Frame();
        (void)weld->OnMouseMove(f.left + weld->Engine().Layout().beamOffset + column - weld->Engine().ViewStart(), f.top - 3);
        (void)weld->OnLButtonUp(0, 0);
        ASSERT_EQ(weld->Engine().Markers().pickedColumn, column);
        weld->Call(quarn::kAddSnapshot);
    };
    pickAndKeep(100);  // a recorded column
    pickAndKeep(300);  // past the recording: an empty trace
    std::vector<std::pair<DispId, std::pair<QImage, QImage>>> heard;
    weld->Events()->Connect([&](DispId event, Args&) {
        if (event == quarn::kSnapshotMeasurement || event == quarn::kSnapshotInfo) {
            heard.push_back({event, SnapshotPictures(*weld)});
        }
    });
    std::vector<std::pair<QImage, QImage>> rendered;
    for (std::int16_t index : {std::int16_t{1}, std::int16_t{2}}) {
        SCOPED_TRACE(index);
        heard.clear();
        weld->Call(quarn::kGetSnapshot, index);
        rendered.push_back(SnapshotPictures(*weld));
        ASSERT_EQ(heard.size(), 3u);
        for (const auto& [event, pictures] : heard) {
            SCOPED_TRACE(event);
            EXPECT_TRUE(pictures.first == rendered.back().first) << "the control-sized picture";
            EXPECT_TRUE(pictures.second == rendered.back().second) << "the A-scan picture";
        }
    }
    EXPECT_FALSE(rendered[0].first == rendered[1].first) << "two snapshots, two pictures";
    EXPECT_FALSE(rendered[0].second == rendered[1].second) << "two snapshots, two A-scans";
}

// A scan whose image block fails once the image is laid out leaves the control white
// with both arrows hidden, and a scroll that still arrives draws nothing.
TEST_F(QuarnShell, AnImageBlockThatFailsLeavesNoArrowsAndNothingDrawn) {
    const auto good = WideScan("wide.qrn"), cut = temp.Path() / "cut.qrn";
    std::filesystem::copy_file(good, cut);
    const auto length = static_cast<std::uint32_t>(std::filesystem::file_size(cut) - 8);
    std::filesystem::resize_file(cut, length);
    const char word[4] = {static_cast<char>(length), static_cast<char>(length >> 8), static_cast<char>(length >> 16),
                          static_cast<char>(length >> 24)};
    std::fstream(cut, std::ios::binary | std::ios::in | std::ios::out).write(word, 4);  // the length word as cut

    const std::vector<QWidget*> arrows = Arrows();
    ASSERT_EQ(arrows.size(), 2u);
    const auto shown = [&] { return arrows[0]->isVisibleTo(weld->Window()) || arrows[1]->isVisibleTo(weld->Window()); };
    const auto white = [&] {
        const platform::gfx::Canvas& p = weld->Picture();
        for (int y = 0; y < p.Height(); ++y) {
            for (int x = 0; x < p.Width(); ++x) {
                if (p.PixelAt(x, y) != platform::gfx::Rgb(255, 255, 255)) return false;
            }
        }
        return true;
    };
    ASSERT_TRUE(weld->Call(quarn::kLoadFromFile, good.string()).ToBool());
    ASSERT_TRUE(arrows[0]->isVisibleTo(weld->Window()) && arrows[1]->isVisibleTo(weld->Window()));
    ASSERT_FALSE(white());

    EXPECT_FALSE(weld->Call(quarn::kLoadFromFile, cut.string()).ToBool());
    EXPECT_FALSE(shown());
    EXPECT_TRUE(white());
    const std::int32_t viewStart = weld->Engine().ViewStart();
    weld->Engine().OnHScroll(1);  // what a press of the right arrow sends
    EXPECT_EQ(weld->Engine().ViewStart(), viewStart);
    EXPECT_FALSE(shown());
    EXPECT_TRUE(white());
}

// A load's first step hides the scroll arrows: the host's handler of its first event
// finds them hidden.
TEST_F(QuarnShell, ALoadsFirstEventFindsTheArrowsHidden) {
    const auto wide = WideScan("wide.qrn").string();
    ASSERT_TRUE(weld->Call(quarn::kLoadFromFile, wide).ToBool());
    const std::vector<QWidget*> arrows = Arrows();
    ASSERT_EQ(arrows.size(), 2u);
    const auto shown = [&] { return arrows[0]->isVisibleTo(weld->Window()) || arrows[1]->isVisibleTo(weld->Window()); };
    ASSERT_TRUE(shown());
    std::optional<bool> shownInside;
    const auto cookie = weld->Events()->Connect([&](DispId event, Args&) {
        if (event == quarn::kSnapCountChanged && !shownInside) shownInside = shown();
    });
    ASSERT_TRUE(weld->Call(quarn::kLoadFromFile, wide).ToBool());
    weld->Events()->Disconnect(cookie);
    ASSERT_TRUE(shownInside.has_value());
    EXPECT_FALSE(*shownInside);
    EXPECT_TRUE(shown());
}

TEST_F(QuarnShell, MembersFollowTheWorkingMode) {
    EXPECT_FALSE(weld->Call(quarn::kInitialize).ToBool());
    EXPECT_EQ(weld->Get(quarn::kInstrument, std::int16_t{51}).ToSingle(), 0.0f);
    weld->Put(quarn::kInstrument, std::int16_t{51}, 3.0f);
    EXPECT_EQ(weld->Get(quarn::kInstrument, std::int16_t{51}).ToSingle(), 0.0f);
    weld->Put(quarn::kColorMode, std::int16_t{7});
    EXPECT_EQ(weld->Get(quarn::kColorMode).ToInt32(), 0);
    weld->Put(quarn::kColorMode, std::int16_t{2});
    EXPECT_EQ(weld->Engine().ShownPalette()[100], platform::gfx::RgbEntry(100, 100, 100));
    EXPECT_NE(weld->Get(quarn::kSnapshotPicture).ToObject(), nullptr);
    EXPECT_NE(weld->Get(quarn::kSnapshotAScan).ToObject(), nullptr);
}

// The window works in the mode it was made in: a container that turns to design mode
// neither stops the run-time members nor lets a design-time put swap the scan away.
TEST_F(QuarnShell, TheWindowKeepsTheRunModeItWasMadeIn) {
    const QImage shown = weld->Picture().Image();
    site.SetUserMode(UserMode::Design);
    EXPECT_TRUE(weld->Get(quarn::kInitialized).ToBool());
    try {
        weld->Put(quarn::kWorkingMode, 0);
        ADD_FAILURE() << "WorkingMode is set at design time only";
    } catch (const platform::AutomationError& e) {
        EXPECT_EQ(e.Number(), platform::err::SetNotSupported);
    }
    EXPECT_EQ(weld->WorkingMode(), 1);
    EXPECT_TRUE(weld->Engine().Initialized()) << "the loaded scan stays";
    EXPECT_TRUE(weld->Picture().Image() == shown);
}

// Putting the value a property already holds changes nothing, not even the modified mark.
TEST_F(QuarnShell, APutOfTheValueHeldLeavesTheControlUnmodified) {
    struct Case {
        const char* name;
        DispId id;
        Variant held, other;
    };
    const Case cases[] = {
        {"ColorMode", quarn::kColorMode, Variant(std::int16_t{2}), Variant(std::int16_t{3})},
        {"Time", quarn::kTime, Variant(std::int16_t{1}), Variant(std::int16_t{0})},
        {"Comments", quarn::kComments, Variant(std::string("weld 7")), Variant(std::string("weld 8"))},
        {"EncoderName", quarn::kEncoderName, Variant(std::string("wheel")), Variant(std::string("rope"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        weld->Put(c.id, c.held);
        platform::com::PropertyBag bag;
        weld->Save(bag);  // leaves the control unmodified
        weld->Put(c.id, c.held);
        EXPECT_FALSE(weld->IsModified());
        weld->Put(c.id, c.other);
        EXPECT_TRUE(weld->IsModified());
    }
}

// A load applies the file's colour mode through the ColorMode setter: a mode other than
// the one shown marks the control modified, as a put does; the mode shown or one the
// setter ignores does not.
TEST_F(QuarnShell, ALoadOfAnotherColourModeMarksTheControlModified) {
    struct Case {
        std::int16_t fileMode;
        bool modified;
        std::int16_t shown;
    };
    for (const Case c : {Case{3, true, 3}, Case{3, false, 3}, Case{7, false, 3}, Case{0, true, 0}}) {
        SCOPED_TRACE(c.fileMode);
        const auto file = temp.Path() / ("mode" + std::to_string(c.fileMode) + ".qrn");
        ASSERT_TRUE(RecordOneColumn(file, [&](QuarnEngine& recorder) { recorder.Header().colorMode = c.fileMode; }));
        platform::com::PropertyBag bag;
        weld->Save(bag);  // leaves the control unmodified
        ASSERT_FALSE(weld->IsModified());
        ASSERT_TRUE(weld->Call(quarn::kLoadFromFile, file.string()).ToBool());
        EXPECT_EQ(weld->IsModified(), c.modified);
        EXPECT_EQ(weld->Engine().PaletteMode(), c.shown);
    }
}

// CommentsCharset is an inspection control's: a put of another value takes and marks
// the control modified, a put of the value held does neither; an analysing control
// ignores every put.
TEST(QuarnWindow, OnlyAnInspectionControlTakesANewCommentsCharset) {
    for (const std::int32_t mode : {0, 1}) {
        SCOPED_TRACE(mode == 0 ? "inspection" : "post-processing");
        AmbientSite site(UserMode::Design);
        auto weld = CQuarnCtrl::Create();
        weld->SetSite(&site);
        weld->Put(quarn::kWorkingMode, mode);
        site.SetUserMode(UserMode::Run);
        ASSERT_NE(weld->CreateControlWindow(nullptr), nullptr);
        platform::com::PropertyBag bag;
        weld->Save(bag);
        ASSERT_FALSE(weld->IsModified());
        weld->Put(quarn::kCommentsCharset, std::int32_t{238});
        EXPECT_EQ(weld->Get(quarn::kCommentsCharset).ToInt32(), mode == 0 ? 238 : 0);
        EXPECT_EQ(weld->IsModified(), mode == 0);
        weld->Save(bag);
        weld->Put(quarn::kCommentsCharset, weld->Get(quarn::kCommentsCharset));
        EXPECT_FALSE(weld->IsModified()) << "the value held";
        weld->DestroyControlWindow();
        weld->SetSite(nullptr);
    }
}

// The scroll buttons of a scan wider than the view sit under the frame's corners,
// 16 x 15 pixels each.
TEST_F(QuarnShell, TheScrollButtonsAreSixteenByFifteenUnderTheFrame) {
    ASSERT_TRUE(weld->Call(quarn::kLoadFromFile, WideScan("wide.qrn").string()).ToBool());
    const std::vector<QWidget*> arrows = Arrows();
    ASSERT_EQ(arrows.size(), 2u);
    const auto f = weld->Engine().Frame();
    EXPECT_EQ(arrows[0]->geometry(), QRect(f.left, f.bottom + 1, 16, 15));
    EXPECT_EQ(arrows[1]->geometry(), QRect(f.right - 15, f.bottom + 1, 16, 15));
}

// Before its window exists the control takes the size its container proposes; the
// window has the control's own.
// One arrow press steps the cursor one pixel and reports the move once: the move the
// window system reports for the stepped cursor is not a second one. Run also under a
// window manager, whose server reports every warp of the cursor.
TEST_F(QuarnShell, OneArrowPressOneReportInEveryMode) {
    answer = platform::ui::WindowHandle(&host);
    weld->Window()->show();
    Settle(weld->Window());
    for (const HeldMode& m : HeldModes()) {
        if (!m.report) continue;
        SCOPED_TRACE(m.name);
        m.start();
        ASSERT_TRUE(Held());
        Settle();
        events.clear();
        const platform::ui::ScreenPoint before = platform::ui::CursorPos();
        EXPECT_TRUE(weld->OnKey(m.dx > 0 ? platform::ui::keys::Right : platform::ui::keys::Left, true));
        Settle();
        EXPECT_EQ(platform::ui::CursorPos(), (platform::ui::ScreenPoint{before.x + m.dx, before.y}));
        EXPECT_EQ(std::count(events.begin(), events.end(), *m.report), 1);
        weld->OnKey(platform::ui::keys::Escape, false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(Held());
    }
}

// A host's form with shortcuts of its own and a button that had the focus: while a mode or
// the filter strip runs, every key-down is theirs (no shortcut fires, the arrow steps the
// cursor), typed Qt's way and, under a window manager, on the real keyboard.
TEST_F(QuarnShell, EveryKeyIsTheModesBeforeTheHostsShortcuts) {
    for (const testsupport::Typing typing : {testsupport::Typing::Simulated, testsupport::Typing::RealKeyboard}) {
        SCOPED_TRACE(testsupport::NameOf(typing));
        testsupport::ShortcutForm form(typing);
        if (!form.CanType()) continue;
        weld->DestroyControlWindow();
        ASSERT_NE(weld->CreateControlWindow(&form.Form()), nullptr);
        ASSERT_TRUE(weld->Call(quarn::kLoadFromFile, (temp.Path() / "weld.qrn").string()).ToBool());
        answer = platform::ui::WindowHandle(&form.Form());
        ASSERT_TRUE(form.Activate());
        for (const HeldMode& m : HeldModes()) {
            SCOPED_TRACE(m.name);
            form.ExpectTheModesKeys(m.start, [this] { return Held(); }, m.dx);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        weld->DestroyControlWindow();
    }
}

// Under a window manager the user's mouse, or any other device, cannot take the pointer
// out of a mode's rectangle onto other windows, in any mode; the mode's end lets it go.
TEST_F(QuarnShell, TheRealPointerStaysInEveryModesRectangleUntilItsEnd) {
    testsupport::RealPointer mouse;
    if (!mouse.Connected()) GTEST_SKIP() << "needs an X server";
    answer = platform::ui::WindowHandle(&host);
    weld->Window()->show();
    Settle(weld->Window());
    for (const HeldMode& m : HeldModes()) {
        SCOPED_TRACE(m.name);
        m.start();
        ASSERT_TRUE(Held());
        const auto rect = platform::ui::MouseRestriction();
        ASSERT_TRUE(rect);
        // A mouse's steps, a tablet's absolute motion and another program's warp.
        for (auto move : {&testsupport::RealPointer::MoveTowards, &testsupport::RealPointer::MoveTo,
                          &testsupport::RealPointer::WarpTo}) {
            for (const platform::ui::ScreenPoint far : {platform::ui::ScreenPoint{1200, 1000}, platform::ui::ScreenPoint{0, 0}}) {
                const platform::ui::ScreenPoint at = (mouse.*move)(far.x, far.y);
                EXPECT_TRUE(at.x >= rect->left && at.x < rect->right && at.y >= rect->top && at.y < rect->bottom)
                    << at.x << "," << at.y << " towards " << far.x << "," << far.y;
            }
        }
        weld->OnKey(platform::ui::keys::Escape, false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(Held());
        EXPECT_EQ(mouse.MoveTowards(1200, 1000), (platform::ui::ScreenPoint{1200, 1000}));
        EXPECT_EQ(mouse.MoveTo(0, 0), (platform::ui::ScreenPoint{0, 0}));
    }
}

// A host's box opened from the strip's own event (its handler of the level's change,
// called from the strip's mouse move) gets the real pointer: the user reaches every
// corner of the box, and the strip holds again, its choice running, once the box goes.
TEST_F(QuarnShell, ABoxOpenedFromTheStripsOwnMoveGetsTheRealPointer) {
    testsupport::RealPointer mouse;
    if (!mouse.Connected()) GTEST_SKIP() << "needs an X server";
    QWidget* window = weld->Window();
    window->move(100, 100);
    ASSERT_TRUE(testsupport::WaitForTheScreen(*window));
    ASSERT_TRUE(testsupport::ActivateAsAUserDoes(*window));
    ASSERT_TRUE(testsupport::WaitForTheInput(*window));
    // On a loaded machine the window manager's placement comes late: the strip's place is
    // taken once the window stands where it was put.
    ASSERT_TRUE(testsupport::RunEventsUntil([&] {
        return window->geometry().topLeft() == QPoint(100, 100) && window->frameGeometry() != window->geometry();
    })) << "placed at " << window->geometry().x() << "," << window->geometry().y();
    const QPoint placed = window->mapToGlobal(QPoint(0, 0));
    QMessageBox box(QMessageBox::Information, QStringLiteral("Filter"), QStringLiteral("The filter changed"), QMessageBox::Ok, window);
    bool opened = false;
    bool freeInTheBox = false;
    bool bottomReached = false;
    weld->Events()->Connect([&](DispId event, Args&) {
        if (event != quarn::kFilterChanged || opened) return;
        opened = true;
        QTimer::singleShot(0, &box, [&] {
            freeInTheBox = testsupport::RunEventsUntil([&] { return box.isVisible() && !platform::ui::MouseRestriction(); }) &&
                           mouse.MoveTo(1200, 1000) == platform::ui::ScreenPoint{1200, 1000};
            const QPoint bottom = box.mapToGlobal(QPoint(box.width() / 2, box.height() - 1));
            bottomReached = mouse.MoveTowards(bottom.x(), bottom.y()) == platform::ui::ScreenPoint{bottom.x(), bottom.y()};
            box.accept();
        });
        box.exec();
    });
    weld->Call(quarn::kStartFiltering);
    ASSERT_NE(weld->FilterStrip().Window(), nullptr);
    const auto held = platform::ui::MouseRestriction();
    ASSERT_TRUE(held);
    ASSERT_EQ(window->mapToGlobal(QPoint(0, 0)), placed) << "the window stayed where it stands";
    mouse.MoveTowards(held->left + 20, (held->top + held->bottom) / 2);
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return opened && !box.isVisible(); }));
    EXPECT_TRUE(freeInTheBox);
    EXPECT_TRUE(bottomReached) << "the box's bottom row is within reach";
    EXPECT_TRUE(testsupport::RunEventsUntil([&] { return platform::ui::MouseRestriction() == held; }));
    EXPECT_NE(weld->FilterStrip().Window(), nullptr) << "the choice runs on";
    EXPECT_EQ(mouse.MoveTo(1200, 1000), (platform::ui::ScreenPoint{held->right - 1, held->bottom - 1}));
    weld->OnKey(platform::ui::keys::Escape, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A marker mode started in the window the user works in puts the pointer at the frame's
// middle. One started while the user works in the host's panel window holds the pointer
// once the user clicks into the control, and that click counts where the user made it,
// whatever its timing: the pointer stays there, so the next marker, stepped by an arrow,
// lands next to the first. The modes run one after the other in one process.
TEST_F(QuarnShell, TheClickThatTakesTheUserBackToAWaitingModeCountsWhereItIsMadeWithTheRealPointer) {
    QWidget* window = weld->Window();
    window->move(100, 100);
    ASSERT_TRUE(testsupport::WaitForTheScreen(*window));
    testsupport::ReturnToAMode user(*window, QPoint(800, 100));
    if (!user.Ready()) GTEST_SKIP() << "needs an X server";
    struct Start {
        const char* name;
        quarn::quarnMeasMode mode;
        int key;  // the arrow that steps the next marker by one
    };
    const Start starts[] = {{"depth markers", quarn::qrnMeasW, platform::ui::keys::Down},
                            {"length markers", quarn::qrnMeasL, platform::ui::keys::Right}};
    for (const Start& m : starts) {
        SCOPED_TRACE(std::string("started in the user's window, ") + m.name);
        ASSERT_TRUE(testsupport::WorkIn(*window));
        weld->Call(quarn::kStartMeasurement, m.mode);
        const platform::gfx::Rect& r = weld->Engine().Confinement();
        testsupport::ExpectHeldAtTheMiddle(*window, QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
        weld->OnKey(platform::ui::keys::Escape, false);
        ASSERT_FALSE(Held());
    }
    const platform::gfx::Rect f = weld->Engine().Frame();
    // Far from the frame's middle, where the mode's start would put the pointer.
    const QPoint a(f.left + 40, f.top + 20);
    const QPoint b(f.left + 60, f.top + 35);
    user.ForEach(std::size(starts), a, b, [&](const testsupport::ReturnClick& click, std::size_t row, QPoint at) {
        const Start& m = starts[row];
        SCOPED_TRACE(m.name);
        const bool depth = m.mode == quarn::qrnMeasW;
        const auto markers = [&] {
            return depth ? weld->Engine().Markers().depthMarkers : weld->Engine().Markers().lengthMarkers;
        };
        const std::int32_t clicked = depth ? at.y() - f.top : weld->Engine().ViewStart() + at.x() - f.left;
        ASSERT_NO_FATAL_FAILURE(user.ComeBack(click, at, [&] { weld->Call(quarn::kStartMeasurement, m.mode); },
                                              [&] { return markers()[1] >= 0 && platform::ui::MouseRestriction(); }));
        EXPECT_EQ(markers()[0], clicked) << "the first marker where the user clicked";
        weld->OnKey(m.key, true);
        EXPECT_EQ(markers()[1], clicked + 1) << "the second marker one step from the first";
        weld->OnKey(platform::ui::keys::Escape, false);
        ASSERT_FALSE(Held());
    });
}

// A filter choice started from the host's panel window, which the user comes back to
// with a click on the strip, whatever its timing, takes the level clicked, and the
// pointer stays where the user clicked.
TEST_F(QuarnShell, TheClickThatTakesTheUserBackToAWaitingStripTakesTheLevelClickedWithTheRealPointer) {
    QWidget* window = weld->Window();
    window->move(100, 100);
    ASSERT_TRUE(testsupport::WaitForTheScreen(*window));
    testsupport::ReturnToAMode user(*window, QPoint(800, 100));
    if (!user.Ready()) GTEST_SKIP() << "needs an X server";
    // Where the strip stands in the control's window.
    weld->Call(quarn::kStartFiltering);
    ASSERT_NE(weld->FilterStrip().Window(), nullptr);
    const QRect strip = weld->FilterStrip().Window()->geometry();
    weld->OnKey(platform::ui::keys::Escape, false);
    constexpr int kEdge = scanimage::kit::CFiltWindow::kEdge;
    // Levels far from the one the strip starts at, where its start would put the pointer.
    const auto onLevel = [&](int level) { return strip.topLeft() + QPoint(kEdge + level, strip.height() / 2); };
    user.ForEach(1, onLevel(100), onLevel(120), [&](const testsupport::ReturnClick& click, std::size_t, QPoint at) {
        ASSERT_NO_FATAL_FAILURE(user.ComeBack(click, at, [&] { weld->Call(quarn::kStartFiltering); },
                                              [&] { return weld->FilterStrip().Window() == nullptr; }));
        EXPECT_EQ(weld->Engine().FilterLevel(), at.x() - strip.left() - kEdge) << "the level clicked";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
}

// A marker mode or a filter choice the host starts at once in the window the user works
// in (its shortcut, button or timer), followed by the host's own work: before the host's
// loop runs again the user comes back to the pixel where the pointer stood before the
// start, and clicks there. The click counts there.
TEST_F(QuarnShell, AClickAtThePointersLastPixelIntoAModeTheHostStartedAtOnceCountsThereWithTheRealPointer) {
    testsupport::RealPointer mouse;
    if (!mouse.Connected()) GTEST_SKIP() << "needs an X server";
    QWidget* window = weld->Window();
    window->move(100, 100);
    ASSERT_TRUE(testsupport::WaitForTheScreen(*window));
    const platform::gfx::Rect f = weld->Engine().Frame();
    // Far from the frame's middle, where the mode's start puts the pointer.
    const QPoint at(f.left + 40, f.top + 20);
    for (const quarn::quarnMeasMode mode : {quarn::qrnMeasW, quarn::qrnMeasL}) {
        const bool depth = mode == quarn::qrnMeasW;
        SCOPED_TRACE(depth ? "depth markers" : "length markers");
        const auto markers = [&] {
            return depth ? weld->Engine().Markers().depthMarkers : weld->Engine().Markers().lengthMarkers;
        };
        EXPECT_NO_FATAL_FAILURE(testsupport::ClickWhileTheHostWorks(
            mouse, *window, at, [&] { weld->Call(quarn::kStartMeasurement, mode); },
            [&] { return markers()[1] >= 0 && platform::ui::MouseRestriction(); }));
        EXPECT_EQ(markers()[0], depth ? at.y() - f.top : weld->Engine().ViewStart() + at.x() - f.left)
            << "the first marker where the user clicked";
        weld->OnKey(platform::ui::keys::Escape, false);
        ASSERT_FALSE(Held());
    }
    SCOPED_TRACE("filter strip");
    weld->Call(quarn::kStartFiltering);
    ASSERT_NE(weld->FilterStrip().Window(), nullptr);
    const QRect strip = weld->FilterStrip().Window()->geometry();
    weld->OnKey(platform::ui::keys::Escape, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A level far from the one the strip starts at.
    const QPoint level = strip.topLeft() + QPoint(scanimage::kit::CFiltWindow::kEdge + 100, strip.height() / 2);
    ASSERT_NO_FATAL_FAILURE(testsupport::ClickWhileTheHostWorks(
        mouse, *window, level, [&] { weld->Call(quarn::kStartFiltering); },
        [&] { return weld->FilterStrip().Window() == nullptr; }));
    EXPECT_EQ(weld->Engine().FilterLevel(), 100) << "the level clicked";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A filter choice started from the host's panel window leaves the panel to the user:
// its button gets the click, moves over it choose no level, and the strip waits, not
// holding the mouse, until the user is back in the control's window.
TEST_F(QuarnShell, AStripStartedFromTheHostsPanelLeavesThePanelItsClicksWithTheRealPointer) {
    testsupport::RealPointer mouse;
    if (!mouse.Connected()) GTEST_SKIP() << "needs an X server";
    QWidget* window = weld->Window();
    window->move(100, 100);
    ASSERT_TRUE(testsupport::WaitForTheScreen(*window));
    QWidget panel;
    panel.setGeometry(800, 100, 200, 120);
    QPushButton start(QStringLiteral("Filter"), &panel);
    start.setGeometry(10, 10, 180, 40);
    QPushButton other(QStringLiteral("Other"), &panel);
    other.setGeometry(10, 60, 180, 40);
    int clicks = 0;
    QObject::connect(&start, &QPushButton::clicked, [this] { weld->Call(quarn::kStartFiltering); });
    QObject::connect(&other, &QPushButton::clicked, [&clicks] { ++clicks; });
    panel.show();
    ASSERT_TRUE(testsupport::WaitForTheScreen(panel));
    ASSERT_TRUE(testsupport::ActivateAsAUserDoes(panel));
    ASSERT_TRUE(testsupport::WaitForTheInput(panel));
    const auto clickOn = [&](QWidget& button) {
        const QPoint at = button.mapToGlobal(button.rect().center());
        mouse.MoveTo(at.x(), at.y());
        mouse.Click(1);
    };
    clickOn(start);
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return weld->FilterStrip().Window() != nullptr; }));
    const float level = weld->Engine().FiltLevel();
    events.clear();
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    for (const QPoint p : {QPoint(20, 70), QPoint(150, 90), QPoint(100, 110)}) {
        const QPoint at = panel.mapToGlobal(p);
        EXPECT_EQ(mouse.MoveTo(at.x(), at.y()), (platform::ui::ScreenPoint{at.x(), at.y()}));
    }
    clickOn(other);
    EXPECT_TRUE(testsupport::RunEventsUntil([&] { return clicks == 1; })) << "the panel's button got the click";
    EXPECT_EQ(std::count(events.begin(), events.end(), quarn::kFilterChanged), 0) << "no level chosen from the panel";
    EXPECT_EQ(weld->Engine().FiltLevel(), level);
    EXPECT_NE(weld->FilterStrip().Window(), nullptr) << "the choice waits for the user";
    EXPECT_FALSE(platform::ui::MouseRestriction());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // Back in the control's window, the strip holds the pointer and the mouse again.
    ASSERT_TRUE(testsupport::ActivateAsAUserDoes(*window));
    EXPECT_TRUE(testsupport::RunEventsUntil([&] { return platform::ui::MouseRestriction().has_value(); }));
    EXPECT_EQ(QWidget::mouseGrabber(), weld->FilterStrip().Window());
    weld->OnKey(platform::ui::keys::Escape, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

// A mode or a filter choice whose window the host hides, closes or takes off the
// screen ends, and nothing holds the pointer; a load ends a filter choice on the old
// palette the same way.
TEST_F(QuarnShell, AModeWhoseWindowLeavesTheScreenEndsAndLetsThePointerGo) {
    QWidget form;
    form.resize(800, 600);
    weld->DestroyControlWindow();
    ASSERT_NE(weld->CreateControlWindow(&form), nullptr);
    const auto file = (temp.Path() / "weld.qrn").string();
    answer = platform::ui::WindowHandle(&form);
    struct End {
        const char* name;
        std::function<void()> end;
    };
    const End ends[] = {{"the form hidden", [&form] { form.hide(); }},
                        {"the form closed", [&form] { form.close(); }},
                        {"the control's window hidden", [this] { weld->Window()->hide(); }},
                        {"a load", [this, &file] { EXPECT_TRUE(weld->Call(quarn::kLoadFromFile, file).ToBool()); }}};
    for (const End& e : ends) {
        for (const HeldMode& m : HeldModes()) {
            if (std::string(e.name) == "a load" && std::string(m.name) != "filter strip") continue;  // a load's own steps
            SCOPED_TRACE(std::string(m.name) + ", " + e.name);
            ASSERT_TRUE(weld->Call(quarn::kLoadFromFile, file).ToBool());
            weld->Window()->show();
            form.show();
            ASSERT_TRUE(testsupport::WaitForTheScreen(form));
            m.start();
            ASSERT_TRUE(Held());
            ASSERT_TRUE(platform::ui::MouseRestriction());
            e.end();
            EXPECT_FALSE(platform::ui::MouseRestriction());
            EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
            QCoreApplication::processEvents();
            EXPECT_FALSE(Held());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // The window manager has done with the hide before the next show.
            ASSERT_TRUE(testsupport::WaitForTheScreen(form));
        }
    }
    weld->DestroyControlWindow();
}

// The user's end of a mode (a right click, Esc, the focus lost) ends it whatever the
// handler of its last event changes: the mode is over, the pointer is free and the
// cursors of the mode are unset, also after a handler that removed records, changed a
// setting or brought the scan again.
TEST_F(QuarnShell, AModesEndCompletesWhateverItsHandlerChanges) {
    const auto file = (temp.Path() / "weld.qrn").string();
    answer = platform::ui::WindowHandle(&host);
    struct Ended {
        const char* name;
        std::function<void()> start;
        DispId last;  // the end's last event
    };
    const Ended modes[] = {
        {"length markers", [this] { weld->Call(quarn::kStartMeasurement, quarn::qrnMeasL); }, quarn::kNewMeasurement},
        {"depth markers", [this] { weld->Call(quarn::kStartMeasurement, quarn::qrnMeasW); }, quarn::kNewMeasurement},
        {"column pick", [this] { weld->Call(quarn::kRestoreAScan); }, quarn::kAScanClosed},
        {"gain drag", [this] { weld->Call(quarn::kStartGainChange); }, quarn::kAScanClosed},
        {"region pick", [this] { weld->Call(quarn::kStartROI); }, quarn::kAScanClosed}};
    const std::pair<const char*, std::function<void()>> ends[] = {
        {"a right click",
         [this] {
             const platform::gfx::Rect& r = weld->Engine().Confinement();
             testsupport::WidgetInput(*weld->Window())
                 .Mouse(QEvent::MouseButtonRelease, QPointF(r.left, r.top), Qt::RightButton);
         }},
        {"Esc", [this] { testsupport::WidgetInput(*weld->Window()).KeyStroke(Qt::Key_Escape); }},
        {"the focus lost", [this] {
             QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
             QCoreApplication::sendEvent(weld->Window(), &out);
         }}};
    // Records removed and added, a setting, a restore, the scan brought again.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"clears all markers", [this] { weld->Call(quarn::kClearMeasurement, quarn::qrnClearAll); }},
        {"adds a snapshot", [this] { weld->Call(quarn::kAddSnapshot); }},
        {"normalises", [this] { weld->Put(quarn::kNormalized, true); }},
        {"restores a snapshot", [this] { weld->Call(quarn::kRestoreSnapshot, std::int16_t{1}); }},
        {"loads the scan again", [this, &file] { EXPECT_TRUE(weld->Call(quarn::kLoadFromFile, file).ToBool()); }}};
    const auto f = weld->Engine().Frame();
    for (const Ended& m : modes) {
        for (const auto& end : ends) {
            for (const auto& change : changes) {
                // Named copies: clang 14 lets no lambda capture a structured binding.
                const std::string changeName = change.first;
                const std::function<void()> changeCall = change.second;
                SCOPED_TRACE(::testing::Message() << m.name << ", " << end.first << ", the handler " << changeName);
                ASSERT_TRUE(weld->Call(quarn::kLoadFromFile, file).ToBool());
                // Both kinds of markers set, and a snapshot of a picked column, for the
                // handler's calls to change.
                for (const std::int32_t kind : {quarn::qrnMeasL, quarn::qrnMeasW}) {
                    weld->Call(quarn::kStartMeasurement, kind);
                    for (const int at : {20, 40}) {
                        (void)weld->OnMouseMove(f.left + at, f.top + at);
                        (void)weld->OnLButtonUp(f.left + at, f.top + at);
                    }
                }
                weld->Call(quarn::kRestoreAScan);
                (void)weld->OnMouseMove(f.left + 50, f.top - 3);
                (void)weld->OnLButtonUp(f.left + 50, f.top - 3);
                weld->Call(quarn::kAddSnapshot);
                weld->Call(quarn::kStopAScanRestore);
                m.start();
                (void)weld->OnMouseMove(f.left + 60, m.last == quarn::kAScanClosed ? f.top - 3 : f.top + 60);
                ASSERT_NE(weld->Engine().InteractionMode(), Mode::Idle);
                ASSERT_TRUE(platform::ui::MouseRestriction());
                bool handled = false;
                const auto cookie = weld->Events()->Connect([&](DispId event, Args&) {
                    if (event == m.last && !std::exchange(handled, true)) changeCall();
                });
                end.second();
                weld->Events()->Disconnect(cookie);
                ASSERT_TRUE(handled);
                EXPECT_EQ(weld->Engine().InteractionMode(), Mode::Idle);
                EXPECT_FALSE(platform::ui::MouseRestriction()) << "the pointer still held";
                EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
                // The mode's own cursors and windows gone, unless the handler's restore
                // brought back a snapshot's.
                if (changeName != "restores a snapshot") {
                    const Overlay& o = weld->Engine().Markers();
                    const std::string mode = m.name;
                    if (mode == "length markers") {
                        EXPECT_EQ(o.lengthMarkers[0], -1);
                    }
                    if (mode == "depth markers") {
                        EXPECT_EQ(o.depthMarkers[0], -1);
                    }
                    if (m.last == quarn::kAScanClosed) {
                        EXPECT_EQ(o.pickedColumn, -1);
                        EXPECT_FALSE(weld->Engine().AScanOpen());
                        EXPECT_FALSE(weld->Engine().LabelOpen());
                    }
                }
                // The next start finds the control idle: a new mode starts and holds.
                m.start();
                EXPECT_NE(weld->Engine().InteractionMode(), Mode::Idle);
                EXPECT_TRUE(platform::ui::MouseRestriction());
                weld->OnRButtonUp();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
    }
}

// A start on a window that is not on the screen starts nothing: no one would see the
// A-scan window, the strip or the markers, and a pointer held there could reach nothing.
TEST_F(QuarnShell, AModeStartedOffTheScreenStartsNothing) {
    QWidget form;
    form.resize(800, 600);
    weld->DestroyControlWindow();
    ASSERT_NE(weld->CreateControlWindow(&form), nullptr);
    ASSERT_TRUE(weld->Call(quarn::kLoadFromFile, (temp.Path() / "weld.qrn").string()).ToBool());
    QWidget popups;  // where the host shows the A-scan window
    answer = platform::ui::WindowHandle(&popups);
    struct Off {
        const char* name;
        std::function<void()> apply;
    };
    const Off offs[] = {{"the form hidden after it was shown", [&form] {
                             form.show();
                             form.hide();
                         }},
                        // As a user minimises it, and once the window manager has:
                        // under X11 it answers later, and may first show the form.
                        {"the form minimised", [&form] {
                             if (form.isMinimized()) return;
                             form.show();
                             ASSERT_TRUE(testsupport::MinimiseAsAUserDoes(form));
                             ASSERT_TRUE(testsupport::RunEventsUntil([&form] { return form.isMinimized(); }));
                         }},
                        {"the control's window hidden", [this, &form] {
                             form.showNormal();
                             weld->Window()->hide();
                         }}};
    for (const Off& off : offs) {
        for (const HeldMode& m : HeldModes()) {
            SCOPED_TRACE(std::string(m.name) + ", " + off.name);
            off.apply();
            QCoreApplication::processEvents();
            m.start();
            EXPECT_FALSE(Held());
            EXPECT_FALSE(platform::ui::MouseRestriction());
            EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
            EXPECT_TRUE(popups.findChildren<QWidget*>().isEmpty()) << "an A-scan window for a mode off the screen";
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // The window manager has done with each hide and show before the next.
            ASSERT_TRUE(testsupport::WaitForTheScreen(form));
        }
    }
    weld->DestroyControlWindow();
}

// A host builds its form, loads a scan and starts a mode before it shows the form: the
// mode starts, and holds the cursor once the control's window is on the screen, on the
// same rectangle of the window as a start on a form already shown, with the cursor at
// the mode's starting point (the strip places its own). Under a window
// manager the real pointer, moved by any device, stays in it, and a real click still
// reaches the mode through the hold.
TEST_F(QuarnShell, AModeStartedBeforeTheFormShowsHoldsTheCursorOnceItIsOnTheScreen) {
    // The rectangle in force, from the control window's corner.
    const auto held = [this] { return testsupport::HeldRectangle(*weld->Window()); };
    testsupport::RealPointer mouse;
    for (const HeldMode& m : HeldModes()) {
        SCOPED_TRACE(m.name);
        QWidget form;
        form.resize(800, 600);
        QWidget* panel = new QWidget(&form);  // where the host shows the A-scan window
        panel->setGeometry(0, 400, 800, 200);
        weld->DestroyControlWindow();
        ASSERT_NE(weld->CreateControlWindow(&form), nullptr);
        ASSERT_TRUE(weld->Call(quarn::kLoadFromFile, (temp.Path() / "weld.qrn").string()).ToBool());
        answer = platform::ui::WindowHandle(panel);
        m.start();
        EXPECT_TRUE(Held());
        EXPECT_FALSE(platform::ui::MouseRestriction()) << "nothing to hold before the form is on the screen";
        platform::ui::SetCursorPos(2, 2);  // away from every mode's starting point
        form.show();
        ASSERT_TRUE(testsupport::RunEventsUntil([] { return platform::ui::MouseRestriction().has_value(); }));
        Settle(&form);
        ASSERT_TRUE(Held());
        const std::optional<QRect> late = held();
        if (weld->Engine().InteractionMode() != Mode::Idle) {
            const platform::gfx::Rect& r = weld->Engine().Confinement();
            const Mode mode = weld->Engine().InteractionMode();
            const bool markers = mode == Mode::LengthMarkers || mode == Mode::DepthMarkers;
            const QPoint start = mode == Mode::Gain ? QPoint(r.left, r.top)
                                 : markers          ? QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)
                                                    : QPoint((r.left + r.right) / 2, r.top);
            const QPoint at = weld->Window()->mapToGlobal(start);
            EXPECT_EQ(platform::ui::CursorPos(), (platform::ui::ScreenPoint{at.x(), at.y()}))
                << "the cursor not at the mode's starting point";
        }
        if (mouse.Connected()) {
            const auto r = platform::ui::MouseRestriction();
            ASSERT_TRUE(r);
            EXPECT_EQ(mouse.MoveTo(1200, 1000), (platform::ui::ScreenPoint{r->right - 1, r->bottom - 1}));
            mouse.Click(3);
            EXPECT_TRUE(testsupport::RunEventsUntil([this] { return !Held(); })) << "a right click ends the mode";
        }
        weld->OnKey(platform::ui::keys::Escape, false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(Held());
        EXPECT_FALSE(platform::ui::MouseRestriction());

        m.start();
        ASSERT_TRUE(Held());
        EXPECT_EQ(late, held()) << "the same rectangle as on a form shown before the start";
        weld->OnKey(platform::ui::keys::Escape, false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        weld->DestroyControlWindow();
    }
}

TEST(QuarnWindow, TheSizeIsFixedOnlyOnceTheWindowExists) {
    auto weld = CQuarnCtrl::Create();
    weld->SetExtent({300, 120});
    EXPECT_EQ(weld->GetExtent(), (platform::com::Extent{300, 120}));
    QWidget* window = weld->CreateControlWindow(nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(weld->GetExtent(), CQuarnCtrl::kSize);
    EXPECT_EQ(window->size(), QSize(CQuarnCtrl::kSize.width, CQuarnCtrl::kSize.height));
    weld->SetExtent({300, 120});
    EXPECT_EQ(weld->GetExtent(), CQuarnCtrl::kSize);
    weld->DestroyControlWindow();
}

// The analysis and image state of a control, by name.
std::map<std::string, int> State(const QuarnEngine& e) {
    const Overlay& o = e.Markers();
    return {{"SnapshotsCount", e.SnapshotsCount()},
            {"filter level", e.FilterLevel()},
            {"Normalized", e.Normalized()},
            {"interaction mode", static_cast<int>(e.InteractionMode())},
            {"red length marker", o.lengthMarkers[0]},
            {"green length marker", o.lengthMarkers[1]},
            {"red depth marker", o.depthMarkers[0]},
            {"green depth marker", o.depthMarkers[1]},
            {"picked column", o.pickedColumn},
            {"Dirty", e.Dirty()},
            {"image", e.Image().Built()},
            {"Initialized", e.Initialized()},
            {"scanning", e.Scanning()},
            {"A-scan window", e.AScanOpen()},
            {"label", e.LabelOpen()}};
}

// A window made again shows no scan of the window before: the control starts with
// nothing recorded or loaded and nothing of the analysis, and the old window took
// the image and its stores with it.
TEST(QuarnWindow, AWindowMadeAgainStartsWithoutTheScanOrTheAnalysisBefore) {
    testsupport::TempFolder temp;
    const auto file = temp.Path() / "weld.qrn";
    ASSERT_TRUE(RecordOneColumn(file));
    const std::map<std::string, int> made{
        {"SnapshotsCount", 0},  {"filter level", 245},       {"Normalized", 0},       {"interaction mode", -1},
        {"red length marker", -1}, {"green length marker", -1}, {"red depth marker", -1}, {"green depth marker", -1},
        {"picked column", -1},  {"Dirty", 0},                {"image", 0},            {"Initialized", 0},
        {"scanning", 0},        {"A-scan window", 0},        {"label", 0}};
    struct Case {
        const char* name;
        std::int32_t workingMode;
        std::function<void(CQuarnCtrl&)> work;
    };
    const Case cases[] = {
        {"a scan under way", 0,
         [](CQuarnCtrl& weld) {
             ASSERT_TRUE(weld.Call(quarn::kInitialize).ToBool());
             weld.Call(quarn::kStartScan);
             platform::Array samples(platform::VarType::Int16, 100);
             for (std::int32_t i = 0; i < 100; ++i) samples.Set(i, std::int16_t{300});
             weld.Call(quarn::kSetAScan, 50.0f, Variant::Ref(samples));
         }},
        {"an analysed scan", 1,
         [&file](CQuarnCtrl& weld) {
             ASSERT_TRUE(weld.Call(quarn::kLoadFromFile, file.string()).ToBool());
             weld.Put(quarn::kNormalized, true);
             EXPECT_TRUE(weld.Engine().FilterLevelChanged(100));
             weld.Call(quarn::kAddSnapshot);
             const auto f = weld.Engine().Frame();
             weld.Call(quarn::kRestoreAScan);
             (void)weld.OnMouseMove(f.left + weld.Engine().Layout().beamOffset + 14 - weld.Engine().ViewStart(), f.top - 3);
             (void)weld.OnLButtonUp(0, 0);
             weld.Call(quarn::kStartMeasurement, quarn::qrnMeasW);
             (void)weld.OnMouseMove(f.left + 5, f.top + 10);
             (void)weld.OnLButtonUp(0, 0);
             (void)weld.OnMouseMove(f.left + 5, f.top + 20);
             (void)weld.OnLButtonUp(0, 0);
             weld.Call(quarn::kStartMeasurement, quarn::qrnMeasL);
             (void)weld.OnMouseMove(f.left + 40, f.top + 5);  // a measurement under way
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        AmbientSite site(UserMode::Design);
        auto weld = CQuarnCtrl::Create();
        weld->SetSite(&site);
        weld->Put(quarn::kWorkingMode, c.workingMode);
        site.SetUserMode(UserMode::Run);
        weld->Events()->Connect([&host](DispId event, Args& a) {
            if (event == quarn::kGeometryRequest) {  // 200 mm straight over 20 mm
                a[0].Assign(std::int32_t{0});
                a[1].Assign(200.0f);
                a[2].Assign(20.0f);
                a[3].Assign(std::int16_t{0});
                a[4].Assign(std::int16_t{0});
            }
            if (event == quarn::kAScanInfoRequest) a[2].Assign(std::int32_t{100});
            if (event == quarn::kIHaveAScan || event == quarn::kIHaveLabel) a[0].Assign(platform::ui::WindowHandle(&host));
            if (event == quarn::kIHaveLabel) {
                a[3].Assign(std::int16_t{200});
                a[4].Assign(std::int16_t{60});
            }
        });
        ASSERT_NE(weld->CreateControlWindow(&host), nullptr);
        c.work(*weld);
        ASSERT_TRUE(weld->Engine().Initialized());
        ASSERT_NE(State(weld->Engine()), made);
        const auto f = weld->Engine().Frame();
        const int x = f.left + 50, y = f.top + 30;  // on a recorded column's beam
        const auto white = platform::gfx::Rgb(255, 255, 255);
        ASSERT_NE(weld->Picture().PixelAt(x, y), white);

        weld->DestroyControlWindow();
        EXPECT_FALSE(weld->Engine().Image().Built()) << "the image went with the window";
        EXPECT_TRUE(weld->Engine().Image().Columns().empty()) << "the column store went with the window";
        ASSERT_NE(weld->CreateControlWindow(&host), nullptr);
        EXPECT_EQ(State(weld->Engine()), made);
        EXPECT_EQ(weld->Picture().PixelAt(x, y), white) << "nothing to show";
        weld->DestroyControlWindow();
        weld->SetSite(nullptr);
    }
}

}  // namespace
}  // namespace controls::weld
