/*
 * Tests the map post-processing control with gtest, using real files and real windows. Each test
 * records a scan with FMapEngine into its own temporary directory and loads it into a control
 * whose window sits on a shown host QWidget. One event handler logs every event the control raises
 * and answers those that need a reply: the gain request, the snapshot A-scan parent, the length
 * report and the print request. The Length and Gain helpers drive modes through the same mouse
 * members a window would call. Most tests read the state back through the control's accessors.
 * Tests that need a real pointer, keyboard or window manager skip when none can be reached, and
 * the MapRenderer, MapGain, MapReadout and MapMeasures tests call the free functions directly.
 */
#include "controls/scanimage/mappp/CFMapPPCtrl.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/scanimage/livemap/engine/FMapEngine.h"
#include "controls/scanimage/kit/engine/ColorTables.h"
#include "controls/scanimage/kit/engine/RowTables.h"
#include "controls/scanimage/kit/screen/ScaleDrawing.h"
#include "controls/scanimage/kit/CMeasPointDialog.h"
#include "controls/scanimage/kit/CROIDialog.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/ModalDialog.h"
#include "controls/scanimage/ids/TervaskIds.h"
#include "platform/base/RegionalNumbers.h"
#include "platform/com/Variant.h"
#include "platform/com/control/PropertyBag.h"
#include "platform/ui/WindowHandles.h"
#include "testsupport/FreedObjectsPoisoned.h"
#include "testsupport/HeldRectangle.h"
#include "testsupport/InChild.h"
#include "testsupport/ModeKeys.h"
#include "testsupport/RealPointer.h"
#include "testsupport/ReturnClick.h"
#include "testsupport/RunEvents.h"
#include "testsupport/UsersMinimise.h"
#include "testsupport/WidgetInput.h"
#include "testsupport/WindowSystem.h"

namespace controls::scanimage {
namespace {

namespace fs = std::filesystem;
namespace id = tervask::fmappp;
using platform::Args;
using platform::DispId;

using Samples = std::function<std::vector<std::int16_t>(int column)>;

// The fixture is rebuilt for every test: SetUp creates a fresh control on a fresh host window, and
// TearDown deletes the directory with every file Record, RecordInches and Damaged wrote there.
// events_ keeps the full order of raised events, so a test that only cares about its own steps
// clears it first.
class MapPPTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's own name both go into the directory name, so no two tests
        // of one process share a directory, and neither do two processes.
        dir_ = fs::temp_directory_path() / ("mappp-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        // The host is sized 900 by 700 so the control's window, the panel child made by OnNewForm
        // and the pointer positions the pointer tests use all fall inside it.
        host_ = std::make_unique<QWidget>();
        host_->resize(900, 700);
        pp_ = CFMapPPCtrl::Create();
        // ASSERT here ends SetUp, and with it the test, if the control cannot make its window.
        ASSERT_NE(pp_->CreateControlWindow(host_.get()), nullptr);
        host_->show();  // a mode starts only on a window on the screen
        // handle_ is the host's window handle. Tests pass it as the pop-up parent when they start
        // modes, and the handler hands it back when asked for a parent in SnapAScan.
        handle_ = platform::ui::WindowHandle(host_.get());
        // This handler runs for every event raised during the test. It writes gainAnswer_ (when
        // set) into a GainChangeRequest's first argument and handle_ into a SnapAScan's first
        // argument. It keeps the second argument of NewLengthMeas in lastL2_ and formats a print
        // request as "result @ position"; std::to_string prints the position with six decimals, so
        // a missing pop-up's -1 reads "-1.000000".
        pp_->Events()->Connect([this](DispId event, Args& a) {
            events_.push_back(event);
            if (event == id::kGainChangeRequest && gainAnswer_) a[0].Assign(*gainAnswer_);
            if (event == id::kSnapAScan) a[0].Assign(handle_);
            if (event == id::kNewLengthMeas) lastL2_ = a[1].ToSingle();
            if (event == id::kMeasPrintRequest) printed_ = a[1].ToText() + " @ " + std::to_string(a[2].ToSingle());
        });
    }
    void TearDown() override {
        // The control's window is ended while the host still exists, then the control is dropped,
        // then the host, and only then are the recorded files removed.
        pp_->DestroyControlWindow();
        pp_.reset();
        host_.reset();
        fs::remove_all(dir_);
    }

    // A map of `length` mm recorded column by column, one A-scan per column.
    fs::path Record(std::int32_t length, bool rf, std::int32_t rangePoints, const Samples& samples,
                    std::int16_t curveValue = 0, FMapEngine* keep = nullptr) {
        FMapEngine local;
        // Passing `keep` lets a test use the recorder afterwards, for example to compare the
        // loaded image with the recorder's own AmplitudeImage or to set its colour mode or
        // comments before saving.
        FMapEngine& map = keep ? *keep : local;
        CurveRequest curve;
        // A curve is only requested when curveValue is positive; the answer fills every curve
        // point with that value under curve mode 1. Files recorded this way load with HasDAC true,
        // which the normalisation and filter-in-dB tests need.
        if (curveValue > 0) {
            curve = [curveValue] {
                CurveAnswer a;
                a.curveMode = 1;
                a.curve.fill(curveValue);
                return a;
            };
        }
        EXPECT_TRUE(map.Initialize({0, length, 100.0f, rf, rangePoints}, curve));
        map.StartScan();
        // The column count comes from the same geometry rule the map uses (millimetres, map rule).
        // Each column gets exactly one A-scan at its own position, so samples(c) decides the data
        // of column c.
        const std::int32_t n = ColumnGeometry(MeasUnit::Millimetres, length, ScanRule::Map).columns;
        for (int c = 0; c < n; ++c) {
            map.SetAScan(static_cast<float>(PositionOfColumn(c, n, length)), samples(c));
        }
        map.StopScan();
        // files_ numbers every file written within a test, so repeated Record, RecordInches or
        // Damaged calls never overwrite one another.
        const fs::path file = dir_ / ("map" + std::to_string(files_++) + ".fmp");
        EXPECT_TRUE(map.Save(file, Mode08::No));
        return file;
    }
    // A map in inches, `length` long, every column one flat A-scan.
    // The control's window made anew on a host's `form`, `file` loaded; the handle of the
    // panel where the host shows the A-scan window.
    std::int32_t OnNewForm(QWidget& form, const fs::path& file) {
        form.resize(900, 700);
        // The panel is a child of `form` and is deleted with it. It covers the form and stands for
        // the host's window where the A-scan pop-up is shown; its handle is the return value.
        QWidget* panel = new QWidget(&form);
        panel->setGeometry(0, 0, 900, 700);
        // The window is destroyed before it is created again on `form`, because the control keeps
        // one window at a time.
        pp_->DestroyControlWindow();
        EXPECT_NE(pp_->CreateControlWindow(&form), nullptr);
        EXPECT_TRUE(pp_->LoadFromFile(file.string()));
        return platform::ui::WindowHandle(panel);
    }
    fs::path RecordInches(std::int32_t length) {
        FMapEngine map;
        EXPECT_TRUE(map.Initialize({1, length, 2.0f, false, 64}, {}));
        map.StartScan();
        // Only two A-scans are stored, at position 0 and at the far end, each 64 samples of value
        // 100; the load fills the columns in between from these.
        map.SetAScan(0.0f, std::vector<std::int16_t>(64, 100));
        map.SetAScan(static_cast<float>(length), std::vector<std::int16_t>(64, 100));
        map.StopScan();
        const fs::path file = dir_ / ("inches" + std::to_string(files_++) + ".fmp");
        EXPECT_TRUE(map.Save(file, Mode08::No));
        return file;
    }
    // A copy of `good` with four bytes garbled `fromEnd` bytes before its end.
    fs::path Damaged(const fs::path& good, std::size_t fromEnd) {
        // fromEnd must be at least 4 and no more than the file size, since four bytes starting
        // fromEnd before the end are read and changed.
        std::ifstream in(good, std::ios::binary);
        std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Each of the four bytes is XOR-ed with one fixed mask, so every byte differs from the
        // original while the file keeps its length.
        for (std::size_t k = bytes.size() - fromEnd; k < bytes.size() - fromEnd + 4; ++k) bytes[k] = static_cast<char>(bytes[k] ^ 0x5A);
        const fs::path bad = dir_ / ("damaged" + std::to_string(files_++) + ".fmp");
        std::ofstream(bad, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return bad;
    }
    // Both arrows' visibility and each one's enabled state.
    void ExpectArrows(bool shown, bool leftEnabled, bool rightEnabled) {
        // isVisibleTo(host) judges visibility relative to the host, so the check holds whether or
        // not the host itself is on the screen. A missing left arrow stops the helper before
        // either arrow is dereferenced.
        const ScrollArrows& a = pp_->Arrows();
        ASSERT_NE(a.Left(), nullptr);
        EXPECT_EQ(a.Left()->isVisibleTo(host_.get()), shown);
        EXPECT_EQ(a.Right()->isVisibleTo(host_.get()), shown);
        EXPECT_EQ(a.Left()->isEnabled(), leftEnabled);
        EXPECT_EQ(a.Right()->isEnabled(), rightEnabled);
    }
    static Samples Flat(std::int32_t rp, std::int16_t v) {
        // Every column gets rp samples of value v, whichever column is asked for.
        return [rp, v](int) { return std::vector<std::int16_t>(static_cast<std::size_t>(rp), v); };
    }
    int Count(DispId event) const { return static_cast<int>(std::count(events_.begin(), events_.end(), event)); }
    // Clicks through a length measurement on view row `row` from x1 to x2.
    void Length(int x1, int x2, int row) {
        // A length needs three releases: the first fixes the start at column x1 - 15 (the image
        // starts at window x 15), the second and the move lead to x2, and the last release at x2
        // stores the measurement. Rows are given in view rows and shifted by 21, the image's top
        // edge. Passing 0 as parent opens no pop-up.
        pp_->AddMeasure(0, 0, 0, 0);
        pp_->OnMouseMove(x1, row + 21);
        pp_->OnLButtonUp(x1, row + 21);
        pp_->OnLButtonUp(x2, row + 21);
        pp_->OnMouseMove(x2, row + 21);
        pp_->OnLButtonUp(x2, row + 21);
    }
    void Gain(float answer, int x = 100) {
        // The answer is set before the mode starts so the fixture's handler can hand it to the
        // GainChangeRequest that the click at (x, 100) raises.
        gainAnswer_ = answer;
        pp_->StartGainChange(handle_, 0, 0);
        pp_->OnMouseMove(x, 100);
        pp_->OnLButtonUp(x, 100);
    }

    fs::path dir_;
    int files_ = 0;
    std::unique_ptr<QWidget> host_;
    std::shared_ptr<CFMapPPCtrl> pp_;
    // The host window's handle, filled in by SetUp.
    std::int32_t handle_ = 0;
    // Every event id the control raised, in order; Count and direct vector comparisons read it.
    std::vector<DispId> events_;
    // Empty until a test calls Gain; while empty the handler leaves the GainChangeRequest's
    // argument as the control set it.
    std::optional<float> gainAnswer_;
    float lastL2_ = 0;
    std::string printed_;
};

// A load must give the recorder's own image and raise each setting event exactly once, and loading
// the same file a second time must behave the same way.
TEST_F(MapPPTest, LoadShowsTheRecordersImageAndFiresEachSettingEventOnce) {
    FMapEngine recorder;
    const fs::path file = Record(300, false, 128, [](int c) {
        std::vector<std::int16_t> s(128);
        for (int k = 0; k < 128; ++k) s[static_cast<std::size_t>(k)] = static_cast<std::int16_t>((c * 7 + k * 5) % 600);
        return s;
    }, 0, &recorder);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        events_.clear();
        ASSERT_TRUE(pp_->LoadFromFile(file.string()));
        // ROIChanged, FilterChange, SnapCountChanged and GainChangeEvent must each come once per
        // load; a load raises no MeasCountChanged.
        for (DispId e : {id::kROIChanged, id::kFilterChange, id::kSnapCountChanged, id::kGainChangeEvent}) {
            EXPECT_EQ(Count(e), 1) << e;
        }
        EXPECT_EQ(Count(id::kMeasCountChanged), 0);
        const auto& recorded = recorder.AmplitudeImage();
        int differ = 0;
        // Every pixel of the first 400 by 400 block is compared, and differ counts the mismatches,
        // so one wrong pixel fails the round.
        for (int c = 0; c < 400; ++c) {
            for (int r = 0; r < 400; ++r) differ += pp_->Image().At(c, r) != recorded.PixelAt(c, r);
        }
        EXPECT_EQ(differ, 0);
        // 300 mm fits the view: both arrows stay hidden.
        EXPECT_FALSE(pp_->Buttons().shown);
    }
    // Scrolling a map that fits moves nothing and fires nothing.
    events_.clear();
    // With the whole map in view, the first visible column stays 0 and no event is raised.
    pp_->OnHScroll(1);
    EXPECT_EQ(pp_->FirstColumn(), 0);
    EXPECT_TRUE(events_.empty());

