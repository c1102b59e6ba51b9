#include "controls/menu/fftpanel/FFTPanel.h"

#include <functional>
#include <vector>

#include <QAbstractButton>
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/menu/LadrinIds.h"
#include "controls/menu/LadrinTestSupport.h"
#include "platform/base/Rounding.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/WindowHandles.h"
#include "testsupport/HostEndsWindow.h"
#include "testsupport/RunningControl.h"
#include "testsupport/WidgetInput.h"

namespace controls::menu {
namespace {

using ladrin::FFTEvent;
using platform::DispId;
using testing_support::ShotThroughPng;
using testsupport::WidgetInput;

struct Raised {
    FFTEvent event;
    std::int16_t mode = 0;
    std::intptr_t picture = 0;
    bool operator==(const Raised&) const = default;
};

// Where the picture box's inside lies in the panel, and its size.
constexpr int kPictureLeft = 102;
constexpr int kPictureTop = 3;
constexpr int kPictureWidth = 258;
constexpr int kPictureHeight = 28;

bool IsInk(QRgb p) { return qGreen(p) > 100 && qRed(p) < 100; }

// The lowest and highest rows with green ink in columns [left, right) of the picture; -1 when none.
std::pair<int, int> InkRows(const QImage& shot, int left, int right) {
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = left; x < right; ++x) {
            if (!IsInk(shot.pixel(kPictureLeft + x, kPictureTop + y))) continue;
            if (top < 0) top = y;
            bottom = y;
        }
    }
    return {top, bottom};
}

class FFTPanelTest : public testing::Test {
protected:
    FFTPanelTest() {
        panel_->Events()->Connect([this](DispId id, platform::Args& a) {
            Raised r{static_cast<FFTEvent>(id)};
            if (r.event == FFTEvent::StartVisualFFT) {
                r.mode = a.at(0).ToInt16();
                r.picture = a.at(1).ToAddress();
            }
            events_.push_back(r);
        });
    }
    QAbstractButton& Button(FFTButton b) { return *panel_->Button(b); }
    bool Shows(FFTButton b) { return Button(b).isVisibleTo(window_); }
    std::intptr_t PictureHandle() const { return platform::ui::WindowHandle(panel_->Picture()); }

    testsupport::RunningControl<FFTPanel> running_;
    const std::shared_ptr<FFTPanel>& panel_ = running_.Control();
    QWidget* window_ = running_.Window();
    std::vector<Raised> events_;
};

