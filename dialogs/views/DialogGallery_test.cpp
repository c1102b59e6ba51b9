// Renders each of these dialogs offscreen to a PNG: into the folder ORVEX_DIALOG_PNG_DIR
// names (the README's gallery takes them from docs/), else into a temporary folder; and
// looks at what each shows.
#include <cstdlib>
#include <fstream>
#include <functional>

#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <gtest/gtest.h>

#include "controls/multiascan/CPolyvaCtrl.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "dialogs/LanguageTestFixture.h"
#include "dialogs/views/Form4View.h"
#include "dialogs/views/GalleryLook.h"
#include "dialogs/views/SavOpnFrmView.h"
#include "dialogs/views/frmDBMMView.h"
#include "dialogs/views/frmPulseAmpView.h"
#include "dialogs/views/frmZeroCalibView.h"
#include "instrument/PRModule.h"
#include "platform/com/AutomationError.h"
#include "platform/com/control/PropertyBag.h"
#include "platform/fs/DrivePaths.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TempRegistry.h"
#include "testsupport/VoxtraDouble.h"

namespace dialogs {
namespace {

namespace fs = std::filesystem;

// Dispatch object for DBMMControl: InvokeMember answers 0.25 for any member, and GetIdOfName
// refuses every name with MemberNotSupported.
struct DbmmControl : platform::Dispatch {
    platform::Variant InvokeMember(platform::DispId, platform::InvokeKind, platform::Args&) override {
        return platform::Variant(0.25f);
    }
    platform::DispId GetIdOfName(std::string_view) const override {
        throw platform::AutomationError(platform::err::MemberNotSupported);
    }
};

using test::LangChannel;

struct DialogGalleryTest : testing::Test {
    // The temporary registry and folder keep the dialogs' settings and files apart from the real
    // ones. out is the folder named by the environment variable if set, otherwise the temporary
    // folder.
    testsupport::TempRegistry registry;
    testsupport::TempFolder temp;
    fs::path out;