    // A missing file answers false, and the control then reports itself uninitialised although a
    // scan was loaded before.
    EXPECT_FALSE(pp_->LoadFromFile((dir_ / "missing.fmp").string()));
    EXPECT_FALSE(pp_->Initialized());
}

// Two kinds of load failure are compared: one in the header (the signature) and one in the
// compressed block of columns. Only the second drops the work done on the previous scan.
TEST_F(MapPPTest, ALoadFailingInTheColumnsDropsTheWorkAndSaysSoOneFailingInTheHeaderDoesNot) {
    const fs::path good = Record(300, false, 64, Flat(64, 200));
    std::ifstream in(good, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    struct Case {
        const char* name;
        std::size_t at;  // four bytes from here are garbled
        LoadError error;
        std::vector<DispId> events;
    };
    // The signature starts at byte 4; the compressed block ends the file.
    for (const Case& c : {Case{"signature", 5, LoadError::Signature, {id::kROIChanged}},
                          Case{"compressed block", bytes.size() - 12, LoadError::Decompress,
                               {id::kROIChanged, id::kMeasCountChanged, id::kFilterChange}}}) {
        // Before each case the good file is loaded again and given a measurement, a snapshot and a
        // filter level, so the case can see whether the failing load keeps or drops them.
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(pp_->LoadFromFile(good.string()));
        Length(50, 100, 100);
        pp_->AddSnapshot();
        (void)pp_->OnFilterLevel(200);
        std::vector<char> damaged = bytes;
        for (std::size_t k = c.at; k < c.at + 4; ++k) damaged[k] = static_cast<char>(damaged[k] ^ 0x5A);
        const fs::path bad = dir_ / "damaged.fmp";
        std::ofstream(bad, std::ios::binary).write(damaged.data(), static_cast<std::streamsize>(damaged.size()));
        // The damage is first checked with the loader itself, so each case really fails with the
        // error it names.
        ASSERT_EQ(LoadMapScanFile(bad, Mode08::No).error, c.error);

        events_.clear();
        EXPECT_FALSE(pp_->LoadFromFile(bad.string()));
        // A header failure raises only ROIChanged; a decompression failure also raises
        // MeasCountChanged and FilterChange, since it drops the measurements and the filter.
        EXPECT_EQ(events_, c.events);
        EXPECT_FALSE(pp_->Initialized());
        // When the work is dropped, measurements and snapshots go to 0 and FiltLevel reads -100,
        // the same value a fresh window reports. A header failure leaves one measurement, one
        // snapshot and the filter set at level 200.
        const bool dropped = c.error == LoadError::Decompress;
        EXPECT_EQ(pp_->MeasCount(), dropped ? 0 : 1);
        EXPECT_EQ(pp_->SnapCount(), dropped ? 0 : 1);
        EXPECT_EQ(pp_->FiltLevel() == -100.0f, dropped);
    }
}

// A 1000-column map seen 400 columns at a time can start at columns 0 to 600. Code 3 moves forward
// 100 columns, code 2 back 100, code 0 to the start, and code 1 at 600 stays there.
TEST_F(MapPPTest, ScrollingClampsAtBothEndsAndFiresNothing) {
    ASSERT_TRUE(pp_->LoadFromFile(Record(1000, false, 64, Flat(64, 100)).string()));
    ASSERT_EQ(pp_->Columns(), 1000);
    EXPECT_TRUE(pp_->Buttons().shown);
    struct Case {
        int code;
        std::int32_t start;
        bool left, right;
    };
    // Six presses of code 3 take the start from 0 to 600, where the right arrow is disabled. The
    // left arrow is disabled only at 0, and no scroll raises an event.
    for (const Case& c : {Case{0, 0, false, true}, Case{3, 100, true, true}, Case{3, 200, true, true},
                          Case{3, 300, true, true}, Case{3, 400, true, true}, Case{3, 500, true, true},
                          Case{3, 600, true, false}, Case{1, 600, true, false}, Case{2, 500, true, true}}) {
        SCOPED_TRACE(c.code);
        events_.clear();
        pp_->OnHScroll(c.code);
        EXPECT_EQ(pp_->FirstColumn(), c.start);
        EXPECT_EQ(pp_->Buttons().leftEnabled, c.left);
        EXPECT_EQ(pp_->Buttons().rightEnabled, c.right);
        EXPECT_TRUE(events_.empty());
    }
}

// The whole-map picture exists from the load on: 1060 pixels wide for 1000 columns and 445 high.
// Until GetSnapshot(0) draws it, it holds only the frame, which the blue pixel at (24, 14) just
// outside the image corner at (25, 15) shows.
TEST_F(MapPPTest, FullPicOfAThousandColumnsAndGetSnapshotKeepsTheState) {
    ASSERT_TRUE(pp_->LoadFromFile(Record(1000, false, 64, Flat(64, 300)).string()));
    EXPECT_EQ(pp_->FullPicture().Width(), 1060);
    EXPECT_EQ(pp_->FullPicture().Height(), 445);
    auto pic = pp_->Get(id::kFullPic).ToObject();
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->Get(tervask::picture::kWidth).ToInt32(), 1060);
    EXPECT_EQ(pp_->FullPicture().PixelAt(24, 14), kBlue);
    EXPECT_EQ(pp_->FullPicture().PixelAt(500, 200), kWhite);  // frame only until GetSnapshot (0)

    // A length, a gain of 3 dB and a scroll of 100 columns give the current state something to
    // keep. Column 10's working samples are copied so the test can prove GetSnapshot(0) rendered
    // without changing them.
    Length(50, 150, 200);
    Gain(3.0f);
    pp_->OnHScroll(3);
    const auto working = pp_->Working()[10].Samples();
    const std::vector<std::uint16_t> before(working.begin(), working.end());
    events_.clear();
    // GetSnapshot(0) draws the current state into the whole-map picture. Gain, first column,
    // measurement count, mode and working samples must be unchanged, and SnapROI must be the only
    // event.
    pp_->GetSnapshot(0);
    EXPECT_NE(pp_->FullPicture().PixelAt(500, 200), kWhite);
    EXPECT_EQ(pp_->GainChange(), 3.0f);
    EXPECT_EQ(pp_->FirstColumn(), 100);
    EXPECT_EQ(pp_->MeasCount(), 1);
    EXPECT_EQ(pp_->Mode(), MapMode::Idle);
    const auto after = pp_->Working()[10].Samples();
    EXPECT_TRUE(std::equal(after.begin(), after.end(), before.begin(), before.end()));
    EXPECT_EQ(events_, std::vector<DispId>{id::kSnapROI});
    // A number that names no snapshot chooses the current state too, but draws it as
    // the view picture; the view keeps its own labels.
    const platform::gfx::Rect viewLabel = pp_->Measure(0).label;
    ASSERT_NE(pp_->CurrentPicture().PixelAt(14, 20), kBlue);
    // 7 names no snapshot, so the current state is chosen but drawn as the view picture, whose
    // frame now colours the corner pixel at (14, 20).
    pp_->GetSnapshot(7);
    EXPECT_EQ(pp_->SnapMeasCount(), 1);
    EXPECT_TRUE(pp_->IsSnapMeasVisible(0));
    EXPECT_EQ(pp_->CurrentPicture().PixelAt(14, 20), kBlue);
    // View x 200 is column 185 rather than 285, because the current state keeps the picture's
    // earlier first column (still 0 here), not the view's 100. View y 300 is image row 279, which
    // the whole map draws at y 279 + 15.
    EXPECT_EQ(pp_->CurrentPicture().PixelAt(200, 300), pp_->FullPicture().PixelAt(185 + 25, 279 + 15));
    EXPECT_EQ(pp_->Measure(0).label, viewLabel);
    // With the measurement scrolled out of the view, the picture still shows it.
    pp_->OnHScroll(3);
    ASSERT_TRUE(pp_->Measure(0).label.IsEmpty());
    pp_->GetSnapshot(7);
    EXPECT_TRUE(pp_->IsSnapMeasVisible(0));
    EXPECT_TRUE(pp_->Measure(0).label.IsEmpty());
}

// While the filter strip runs, each arrow key-down is consumed (PreTranslateKey answers true) and
// moves the screen cursor exactly one pixel in its direction.
TEST_F(MapPPTest, ArrowKeysStepTheCursorAllFourWaysWithinTheFilterStrip) {
    ASSERT_TRUE(pp_->LoadFromFile(Record(300, false, 64, Flat(64, 200)).string()));
    host_->show();
    pp_->StartFiltering();
    ASSERT_NE(pp_->FilterStrip().Window(), nullptr);
    struct Case {
        int key;
        int dx, dy;
    };
    namespace keys = platform::ui::keys;
    for (const Case& c : {Case{keys::Left, -1, 0}, Case{keys::Up, 0, -1}, Case{keys::Right, 1, 0}, Case{keys::Down, 0, 1}}) {
        SCOPED_TRACE(c.key);
        const platform::ui::ScreenPoint before = platform::ui::CursorPos();
        EXPECT_TRUE(pp_->PreTranslateKey(c.key, true));
        EXPECT_EQ(platform::ui::CursorPos(), (platform::ui::ScreenPoint{before.x + c.dx, before.y + c.dy}));
    }
    // The Esc release ends the strip; the key-down alone would not.
    pp_->PreTranslateKey(keys::Escape, false);
}

// The strip's end whose FilterChange handler starts the strip again leaves the new strip
// choosing, as a mode's end leaves a mode its handler started; the user ends it.
TEST_F(MapPPTest, AStripsEndWhoseHandlerStartsTheStripAgainLeavesThatStrip) {
    ASSERT_TRUE(pp_->LoadFromFile(Record(300, false, 64, Flat(64, 200)).string()));
    // Esc is sent as a key-down followed by its release, since the control acts on the release.
    const auto escape = [this](QWidget&) {
        pp_->PreTranslateKey(platform::ui::keys::Escape, true);
        pp_->PreTranslateKey(platform::ui::keys::Escape, false);
    };
    // The strip is ended in two ways: a right-button release inside it at (40, 10), or Esc.
    const std::pair<const char*, std::function<void(QWidget&)>> ends[] = {
        {"a right click",
         [](QWidget& strip) {
             testsupport::WidgetInput(strip).Mouse(QEvent::MouseButtonRelease, QPointF(40, 10), Qt::RightButton);
         }},
        {"Esc", escape}};
    for (const auto& end : ends) {
        SCOPED_TRACE(end.first);
        pp_->StartFiltering();
        QWidget* strip = pp_->FilterStrip().Window();
        ASSERT_NE(strip, nullptr);
        bool handled = false;
        // std::exchange makes the handler restart the strip on the first FilterChange only, so the
        // new strip's own end later does not start yet another.
        const auto cookie = pp_->Events()->Connect([&](DispId event, Args&) {
            if (event == id::kFilterChange && !std::exchange(handled, true)) pp_->StartFiltering();
        });
        end.second(*strip);
        // The handler is disconnected before the checks, so the Esc that ends the new strip raises
        // no restart.
        pp_->Events()->Disconnect(cookie);
        ASSERT_TRUE(handled);
        // Flushing deferred deletions removes the old strip's widget now, so Window() can only
        // return the strip the handler started.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget* again = pp_->FilterStrip().Window();
        if (again == nullptr) {
            ADD_FAILURE() << "the handler's strip ended by the end of the one before";
            continue;
        }
        EXPECT_TRUE(again->isVisible());
        EXPECT_TRUE(platform::ui::MouseRestriction()) << "the handler's strip lets the pointer go";
        // Ending the restarted strip must leave no strip window and no pointer restriction.
        escape(*again);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(pp_->FilterStrip().Window(), nullptr);
        EXPECT_FALSE(platform::ui::MouseRestriction());
    }
}

// A recovery or a measurement started in the window the user works in puts the pointer
// at the image's middle. One started while the user works in the host's panel window
// holds the pointer once the user clicks into the map, and that click counts where the
// user made it, whatever its timing: the pointer stays there, so the mode's next step,
// made by an arrow, goes on one pixel from the click. The modes run one after the other
// in one process.
TEST_F(MapPPTest, TheClickThatTakesTheUserBackToAWaitingModeCountsWhereItIsMadeWithTheRealPointer) {
    ASSERT_TRUE(pp_->LoadFromFile(Record(1000, false, 64, Flat(64, 200)).string()));
    host_->move(100, 100);
    ASSERT_TRUE(testsupport::WaitForTheScreen(*host_));
    QWidget* window = pp_->Window();
    // ReturnToAMode drives the real pointer between the control's window and a point at (1050,
    // 100), standing for the host's panel. It is not ready without a reachable X server, and the
    // test is then skipped.
    testsupport::ReturnToAMode user(*window, QPoint(1050, 100));
    if (!user.Ready()) GTEST_SKIP() << "needs an X server";
    const FMapPPModes& modes = pp_->Modes();
    struct Start {
        const char* name;
        std::function<void()> start;
        // For A-scan recovery only the column is fixed; the row is -1.
        std::function<QPoint()> fixed;  // the column and row the mode holds, -1 for none
        bool fixesRow;
        int key;  // the arrow of the next step; 0: the click ends the mode
    };
    const Start starts[] = {
        {"A-scan recovery", [this] { pp_->RecoverAScan(handle_, 0, 0); }, [&] { return QPoint(modes.AScanColumn(), -1); }, false, 0},
        {"height measure", [this] { pp_->AddMeasure(1, handle_, 0, 0); }, [&] { return QPoint(modes.HeightColumn(), modes.Row1()); },
         true, platform::ui::keys::Down},
        {"length measure", [this] { pp_->AddMeasure(0, handle_, 0, 0); }, [&] { return QPoint(modes.LengthColumn1(), modes.Row1()); },
         true, platform::ui::keys::Right},
    };
    // Every start is ended by an Esc release, and the test requires the control to be idle
    // afterwards. StopAScanRecovery then closes any recovery pop-up, and its answer is not needed.
    const auto end = [&] {
        pp_->PreTranslateKey(platform::ui::keys::Escape, false);
        ASSERT_EQ(pp_->Mode(), MapMode::Idle);
        (void)pp_->StopAScanRecovery();
    };
    // While the user works in the host's window, each start must hold the pointer at the middle of
    // the mode's confinement rectangle.
    for (const Start& m : starts) {
        SCOPED_TRACE(std::string("started in the user's window, ") + m.name);
        ASSERT_TRUE(testsupport::WorkIn(*host_));
        m.start();
        const platform::gfx::Rect& r = modes.Confinement();
        testsupport::ExpectHeldAtTheMiddle(*window, QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
        end();
    }
    // Far from the image's middle, where the mode's start would put the pointer, and
    // below the pop-up the modes open over the map's corner.
    const QPoint a(15 + 40, 300);
    const QPoint b(15 + 60, 340);
    user.ForEach(std::size(starts), a, b, [&](const testsupport::ReturnClick& click, std::size_t row, QPoint at) {
        const Start& m = starts[row];
        SCOPED_TRACE(m.name);
        // The expected column is the first visible column plus the click's x less the image's left
        // edge 15. The row is the click's y less 21, and only modes that fix a row get one.
        const QPoint clicked(pp_->FirstColumn() + at.x() - 15, m.fixesRow ? at.y() - 21 : -1);
        // The recovery's click ends it and leaves the control idle. A measurement's click moves it
        // to stage 1 with the pointer held again.
        const auto recorded = [&] {
            return m.key == 0 ? pp_->Mode() == MapMode::Idle : pp_->Stage() == 1 && platform::ui::MouseRestriction();
        };
        ASSERT_NO_FATAL_FAILURE(user.ComeBack(click, at, m.start, recorded));
        EXPECT_EQ(m.fixed(), clicked) << "where the user clicked";
        // After the click, one arrow press must move the fixed point exactly one step from where
        // the user clicked: one row for Down (height), one column for Right (length).
        if (m.key != 0) {
            EXPECT_TRUE(pp_->PreTranslateKey(m.key, true));
            const QPoint step = m.key == platform::ui::keys::Down ? QPoint(0, 1) : QPoint(1, 0);
            EXPECT_EQ(m.fixed(), clicked + step) << "the next step one pixel from the click";
        }
        end();
    });
}

// A recovery or a measurement the host starts at once in the window the user works in
// (its shortcut, button or timer), followed by the host's own work: before the host's
// loop runs again the user comes back to the pixel where the pointer stood before the
// start, and clicks there. The click counts there.
TEST_F(MapPPTest, AClickAtThePointersLastPixelIntoAModeTheHostStartedAtOnceCountsThereWithTheRealPointer) {
    // RealPointer moves and clicks the system pointer; without a reachable X server the test is
    // skipped.
    testsupport::RealPointer mouse;
    if (!mouse.Connected()) GTEST_SKIP() << "needs an X server";
    ASSERT_TRUE(pp_->LoadFromFile(Record(1000, false, 64, Flat(64, 200)).string()));
    host_->move(100, 100);
    ASSERT_TRUE(testsupport::WaitForTheScreen(*host_));
    const FMapPPModes& modes = pp_->Modes();
    struct Start {
        const char* name;
        std::function<void()> start;
        std::function<QPoint()> fixed;  // the column and row the click fixes, -1 for none
        bool fixesRow;
    };
    const Start starts[] = {
        {"A-scan recovery", [this] { pp_->RecoverAScan(handle_, 0, 0); }, [&] { return QPoint(modes.AScanColumn(), -1); }, false},
        {"height measure", [this] { pp_->AddMeasure(1, handle_, 0, 0); }, [&] { return QPoint(modes.HeightColumn(), modes.Row1()); }, true},
        {"length measure", [this] { pp_->AddMeasure(0, handle_, 0, 0); }, [&] { return QPoint(modes.LengthColumn1(), modes.Row1()); }, true},
    };
    // Far from the image's middle, where the mode's start puts the pointer, and below the
    // pop-up the modes open over the map's corner.
    const QPoint at(15 + 40, 300);
    for (const Start& m : starts) {
        SCOPED_TRACE(m.name);
        // Only the recovery fixes no row, so it is the one whose click ends the mode.
        const bool ends = !m.fixesRow;  // the recovery's click ends it
        // The start runs, then the host keeps working before its loop runs again, while the user
        // clicks at `at`, the pixel where the pointer stood. The predicate tells when the click
        // has been taken.
        ASSERT_NO_FATAL_FAILURE(testsupport::ClickWhileTheHostWorks(mouse, *pp_->Window(), at, m.start, [&] {
            return ends ? pp_->Mode() == MapMode::Idle : pp_->Stage() == 1 && platform::ui::MouseRestriction();
        }));
        // The fixed column and row must be those of the click at x 55, y 300, not those of the
        // image's middle where the start places the pointer.
        EXPECT_EQ(m.fixed(), QPoint(pp_->FirstColumn() + at.x() - 15, m.fixesRow ? at.y() - 21 : -1)) << "where the user clicked";
        pp_->PreTranslateKey(platform::ui::keys::Escape, false);
        ASSERT_EQ(pp_->Mode(), MapMode::Idle);
        (void)pp_->StopAScanRecovery();
    }
}

// A filter choice started from the host's panel window leaves the panel to the user:
// its button gets the click, moves over it choose no level, and the strip waits, not
// holding the mouse, until the user is back in the control's window.
TEST_F(MapPPTest, AStripStartedFromTheHostsPanelLeavesThePanelItsClicksWithTheRealPointer) {
    testsupport::RealPointer mouse;
    if (!mouse.Connected()) GTEST_SKIP() << "needs an X server";
    ASSERT_TRUE(pp_->LoadFromFile(Record(1000, false, 64, Flat(64, 200)).string()));
    host_->move(100, 100);
    ASSERT_TRUE(testsupport::WaitForTheScreen(*host_));
    QWidget panel;
    // The host, moved to x 100 and 900 wide, ends at x 1000, so the panel at x 1050 lies outside
    // the control's window.
    panel.setGeometry(1050, 100, 200, 120);
    QPushButton start(QStringLiteral("Filter"), &panel);
    start.setGeometry(10, 10, 180, 40);
    QPushButton other(QStringLiteral("Other"), &panel);
    other.setGeometry(10, 60, 180, 40);
    int clicks = 0;
    // Clicking Filter starts the strip from the panel's button handler while the panel is the
    // active window.
    QObject::connect(&start, &QPushButton::clicked, [this] { pp_->StartFiltering(); });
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
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return pp_->FilterStrip().Window() != nullptr; }));
    const float level = pp_->FiltLevel();
    events_.clear();
    // A strip started from the panel grabs no mouse while the panel is active.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // Each move over the panel must land exactly where it was sent, which shows the pointer is not
    // confined.
    for (const QPoint p : {QPoint(20, 70), QPoint(150, 90), QPoint(100, 110)}) {
        const QPoint at = panel.mapToGlobal(p);
        EXPECT_EQ(mouse.MoveTo(at.x(), at.y()), (platform::ui::ScreenPoint{at.x(), at.y()}));
    }
    // The Other button's click must reach the panel, choose no filter level, and leave the strip
    // waiting, with nothing confining the pointer or grabbing the mouse.
    clickOn(other);
    EXPECT_TRUE(testsupport::RunEventsUntil([&] { return clicks == 1; })) << "the panel's button got the click";
    EXPECT_EQ(Count(id::kFilterChange), 0) << "no level chosen from the panel";
    EXPECT_EQ(pp_->FiltLevel(), level);
    EXPECT_NE(pp_->FilterStrip().Window(), nullptr) << "the choice waits for the user";
    EXPECT_FALSE(platform::ui::MouseRestriction());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // Back in the control's window, the strip holds the pointer and the mouse again.
    ASSERT_TRUE(testsupport::ActivateAsAUserDoes(*host_));
    EXPECT_TRUE(testsupport::RunEventsUntil([&] { return platform::ui::MouseRestriction().has_value(); }));
    EXPECT_EQ(QWidget::mouseGrabber(), pp_->FilterStrip().Window());
    // The Esc release ends the strip; after deferred deletions run, nothing holds the mouse.
    pp_->PreTranslateKey(platform::ui::keys::Escape, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

// One arrow press is one step: the move the window system reports for the stepped
// cursor is not a second one, in the filter strip (one FilterChange) as in a mode (one
// NewAScanPos).
TEST_F(MapPPTest, OneArrowPressIsOneStepInTheStripAndInAMode) {
    namespace keys = platform::ui::keys;
    ASSERT_TRUE(pp_->LoadFromFile(Record(1000, false, 64, Flat(64, 200)).string()));
    host_->show();
    struct Case {
        const char* name;
        std::function<void()> start;
        DispId reported;
    };
    const Case cases[] = {{"filter strip", [this] { pp_->StartFiltering(); }, id::kFilterChange},
                          {"A-scan recovery", [this] { pp_->RecoverAScan(handle_, 0, 0); }, id::kNewAScanPos}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.start();
        // Events are processed before events_ is cleared, so what the start itself raised is not
        // counted.
        QCoreApplication::processEvents();
        events_.clear();
        // A Left key-down moves the cursor one pixel; processing the resulting window-system move
        // must not count as a second step, so exactly one report event is expected.
        EXPECT_TRUE(pp_->PreTranslateKey(keys::Left, true));
        QCoreApplication::processEvents();
        EXPECT_EQ(Count(c.reported), 1);
        pp_->PreTranslateKey(keys::Escape, false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A host's form with shortcuts of its own and a button that had the focus: while a mode or
// the filter strip runs, every key-down is theirs (no shortcut fires, the arrow steps the
// cursor), typed Qt's way and, under a window manager, on the real keyboard.
TEST_F(MapPPTest, EveryKeyIsTheModesBeforeTheHostsShortcuts) {
    const fs::path file = Record(1000, false, 64, Flat(64, 200));
    // Each typing method is tried; when a method cannot type (no real keyboard or window manager),
    // the loop skips it.
    for (const testsupport::Typing typing : {testsupport::Typing::Simulated, testsupport::Typing::RealKeyboard}) {
        SCOPED_TRACE(testsupport::NameOf(typing));
        testsupport::ShortcutForm form(typing);
        if (!form.CanType()) continue;
        // The control is rebuilt on the shortcut form, and the returned panel handle is the pop-up
        // parent for each mode.
        const std::int32_t panel = OnNewForm(form.Form(), file);
        ASSERT_TRUE(form.Activate());
        struct Case {
            const char* name;
            std::function<void()> start;
            int dx;
        };
        const Case cases[] = {{"A-scan recovery", [&] { pp_->RecoverAScan(panel, 0, 0); }, 1},
                              {"length", [&] { pp_->AddMeasure(0, panel, 0, 0); }, 1},
                              {"height", [&] { pp_->AddMeasure(1, panel, 0, 0); }, 1},
                              {"gain change", [&] { pp_->StartGainChange(panel, 0, 0); }, 1},
                              {"region of interest", [&] { pp_->StartROI(panel, 0, 0); }, 1},
                              {"filter strip", [&] { pp_->StartFiltering(); }, -1}};
        // For each mode or the strip, ExpectTheModesKeys starts it, waits until it runs, and
        // checks that key-downs reach the mode (the cursor moves by dx) and not the form's
        // shortcuts or focused button.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            form.ExpectTheModesKeys(
                c.start, [&] { return pp_->Mode() != MapMode::Idle || pp_->FilterStrip().Window() != nullptr; }, c.dx);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // The control's window lives on the form, which is destroyed at the end of this iteration,
        // so the window is ended first.
        pp_->DestroyControlWindow();
    }
}

// Enter and Esc act on their release: held down, as X11 repeats it, a key acts once,
// when it is let go, in a mode and in the filter strip, from the map's window and from
// the strip's own.
TEST_F(MapPPTest, AHeldKeyActsOnceOnItsRealRelease) {
    ASSERT_TRUE(pp_->LoadFromFile(Record(300, false, 64, Flat(64, 200)).string()));
    host_->show();
    // A height takes three points: the held key gives the first, and a keystroke after
    // twenty rows down the second, not the last.
    pp_->AddMeasure(1, handle_, 10, 10);
    ASSERT_EQ(pp_->Mode(), MapMode::Height);
    testsupport::WidgetInput keys(*pp_->Window());
    // Return is held down with three presses, and it must give exactly one point.
    keys.HeldKey(Qt::Key_Return, 3);
    // Twenty Down presses move the cursor twenty rows, so the next Return gives a second point at
    // a different row.
    for (int i = 0; i < 20; ++i) keys.Key(Qt::Key_Down);
    keys.KeyStroke(Qt::Key_Return);
    // Three points complete a height, so after two the mode still runs and nothing is stored.
    EXPECT_EQ(pp_->Mode(), MapMode::Height) << "two points, the last still to come";
    EXPECT_EQ(pp_->MeasCount(), 0);
    pp_->PreTranslateKey(platform::ui::keys::Escape, false);

    struct Target {
        const char* name;
        std::function<QWidget*()> window;
    };
    const Target targets[] = {{"the map's window", [this] { return pp_->Window(); }},
                              {"the strip's window", [this] { return pp_->FilterStrip().Window(); }}};
    // The same held-Esc sequence is sent once to the map's window and once to the strip's own
    // window.
    for (const Target& t : targets) {
        SCOPED_TRACE(t.name);
        pp_->StartFiltering();
        ASSERT_NE(pp_->FilterStrip().Window(), nullptr);
        events_.clear();
        QWidget* window = t.window();
        // A first press and an auto-repeated press of Esc must not end the strip.
        for (const bool repeated : {false, true}) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), repeated);
            QCoreApplication::sendEvent(window, &press);
        }
        // A release flagged as auto-repeated is part of the hold and must not act.
        QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(window, &repeat);
        EXPECT_EQ(Count(id::kFilterChange), 0) << "held: the strip still open";
        // Only the real release ends the strip, raising one FilterChange with the filter off.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &release);
        EXPECT_EQ(Count(id::kFilterChange), 1) << "let go: the filter off";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A mode or a filter choice whose window the host hides, closes or takes off the
// screen ends, and nothing holds the pointer; a load ends a filter choice on the old
// palette the same way.
TEST_F(MapPPTest, AModeWhoseWindowIsHiddenOrWhoseScanIsReplacedEndsAndLetsThePointerGo) {
    const fs::path file = Record(1000, false, 64, Flat(64, 200));
    struct Start {
        const char* name;
        std::function<void()> start;
    };
    // The length starts with parent 0 and so opens no pop-up; every other mode gets the host's
    // handle.
    const Start starts[] = {{"filter strip", [this] { pp_->StartFiltering(); }},
                            {"A-scan recovery", [this] { pp_->RecoverAScan(handle_, 0, 0); }},
                            {"height", [this] { pp_->AddMeasure(1, handle_, 0, 0); }},
                            {"length", [this] { pp_->AddMeasure(0, 0, 0, 0); }},
                            {"gain", [this] { pp_->StartGainChange(handle_, 0, 0); }},
                            {"region", [this] { pp_->StartROI(handle_, 0, 0); }}};
    struct End {
        const char* name;
        std::function<void()> end;
    };
    const End ends[] = {{"the form hidden", [this] { host_->hide(); }},
                        {"the form closed", [this] { host_->close(); }},
                        {"the control's window hidden", [this] { pp_->Window()->hide(); }},
                        {"a load", [this, &file] { EXPECT_TRUE(pp_->LoadFromFile(file.string())); }}};
    for (const End& e : ends) {
        for (const Start& s : starts) {
            // A load is only paired with the filter strip, the case this test checks for a load.
            if (std::string(e.name) == "a load" && std::string(s.name) != "filter strip") continue;  // a load's own steps
            SCOPED_TRACE(std::string(s.name) + ", " + e.name);
            // Every pair starts from a fresh load with both windows shown again, since an earlier
            // end may have hidden or closed them.
            ASSERT_TRUE(pp_->LoadFromFile(file.string()));
            pp_->Window()->show();
            host_->show();
            s.start();
            // The start must hold the pointer, otherwise the end's release would prove nothing.
            ASSERT_TRUE(platform::ui::MouseRestriction());
            e.end();
            // Right after the end, before any event is processed, nothing may restrict the pointer
            // or grab the mouse.
            EXPECT_FALSE(platform::ui::MouseRestriction());
            EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
            // After event processing the mode is idle, no strip window remains and the strip no
            // longer tracks.
            QCoreApplication::processEvents();
            EXPECT_EQ(pp_->Mode(), MapMode::Idle);
            EXPECT_EQ(pp_->FilterStrip().Window(), nullptr);
            EXPECT_FALSE(pp_->FilterStrip().Tracking());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// A start on a window that is not on the screen starts nothing: no one would see the
// pop-up, the strip or the mode's cursors, and a pointer held there could reach nothing.
TEST_F(MapPPTest, AModeStartedOffTheScreenStartsNothing) {
    const fs::path file = Record(1000, false, 64, Flat(64, 200));
    ASSERT_TRUE(pp_->LoadFromFile(file.string()));
    // popups is never shown; its handle is given as the pop-up parent, so any child it gains
    // afterwards is a pop-up opened for a mode that should not have started.
    QWidget popups;  // where the host shows the A-scan window
    const std::int32_t handle = platform::ui::WindowHandle(&popups);
    struct Start {
        const char* name;
        std::function<void()> start;
    };
    const Start starts[] = {{"filter strip", [this] { pp_->StartFiltering(); }},
                            {"A-scan recovery", [&] { pp_->RecoverAScan(handle, 0, 0); }},
                            {"height", [&] { pp_->AddMeasure(1, handle, 0, 0); }},
                            {"length", [this] { pp_->AddMeasure(0, 0, 0, 0); }},
                            {"gain", [&] { pp_->StartGainChange(handle, 0, 0); }},
                            {"region", [&] { pp_->StartROI(handle, 0, 0); }}};
    struct Off {
        const char* name;
        std::function<void()> apply;
    };
    const Off offs[] = {{"the form hidden", [this] { host_->hide(); }},
                        {"the form minimised", [this] { host_->showMinimized(); }},
                        {"the control's window hidden", [this] {
                             // showNormal first undoes the previous case's minimise, so only the
                             // control's own window is off the screen.
                             host_->showNormal();
                             pp_->Window()->hide();
                         }}};
    // The off states run in order without a reload between them, so each start meets the window as
    // the previous off state and start left it.
    for (const Off& off : offs) {
        for (const Start& s : starts) {
            SCOPED_TRACE(std::string(s.name) + ", " + off.name);
            off.apply();
            QCoreApplication::processEvents();
            s.start();
            EXPECT_FALSE(platform::ui::MouseRestriction());
            EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
            EXPECT_EQ(pp_->Mode(), MapMode::Idle);
            EXPECT_FALSE(pp_->FilterStrip().Tracking());
            // No start may open a pop-up while the window is off the screen.
            EXPECT_TRUE(popups.findChildren<QWidget*>().isEmpty()) << "a pop-up for a mode off the screen";
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// A host builds its form, loads a scan and starts a mode before it shows the form: the
// mode starts, and holds the cursor once the control's window is on the screen, on the
// same rectangle of the window as a start on a form already shown, with the cursor at
// the mode's starting point, the image's centre (the strip places its own).
TEST_F(MapPPTest, AModeStartedBeforeTheFormShowsHoldsTheCursorOnceItIsOnTheScreen) {
    namespace keys = platform::ui::keys;
    const fs::path file = Record(1000, false, 64, Flat(64, 200));
    struct Start {
        const char* name;
        std::function<void(std::int32_t handle)> start;
    };
    const Start starts[] = {{"filter strip", [this](std::int32_t) { pp_->StartFiltering(); }},
                            {"A-scan recovery", [this](std::int32_t h) { pp_->RecoverAScan(h, 0, 0); }},
                            {"height", [this](std::int32_t h) { pp_->AddMeasure(1, h, 0, 0); }},
                            {"length", [this](std::int32_t) { pp_->AddMeasure(0, 0, 0, 0); }},
                            {"gain", [this](std::int32_t h) { pp_->StartGainChange(h, 0, 0); }},
                            {"region", [this](std::int32_t h) { pp_->StartROI(h, 0, 0); }}};
    // A mode counts as running while it is not idle; the strip counts while it tracks.
    const auto running = [this] { return pp_->Mode() != MapMode::Idle || pp_->FilterStrip().Tracking(); };
    // The rectangle in force, from the control window's corner.
    const auto held = [this] { return testsupport::HeldRectangle(*pp_->Window()); };
    for (const Start& s : starts) {
        SCOPED_TRACE(s.name);
        QWidget form;
        // The form is built and the file loaded, but the form is not shown yet.
        const std::int32_t handle = OnNewForm(form, file);
        s.start(handle);
        EXPECT_TRUE(running());
        // The mode runs although the form is not shown, yet nothing restricts the pointer.
        EXPECT_FALSE(platform::ui::MouseRestriction()) << "nothing to hold before the form is on the screen";
        // The cursor is moved to (2, 2), so reaching the starting point afterwards must be the
        // mode's own doing.
        platform::ui::SetCursorPos(2, 2);  // away from every mode's starting point
        form.show();
        ASSERT_TRUE(testsupport::RunEventsUntil([] { return platform::ui::MouseRestriction().has_value(); }));
        EXPECT_TRUE(running());
        const std::optional<QRect> late = held();
        if (pp_->Mode() != MapMode::Idle) {
            // Window point (215, 221) is the image's centre: the image's corner (15, 21) plus half
            // of 400 in each direction.
            const QPoint at = pp_->Window()->mapToGlobal(QPoint(215, 221));
            EXPECT_EQ(platform::ui::CursorPos(), (platform::ui::ScreenPoint{at.x(), at.y()}))
                << "the cursor not at the mode's starting point";
        }
        pp_->PreTranslateKey(keys::Escape, false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(running());
        EXPECT_FALSE(platform::ui::MouseRestriction());

        // A second start on the form that is now shown must confine the pointer to the same
        // rectangle as the late hold.
        s.start(handle);
        ASSERT_TRUE(running());
        EXPECT_EQ(late, held()) << "the same rectangle as on a form shown before the start";
        pp_->PreTranslateKey(keys::Escape, false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The window is ended before the local form is destroyed at the end of the iteration.
        pp_->DestroyControlWindow();
    }
}

// A mode whose form the user minimises lets the pointer go and runs on; restored, the
// form holds it again in the same rectangle. The same for a mode started before the form
// first showed.
TEST_F(MapPPTest, AModeMinimisedAndRestoredHoldsTheCursorAgain) {
    namespace keys = platform::ui::keys;
    const fs::path file = Record(1000, false, 64, Flat(64, 200));
    struct Start {
        const char* name;
        std::function<void(std::int32_t handle)> start;
    };
    const Start starts[] = {{"A-scan recovery", [this](std::int32_t h) { pp_->RecoverAScan(h, 0, 0); }},
                            {"height", [this](std::int32_t h) { pp_->AddMeasure(1, h, 0, 0); }},
                            {"length", [this](std::int32_t) { pp_->AddMeasure(0, 0, 0, 0); }},
                            {"gain", [this](std::int32_t h) { pp_->StartGainChange(h, 0, 0); }},
                            {"region", [this](std::int32_t h) { pp_->StartROI(h, 0, 0); }}};
    // The rectangle in force, from the control window's corner.
    const auto held = [this] { return testsupport::HeldRectangle(*pp_->Window()); };
    // Each mode is tried once started on a form already shown, and once started before the form
    // first shows.
    for (const bool shownFirst : {true, false}) {
        for (const Start& s : starts) {
            SCOPED_TRACE(::testing::Message() << s.name << (shownFirst ? "" : ", started before the form shows"));
            QWidget form;
            const std::int32_t handle = OnNewForm(form, file);
            if (shownFirst) {
                form.show();
                ASSERT_TRUE(testsupport::WaitForTheScreen(form));
            }
            s.start(handle);
            const MapMode mode = pp_->Mode();
            ASSERT_NE(mode, MapMode::Idle);
            // Showing the form again does nothing when it is already shown, and shows it for the
            // late start.
            form.show();
            ASSERT_TRUE(testsupport::RunEventsUntil([] { return platform::ui::MouseRestriction().has_value(); }));
            const std::optional<QRect> rect = held();

            // Minimising as a user does must release the pointer while the mode keeps running.
            ASSERT_TRUE(testsupport::MinimiseAsAUserDoes(form));
            EXPECT_TRUE(testsupport::RunEventsUntil([] { return !platform::ui::MouseRestriction(); }));
            EXPECT_EQ(pp_->Mode(), mode) << "the mode runs on";
            // Activating the form again must confine the pointer to the same rectangle as before
            // and leave the same mode running.
            ASSERT_TRUE(testsupport::ActivateAsAUserDoes(form));
            EXPECT_TRUE(testsupport::RunEventsUntil([] { return platform::ui::MouseRestriction().has_value(); }));
            EXPECT_EQ(held(), rect);
            EXPECT_EQ(pp_->Mode(), mode);

            pp_->PreTranslateKey(keys::Escape, false);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(pp_->Mode(), MapMode::Idle);
            EXPECT_FALSE(platform::ui::MouseRestriction());
            pp_->DestroyControlWindow();
        }
    }
}

// A host that ended the window may still load a scan and start a mode: with no window on
// the screen, no mode starts and nothing holds the pointer.
TEST_F(MapPPTest, AModeStartedAfterTheHostEndedTheWindowHoldsNoPointer) {
    const fs::path file = Record(1000, false, 64, Flat(64, 200));
    // The window is ended before any load, so every load and start below works on a control
    // without a window.
    pp_->DestroyControlWindow();
    const std::pair<const char*, std::function<void()>> starts[] = {
        {"A-scan recovery", [this] { pp_->RecoverAScan(handle_, 0, 0); }},
        {"height", [this] { pp_->AddMeasure(1, handle_, 0, 0); }},
        {"length", [this] { pp_->AddMeasure(0, 0, 0, 0); }},
        {"gain", [this] { pp_->StartGainChange(handle_, 0, 0); }},
        {"region", [this] { pp_->StartROI(handle_, 0, 0); }},
    };
    for (const auto& [name, start] : starts) {
        SCOPED_TRACE(name);
        // A load still succeeds with no window.
        ASSERT_TRUE(pp_->LoadFromFile(file.string()));
        start();
        EXPECT_EQ(pp_->Mode(), MapMode::Idle);
        EXPECT_FALSE(platform::ui::MouseRestriction());
    }
}

// Before a window exists, the control keeps any extent the host sets. Once the window exists, the
// extent is kSize and later SetExtent calls leave it there.
TEST(MapPPWindow, TheSizeIsFixedOnlyOnceTheWindowExists) {
    auto pp = CFMapPPCtrl::Create();
    pp->SetExtent({300, 120});
    EXPECT_EQ(pp->GetExtent(), (platform::com::Extent{300, 120}));
    QWidget* window = pp->CreateControlWindow(nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(pp->GetExtent(), CFMapPPCtrl::kSize);
    EXPECT_EQ(window->size(), QSize(CFMapPPCtrl::kSize.width, CFMapPPCtrl::kSize.height));
    pp->SetExtent({300, 120});
    EXPECT_EQ(pp->GetExtent(), CFMapPPCtrl::kSize);
    pp->DestroyControlWindow();
}

// A measurement, a snapshot, filter level 200, colour mode 2 and Mode08 on are set before the
// window ends; a new window must start with none of them.
TEST_F(MapPPTest, ANewWindowStartsUnloadedWithMode08OffAndTheFirstColourTable) {
    ASSERT_TRUE(pp_->LoadFromFile(Record(1000, false, 64, Flat(64, 200)).string()));
    Length(50, 100, 100);
    pp_->AddSnapshot();
    (void)pp_->OnFilterLevel(200);
    pp_->SetColorMode(2);
    pp_->Put(id::kMode08, true);
    pp_->DestroyControlWindow();
    ASSERT_NE(pp_->CreateControlWindow(host_.get()), nullptr);
    EXPECT_FALSE(pp_->Get(id::kMode08).ToBool());
    EXPECT_FALSE(pp_->Initialized());
    EXPECT_TRUE(pp_->Working().empty());
    EXPECT_EQ(pp_->SnapCount(), 0);
    EXPECT_EQ(pp_->MeasCount(), 0);
    EXPECT_EQ(pp_->FiltLevel(), -100.0f);
    // The control reports two filter values: FiltLevel -100 and FilterLevel 255.
    EXPECT_EQ(pp_->FilterLevel(), 255);
    EXPECT_EQ(pp_->ColorMode(), 0);
    // The expected palette is built by the same table function for colour mode 0.
    Palette first{};
    ASSERT_TRUE(BuildFMapPPTable(first, 0));
    EXPECT_EQ(pp_->WorkingPalette(), first);
    // The arrows are hidden and both disabled, as they are on a window that never loaded.
    ExpectArrows(false, false, false);
}

// The window's end frees the scan: the three column arrays, the image, the snapshot
// image and the whole-map picture; the control kept for another window is not loaded,
// and what a host calls in between reaches nothing of the scan.
TEST_F(MapPPTest, AfterTheWindowsEndNothingOfTheScanIsKept) {
    ASSERT_TRUE(pp_->LoadFromFile(Record(1000, false, 64, Flat(64, 200)).string()));
    Length(50, 100, 100);
    pp_->AddSnapshot();
    pp_->GetSnapshot(1);
    ASSERT_GT(pp_->Engine().Third().size(), 0u);
    ASSERT_GT(pp_->SnapshotImage().Columns(), 0);
    ASSERT_NE(pp_->FullPic().ToObject(), nullptr);
    // The host keeps this picture object across the window's end, so the test can read it
    // afterwards.
    const platform::DispatchPtr fullPic = pp_->FullPic().ToObject();
    // Nothing of the scan may remain: no columns in the working, untouched or third arrays, no
    // image, no snapshot image, no picture object, and a one-pixel-wide whole-map picture.
    const auto nothingKept = [this] {
        EXPECT_FALSE(pp_->Initialized());
        EXPECT_EQ(pp_->Working().size() + pp_->Untouched().size() + pp_->Engine().Third().size(), 0u);
        EXPECT_EQ(pp_->Columns(), 0);
        EXPECT_EQ(pp_->Image().Columns(), 0);
        EXPECT_EQ(pp_->SnapshotImage().Columns(), 0);
        EXPECT_EQ(pp_->FullPic().ToObject(), nullptr);
        EXPECT_EQ(pp_->FullPicture().Width(), 1);
    };
    pp_->DestroyControlWindow();
    nothingKept();
    // The object the host still holds must now report width 1.
    EXPECT_EQ(fullPic->Get(tervask::picture::kWidth).ToInt32(), 1) << "the picture a host still holds";
    // Snapshot, restore, clear and flip calls on the control without a window must not bring
    // anything of the scan back.
    for (std::int16_t i : {0, 1}) pp_->GetSnapshot(i);
    pp_->RestoreSnapshot(1);
    (void)pp_->ClearAll();
    pp_->Flip();
    nothingKept();
}

// Inside every event of a restore or a load, whatever the host calls is safe; a load
// whose handler changed the control goes no further and answers what is loaded, and once
// the host is done a load ends with the file's scan and its columns whole.
TEST_F(MapPPTest, MembersCalledInsideARestoresOrALoadsEventsAreSafe) {
    // The curve value 200 gives the file a curve, so normalisation and the DAC drawing are
    // reachable from inside the handler.
    const fs::path file = Record(1000, false, 64, Flat(64, 300), 200);
    ASSERT_TRUE(pp_->LoadFromFile(file.string()));
    // everyMember calls almost every member, including ones that start modes, raise events, draw
    // pictures, restore and delete snapshots, flip the map and change colours. It runs inside each
    // event of a restore and of a load.
    const auto everyMember = [this] {
        const auto click = [this](int x, int y) {
            pp_->OnMouseMove(x, y);
            pp_->OnLButtonUp(x, y);
        };
        pp_->RecoverAScan(handle_, 0, 0);
        click(100, 100);
        pp_->AddSnapshot();
        pp_->AddMeasure(1, handle_, 0, 0);
        for (int y : {100, 200, 200}) click(60, y);
        Length(50, 120, 150);
        pp_->StartGainChange(handle_, 0, 0);
        click(100, 100);
        (void)pp_->StopGainChange();
        pp_->StartFiltering();
        (void)pp_->OnFilterLevel(100);
        (void)pp_->StopFiltering();
        pp_->SetDACNormalize(true);
        pp_->StartROI(handle_, 0, 0);
        pp_->OnRButtonUp(100, 100);
        (void)pp_->StopROI();
        for (int code : {3, 1, 0}) pp_->OnHScroll(code);
        pp_->OnTimer();
        for (std::int16_t i : {0, 1}) pp_->GetSnapshot(i);
        pp_->RestoreSnapshot(1);
        pp_->DeleteSnapshot(1);
        pp_->ClearLast();
        EXPECT_TRUE(pp_->StopAScanRecovery());
        pp_->SetColorMode(2);
        pp_->Flip();
    };
    // A recovered A-scan at x 200, a length and a snapshot give the restore a pop-up to reopen and
    // measurements to restore.
    pp_->RecoverAScan(handle_, 0, 0);
    pp_->OnMouseMove(200, 100);
    pp_->OnLButtonUp(200, 100);
    Length(50, 120, 150);
    pp_->AddSnapshot();
    std::vector<DispId> fired;
    bool inside = false;
    // The inside flag lets only the outermost event of a nesting run everyMember; events raised by
    // the members it calls are skipped.
    pp_->Events()->Connect([&](DispId event, Args&) {
        if (inside) return;
        inside = true;
        fired.push_back(event);
        everyMember();
        inside = false;
    });
    pp_->RestoreSnapshot(1);
    EXPECT_FALSE(fired.empty());
    fired.clear();
    // A handler may change the control during the load; the answer must then match whether the
    // control says it is loaded.
    const bool loaded = pp_->LoadFromFile(file.string());
    EXPECT_FALSE(fired.empty());
    EXPECT_EQ(loaded, pp_->Initialized());
    // Setting inside stops the handler from acting, so this load runs with no member called from
    // its events and must succeed.
    inside = true;  // the host is done
    ASSERT_TRUE(pp_->LoadFromFile(file.string()));
    EXPECT_TRUE(pp_->Initialized());
    // The final load gives 1000 columns in the working and untouched arrays and an image 1000
    // columns wide.
    EXPECT_EQ(pp_->Working().size(), 1000u);
    EXPECT_EQ(pp_->Untouched().size(), 1000u);
    EXPECT_EQ(pp_->Image().Columns(), 1000);
}

TEST_F(MapPPTest, ArrowsAreMadeHiddenAndDisabledAndOnlyALoadsStepsChangeThem) {
    ExpectArrows(false, false, false);
    // A map of 10 in fits the view: the arrows stay as they are, hidden.
    ASSERT_TRUE(pp_->LoadFromFile(RecordInches(10).string()));
    ExpectArrows(false, false, false);
    ASSERT_TRUE(pp_->LoadFromFile(RecordInches(100).string()));
    // A map 100 in long needs scrolling: both arrows are shown, the left disabled at the start and
    // the right enabled.
    ExpectArrows(true, false, true);
    ASSERT_TRUE(pp_->LoadFromFile(RecordInches(10).string()));
    // Loading the 10 in map again hides the arrows, yet the right one stays enabled from the map
    // before.
    ExpectArrows(false, false, true);
    ASSERT_TRUE(pp_->LoadFromFile(Record(300, false, 64, Flat(64, 200)).string()));
    // A 300 mm map leaves both hidden and disabled.
    ExpectArrows(false, false, false);
}

TEST_F(MapPPTest, AMapFilesColorModeOutsideTheTablesKeepsTheTableItHad) {
    FMapEngine recorder;
    // The recorder's colour mode 5 is saved in the file; the control has no table for it.
    recorder.SetColorMode(5);
    const fs::path file = Record(300, false, 64, Flat(64, 100), 0, &recorder);
    pp_->SetColorMode(1);
    const Palette before = pp_->WorkingPalette();
    ASSERT_TRUE(pp_->LoadFromFile(file.string()));
    // The control reports the file's colour mode 5 but keeps the palette of mode 1, both as its
    // working palette and in the engine's master copy.
    EXPECT_EQ(pp_->ColorMode(), 5);
    EXPECT_EQ(pp_->WorkingPalette(), before);
    EXPECT_EQ(pp_->Engine().Master(), before);
    EXPECT_EQ(pp_->WorkingPalette()[255], platform::gfx::RgbEntry(255, 255, 255));
}

TEST_F(MapPPTest, AFailedDecompressionLeavesTheNewFilesHeader) {
    ASSERT_TRUE(pp_->LoadFromFile(Record(300, false, 64, Flat(64, 200)).string()));
    FMapEngine recorder;
    recorder.SetColorMode(2);
    recorder.Common().comments = "second plate";
    // The damaged file comes from a different scan (1000 mm, RF on, 128 range points, colour mode
    // 2, its own comments) than the one loaded first.
    const fs::path bad = Damaged(Record(1000, true, 128, Flat(128, 600), 0, &recorder), 12);
    ASSERT_EQ(LoadMapScanFile(bad, Mode08::No).error, LoadError::Decompress);
    EXPECT_FALSE(pp_->LoadFromFile(bad.string()));
    EXPECT_FALSE(pp_->Initialized());
    // The control is unloaded, yet length, comments, RF mode, range points and colour mode all
    // come from the new file's header.
    EXPECT_EQ(pp_->ScanLength(), 1000);
    EXPECT_EQ(pp_->Comments(), "second plate");
    EXPECT_EQ(pp_->Engine().Header().rfMode, true);
    EXPECT_EQ(pp_->Engine().Header().rangePoints, 128);
    EXPECT_EQ(pp_->ColorMode(), 2);
    EXPECT_EQ(pp_->WorkingPalette()[100], platform::gfx::RgbEntry(100, 100, 100));
    // Nothing is loaded to scroll through.
    ExpectArrows(false, false, false);
}

// After a load that failed in the columns, or found no file by its name, nothing is
// held, so no member may reach for the columns of the scan before: neither a call that
// follows the load nor the rest of a member during whose event, or whose dialog, the
// host loaded the file.
TEST_F(MapPPTest, AfterALoadFailingInTheColumnsNoMemberReachesForTheColumnsDropped) {
    const fs::path good = Record(1000, false, 64, Flat(64, 300));
    const fs::path bad = Damaged(Record(1000, false, 64, Flat(64, 300)), 12);
    ASSERT_EQ(LoadMapScanFile(bad, Mode08::No).error, LoadError::Decompress);
    // A negative id can never be a raised event, so these two values only tell the test when to
    // load.
    constexpr DispId kBefore = -1;  // the host loads before the call
    constexpr DispId kInDialog = -2;  // the host loads while the member's dialog is up
    // Left, Return and Esc are each sent as a key-down followed by a release.
    const auto keys = [this] {
        namespace k = platform::ui::keys;
        for (int key : {k::Left, k::Return, k::Escape}) {
            pp_->PreTranslateKey(key, true);
            pp_->PreTranslateKey(key, false);
        }
    };
    struct Case {
        const char* name;
        DispId loadOn;
        std::function<void()> call;
    };
    // Each case names the call that might reach the dropped columns and the moment the failing
    // load happens: before the call, in an event the call raises, or while its dialog is open.
    const Case cases[] = {
        {"paint", kBefore, [this] { (void)pp_->Window()->grab(); }},
        {"arrows and timer", kBefore, [this] {
             for (int code : {0, 1, 2, 3}) pp_->OnHScroll(code);
             pp_->OnTimer();
         }},
        {"mouse", kBefore, [this] {
             pp_->OnMouseMove(400, 100);
             pp_->OnLButtonUp(400, 100);
             pp_->OnRButtonUp(400, 100);
             const platform::gfx::Rect label = pp_->Measure(0).label;
             pp_->OnLButtonDblClk(label.left + 1, label.top + 1);
         }},
        {"keys", kBefore, keys},
        {"modes", kBefore, [this, keys] {
             pp_->RecoverAScan(handle_, 0, 0);
             pp_->AddMeasure(1, handle_, 0, 0);
             pp_->AddMeasure(0, handle_, 0, 0);
             pp_->StartGainChange(handle_, 0, 0);
             pp_->StartROI(handle_, 0, 0);
             pp_->OnMouseMove(400, 100);
             pp_->OnLButtonUp(400, 100);
             keys();
         }},
        {"gain, filter, colour, region, flip", kBefore, [this] {
             pp_->SetTmpGainChange(3.0f);
             (void)pp_->StopGainChange();
             pp_->StartFiltering();
             (void)pp_->OnFilterLevel(100);
             (void)pp_->StopFiltering();
             pp_->SetColorMode(1);
             pp_->SetDACNormalize(true);
             (void)pp_->StopROI();
             (void)pp_->StopAScanRecovery();
             pp_->Flip();
         }},
        {"snapshots and pictures", kBefore, [this] {
             pp_->AddSnapshot();
             pp_->RestoreSnapshot(1);
             for (std::int16_t i : {0, 1, 7}) pp_->GetSnapshot(i);
             (void)pp_->SnapAScanPos();
             (void)pp_->SnapMeasurement(0);
             (void)pp_->IsSnapMeasVisible(0);
             for (DispId pic : {id::kFullPic, id::kCurrentPic, id::kAScanPic}) (void)pp_->Get(pic);
             pp_->DeleteSnapshot(1);
         }},
        {"property exchange", kBefore, [this] {
             platform::com::PropertyBag bag;
             pp_->Save(bag);
             pp_->Load(bag);
         }},
        {"GetSnapshot with an A-scan", id::kSnapROI, [this] { pp_->GetSnapshot(1); }},
        {"current picture with an A-scan", id::kSnapROI, [this] { pp_->GetSnapshot(0); }},
        {"RestoreSnapshot with an A-scan", id::kROIChanged, [this] { pp_->RestoreSnapshot(1); }},
        {"double click on a height", id::kShowMeasRequest, [this] {
             const platform::gfx::Rect label = pp_->Measure(0).label;
             pp_->OnLButtonDblClk(label.left + 1, label.top + 1);
         }},
        {"double click, deleted after the load", kInDialog, [this] {
             const platform::gfx::Rect label = pp_->Measure(0).label;
             pp_->OnLButtonDblClk(label.left + 1, label.top + 1);
         }},
    };
    // Each case runs twice: once with a file whose header reads but whose columns fail, and once
    // with a name no file has.
    for (const std::string& failing : {bad.string(), std::string("C:scan.fmp")})
    for (const Case& c : cases) {
        SCOPED_TRACE(failing + ": " + c.name);
        ASSERT_TRUE(pp_->LoadFromFile(good.string()));
        // Six forward pages put the first visible column at 600.
        for (int page = 0; page < 6; ++page) pp_->OnHScroll(3);
        ASSERT_EQ(pp_->FirstColumn(), 600);
        // A height near the end of the map, and a snapshot with an A-scan further on.
        pp_->AddMeasure(1, handle_, 0, 0);
        // A height at window x 350 lies at column 600 + 335 = 935.
        pp_->OnMouseMove(350, 100);
        for (int y : {100, 200, 200}) pp_->OnLButtonUp(350, y);
        ASSERT_EQ(pp_->MeasCount(), 1);
        ASSERT_FALSE(pp_->Measure(0).label.IsEmpty());
        pp_->RecoverAScan(handle_, 0, 0);
        // The recovery at window x 390 fixes column 600 + 375 = 975, which the snapshot then
        // holds.
        pp_->OnMouseMove(390, 100);
        pp_->OnLButtonUp(390, 100);
        ASSERT_EQ(pp_->AScanColumn(), 975);
        pp_->AddSnapshot();
        ASSERT_EQ(pp_->SnapCount(), 1);

        bool loaded = false;
        // The load runs at most once per case, whichever of the hooks reaches it first.
        const auto load = [&] {
            if (loaded) return;
            loaded = true;
            EXPECT_FALSE(pp_->LoadFromFile(failing));
        };
        // The handler loads the failing file only on the case's own event. For ShowMeasRequest it
        // also returns handle_ as the parent the double click asks for.
        const auto cookie = pp_->Events()->Connect([&](DispId event, Args& a) {
            if (event != c.loadOn) return;
            load();
            if (event == id::kShowMeasRequest) a[0].Assign(handle_);
        });
        platform::ui::ScopedDialogAnswers answers;
        // Every point dialog that opens loads (in the dialog case) and then chooses Delete, so a
        // member may try to delete from the dropped columns.
        answers.Add([&](QDialog& d) {
            if (c.loadOn == kInDialog) load();
            ASSERT_TRUE(platform::ui::ClickControl(d, kit::CMeasPointDialog::kDeleteId));
        });
        if (c.loadOn == kBefore) load();
        c.call();
        pp_->Events()->Disconnect(cookie);
        // Any recovery pop-up is closed; StopAScanRecovery must answer true.
        EXPECT_TRUE(pp_->StopAScanRecovery());

        EXPECT_TRUE(loaded);
        // After the failing load, nothing of the scan may be held: the control is unloaded, with
        // no working columns, no columns and no whole-map picture.
        EXPECT_FALSE(pp_->Initialized());
        EXPECT_TRUE(pp_->Working().empty());
        EXPECT_EQ(pp_->Columns(), 0);
        EXPECT_EQ(pp_->Get(id::kFullPic).ToObject(), nullptr);
        // A file whose header reads drops the measurements; a name no file has does not.
        if (failing == bad.string()) { EXPECT_EQ(pp_->MeasCount(), 0); }
    }
}

// A SnapROI handler that loads a scan (a shorter one, or the same file again) or ends the
// window took the snapshot asked for with the scan: nothing of it is drawn or counted as
// shown. In a child whose deleted objects are poisoned, a reach for the freed columns
// crashes every time.
TEST_F(MapPPTest, ASnapshotWhoseEventReplacedTheScanDrawsNothingOfIt) {
    const fs::path longer = Record(1000, false, 64, Flat(64, 200));
    const fs::path shorter = Record(100, false, 64, Flat(64, 300));
    enum class End { LoadShorter, LoadSame, EndWindow };
    // The checks run in a child process where freed objects are poisoned, so a reach into freed
    // columns fails every time. The function returns the faults found as text.
    auto faults = [&]() -> std::string {
        testsupport::PoisonFreedObjects();
        std::string found;
        for (const End end : {End::LoadShorter, End::LoadSame, End::EndWindow}) {
            const std::string name = end == End::LoadShorter ? "a shorter scan loaded"
                                     : end == End::LoadSame  ? "the same scan loaded"
                                                             : "the window ended";
            // The window may have been ended by the previous round and is made again here.
            if (pp_->Window() == nullptr && pp_->CreateControlWindow(host_.get()) == nullptr) return name + ": no window\n";
            if (!pp_->LoadFromFile(longer.string())) return name + ": not loaded\n";
            // A snapshot of the map's end: a height at column 935 and the A-scan of column 975.
            for (int page = 0; page < 6; ++page) pp_->OnHScroll(3);
            pp_->AddMeasure(1, handle_, 0, 0);
            pp_->OnMouseMove(350, 100);
            for (int y : {100, 200, 200}) pp_->OnLButtonUp(350, y);
            pp_->RecoverAScan(handle_, 0, 0);
            pp_->OnMouseMove(390, 100);
            pp_->OnLButtonUp(390, 100);
            pp_->AddSnapshot();
            (void)pp_->StopAScanRecovery();
            if (pp_->SnapCount() != 1 || pp_->MeasCount() != 1) return name + ": no snapshot\n";
            bool done = false;
            // On the first SnapROI only, the handler replaces the scan (shorter or the same file)
            // or ends the window, in the middle of GetSnapshot(1).
            const auto cookie = pp_->Events()->Connect([&](DispId event, Args&) {
                if (event != id::kSnapROI || std::exchange(done, true)) return;
                if (end == End::EndWindow) {
                    pp_->DestroyControlWindow();
                } else if (!pp_->LoadFromFile((end == End::LoadShorter ? shorter : longer).string())) {
                    found += name + ": the handler's load failed\n";
                }
            });
            pp_->GetSnapshot(1);
            pp_->Events()->Disconnect(cookie);
            if (!done) found += name + ": no SnapROI\n";
            // No measurement of the taken snapshot may be counted as visible.
            if (pp_->SnapVisibleMeasures() != 0) found += name + ": the snapshot's height counted as shown\n";
            // Column 975 drawn with the picture starting at column 600 would sit at x 975 - 600 +
            // 15 = 390, so that pixel must not be blue.
            if (pp_->CurrentPicture().PixelAt(390, 200) == kBlue) found += name + ": the snapshot's A-scan column drawn\n";
        }
        return found;
    };
    // The child's result must be empty, meaning no round found a fault.
    EXPECT_IN_CHILD(faults());
}

TEST_F(MapPPTest, HeightClickedBottomUpStoresTheUpperPointFirst) {
    ASSERT_TRUE(pp_->LoadFromFile(Record(300, false, 64, Flat(64, 200)).string()));
    // Height mode is started with a pop-up, which must be open while it runs.
    pp_->AddMeasure(1, handle_, 10, 10);
    ASSERT_EQ(pp_->Mode(), MapMode::Height);
    EXPECT_TRUE(pp_->PopupOpen());
    // Window x 215 is column 200; y 321 is view row 300 and y 121 is view row 100.
    pp_->OnMouseMove(215, 300);
    pp_->OnLButtonUp(215, 321);  // lower point first: view row 300
    pp_->OnLButtonUp(215, 121);  // then the upper: view row 100
    pp_->OnLButtonUp(215, 121);
    ASSERT_EQ(pp_->MeasCount(), 1);
    const MeasRecord& m = pp_->Measure(0);
    // Although the lower point was clicked first, row1 holds the upper row 100 and row2 the lower
    // 300; kind holds the column 200.
    EXPECT_EQ(m.row1, 100);
    EXPECT_EQ(m.row2, 300);
    EXPECT_EQ(m.kind, 200);
    EXPECT_FALSE(pp_->PopupOpen());
    // The result text joins the three lines with "|".
    EXPECT_EQ(pp_->SnapMeasurement(0), "L = 150.4 mm|H=24.8 mm|dH=50.1 mm");
    EXPECT_EQ(Count(id::kMeasFinished), 1);

    // Clicks with no move before them (Enter) measure at the first click's column.
    pp_->AddMeasure(1, handle_, 10, 10);
    pp_->OnLButtonUp(65, 321);
    pp_->OnLButtonUp(65, 121);
    pp_->OnLButtonUp(65, 121);
    ASSERT_EQ(pp_->MeasCount(), 2);
    EXPECT_EQ(pp_->Measure(1).kind, 50);
    EXPECT_FALSE(pp_->Measure(1).IsLength());
}

TEST_F(MapPPTest, AnEleventhMeasurementIsIgnoredUntilOneIsCleared) {
    ASSERT_TRUE(pp_->LoadFromFile(Record(300, false, 64, Flat(64, 200)).string()));
    // Ten lengths, each 20 columns long, on rows 50 to 320, fill the list.
    for (int i = 0; i < 10; ++i) Length(20 + i * 30, 40 + i * 30, 50 + i * 30);
    ASSERT_EQ(pp_->MeasCount(), 10);
    // An eleventh start is ignored: the mode stays idle.
    pp_->AddMeasure(0, 0, 0, 0);
    EXPECT_EQ(pp_->Mode(), MapMode::Idle);
    // Clearing the last measurement leaves nine, and a new length can start.
    pp_->ClearLast();
    pp_->AddMeasure(0, 0, 0, 0);
    EXPECT_EQ(pp_->Mode(), MapMode::Length);
    // Esc cancels it and stores nothing.
    EXPECT_TRUE(pp_->PreTranslateKey(platform::ui::keys::Escape, false));
    EXPECT_EQ(pp_->Mode(), MapMode::Idle);
    EXPECT_EQ(pp_->MeasCount(), 9);
}

TEST_F(MapPPTest, AMeasurementFinishedAfterAFullSnapshotWasRestoredStoresNothing) {
    ASSERT_TRUE(pp_->LoadFromFile(Record(300, false, 64, Flat(64, 200)).string()));
    for (int i = 0; i < 10; ++i) Length(20 + i * 30, 40 + i * 30, 50 + i * 30);
    pp_->AddSnapshot();
    const MapSnapshot kept = pp_->Snapshot(1);
    ASSERT_EQ(kept.count, 10);
    // Started with room (the list cleared), finished with the restored ten in place.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        (void)pp_->ClearAll();
        pp_->AddMeasure(mode, handle_, 10, 10);
        pp_->OnLButtonUp(100, 121);
        pp_->OnLButtonUp(200, 321);
        // The restore runs while the measurement's mode continues, with two of its clicks already
        // given.
        pp_->RestoreSnapshot(1);
        ASSERT_EQ(pp_->Mode(), mode == 0 ? MapMode::Length : MapMode::Height);
        pp_->OnMouseMove(250, 321);
        events_.clear();
        // The finishing click raises only MeasFinished and stores nothing. The restored ten and
        // the snapshot's ten stay as they were, and the pop-up is closed.
        pp_->OnLButtonUp(250, 321);
        EXPECT_EQ(pp_->Mode(), MapMode::Idle);
        EXPECT_EQ(events_, std::vector<DispId>{id::kMeasFinished});
        ASSERT_EQ(pp_->MeasCount(), 10);
        for (int i = 0; i < 10; ++i) EXPECT_EQ(pp_->Measure(i).col1, kept.measures[static_cast<std::size_t>(i)].col1) << i;
        EXPECT_EQ(pp_->Snapshot(1).count, 10);
        EXPECT_TRUE(pp_->Snapshot(1).measures == kept.measures);
        EXPECT_FALSE(pp_->PopupOpen());
    }
}

TEST_F(MapPPTest, LengthDraggedToTheRightEdgeScrollsFiveColumnsATick) {
    ASSERT_TRUE(pp_->LoadFromFile(Record(1000, false, 64, Flat(64, 200)).string()));
    pp_->AddMeasure(0, 0, 0, 0);
    // The first release at x 100 fixes column 85; the second at 150 starts the drag.
    pp_->OnLButtonUp(100, 200);
    pp_->OnLButtonUp(150, 200);
    // x 420 is past the image's right edge at 415, so the map scrolls itself while the end is
    // reported at the view's last column, 399.
    pp_->OnMouseMove(420, 200);
    EXPECT_TRUE(pp_->AutoScrolling());
    const MapScale scale{1000, 1000, 100.0f, false};
    EXPECT_EQ(lastL2_, scale.Position(399));
    // Each timer tick scrolls five columns: two ticks give first column 10 and an end at column 10
    // + 399.
    pp_->OnTimer();
    pp_->OnTimer();
    EXPECT_EQ(pp_->FirstColumn(), 10);
    EXPECT_EQ(lastL2_, scale.Position(10 + 399));
    // The release outside the image stores the end at column 409 and stops the scrolling.
    pp_->OnLButtonUp(420, 200);
    ASSERT_EQ(pp_->MeasCount(), 1);
    EXPECT_EQ(pp_->Measure(0).col1, 85);
    EXPECT_EQ(pp_->Measure(0).col2, 409);
    EXPECT_FALSE(pp_->AutoScrolling());
}

TEST_F(MapPPTest, GainScalesBelowSaturationAndRefusesAnswersOutsideSixDb) {
    // Every sample is 300 except samples 1 and 2, which are 1022 and 1023.
    ASSERT_TRUE(pp_->LoadFromFile(Record(300, false, 64, [](int) {
                                      std::vector<std::int16_t> s(64, 300);
                                      s[1] = 1022;
                                      s[2] = 1023;
                                      return s;
                                  }).string()));
    // 6 dB raises 300 to 599, while 1022 and 1023 are left as they are.
    Gain(6.0f);
    EXPECT_EQ(pp_->GainChange(), 6.0f);
    const auto s = pp_->Working()[0].Samples();
    EXPECT_EQ(s[0], 599);
    EXPECT_EQ(s[1], 1022);
    EXPECT_EQ(s[2], 1023);
    EXPECT_EQ(pp_->Image().At(0, 399), 0);
    EXPECT_EQ(Count(id::kGainChangeEvent), 2);  // the load's and this one

    const std::vector<std::uint8_t> image(pp_->Image().Bits().begin(), pp_->Image().Bits().end());
    // An answer of 6.5 dB is refused: gain, samples, image bytes and the event count all stay as
    // after the 6 dB step.
    Gain(6.5f);
    EXPECT_EQ(pp_->GainChange(), 6.0f);
    EXPECT_EQ(pp_->Working()[0].Samples()[0], 599);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), pp_->Image().Bits().begin()));
    EXPECT_EQ(Count(id::kGainChangeEvent), 2);

    // A host write of GainChange is refused even at run time.
    EXPECT_ANY_THROW(pp_->Put(id::kGainChange, 1.0f));
    (void)pp_->StopGainChange();
    // Stopping the gain gives back the untouched 300.
    EXPECT_EQ(pp_->Working()[0].Samples()[0], 300);
}

// An answer equal to the gain held is a gain set all the same: the pop-up and the
// read-out drop the host's preview for the column's working samples, and the control is
// modified; a stop at 0 dB too.
TEST_F(MapPPTest, AGainAnswerEqualToTheGainHeldShowsTheWorkingSamplesAgain) {
    ASSERT_TRUE(pp_->LoadFromFile(Record(300, false, 64, [](int c) {
                                      std::vector<std::int16_t> s(64, 100);
                                      s[10 + c % 20] = 300;
                                      return s;
                                  }).string()));
    // shown captures the pop-up's trace bits and the read-out label's image, so the test can
    // compare what is displayed before and after.
    const auto shown = [this] {
        const auto trace = pp_->Popup().Plot().Trace().Bits();
        const QImage label = pp_->ReadoutLabel().Composed()->Image();
        return std::pair{std::vector<std::uint8_t>(trace.begin(), trace.end()), label};
    };
    Gain(3.0f);
    ASSERT_EQ(pp_->GainChange(), 3.0f);
    ASSERT_TRUE(pp_->PopupOpen());
    const auto atThreeDb = shown();
    bool previewed = false;
    // On each gain request the handler previews 6 dB and notes whether the display changed.
    pp_->Events()->Connect([this, &previewed, &shown, &atThreeDb](DispId event, Args&) {
        if (event != id::kGainChangeRequest) return;
        pp_->SetTmpGainChange(6.0f);
        previewed = shown() != atThreeDb;
    });
    platform::com::PropertyBag bag;
    // Saving to a property bag clears the modified flag, so the next check shows the equal answer
    // set it again.
    pp_->Save(bag);  // leaves the control unmodified
    ASSERT_FALSE(pp_->IsModified());
    const int events = Count(id::kGainChangeEvent);
    // The answer 3 dB equals the gain held; the preview must be dropped, the control modified, and
    // one more GainChangeEvent raised.
    Gain(3.0f);
    ASSERT_TRUE(previewed) << "the preview showed nothing else";
    EXPECT_EQ(pp_->GainChange(), 3.0f);
    EXPECT_TRUE(shown() == atThreeDb) << "the pop-up or the read-out kept the preview";
    EXPECT_TRUE(pp_->IsModified());
    EXPECT_EQ(Count(id::kGainChangeEvent), events + 1);

    // A stop at the 0 dB held.
    (void)pp_->StopGainChange();
    pp_->Save(bag);
    (void)pp_->StopGainChange();
    EXPECT_TRUE(pp_->IsModified());
}

TEST_F(MapPPTest, FilterLevelInDbFollowsNormalisation) {
    // The curve value 100 gives the file a curve, so HasDAC is true.
    ASSERT_TRUE(pp_->LoadFromFile(Record(300, false, 64, Flat(64, 200), 100).string()));
    ASSERT_TRUE(pp_->HasDAC());
    (void)pp_->OnFilterLevel(254);
    EXPECT_NEAR(pp_->FiltLevel(), 5.9, 0.05);
    // With normalisation the same level reads -14 dB, and palette entry 254 turns white.
    pp_->SetDACNormalize(true);
    (void)pp_->OnFilterLevel(254);
    EXPECT_EQ(pp_->FiltLevel(), -14.0f);
    EXPECT_EQ(pp_->WorkingPalette()[254], platform::gfx::RgbEntry(255, 255, 255));
    (void)pp_->OnFilterLevel(255);
    EXPECT_EQ(pp_->FiltLevel(), -100.0f);
    EXPECT_NE(pp_->WorkingPalette()[254], platform::gfx::RgbEntry(255, 255, 255));
}

TEST_F(MapPPTest, RegionOfInterestFromTheDialogBlanksTheRowsOutside) {
    // 400 range points per A-scan, every sample 300.
    ASSERT_TRUE(pp_->LoadFromFile(Record(300, false, 400, Flat(400, 300)).string()));
    platform::ui::ScopedDialogAnswers answers;
    using D = kit::CROIDialog;
    // The first dialog narrows the width twice, moves the start right and confirms. The second
    // dialog only confirms, so the region stays the same.
    answers.Add([](QDialog& d) {
        for (int id : {int{D::kWidthDown}, int{D::kWidthDown}, int{D::kStartRight}, D::kOk}) ASSERT_TRUE(platform::ui::ClickControl(d, id));
    });
    answers.Add([](QDialog& d) { ASSERT_TRUE(platform::ui::ClickControl(d, D::kOk)); });
    pp_->StartROI(handle_, 0, 0);
    pp_->OnMouseMove(100, 100);
    events_.clear();
    pp_->OnLButtonUp(100, 100);
    // The confirmation closes the A-scan and then raises ROIChanged.
    EXPECT_EQ(events_, (std::vector<DispId>{id::kAScanClosed, id::kROIChanged}));
    const MapRoi roi = pp_->Roi();
    ASSERT_FALSE(roi.IsDefault());
    EXPECT_TRUE(pp_->ROIState());
    // Each unit of the region spans two image rows: rows from 2 * start up to 2 * (start + width)
    // are inside. Rows on either side of both bounds are checked, with image row i drawn at y 399
    // - i.
    for (int i : {0, 2 * roi.start - 1, 2 * roi.start, 2 * (roi.start + roi.width) - 1, 2 * (roi.start + roi.width), 399}) {
        SCOPED_TRACE(i);
        const bool inside = i >= 2 * roi.start && i < 2 * (roi.start + roi.width);
        // Inside rows keep the sample's index 104; rows outside get index 253.
        EXPECT_EQ(pp_->Image().At(0, 399 - i), inside ? 104 : 253);
    }
    // Confirming the region unchanged keeps it; StopROI gives back the whole A-scan.
    pp_->StartROI(handle_, 0, 0);
    pp_->OnLButtonUp(100, 100);
    EXPECT_EQ(pp_->Roi(), roi);
    (void)pp_->StopROI();
    EXPECT_FALSE(pp_->ROIState());
    EXPECT_EQ(pp_->Image().At(0, 0), 104);
}

TEST_F(MapPPTest, DoubleClickOnALabelPrintsOrDeletesItsMeasurement) {
    ASSERT_TRUE(pp_->LoadFromFile(Record(300, false, 64, Flat(64, 200)).string()));
    Length(50, 100, 100);
    Length(150, 250, 200);
    ASSERT_EQ(pp_->MeasCount(), 2);
    const platform::gfx::Rect label = pp_->Measure(0).label;
    ASSERT_FALSE(label.IsEmpty());
    platform::ui::ScopedDialogAnswers answers;
    using D = kit::CMeasPointDialog;
    // The first dialog chooses Output and the second Delete.
    answers.Add([](QDialog& d) { ASSERT_TRUE(platform::ui::ClickControl(d, D::kOutputId)); });
    answers.Add([](QDialog& d) { ASSERT_TRUE(platform::ui::ClickControl(d, D::kDeleteId)); });
    pp_->OnLButtonDblClk(label.left + 1, label.top + 1);
    // No pop-up is open, so the print request carries position -1.
    EXPECT_EQ(printed_, pp_->SnapMeasurement(0) + " @ -1.000000");
    EXPECT_EQ(pp_->MeasCount(), 2);
    events_.clear();
    pp_->OnLButtonDblClk(label.left + 1, label.top + 1);
    EXPECT_EQ(pp_->MeasCount(), 1);
    EXPECT_EQ(Count(id::kMeasCountChanged), 1);
    // Deleting the first measurement moves the second down to index 0: its column 135 is window x
    // 150 less 15.
    EXPECT_EQ(pp_->Measure(0).col1, 135);  // the second moved down
    // Outside every label nothing happens.
    pp_->OnLButtonDblClk(2, 2);
    EXPECT_EQ(answers.Shown().size(), 2u);
}

TEST_F(MapPPTest, NormalisationNeedsTheFilesCurve) {
    // The file has no curve, so normalising is refused and the image stays the same.
    ASSERT_TRUE(pp_->LoadFromFile(Record(300, false, 64, Flat(64, 100)).string()));
    ASSERT_FALSE(pp_->HasDAC());
    const int amplitude = pp_->Image().At(0, 399);
    pp_->SetDACNormalize(true);
    EXPECT_FALSE(pp_->DACNormalize());
    EXPECT_EQ(pp_->Image().At(0, 399), amplitude);

    ASSERT_TRUE(pp_->LoadFromFile(Record(300, false, 64, Flat(64, 100), 100).string()));
    pp_->SetDACNormalize(true);
    // With a curve of 100 and samples of 100, normalised rendering gives index 127.
    EXPECT_EQ(pp_->Image().At(0, 399), 127);  // the sample equals the curve
    pp_->GetSnapshot(0);
    EXPECT_TRUE(pp_->SnapNormalized());
}

TEST_F(MapPPTest, FlipTwiceRestoresTheColumnOrderAndResetsTheWork) {
    // Each column's samples hold c % 500, so every value names its column.
    ASSERT_TRUE(pp_->LoadFromFile(Record(300, false, 16, [](int c) {
                                      return std::vector<std::int16_t>(16, static_cast<std::int16_t>(c % 500));
                                  }).string()));
    const std::int32_t n = pp_->Columns();
    Length(50, 100, 50);
    pp_->AddSnapshot();
    // Flipping clears measurements and snapshots and reverses the columns, so column 0 holds
    // column n - 1's value.
    pp_->Flip();
    EXPECT_EQ(pp_->MeasCount(), 0);
    EXPECT_EQ(pp_->SnapCount(), 0);
    EXPECT_EQ(pp_->Working()[0].Samples()[0], (n - 1) % 500);
    pp_->Flip();
    // A second flip puts every checked column back in place.
    for (std::int32_t c : {0, 1, n / 2, n - 1}) EXPECT_EQ(pp_->Working()[static_cast<std::size_t>(c)].Samples()[0], c % 500);
}

TEST_F(MapPPTest, SnapshotsKeepTenShiftOnDeleteAndRestoreTheirGain) {
    ASSERT_TRUE(pp_->LoadFromFile(Record(1000, false, 64, Flat(64, 200)).string()));
    // Three snapshots are taken at first columns 0, 100 and 200.
    for (int i = 0; i < 3; ++i) {
        pp_->AddSnapshot();
        pp_->OnHScroll(3);
    }
    // Deleting snapshot 1 shifts the others down, to numbers 1 and 2.
    pp_->DeleteSnapshot(1);
    EXPECT_EQ(pp_->SnapCount(), 2);
    EXPECT_EQ(pp_->Snapshot(1).firstColumn, 100);
    EXPECT_EQ(pp_->Snapshot(2).firstColumn, 200);
    // Nine more additions try to reach eleven; the count stops at ten.
    for (int i = 0; i < 9; ++i) pp_->AddSnapshot();
    EXPECT_EQ(pp_->SnapCount(), 10);

    // Snapshot 10 is replaced by one taken at 3 dB. The gain is then stopped, so the working
    // samples are back at 200 before the restore.
    pp_->DeleteSnapshot(10);
    Gain(3.0f);
    pp_->AddSnapshot();
    (void)pp_->StopGainChange();
    EXPECT_EQ(pp_->Working()[0].Samples()[0], 200);
    events_.clear();
    // The restore brings back 3 dB (200 becomes 283) and raises one GainChangeEvent, one
    // ROIChanged and one FilterChange.
    pp_->RestoreSnapshot(10);
    EXPECT_EQ(pp_->GainChange(), 3.0f);
    EXPECT_EQ(pp_->Working()[0].Samples()[0], 283);
    EXPECT_EQ(Count(id::kGainChangeEvent), 1);
    EXPECT_EQ(Count(id::kROIChanged), 1);
    EXPECT_EQ(Count(id::kFilterChange), 1);
}

TEST(MapRenderer, TableCases) {
    std::array<std::int16_t, kMapRows> curve{};
    curve.fill(300);
    // Curve row 5 is 0, and every other row is 300.
    curve[5] = 0;
    struct Case {
        bool rf, normalise;
        int row;
        std::uint16_t sample;
        int index;
    };
    MapRenderer r;
    // Each case configures the renderer for RF or not and asks LevelIndex (normalised, by row) or
    // AmplitudeIndex (by sample alone). Out-of-range samples such as 65535 are included.
    for (const Case& c : {Case{false, false, 0, 512, 0}, Case{false, false, 0, 511, 0}, Case{false, false, 0, 300, 104},
                          Case{false, false, 0, 0, 253}, Case{true, false, 0, 255, 0}, Case{true, false, 0, 767, 0},
                          Case{true, false, 0, 300, 44}, Case{true, false, 0, 511, 253}, Case{false, true, 0, 300, 127},
                          Case{false, true, 0, 0, 253}, Case{false, true, 0, 1023, 0}, Case{false, true, 5, 10, 0},
                          Case{true, true, 0, 511 + 150, 127}, Case{false, false, 0, 65535, 253}}) {
        SCOPED_TRACE(std::to_string(c.rf) + " " + std::to_string(c.normalise) + " " + std::to_string(c.sample));
        r.Configure(c.rf, curve);
        EXPECT_EQ(c.normalise ? r.LevelIndex(c.row, c.sample) : r.AmplitudeIndex(c.sample), c.index);
    }
}

TEST(MapRenderer, RegionOfInterestAndMissingColumns) {
    // Four columns of 400 samples, of which only the first three get data.
    std::vector<AScanSlot> cols(4, AScanSlot(SlotMode::Replace, 400));
    for (int c = 0; c < 3; ++c) (void)cols[static_cast<std::size_t>(c)].Store(std::vector<std::uint16_t>(400, 300));
    MapRenderer r;
    MapImage image(4);
    const auto rows = MapRowTable(400);
    // The region {50, 50, 10} is passed without RF.
    r.Render(cols, rows, {false, {50, 50, 10}}, image);
    // Image row i is view row 399 - i; rows 100..199 are inside.
    EXPECT_EQ(image.At(0, 399 - 99), 253);
    EXPECT_EQ(image.At(0, 399 - 100), 104);
    EXPECT_EQ(image.At(0, 399 - 199), 104);
    EXPECT_EQ(image.At(0, 399 - 200), 253);
    EXPECT_EQ(image.At(3, 399 - 150), 255);  // no data, region or not
}

TEST(MapGain, FactorsAndPreview) {
    std::vector<AScanSlot> untouched(1, AScanSlot(SlotMode::Replace, 4)), working(1, AScanSlot(SlotMode::Replace, 4));
    (void)untouched[0].Store(std::vector<std::uint16_t>{0, 600, 1022, 100});
    working = untouched;
    // -6 dB leaves 0 at 0, lowers 600 to 556 and leaves 1022 unchanged in RF mode.
    ApplyGainFactor(GainFactor(-6.0f), true, working, untouched, working);
    EXPECT_EQ(working[0].Samples()[0], 0);
    EXPECT_EQ(working[0].Samples()[1], 556);
    EXPECT_EQ(working[0].Samples()[2], 1022);
    // The preview holds every sample of a long A-scan and keeps RF inside 0..1022.
    std::vector<std::uint16_t> longScan(1000, 1000);
    // The preview of 1000 samples at +6 dB keeps all 1000, and in RF mode a sample of 1000 is held
    // at 1022.
    const auto preview = GainPreview(GainFactor(6.0f), true, longScan);
    ASSERT_EQ(preview.size(), 1000u);
    EXPECT_EQ(preview[999], 1022);
}

TEST(MapReadout, NotAvailableWithoutPeakOrCurve) {
    std::array<std::int16_t, kMapRows> curve{};
    curve.fill(100);
    // A 400-sample file, not RF, width 100 mm, with a curve of 100 on every row.
    const ReadoutFile file{400, false, 100.0f, false, curve};
    const std::vector<std::uint16_t> zero(400, 0);
    // All-zero samples give a position below threshold, 0 % amplitude and no dB value.
    EXPECT_EQ(Readout(zero, {}, file), (ReadoutTexts{" < Thr", " = 0%", ": N/A"}));
    std::vector<std::uint16_t> echo(400, 0);
    echo[200] = 1023;
    // A peak of 1023 reads more than 200 %.
    EXPECT_EQ(Readout(echo, {}, file).amplitude, " > 200%");
    std::array<std::int16_t, kMapRows> zeroCurve{};
    // An all-zero curve gives no dB value.
    EXPECT_EQ(Readout(echo, {}, {400, false, 100.0f, false, zeroCurve}).db, ": N/A");
    // No samples give no value for any of the three texts.
    EXPECT_EQ(Readout({}, {}, file), (ReadoutTexts{": N/A", ": N/A", ": N/A"}));
    echo[200] = 200;
    // A peak of 200 at sample 200 reads 50.1 mm, 39 % and 6.0 dB.
    EXPECT_EQ(Readout(echo, {}, file), (ReadoutTexts{" = 50.1mm", " = 39%", " = 6.0 dB"}));
}

// The point dialog's lines, the result text and the read-out label are shown: the
// user's separator.
TEST(MapMeasures, TextsWriteTheUsersSeparator) {
    // A length from column 10 to column 60 on row 199, and a height at column 5 from row 99 to row
    // 299.
    const MeasRecord length{kLengthKind, 10, 199, 60, 199, {}};
    const MeasRecord height{5, 5, 99, 5, 299, {}};
    struct LinesCase {
        const char* separator;
        MeasRecord record;
        MapScale scale;
        std::array<std::string, 3> lines;
    };
    const LinesCase lines[] = {
        {",", length, {300, 301, 100.0f, false}, {"L = 10,0 mm", "dL = 50,0 mm", "H = 50,1 mm"}},
        {",", height, {12, 13, 4.0f, true}, {"L = 5,00 in", "H=1,00 in", "dH=2,01 in"}},
        {".", height, {12, 13, 4.0f, true}, {"L = 5.00 in", "H=1.00 in", "dH=2.01 in"}},
    };
    for (const LinesCase& c : lines) {
        SCOPED_TRACE(c.lines[0]);
        // The user's decimal separator is set for this case's scope only.
        const platform::ScopedUserDecimalSeparator users(c.separator);
        EXPECT_EQ(ResultLines(c.record, c.scale), c.lines);
        // The result text is the three lines joined by "|".
        EXPECT_EQ(ResultText(c.record, c.scale), c.lines[0] + "|" + c.lines[1] + "|" + c.lines[2]);
    }

    std::array<std::int16_t, kMapRows> curve{};
    curve.fill(100);
    std::vector<std::uint16_t> echo(400, 0);
    echo[200] = 200;
    struct ReadoutCase {
        const char* separator;
        float width;
        bool inches;
        std::array<std::string, 3> texts;  // position, amplitude, dB
    };
    const ReadoutCase readouts[] = {
        {",", 100.0f, false, {" = 50,1mm", " = 39%", " = 6,0 dB"}},
        {",", 10.0f, false, {" = 5,01mm", " = 39%", " = 6,0 dB"}},
        {",", 4.0f, true, {" = 2,01in", " = 39%", " = 6,0 dB"}},
        {",", 0.4f, true, {" = 0,201in", " = 39%", " = 6,0 dB"}},
        {".", 0.4f, true, {" = 0.201in", " = 39%", " = 6.0 dB"}},
    };
    for (const ReadoutCase& c : readouts) {
        SCOPED_TRACE(c.texts[0]);
        const platform::ScopedUserDecimalSeparator users(c.separator);
        // The position's digits follow the width and unit: 50,1mm, 5,01mm, 2,01in and 0,201in for
        // the same echo.
        const ReadoutTexts t = Readout(echo, {}, {400, false, c.width, c.inches, curve});
        EXPECT_EQ((std::array<std::string, 3>{t.position, t.amplitude, t.db}), c.texts);
    }
}

// Run by the comma-locale test; elsewhere it skips.
TEST(MapMeasures, UnderACommaLocaleTextsWriteTheUsersSeparatorNotTheCLibrarys) {
    // When the environment's separator is not a comma the test is skipped.
    if (platform::UserDecimalSeparator() != ",") GTEST_SKIP() << "the environment's locale writes no comma";
    const MeasRecord length{kLengthKind, 10, 199, 60, 199, {}};
    const MapScale scale{300, 301, 100.0f, false};
    EXPECT_EQ(ResultText(length, scale), "L = 10,0 mm|dL = 50,0 mm|H = 50,1 mm");
    const platform::ScopedUserDecimalSeparator point(".");
    // With the user's separator set to a point, the texts use the point even under a comma locale.
    EXPECT_EQ(ResultText(length, scale), "L = 10.0 mm|dL = 50.0 mm|H = 50.1 mm") << "the C library's comma does not decide";
}

TEST(MapMeasures, ColumnsBeyondSixteenBits) {
    // Columns at 40000 do not fit in 16 bits.
    MeasRecord height{40000, 40000, 100, 40000, 300, {}};
    const MapScale scale{8000, 100001, 10.0f, true};
    // The first line still reports the position: 3200.00 in.
    EXPECT_EQ(ResultLines(height, scale)[0], "L = 3200.00 in");
    std::array<MeasRecord, 1> records{height};
    const auto size = [](int) { return LabelSize{10, 14}; };
    // With the view starting at column 39900, the height at 40000 gets a label.
    LayoutLabels(records, ViewFrame(39900), size);
    EXPECT_FALSE(records[0].label.IsEmpty());
}

}  // namespace
}  // namespace controls::scanimage
