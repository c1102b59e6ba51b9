// The setup and calibration dialogs rendered offscreen. ORVEX_DIALOG_PNG_DIR=<folder>
// writes their pictures there (the README's gallery); otherwise a temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include <QAbstractButton>
#include <QImage>
#include <QPixmap>

#include "dialogs/DialogTestChannels.h"
#include "dialogs/frmAutoCal2.h"
#include "dialogs/views/AutomationComboBox.h"
#include "dialogs/views/DGSSetupView.h"
#include "dialogs/views/GalleryLook.h"
#include "dialogs/views/frmAutoCal2View.h"
#include "dialogs/views/frmAutoCalView.h"
#include "dialogs/views/frmCurveThickView.h"
#include "dialogs/views/frmDeltaSView.h"
#include "dialogs/views/frmMeasMenuView.h"
#include "instrument/PRModule.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalDialog.h"
#include "testsupport/TempFolder.h"

namespace dialogs {
namespace {

// A fixture with a temporary folder, scripted modal answers and a message box recorder; each test
// starts and ends with a reset module set to millimetres and factor 1.
struct GalleryTest : testing::Test {
    testsupport::TempFolder temp;
    platform::ui::ScopedDialogAnswers answers;
    platform::ui::ScopedMessageBoxRecorder boxes;
    std::vector<std::string> written;

    void SetUp() override {
        instrument::Module() = {};
        instrument::Module().UnitText = "mm";
        instrument::Module().UnitFactor = 1;
    }
    void TearDown() override { instrument::Module() = {}; }

    // Writes the dialog's picture into the folder from the environment variable when it is set,
    // otherwise into the temporary one. It records the name for the final count and returns the
    // image for pixel checks.
    QImage Save(QWidget& dialog, const char* name) {
        const char* dir = std::getenv("ORVEX_DIALOG_PNG_DIR");
        const std::filesystem::path folder = dir ? std::filesystem::path(dir) : temp.Path();
        const QPixmap picture = dialog.grab();
        EXPECT_FALSE(picture.isNull()) << name;
        EXPECT_TRUE(picture.save(QString::fromStdString((folder / name).string()), "PNG")) << name;
        written.push_back(name);
        return picture.toImage();
    }
};

TEST_F(GalleryTest, RendersEachDialog) {
    // DGS setup: probe A1 with a 2 mm reflector on a 250 mm range and 2 dB added gain.
    std::filesystem::create_directories(temp.Path() / "DGS");
    // A single A1.dgs file gives the setup one probe to list, shown as A1.
    std::ofstream(temp.Path() / "DGS" / "A1.dgs") << "x";
    auto dgs = std::make_shared<dialogs::test::DgsChannel>();
    dgs->range->SetValue(250);
    dgs->addGain = 2;
    dgs->transferLoss->SetCaptionText("&Transfer Loss");
    dgs->matAtten->SetCaptionText("&Material Attenuation");
    dgs->refAtten->SetCaptionText("Refere&nce Attenuation");
    dgs->transferLoss->SetValue(4);
    dgs->matAtten->SetValue(20);
    // Step choice 2 is what the check below expects to find on the "2 dB (dB/m)" button.
    instrument::Module().DGSStepChoice = 2;
    DGSSetupView setup(temp.Path());
    setup.AttachVoxtra(dgs);
    // An answer runs while ShowModal's dialog is open, so its checks and picture see the live
    // dialog.
    answers.Add([&](QDialog& d) {
        setup.DiameterList().addItem("2 mm");
        // Selecting the only diameter is what puts "2 mm" into the title and texts checked next.
        setup.DiameterList().SetListIndex(0);
        const QImage shown = Save(d, "dialog-dgs-setup.png");
        gallery::ExpectDrawnBoxes(d, shown);
        gallery::ExpectTexts(d, {"DGS Setup: A1 / 2 mm", "A1", "2 mm", "&Gain", "&Transfer Loss  2",
                                 "&Material Attenuation  2", "Refere&nce Attenuation  2", "&Backwall Echo"});
        // The back-wall echo's A-scan: a yellow trace on black.
        for (auto* button : d.findChildren<QAbstractButton*>()) {
            if (button->text() == "&2 dB (dB/m)") {
                EXPECT_TRUE(button->isChecked()) << "the 2 dB step";
            }
            if (button->text() != "&Backwall Echo") continue;
            const QRect area = gallery::PlaceIn(d, *button);
            // More than half of the button's area must be black, with over 200 yellow pixels for
            // the trace.
            EXPECT_GT(gallery::Count(shown, area, qRgb(0, 0, 0)), area.width() * area.height() / 2);
            EXPECT_GT(gallery::Count(shown, area, qRgb(255, 255, 0)), 200) << "the trace";
        }
    });
    setup.ShowModal();
    // The title set by the diameter choice is still there after the dialog closes.
    EXPECT_EQ(setup.windowTitle().toStdString(), "DGS Setup: A1 / 2 mm");

    // The two-echo calibration in its review step, and its result.
    auto cal = std::make_shared<dialogs::test::CalChannel>();
    frmAutoCalView calibration;
    calibration.AttachVoxtra(cal);
    calibration.IniFrmControl();
    answers.Add([&](QDialog& d) {
        using dialogs::frmAutoCal;
        // Each step sets the path, feeds a measurement equal to the wanted time minus the probe
        // delay, ticks so the reading is taken, then moves on: path 25 at 10.45, then path 50 at
        // 18.90.
        calibration.Logic().Setting(frmAutoCal::PathA).SetValue(25);
        cal->measurement = 10.45f - cal->probeDelay->Value();
        calibration.Tick();
        platform::ui::ClickControl(d, frmAutoCalView::Command2Next);
        calibration.Logic().Setting(frmAutoCal::PathB).SetValue(50);
        cal->measurement = 18.90f - cal->probeDelay->Value();
        calibration.Tick();
        platform::ui::ClickControl(d, frmAutoCalView::Command2Next);
        gallery::ExpectDrawnBoxes(d, Save(d, "dialog-autocal.png"));
        gallery::ExpectTexts(d, {"MTD-s(&A)  2", "T(A)", "MTD-s(&B)  2", "T(B)", "&Cancel", "A&utocal"});
        const struct {
            frmAutoCal::Row row;
            float value;
        } review[] = {{frmAutoCal::PathA, 25}, {frmAutoCal::TimeA, 10.45f}, {frmAutoCal::PathB, 50},
                      {frmAutoCal::TimeB, 18.9f}};
        // Each reviewed value must lie within 0.01 of what was fed in.
        for (const auto& r : review) EXPECT_NEAR(calibration.Logic().Setting(r.row).Value(), r.value, 0.01f) << r.row;
        // Autocal opens the result dialog, which the next queued answer handles.
        platform::ui::ClickControl(d, frmAutoCalView::Command1Autocal);
    });
    answers.Add([&](QDialog& d) {
        gallery::ExpectDrawnBoxes(d, Save(d, "dialog-autocal-result.png"));
        gallery::ExpectTexts(d, {"&Apply", "&Cancel"});
    });
    // Both answers are queued before RunModal, and they run in order: the review first, then the
    // result.
    platform::ui::RunModal(calibration);

    // Curved object: 300 mm pipe, 20 mm wall.
    auto curve = std::make_shared<dialogs::test::CurveChannel>();
    // A 300 mm curved object with a known thickness, which should leave the curved and known
    // options checked and the flat and ignore options unchecked.
    curve->diameter = 300;
    curve->curved = true;
    curve->finite = true;
    frmCurveThickView curved;
    curved.AttachVoxtra(curve);
    curved.show();
    gallery::ExpectDrawnBoxes(curved, Save(curved, "dialog-curved-object.png"));
    gallery::ExpectTexts(curved, {"Flat Object", "10  Diameter", "Ignore Thickness", "10  Thickness", "Apply", "Cancel"});
    for (const auto& [option, checked] : {std::pair{frmCurveThickView::Option1Flat, false}, {frmCurveThickView::Option2Curved, true},
                                         {frmCurveThickView::Option3Known, true}, {frmCurveThickView::Option4Ignore, false}}) {
        auto* button = qobject_cast<QAbstractButton*>(platform::ui::FindControl(curved, option));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isChecked(), checked) << option;
    }
    curved.reject();