    void SetUp() override {
        instrument::Module() = {};
        const char* folder = std::getenv("ORVEX_DIALOG_PNG_DIR");
        out = folder ? fs::path(folder) : temp.Path();
    }
    void TearDown() override {
        // Drive C's root is reset along with the module, because the save/open case points drive C
        // at the temporary folder.
        platform::fs::SetDriveRoot('C', {});
        instrument::Module() = {};
    }
    // The dialog is shown before the grab so it is laid out and painted. The PNG is written, and
    // the image is returned for the caller's checks.
    QImage Save(QWidget& dialog, const char* name) const {
        SCOPED_TRACE(name);
        dialog.show();
        const QPixmap picture = dialog.grab();

        EXPECT_FALSE(picture.isNull());
        EXPECT_TRUE(picture.save(QString::fromStdString((out / name).string()), "PNG"));
        return picture.toImage();
    }
};

TEST_F(DialogGalleryTest, RendersTheFiringLevelDBMMZeroCalibrationSaveOpenAndLanguageDialogs) {
    auto& module = instrument::Module();
    module.UnitText = "mm";
    module.DBMMControl = std::make_shared<DbmmControl>();
    module.ParamFilePrefix = "PU";
    module.ParamFileExtension = ".PAR";
    // Save mode makes the save/open dialog propose a new numbered file name, checked below.
    module.SaveDialogMode = true;

    frmPulseAmpView firing(std::make_shared<testsupport::VoxtraDouble>(), nullptr);
    gallery::ExpectDrawnBoxes(firing, Save(firing, "dialog-firing-level.png"));
    gallery::ExpectTexts(firing, {"Firing Level", "OK"});
    frmDBMMView dbmm;
    gallery::ExpectDrawnBoxes(dbmm, Save(dbmm, "dialog-dbmm.png"));
    gallery::ExpectTexts(dbmm, {"dB/mm   0.01", "OK", "OFF"});

    // The factory gives the zero calibration form a real CPolyvaCtrl. It is sited on the form's
    // control site, loaded from the design property bag, and has its window created on the form.
    frmZeroCalibView zero([](const char*, const platform::com::PropertyBag& design, QWidget& form,
                             platform::com::ControlSite& site, std::string*) {
        auto control = controls::multiascan::CPolyvaCtrl::Create();
        control->SetSite(&site);
        control->Load(design);
        control->CreateControlWindow(&form);
        return std::shared_ptr<platform::com::Control>(control);
    });
    const QImage shown = Save(zero, "dialog-zero-calibration.png");
    gallery::ExpectTexts(zero, {"ORVEX 2007 Zero Calibration", "Repeat ", "Exit"});
    // The control fills the form's picture area, 6000 x 6300 twips: the first channel's
    // screen over its upper half, the second's over its lower half, none of the form between.
    const QRect area(0, 0, 400, 420);
    // 400 x 420 pixels is 6000 x 6300 twips at 15 twips per pixel.
    ASSERT_TRUE(shown.rect().contains(area));
    const QRgb form = zero.palette().color(QPalette::Window).rgb();
    // Counts pixels of the form's window colour inside the control area; none may show.
    int formPixels = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) formPixels += shown.pixel(x, y) == form;
    }
    EXPECT_EQ(formPixels, 0);
    // Each half must show more than 400 pure green pixels of its channel's grid.
    for (const QRect half : {QRect(0, 0, 400, 210), QRect(0, 210, 400, 210)}) {
        SCOPED_TRACE(half.top());
        int grid = 0;
        for (int y = half.top(); y <= half.bottom(); ++y) {
            for (int x = half.left(); x <= half.right(); ++x) grid += shown.pixel(x, y) == qRgb(0, 255, 0);
        }
        EXPECT_GT(grid, 400) << "its screen's grid";
    }
    // The pixel at y 440 lies below the 420-pixel control area, in the buttons' strip.
    EXPECT_EQ(shown.pixel(200, 440), form) << "the buttons' strip is the form's";

    platform::fs::SetDriveRoot('C', temp.Path());
    const fs::path files = temp.Path() / "Results";
    fs::create_directories(files / "Weld");
    // Three files follow the prefix-number-extension pattern and one does not; all four must be
    // listed.
    for (const char* name : {"PU000001.PAR", "PU000002.PAR", "PU000003.PAR", "plate.PAR"}) {
        std::ofstream(files / name) << "x";
    }
    SavOpnFrmView saveOpen(files);
    saveOpen.Load();
    Save(saveOpen, "dialog-save-open.png");
    // Save mode proposes the next free number after the three numbered files.
    gallery::ExpectTexts(saveOpen, {"ORVEX Save/Open", "Drives:", "Directories:", "File Name:", "c:", "Weld",
                                    "PU000005.PAR", "PU000001.PAR", "PU000003.PAR", "plate.PAR", "&Save", "&Cancel"});

    const fs::path tolq = temp.Path() / "Tolq";
    fs::create_directories(tolq);
    // Seven language libraries, codes 00 to 06, each with the same one-line header. The language
    // form shows seven options, one per library.
    for (const char* code : {"00", "01", "02", "03", "04", "05", "06"}) {
        std::ofstream(tolq / (std::string("ZvKX27") + code + ".dll")) << "LANGUAGE-LIBRARY 1\n";
    }
    Form4View language(tolq);
    language.AttachVoxtra(std::make_shared<LangChannel>());
    language.Load();
    gallery::ExpectDrawnBoxes(language, Save(language, "dialog-language.png"));
    gallery::ExpectTexts(language, {"ORVEX Language Selection", "&English", "&Deutsch", "&Russian", "&Italiano",
                                    "&Français", "E&spañol", "&Portuguese", "&Close"});
}

}  // namespace
}  // namespace dialogs
