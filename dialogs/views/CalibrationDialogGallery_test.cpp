// The setup and calibration dialogs rendered offscreen. ORVEX_DIALOG_PNG_DIR=<folder>
// writes their pictures there (the README's gallery); otherwise a temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <QPixmap>

#include "dialogs/DialogTestChannels.h"
#include "dialogs/frmAutoCal2.h"
#include "dialogs/views/AutomationComboBox.h"
#include "dialogs/views/DGSSetupView.h"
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

    void Save(QWidget& dialog, const char* name) {
        const char* dir = std::getenv("ORVEX_DIALOG_PNG_DIR");
        const std::filesystem::path folder = dir ? std::filesystem::path(dir) : temp.Path();
        const QPixmap picture = dialog.grab();
        EXPECT_FALSE(picture.isNull()) << name;
        EXPECT_TRUE(picture.save(QString::fromStdString((folder / name).string()), "PNG")) << name;
        written.push_back(name);
    }
};

TEST_F(GalleryTest, RendersEachDialog) {
    // DGS setup: probe A1 with a 2 mm reflector on a 250 mm range and 2 dB added gain.
    std::filesystem::create_directories(temp.Path() / "DGS");
    std::ofstream(temp.Path() / "DGS" / "A1.dgs") << "x";
    auto dgs = std::make_shared<dialogs::test::DgsChannel>();
    dgs->range->SetValue(250);
    dgs->addGain = 2;
    dgs->transferLoss->SetCaptionText("&Transfer Loss");
    dgs->matAtten->SetCaptionText("&Material Attenuation");
    dgs->refAtten->SetCaptionText("Refere&nce Attenuation");
    dgs->transferLoss->SetValue(4);
    dgs->matAtten->SetValue(20);
    instrument::Module().DGSStepChoice = 2;
    DGSSetupView setup(temp.Path());
    setup.AttachVoxtra(dgs);
    answers.Add([&](QDialog& d) {
        setup.DiameterList().addItem("2 mm");
        setup.DiameterList().SetListIndex(0);
        for (auto& setting : {dgs->transferLoss, dgs->matAtten, dgs->refAtten}) setting->ActivateMenu(0);  // the channel's page 0
        Save(d, "dialog-dgs-setup.png");
    });
    setup.ShowModal();
    EXPECT_EQ(setup.windowTitle().toStdString(), "DGS Setup: A1 / 2 mm");

    // The two-echo calibration in its review step, and its result.
    auto cal = std::make_shared<dialogs::test::CalChannel>();
    frmAutoCalView calibration;
    calibration.AttachVoxtra(cal);
    calibration.IniFrmControl();
    answers.Add([&](QDialog& d) {
        using dialogs::frmAutoCal;
        calibration.Logic().Setting(frmAutoCal::PathA).SetValue(25);
        cal->measurement = 10.45f - cal->probeDelay->Value();
        calibration.Tick();
        platform::ui::ClickControl(d, frmAutoCalView::Command2Next);
        calibration.Logic().Setting(frmAutoCal::PathB).SetValue(50);
        cal->measurement = 18.90f - cal->probeDelay->Value();
        calibration.Tick();
        platform::ui::ClickControl(d, frmAutoCalView::Command2Next);
        Save(d, "dialog-autocal.png");
        platform::ui::ClickControl(d, frmAutoCalView::Command1Autocal);
    });
    answers.Add([&](QDialog& d) { Save(d, "dialog-autocal-result.png"); });
    platform::ui::RunModal(calibration);

    // Curved object: 300 mm pipe, 20 mm wall.
    auto curve = std::make_shared<dialogs::test::CurveChannel>();
    curve->diameter = 300;
    curve->curved = true;
    curve->finite = true;
    frmCurveThickView curved;
    curved.AttachVoxtra(curve);
    curved.show();
    Save(curved, "dialog-curved-object.png");
    curved.reject();

    instrument::Module().MeasToolMask = 0b101;
    frmMeasMenuView menu;
    menu.show();
    Save(menu, "dialog-measuring-tools.png");
    menu.reject();

    // Delta-s: 12.4 mm measured at 5920 m/s, read at 2960 m/s.
    auto delta = std::make_shared<dialogs::test::DeltaChannel>();
    instrument::Module().DeltaSChannel = delta;
    instrument::Module().DeltaSToolOpen = true;
    auto* tool = new frmDeltaSView(nullptr, [] { return false; });
    tool->Logic().Velocity().SetValue(2960);
    tool->NewRealValue(12.4f);
    EXPECT_EQ(tool->Logic().Text(), "6.2 mm");
    tool->show();
    Save(*tool, "dialog-delta-s.png");
    platform::ui::ClickControl(*tool, frmDeltaSView::Command1Ok);
    EXPECT_FALSE(instrument::Module().DeltaSToolOpen);

    EXPECT_EQ(written.size(), 6u);
}

}  // namespace
}  // namespace dialogs
