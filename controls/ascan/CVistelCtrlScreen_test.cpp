#include "controls/ascan/CVistelCtrl.h"

#include <filesystem>
#include <functional>
#include <memory>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/ascan/engine/AcquisitionTestSupport.h"
#include "platform/clock/FakeClock.h"
#include "platform/clock/ScopedClock.h"
#include "platform/com/LentMemory.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/com/control/PropertyBag.h"
#include "platform/gfx/Color.h"
#include "platform/portio/RecordingBus.h"
#include "platform/portio/ScopedPortBus.h"

namespace controls::ascan {
namespace {

namespace id = vistel::id;

using platform::Array;
using platform::Variant;
using platform::VarType;
using platform::com::AmbientSite;
using platform::com::UserMode;
using testing_support::PassGate;
namespace colors = platform::gfx::colors;

constexpr RegisterTable kRegs = RegisterTable::Default();
constexpr PaletteEntry kBlack = RgbEntry(0, 0, 0);
constexpr PaletteEntry kWhite = RgbEntry(255, 255, 255);

// A control with its window at run time. The bus answers the board's signature and
// completes every shot at once with samples of 611 (full wave 200: row 121); the
// worker pauses on the fake clock.
class CVistelCtrlScreenTest : public testing::Test {
protected:
    CVistelCtrlScreenTest() {
        bus_->SetDefaultRead(kRegs.p0, 0xAA);
        bus_->SetDefaultRead(kRegs.p1, 611);
        ctl_->SetSite(&site_);
        EXPECT_NE(ctl_->CreateControlWindow(&form_), nullptr);
    }
    ~CVistelCtrlScreenTest() override {
        gate_.Open();
        ctl_->DestroyControlWindow();
    }

    // Lets the worker make `n` more shots and waits until it pauses after the last.
    void Shoot(int n) {
        passes_ += n;
        gate_.Allow(passes_);
        ctl_->StartOperation();
        gate_.WaitForPasses(passes_);
    }
    // The picture the window shows once its queue has run.
    const FramePicture& Shown() {
        QApplication::processEvents();
        const auto frame = ctl_->ShownFrame();
        EXPECT_TRUE(frame && frame->picture);
        shown_ = frame;
        static const FramePicture kNone;
        return frame && frame->picture ? *frame->picture : kNone;
    }
    void FeedTrace(std::int16_t level) {
        Array points(VarType::Int16, 400);
        for (std::int32_t i = 0; i < 400; ++i) points.Set(i, level);
        ctl_->Call(id::SetAScanPoints, Variant::Ref(points), std::int16_t{400});
    }