TEST_F(FFTPanelTest, EachOptionButtonStartsItsMeasurement) {
    struct Case {
        FFTButton button;
        std::int16_t mode;
        bool withPicture;
    };
    const Case cases[] = {{FFTButton::Peak, 1, true},      {FFTButton::Frequency, 0, true},
                          {FFTButton::Difference, 2, true}, {FFTButton::Band3dB, 3, false},
                          {FFTButton::Band20dB, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The band buttons show once a peak was found.
        panel_->Call(ladrin::fft::NewFFTMeasure, static_cast<std::int16_t>(c.mode < 3 ? 0 : 1), 4.5f, -2.0f);
        ASSERT_TRUE(Shows(c.button));
        events_.clear();
        WidgetInput(Button(c.button)).ClickCentre();
        const std::vector<Raised> expected{{FFTEvent::StartVisualFFT, c.mode, c.withPicture ? PictureHandle() : 0},
                                           {FFTEvent::StartMeasure}};
        EXPECT_EQ(events_, expected);
        EXPECT_TRUE(Button(c.button).isChecked());
        EXPECT_EQ(panel_->Readout().Selected(), c.button);
    }
    EXPECT_NE(PictureHandle(), 0);
}

// An option button acts on a left-button release over it, once a press: not while
// held, not on a slide off it, once after sliding off and back, not for another button
// or a key.
TEST_F(FFTPanelTest, AnOptionButtonActsOnceOnALeftReleaseOverIt) {
    const QPointF on(16, 16), off(48, 16);
    using Gesture = std::function<void(WidgetInput&)>;
    struct Case {
        const char* what;
        Gesture gesture;
        bool starts;
    };
    const Case cases[] = {
        {"held", [&](WidgetInput& in) { in.Mouse(QEvent::MouseButtonPress, on, Qt::LeftButton); }, false},
        {"slid off and released there",
         [&](WidgetInput& in) {
             in.Mouse(QEvent::MouseButtonPress, on, Qt::LeftButton);
             in.Mouse(QEvent::MouseMove, off, Qt::LeftButton);
             in.Mouse(QEvent::MouseButtonRelease, off, Qt::LeftButton);
         },
         false},
        {"slid off, back and released",
         [&](WidgetInput& in) {
             in.Mouse(QEvent::MouseButtonPress, on, Qt::LeftButton);
             in.Mouse(QEvent::MouseMove, off, Qt::LeftButton);
             in.Mouse(QEvent::MouseMove, on, Qt::LeftButton);
             in.Mouse(QEvent::MouseButtonRelease, on, Qt::LeftButton);
         },
         true},
        {"clicked", [&](WidgetInput& in) { in.Click(on.toPoint()); }, true},
        {"right button", [&](WidgetInput& in) { in.Click(on.toPoint(), Qt::RightButton); }, false},
        {"space key", [&](WidgetInput& in) { in.KeyStroke(Qt::Key_Space); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        panel_->Call(ladrin::fft::NewFFTMeasure, std::int16_t{-1}, -1.0f, -1.0f);
        events_.clear();
        WidgetInput input(Button(FFTButton::Frequency));
        c.gesture(input);
        const std::vector<Raised> started{{FFTEvent::StartVisualFFT, 0, PictureHandle()}, {FFTEvent::StartMeasure}};
        EXPECT_EQ(events_, c.starts ? started : std::vector<Raised>{});
        input.Mouse(QEvent::MouseButtonRelease, off, Qt::LeftButton);  // whatever is held lets go
    }
}

TEST_F(FFTPanelTest, APeakOffersTheBandsUntilReturnClearOrAnotherResult) {
    EXPECT_TRUE(Shows(FFTButton::Peak));
    EXPECT_FALSE(Shows(FFTButton::Band3dB));

    panel_->Call(ladrin::fft::NewFFTMeasure, std::int16_t{1}, -1.0f, -2.0f);  // no peak
    EXPECT_TRUE(Shows(FFTButton::Peak));
    EXPECT_EQ(panel_->Readout().Mode(), -1);

    panel_->Call(ladrin::fft::NewFFTMeasure, std::int16_t{1}, 4.5f, -2.0f);
    for (FFTButton b : {FFTButton::Peak, FFTButton::Frequency, FFTButton::Difference}) EXPECT_FALSE(Shows(b));
    for (FFTButton b : {FFTButton::Band3dB, FFTButton::Band20dB, FFTButton::Return}) EXPECT_TRUE(Shows(b));

    events_.clear();
    WidgetInput(Button(FFTButton::Return)).ClickCentre();
    EXPECT_TRUE(Shows(FFTButton::Peak));
    EXPECT_FALSE(Shows(FFTButton::Return));
    EXPECT_TRUE(events_.empty());

    panel_->Call(ladrin::fft::NewFFTMeasure, std::int16_t{1}, 4.5f, -2.0f);
    WidgetInput(Button(FFTButton::Band3dB)).ClickCentre();
    events_.clear();
    WidgetInput(Button(FFTButton::Clear)).ClickCentre();
    EXPECT_EQ(events_, std::vector<Raised>{{FFTEvent::ClearPressed}});
    EXPECT_TRUE(Shows(FFTButton::Peak));
    EXPECT_FALSE(Button(FFTButton::Band3dB).isChecked());
    EXPECT_EQ(panel_->Readout().Mode(), -1);
}

TEST_F(FFTPanelTest, OnlyANewMeasureRaisesAnEventAndOnlyItMovesTheButtons) {
    panel_->Call(ladrin::fft::NewFFTMeasure, std::int16_t{1}, 4.5f, -2.0f);
    EXPECT_EQ(events_, std::vector<Raised>{{FFTEvent::EndMeasure}});
    WidgetInput(Button(FFTButton::Band20dB)).ClickCentre();

    events_.clear();
    panel_->Call(ladrin::fft::SetFFTResults, std::int16_t{0}, 5.0f, -1.0f);
    panel_->Call(ladrin::fft::RedrawPicture);
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(panel_->Readout().Mode(), 0);
    EXPECT_FALSE(Shows(FFTButton::Peak));
    EXPECT_TRUE(Button(FFTButton::Band20dB).isChecked());
}

// The results a host gives before the panel's first window, or before a window made
// again, are what the window shows, with the buttons as the results left them.
TEST(FFTPanelWindowTest, AWindowShowsTheResultsGivenBeforeIt) {
    platform::com::AmbientSite site{platform::com::UserMode::Run};
    QWidget form;
    const auto panel = FFTPanel::Create();
    panel->SetSite(&site);
    int raised = 0;
    panel->Events()->Connect([&](DispId, platform::Args&) { ++raised; });
    panel->NewFFTMeasure(1, 4.5f, -2.0f);  // a peak: the band buttons are offered
    struct Case {
        const char* when;
        std::int16_t mode;  // given to SetFFTResults before this window; the buttons stay
    };
    for (const Case c : {Case{"the first window", 1}, Case{"a window made again", 3}}) {
        SCOPED_TRACE(c.when);
        panel->SetFFTResults(c.mode, 3.25f, 6.1f);
        raised = 0;
        QWidget* window = panel->CreateControlWindow(&form);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(panel->Readout().Mode(), c.mode);
        EXPECT_FALSE(panel->Button(FFTButton::Peak)->isVisibleTo(window));
        EXPECT_TRUE(panel->Button(FFTButton::Return)->isVisibleTo(window));
        EXPECT_NE(InkRows(ShotThroughPng(*window, "fft-before-window"), 0, kPictureWidth).first, -1);
        EXPECT_EQ(raised, 0);
        panel->DestroyControlWindow();
    }
}

TEST_F(FFTPanelTest, EnabledAndSizeBelongToThePanel) {
    panel_->Put(ladrin::fft::Enabled, false);
    EXPECT_FALSE(panel_->GetByName("Enabled").ToBool());
    EXPECT_FALSE(window_->isEnabled());
    panel_->SetExtent({100, 100});
    EXPECT_EQ(window_->size(), QSize(400, 38));
    EXPECT_EQ(panel_->Picture()->geometry(), QRect(kPictureLeft, kPictureTop, kPictureWidth, kPictureHeight));
}

// On the panel's PNG: black with nothing to show; the line centred, the subscripts
// smaller and one pixel above the line's bottom, except the second band edge's on it.
TEST_F(FFTPanelTest, TheReadoutIsDrawnWithSubscriptsOnItsPicture) {
    QImage shot = ShotThroughPng(*window_, "fft-none");
    ASSERT_EQ(shot.size(), QSize(400, 38));
    EXPECT_EQ(InkRows(shot, 0, kPictureWidth).first, -1);
    EXPECT_EQ(shot.pixel(kPictureLeft + 5, kPictureTop + 5), qRgb(0, 0, 0));

    const platform::gfx::FontDesc text{"MS Sans Serif", 10, true};
    const platform::gfx::FontDesc sub{"MS Sans Serif", 6, true};
    using platform::gfx::Canvas;
    const auto even = [](double v) { return static_cast<int>(platform::RoundHalfEven(v)); };
    const int h = Canvas::TextHeight(text);
    const int bottom = even(h + even(kPictureHeight - h) / 2.0);

    panel_->Call(ladrin::fft::SetFFTResults, std::int16_t{3}, 3.25f, 6.1f);
    shot = ShotThroughPng(*window_, "fft-band");
    const int x0 = even(kPictureWidth - Canvas::TextWidth("f1 = 3.25 MHz f2 = 6.1 MHz", text)) / 2;
    const int f = Canvas::TextWidth("f", text);
    const int one = Canvas::TextWidth("1", sub);
    const int secondF = x0 + f + one + Canvas::TextWidth(" = 3.25 MHz f", text);
    const auto fRows = InkRows(shot, x0, x0 + f);
    const auto oneRows = InkRows(shot, x0 + f, x0 + f + one);
    const auto twoRows = InkRows(shot, secondF, secondF + Canvas::TextWidth("2", sub));
    const auto leftmost = [&] {
        for (int x = 0; x < kPictureWidth; ++x)
            if (InkRows(shot, x, x + 1).first >= 0) return x;
        return -1;
    }();
    EXPECT_GE(leftmost, x0);
    EXPECT_LE(leftmost, x0 + 2);
    ASSERT_GE(oneRows.first, 0);
    ASSERT_GE(twoRows.first, 0);
    // Smaller than the "f", inside the subscript's box that ends one pixel above the line.
    EXPECT_GT(oneRows.first, fRows.first + 2);
    EXPECT_GE(oneRows.first, bottom - 1 - Canvas::TextHeight(sub));
    EXPECT_LT(oneRows.second, bottom - 1);
    // The second edge's subscript sits one pixel lower.
    EXPECT_EQ(twoRows.second, oneRows.second + 1);
    EXPECT_EQ(twoRows.first, oneRows.first + 1);
}

// A mode the panel does not know clears the picture: the last result does not stay.
TEST_F(FFTPanelTest, AnUnknownModeClearsThePicture) {
    panel_->Call(ladrin::fft::NewFFTMeasure, std::int16_t{0}, 4.5f, -2.0f);
    ASSERT_GE(InkRows(ShotThroughPng(*window_, "fft-frequency"), 0, kPictureWidth).first, 0);
    for (auto [what, call] : {std::pair{"NewFFTMeasure", ladrin::fft::NewFFTMeasure},
                              std::pair{"SetFFTResults", ladrin::fft::SetFFTResults}}) {
        SCOPED_TRACE(what);
        panel_->Call(ladrin::fft::NewFFTMeasure, std::int16_t{0}, 4.5f, -2.0f);
        panel_->Call(call, std::int16_t{7}, 4.5f, -2.0f);
        EXPECT_EQ(InkRows(ShotThroughPng(*window_, "fft-mode-7"), 0, kPictureWidth).first, -1);
    }
}

// The first button's place shows the peak with its red cross, after a peak the -3 dB text.
TEST_F(FFTPanelTest, APeakPutsTheBandButtonsInThePicture) {
    const auto reds = [](const QImage& shot) {
        int n = 0;
        for (int y = 1; y < 33; ++y)
            for (int x = 1; x < 33; ++x) n += qRed(shot.pixel(x, y)) > 200 && qGreen(shot.pixel(x, y)) < 60;
        return n;
    };
    EXPECT_GT(reds(ShotThroughPng(*window_, "fft-first-buttons")), 5);
    panel_->Call(ladrin::fft::NewFFTMeasure, std::int16_t{1}, 4.5f, -2.0f);
    const QImage shot = ShotThroughPng(*window_, "fft-peak");
    EXPECT_EQ(reds(shot), 0);
    EXPECT_GE(InkRows(shot, 0, kPictureWidth).first, 0);  // "fm = 4.5 MHz"
}

// A host's handler that ends the panel inside an event of its buttons: the panel leaves
// the gone window and its buttons alone, raises nothing more, and the program goes on.
TEST(FFTPanelHostEndsTest, EveryEventOfTheButtonsMayEndThePanel) {
    using Host = testsupport::EndingHost<FFTPanel>;
    auto click = [](FFTButton button) { return [button](Host& h) { h.ClickOn(h.Control()->Button(button)); }; };
    const testsupport::EndingCase<FFTPanel> cases[] = {
        {"an option button, at its first event", static_cast<DispId>(FFTEvent::StartVisualFFT), [](FFTPanel&) {},
         click(FFTButton::Peak)},
        {"an option button, at its second event", static_cast<DispId>(FFTEvent::StartMeasure), [](FFTPanel&) {},
         click(FFTButton::Peak)},
        {"the clear button", static_cast<DispId>(FFTEvent::ClearPressed), [](FFTPanel&) {}, click(FFTButton::Clear)},
    };
    std::vector<DispId> raised;
    testsupport::EndingRun<FFTPanel> run;
    run.prepare = [&](FFTPanel& p) {
        p.Call(ladrin::fft::NewFFTMeasure, std::int16_t{1}, 4.5f, -2.0f);  // the peak offers the clear button
        raised.clear();
        p.Events()->Connect([&](DispId id, platform::Args&) { raised.push_back(id); });
    };
    run.after = [&](Host& h) {
        ASSERT_FALSE(raised.empty());
        EXPECT_EQ(raised.back(), h.Event()) << "nothing raised after the panel went";
    };
    testsupport::EndEveryCase(cases, run);
}

}  // namespace
}  // namespace controls::menu