    // Mask 0b101 sets the bits for rows 1 and 3, so the calibration row is disabled while Cancel
    // stays enabled.
    instrument::Module().MeasToolMask = 0b101;
    frmMeasMenuView menu;
    menu.show();
    Save(menu, "dialog-measuring-tools.png");
    // Offered: the curved object and delta-s; the calibration is shown, not offered.
    for (const auto& [text, enabled] : {std::pair{"Curved Object", true}, {"Auto Calibration", false},
                                        {"\u0394s  Delta-s", true}, {"Cancel", true}}) {
        const auto buttons = menu.findChildren<QAbstractButton*>();
        // Buttons are found by their visible text, with the Greek capital delta in the delta-s
        // row.
        const auto it = std::find_if(buttons.begin(), buttons.end(), [text = text](auto* b) { return b->text() == text; });
        ASSERT_NE(it, buttons.end()) << text;
        EXPECT_EQ((*it)->isEnabled(), enabled) << text;
    }
    menu.reject();

    // Delta-s: 12.4 mm measured at 5920 m/s, read at 2960 m/s.
    auto delta = std::make_shared<dialogs::test::DeltaChannel>();
    // The view's logic reads the channel and open flag from the module, so both are set before it
    // is built.
    instrument::Module().DeltaSChannel = delta;
    instrument::Module().DeltaSToolOpen = true;
    auto* tool = new frmDeltaSView(nullptr, {});
    // 12.4 × 2960 / 5920 = 6.2, the same figures as in the logic's own tests.
    tool->Logic().Velocity().SetValue(2960);
    tool->NewRealValue(12.4f);
    EXPECT_EQ(tool->Logic().Text(), "6.2 mm");
    tool->show();
    gallery::ExpectDrawnBoxes(*tool, Save(*tool, "dialog-delta-s.png"));
    gallery::ExpectTexts(*tool, {"US &Velocity  10", "O&K", "&Print"});
    // Clicking OK runs the logic's Ok, which clears the module's open flag.
    platform::ui::ClickControl(*tool, frmDeltaSView::Command1Ok);
    EXPECT_FALSE(instrument::Module().DeltaSToolOpen);

    // Six pictures were written: DGS setup, calibration review and result, curved object, menu and
    // delta-s.
    EXPECT_EQ(written.size(), 6u);
}

}  // namespace
}  // namespace dialogs