    std::shared_ptr<platform::portio::RecordingBus> bus_ = std::make_shared<platform::portio::RecordingBus>();
    platform::portio::ScopedPortBus busScope_{bus_};
    std::shared_ptr<platform::clock::FakeClock> clock_ = std::make_shared<platform::clock::FakeClock>();
    platform::clock::ScopedClock clockScope_{clock_};
    PassGate gate_{clock_, 0};
    int passes_ = 0;
    testing_support::ScopedTempRegistry registry_;
    AmbientSite site_{UserMode::Run};
    QWidget form_;
    std::shared_ptr<CVistelCtrl> ctl_ = CVistelCtrl::Create(BoardKind::Vistel);
    std::shared_ptr<const AScanFrame> shown_;
};

TEST_F(CVistelCtrlScreenTest, GatesAreDrawnOverTheLiveTrace) {
    // Defaults: gate A 30..70 mm at 30 % is columns 120..279 on row 139; gate B
    // 60..80 mm at 40 % is columns 239..319 on row 119.
    struct Case {
        bool a, b;
    };
    for (const Case& c : {Case{true, false}, Case{true, true}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "A " << c.a << ", B " << c.b);
        ctl_->Put(id::GateAVisible, c.a);
        ctl_->Put(id::GateBVisible, c.b);
        Shoot(1);
        const IndexedImage& image = Shown().image;
        ASSERT_EQ(image.width, 400);
        EXPECT_TRUE(ctl_->IsRunning());
        // Away from the grid crosses at columns 120, 279 and 319 on rows 119 and 139.
        EXPECT_EQ(image.At(50, 121), ink::kTrace);
        EXPECT_EQ(image.At(150, 139), c.a ? ink::kGateA : ink::kBackground);
        EXPECT_EQ(image.At(117, 136), c.a ? ink::kGateA : ink::kBackground) << "start arrow";
        EXPECT_EQ(image.At(282, 142), c.a ? ink::kGateA : ink::kBackground) << "end arrow";
        EXPECT_EQ(image.At(285, 139), ink::kBackground);
        EXPECT_EQ(image.At(250, 119), c.b ? ink::kGateB : ink::kBackground);
        EXPECT_EQ(image.At(236, 122), c.b ? ink::kGateB : ink::kBackground) << "start arrow";
        EXPECT_EQ(image.At(322, 116), c.b ? ink::kGateB : ink::kBackground) << "end arrow";
    }
}

TEST_F(CVistelCtrlScreenTest, GateSettersMoveTheBar) {
    ctl_->Put(id::GateAVisible, true);
    ctl_->Put(id::GateAThreshold, std::int16_t{50});  // row 199 - round(99.5) = 99
    ctl_->Put(id::GateAStart, 10.0f);                 // columns 40..199
    const IndexedImage& image = Shown().image;
    EXPECT_EQ(image.At(60, 99), ink::kGateA);
    EXPECT_EQ(image.At(150, 139), ink::kBackground);
    EXPECT_EQ(image.At(210, 99), ink::kBackground);
}

// A host that hears of a new spectrum frequency from a DisplayMode put finds the
// control already in the new mode: its gates, its modified mark and its screen.
TEST_F(CVistelCtrlScreenTest, HighestFFTChangedFromADisplayModePutSeesTheNewScreen) {
    ctl_->Put(id::GateAVisible, true);
    // A stored frequency the loaded geometry does not give: the put's retime corrects it.
    platform::com::PropertyBag bag;
    ctl_->Save(bag);
    bag.Set("HighestFFT", 5.0f);
    ctl_->Load(bag);
    (void)Shown();
    std::vector<std::uint8_t> inHandler;
    bool modifiedInHandler = false;
    const auto heard = ctl_->Events()->Connect([&](platform::DispId raised, platform::Args&) {
        if (raised != vistel::event::HighestFFTChanged) return;
        inHandler = Shown().image.bits;
        modifiedInHandler = ctl_->IsModified();
    });
    ctl_->Put(id::DisplayMode, std::int16_t{vistel::RF});
    ctl_->Events()->Disconnect(heard);  // it reads this test's locals
    ASSERT_FALSE(inHandler.empty()) << "the put retimed to 10 MHz";
    EXPECT_TRUE(modifiedInHandler);
    EXPECT_EQ(inHandler, Shown().image.bits) << "the handler saw the screen of the old mode";
}

// A stored frequency the range does not give: the creation's timebase raises
// HighestFFTChanged, and a handler finds the window's icon and screen already made.
TEST_F(CVistelCtrlScreenTest, AHandlerOfTheCreationsTimebaseFindsTheIconAndTheScreen) {
    platform::com::PropertyBag bag;
    ctl_->Save(bag);
    bag.Set("HighestFFT", 5.0f);
    struct Case {
        const char* what;
        platform::DispId member;
        std::int32_t icon;
    };
    for (const Case c : {Case{"FreezePeak", id::FreezePeak, CStateIcon::kPeakHold}, Case{"Freeze", id::Freeze, CStateIcon::kFrozen}}) {
        SCOPED_TRACE(c.what);
        QWidget form;
        auto ctl = CVistelCtrl::Create(BoardKind::Vistel);  // a first window: no canvases yet
        ctl->SetSite(&site_);
        ctl->Load(bag);
        int heard = 0;
        const auto sink = ctl->Events()->Connect([&](platform::DispId raised, platform::Args&) {
            if (raised != vistel::event::HighestFFTChanged) return;
            ++heard;
            ctl->Call(id::MakeSnapshot);
            if (c.member == id::Freeze)
                ctl->Call(id::Freeze);
            else
                ctl->Put(id::FreezePeak, true);
        });
        ASSERT_NE(ctl->CreateControlWindow(&form), nullptr);
        ctl->Events()->Disconnect(sink);
        ASSERT_EQ(heard, 1);
        const auto object = ctl->Get(id::Snapshot).ToObject();
        ASSERT_NE(object, nullptr);
        const SnapshotPicture& picture = std::dynamic_pointer_cast<PictureDispatch>(object)->Picture();
        EXPECT_EQ(picture.PixelAt(0, 60), colors::Black) << "the snapshot has the screen's frame";
        EXPECT_EQ(ctl->StateIcon().State(), c.icon);
        ASSERT_NE(ctl->StateIconWindow(), nullptr);
        EXPECT_FALSE(ctl->StateIconWindow()->isHidden());
        ctl->DestroyControlWindow();
    }
}

// CurveMode 10 puts the level lines 2 (n - 1) = 18 dB from the curve on the second
// board; the first starts again at 9 and draws them 2 (n - 8) = 4 dB away.
TEST_F(CVistelCtrlScreenTest, LevelLinesOfEachBoard) {
    // A flat curve of 511 from column 118 to 236 (10 and 20 µs in 5920 m/s steel).
    std::vector<std::byte> records(2 * DACPoint::kBytes);
    DACPoint{10.0f, 511, 20.0f}.WriteTo(records.data());
    DACPoint{20.0f, 511, 20.0f}.WriteTo(records.data() + DACPoint::kBytes);
    const platform::LentMemory lent{std::span<const std::byte>(records)};
    struct Case {
        BoardKind board;
        int lowerRow;  // at column 200: 199 - round(511 * 399 / g / 1023)
    };
    for (const Case c : {Case{BoardKind::Monela, 174}, Case{BoardKind::Vistel, 73}}) {
        SCOPED_TRACE(c.board == BoardKind::Monela ? "second board, g = 10^0.9" : "first board, g = 10^0.2");
        QWidget form;
        auto ctl = CVistelCtrl::Create(c.board);
        ctl->SetSite(&site_);
        ASSERT_NE(ctl->CreateControlWindow(&form), nullptr);
        ctl->Put(id::USVelocity, 5920.0f);
        ctl->Call(id::SetCurveMileStones, std::int16_t{0}, std::int16_t{2}, lent.Argument());
        ctl->Put(id::DACMode, std::int16_t{1});
        ctl->Put(id::CurveMode, std::int16_t{10});
        QApplication::processEvents();
        const auto frame = ctl->ShownFrame();
        ASSERT_TRUE(frame && frame->picture);
        std::vector<int> lower;
        for (int y = 0; y < 200; ++y)
            if (frame->picture->image.At(200, y) == ink::kLower) lower.push_back(y);
        EXPECT_EQ(lower, std::vector<int>{c.lowerRow});
        ctl->DestroyControlWindow();
    }
}

TEST_F(CVistelCtrlScreenTest, ColorSchemeRepaintsThePalettesOnly) {
    struct Case {
        std::int16_t put;
        std::int16_t scheme;
        PaletteEntry background, trace;
    };
    const Case cases[] = {
        {3, 3, kWhite, kBlack},
        {4, 3, kWhite, kBlack},   // no such scheme
        {-1, 3, kWhite, kBlack},
        {0, 0, kBlack, RgbEntry(0, 255, 0)},
    };
    FeedTrace(200);
    const auto bitsBefore = Shown().image.bits;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.put);
        ctl_->Put(id::ColorScheme, c.put);
        EXPECT_EQ(ctl_->Get(id::ColorScheme).ToInt32(), c.scheme);
        const FramePicture& shown = Shown();
        EXPECT_EQ(shown.image.palette[ink::kBackground], c.background);
        EXPECT_EQ(shown.image.palette[ink::kTrace], c.trace);
        EXPECT_EQ(shown.image.palette[ink::kDac], RgbEntry(255, 0, 0)) << "the DAC curve stays red";
        EXPECT_EQ(shown.image.bits, bitsBefore);
    }
    ctl_->Put(id::ColorScheme, std::int16_t{3});
    ctl_->Put(id::SmallScreen, true);  // the small canvases take the scheme too
    const IndexedImage& small = Shown().image;
    EXPECT_EQ(small.width, 200);
    EXPECT_EQ(small.palette[ink::kBackground], kWhite);
    EXPECT_EQ(small.palette[ink::kTrace], kBlack);
}

