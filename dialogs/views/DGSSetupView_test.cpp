/*
 * Runs the DGS setup dialog through ShowModal with scripted answers. Each answers.Add callback
 * runs while the modal dialog is up: it clicks controls by id and checks their enabled states, the
 * lists and the channel's values. The fixture writes probe files into a temporary DGS folder,
 * resets the module state around each test, records message boxes, and shares one test channel.
 */
#include "dialogs/views/DGSSetupView.h"

#include <gtest/gtest.h>

#include <fstream>

#include <QImage>
#include <QPushButton>

#include "dialogs/DialogTestChannels.h"
#include "dialogs/views/AutomationComboBox.h"
#include "dialogs/views/GalleryLook.h"
#include "instrument/PRModule.h"
#include "platform/base/Rounding.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalDialog.h"
#include "testsupport/TempFolder.h"

namespace dialogs {
namespace {

using platform::ui::FindControl;

struct DGSSetupViewTest : testing::Test {
    testsupport::TempFolder folder;
    std::shared_ptr<dialogs::test::DgsChannel> channel = std::make_shared<dialogs::test::DgsChannel>();
    platform::ui::ScopedMessageBoxRecorder boxes;
    platform::ui::ScopedDialogAnswers answers;
    void SetUp() override {
        instrument::Module() = {};
        // Step choice 2, so each test opens on the 2 dB option.
        instrument::Module().DGSStepChoice = 2;
        std::filesystem::create_directories(folder.Path() / "DGS");
    }
    void TearDown() override { instrument::Module() = {}; }
    // A probe file only has to exist; its content is a single x.
    void Probe(const std::string& file) const { std::ofstream(folder.Path() / "DGS" / file) << "x"; }
    static bool Enabled(const QDialog& d, int id) { return FindControl(d, id)->isEnabled(); }
};

// The lists reach the channel, the probe list is sorted, and the buttons follow the states.
TEST_F(DGSSetupViewTest, ListsProbesAndWalksEchoApplyModify) {
    // Names of mixed case show the list sorted and shown as upper-case base names: A1, then B2.
    Probe("b2.dgs");
    Probe("A1.DGS");
    DGSSetupView view(folder.Path());
    view.AttachVoxtra(channel);
    answers.Add([&](QDialog& d) {
        EXPECT_EQ(view.ProbeList().count(), 2);
        EXPECT_EQ(view.ProbeList().itemText(0), "A1");
        EXPECT_EQ(view.ProbeList().itemText(1), "B2");
        EXPECT_EQ(view.ProbeList().currentIndex(), 0) << "a blank stored name selects the first";
        EXPECT_TRUE(instrument::Module().HotKeysBlocked);
        // One row per step of the walk. click is the control pressed, 0 for none, and echo stands
        // for both echo buttons. The gain goes from 30 to 40 with the curve and back to 30 with
        // Modify.
        struct Row { const char* step; int click; bool apply, modify, echo, lists; float gain; };
        const Row rows[] = {{"opened", 0, false, false, true, true, 30},
                            {"curve created", DGSSetupView::CommRefEcho, true, true, false, false, 40},
                            {"applied", DGSSetupView::CommApplay, false, true, false, false, 40},
                            {"modified", DGSSetupView::CommModify, false, false, true, true, 30}};
        for (const Row& r : rows) {
            SCOPED_TRACE(r.step);
            if (r.click) {
                EXPECT_TRUE(platform::ui::ClickControl(d, r.click));
            }
            EXPECT_EQ(Enabled(d, DGSSetupView::CommApplay), r.apply);
            EXPECT_EQ(Enabled(d, DGSSetupView::CommModify), r.modify);
            EXPECT_EQ(Enabled(d, DGSSetupView::CommRefEcho), r.echo);
            EXPECT_EQ(Enabled(d, DGSSetupView::CommBackEcho), r.echo);
            EXPECT_EQ(view.ProbeList().isEnabled(), r.lists);
            EXPECT_TRUE(Enabled(d, DGSSetupView::CommExit));
            EXPECT_EQ(channel->gain->Value(), r.gain);
        }
        // Option6Db is choice 3. The channel sees it as step index 3, and it is stored as
        // DGSStepChoice once the dialog closes.
        EXPECT_TRUE(platform::ui::ClickControl(d, DGSSetupView::Option6Db));
        EXPECT_EQ(channel->matAtten->StepIndex(), 3);
        EXPECT_TRUE(platform::ui::ClickControl(d, DGSSetupView::CommExit));
    });
    view.ShowModal();
    EXPECT_FALSE(instrument::Module().HotKeysBlocked);
    EXPECT_EQ(instrument::Module().DGSStepChoice, 3);
    const auto& calls = channel->calls;
    // The probe list goes through a DGSPrbCombobox call twice, once to the channel and once back.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "DGSPrbCombobox"), 2) << "handed over and back";
    EXPECT_TRUE(boxes.Shown().empty());
}

// With no probe files a message box says so, yet the dialog still runs with the echoes and Apply
// off and Close on.
TEST_F(DGSSetupViewTest, EmptyFolderSaysSoAndLeavesEchoAndApplyOff) {
    DGSSetupView view(folder.Path());
    view.AttachVoxtra(channel);
    answers.Add([&](QDialog& d) {
        EXPECT_EQ(view.ProbeList().count(), 0);
        EXPECT_FALSE(Enabled(d, DGSSetupView::CommRefEcho));
        EXPECT_FALSE(Enabled(d, DGSSetupView::CommBackEcho));
        EXPECT_FALSE(Enabled(d, DGSSetupView::CommApplay));
        EXPECT_TRUE(Enabled(d, DGSSetupView::CommExit));
    });
    view.ShowModal();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Shown()[0].text.find("No DGS probe file"), std::string::npos);
    EXPECT_FALSE(instrument::Module().HotKeysBlocked);
}

// The correction line lies on the reference echo button in the button's own colour, and
// is centred by the width of its whole text in the box's font, the Delta included,
// though the Delta is then printed in the Symbol font.
TEST_F(DGSSetupViewTest, TheCorrectionLineTakesTheButtonsColourAndIsCentredInTheBoxsFont) {
    Probe("A1.DGS");
    struct Case {
        float range, addGain;
        const char* text;
    };
    // The range picks the block: 300 and 250 give K1 texts, 250 with the (1,5) subscript, and 100
    // gives K2. The added gain shows with its sign, or as 0 dB when zero.
    const Case cases[] = {
        {300, 2, "K1   DVK1 = +2 dB"},
        {300, 0, "K1   DVK1 = 0 dB"},
        {250, 1.5f, "K1  DVK1(1,5) = +1.5 dB"},
        {100, -2, "K2   DVK2 = -2 dB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        channel->range->SetValue(c.range);
        channel->addGain = c.addGain;
        DGSSetupView view(folder.Path());
        view.AttachVoxtra(channel);
        answers.Add([&](QDialog& d) {
            const QColor face = FindControl(d, DGSSetupView::CommRefEcho)->palette().color(QPalette::Button);
            platform::ui::PictureBox& box = view.CorrectionLine();
            EXPECT_EQ(box.BackColor(), platform::gfx::Rgb(face.red(), face.green(), face.blue()));
            const QImage picture = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
            // The bottom-right pixel lies outside the text, so it shows the background in the
            // button's face colour.
            EXPECT_EQ(picture.pixel(picture.width() - 1, picture.height() - 1), face.rgb());

            // The first black column from the left is the underlined K's left edge. It must equal
            // the centred start of the whole text, rounded half away from zero.
            int first = -1;  // the underlined K's first column
            for (int x = 0; x < picture.width() && first < 0; ++x)
                for (int y = 0; y < picture.height(); ++y)
                    if (picture.pixel(x, y) == qRgb(0, 0, 0)) {
                        first = x;
                        break;
                    }
            EXPECT_EQ(first, platform::RoundHalfAway((box.ScaleWidth() - box.TextWidth(c.text)) / 2));
        });
        view.ShowModal();
    }
    // One shown dialog per case.
    EXPECT_EQ(answers.Shown().size(), std::size(cases));
}

// All the dialog's captions are labels with a single border.
TEST_F(DGSSetupViewTest, EveryCaptionLabelHasASingleBorder) {
    Probe("A1.DGS");
    DGSSetupView view(folder.Path());
    view.AttachVoxtra(channel);
    answers.Add([&](QDialog& d) {
        // Probe, Equivalent Dia, the four value rows' captions and Setup Step.
        EXPECT_EQ(gallery::ExpectBorderedLabels(d), 7);
    });
    view.ShowModal();
    EXPECT_EQ(answers.Shown().size(), 1u);
}

}  // namespace
}  // namespace dialogs