// The icon window is the control's child at (2, 2); it shows while the trace is
// frozen or held at its peaks.
TEST_F(CVistelCtrlScreenTest, StateIconShowsFrozenAndPeakHold) {
    QWidget* icon = ctl_->StateIconWindow();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->parentWidget(), ctl_->Window());
    EXPECT_EQ(icon->geometry(), QRect(2, 2, 32, 32));
    EXPECT_FALSE(icon->isEnabled());
    EXPECT_TRUE(icon->isHidden());

    struct Step {
        const char* what;
        std::function<void()> call;
        std::int32_t state;
    };
    const Step steps[] = {
        {"Freeze", [&] { ctl_->Call(id::Freeze); }, CStateIcon::kFrozen},
        {"FreezePeak on", [&] { ctl_->Put(id::FreezePeak, true); }, CStateIcon::kPeakHold},
        {"FreezePeak off while frozen", [&] { ctl_->Put(id::FreezePeak, false); }, CStateIcon::kFrozen},
        {"Unfreeze", [&] { ctl_->Call(id::Unfreeze); }, CStateIcon::kBlank},
        {"FreezePeak on live", [&] { ctl_->Put(id::FreezePeak, true); }, CStateIcon::kPeakHold},
        {"FreezePeak off live", [&] { ctl_->Put(id::FreezePeak, false); }, CStateIcon::kBlank},
        {"FreezePeak on, then Unfreeze ends it",
         [&] {
             ctl_->Put(id::FreezePeak, true);
             ctl_->Call(id::Freeze);
             ctl_->Call(id::Unfreeze);
         },
         CStateIcon::kBlank},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.call();
        EXPECT_EQ(ctl_->StateIcon().State(), s.state);
        EXPECT_EQ(icon->isHidden(), s.state == CStateIcon::kBlank);
    }

    ctl_->Call(id::Freeze);
    const QImage shown = icon->grab().toImage();
    int green = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) green += shown.pixelColor(x, y) == QColor(0, 255, 0);
    EXPECT_GT(green, 0) << "the window paints the snowflake";
}

// A window made again drops the peak hold and the digital gain, but a frozen trace stays
// frozen until Unfreeze: it still takes a digital gain, which a live trace refuses.
TEST_F(CVistelCtrlScreenTest, AWindowMadeAgainKeepsATraceFrozen) {
    Shoot(1);
    ctl_->Call(id::Freeze);
    ctl_->Put(id::FreezePeak, true);
    ctl_->Put(id::GainChange, 3.0f);
    ASSERT_EQ(ctl_->Get(id::GainChange).ToSingle(), 3.0f);
    gate_.Open();  // the worker ends with the window
    ctl_->DestroyControlWindow();
    ASSERT_NE(ctl_->CreateControlWindow(&form_), nullptr);
    EXPECT_FALSE(ctl_->Get(id::FreezePeak).ToBool());
    EXPECT_EQ(ctl_->Get(id::GainChange).ToSingle(), 0.0f);
    ctl_->Put(id::GainChange, 2.0f);
    EXPECT_EQ(ctl_->Get(id::GainChange).ToSingle(), 2.0f) << "still frozen";
}

TEST_F(CVistelCtrlScreenTest, SnapshotIsTheScreenBlackOnWhite) {
    EXPECT_EQ(ctl_->Get(id::Snapshot).ToObject(), nullptr) << "nothing before the first snapshot";
    EXPECT_EQ(ctl_->Get(id::FFTSnapshot).ToObject(), nullptr);
    FeedTrace(200);  // row 121
    ctl_->Put(id::GateAVisible, true);

    std::shared_ptr<platform::Dispatch> first;
    for (const std::int16_t scheme : {0, 3}) {
        SCOPED_TRACE(scheme);
        ctl_->Put(id::ColorScheme, scheme);
        ctl_->Call(id::MakeSnapshot);
        const auto object = ctl_->Get(id::Snapshot).ToObject();
        ASSERT_NE(object, nullptr);
        EXPECT_NE(object, first) << "each snapshot is a new picture";
        EXPECT_EQ(ctl_->Get(id::Snapshot).ToObject(), object) << "until the next one";
        first = object;
        EXPECT_EQ(object->Get(vistel::picture::Width).ToInt32(), 400);
        EXPECT_EQ(object->Get(vistel::picture::Height).ToInt32(), 210);
        const SnapshotPicture& picture = std::dynamic_pointer_cast<PictureDispatch>(object)->Picture();
        EXPECT_EQ(picture.PixelAt(100, 60), colors::White);
        EXPECT_EQ(picture.PixelAt(0, 60), colors::Black) << "frame";
        EXPECT_EQ(picture.PixelAt(100, 121), colors::Black) << "trace";
        EXPECT_EQ(picture.PixelAt(150, 139), colors::Black) << "gate A";

        const auto signal = ctl_->Get(id::FFTSnapshot).ToObject();
        ASSERT_NE(signal, nullptr);
        EXPECT_EQ(signal->Get(vistel::picture::Width).ToInt32(), 150);
        EXPECT_EQ(signal->Get(vistel::picture::Height).ToInt32(), 99);
    }

    const auto path = std::filesystem::temp_directory_path() / "vistel-snapshot-test.png";
    EXPECT_TRUE(first->Call(vistel::picture::SavePng, path.string()).ToBool());
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    std::filesystem::remove(path);

    ctl_->Put(id::SmallScreen, true);  // the small screen keeps the last pictures
    ctl_->Call(id::MakeSnapshot);
    EXPECT_EQ(ctl_->Get(id::Snapshot).ToObject(), first);
}

}  // namespace
}  // namespace controls::ascan
