#include "window/KovraPRView.h"

#include <cstdlib>
#include <filesystem>

#include <QLabel>
#include <QPixmap>
#include <gtest/gtest.h>

#include "controls/menu/FFTPanel.h"
#include "controls/menu/LadrinIds.h"
#include "controls/menu/MenuControl.h"
#include "dialogs/views/frmDBMMView.h"
#include "dialogs/views/frmPulseAmpView.h"
#include "engine/WindowMembers.h"
#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "platform/fs/DrivePaths.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/PictureBox.h"
#include "testsupport/RegisterTrace.h"
#include "testsupport/TempFolder.h"
#include "window/KovraPR.h"
#include "window/WindowTestSupport.h"

namespace window {
namespace {

using instrument::Module;
using platform::Variant;

// The menu and the FFT panel made directly; the multichannel control is not there.
platform::DispatchPtr Controls(const char* progId) {
    const std::string id = progId;
    if (id == ladrin::kMenuControlProgId) return controls::menu::MenuControl::Create();
    if (id == ladrin::kFFTPanelProgId) return controls::menu::FFTPanel::Create();
    throw platform::AutomationError(429, "Cannot create object");
}

class KovraPRViewTest : public testing::Test {
protected:
    KovraPRViewTest() {
        Module() = {};
        Module().UnitFactor = 1;
        Module().UnitText = "mm";
        ch1 = std::make_shared<test::LoggedChannel>("ch1", &log);
        ch2 = std::make_shared<test::LoggedChannel>("ch2", &log);
        ch1->Initialize(Variant("K1"), Variant(std::int16_t{800}), Variant(std::int16_t{576}));
        ch1->ChannelID(std::int16_t{0});
        ch2->Initialize(Variant("K2"), Variant(std::int16_t{832}), Variant(std::int16_t{608}));
        ch2->ChannelID(std::int16_t{1});
        Module().ChannelOffset2 = 32;
        Module().AveragingDefault = 1;
        platform::fs::SetDriveRoot('C', temp.Path());
        auto form = std::make_unique<KovraPRView>(Controls);
        view = form.get();
        window = KovraPR::Create(std::move(form));
    }
    ~KovraPRViewTest() override {
        window->Unload();
        window.reset();
        ch1.reset();
        ch2.reset();
        Module() = {};
    }

    testsupport::RegisterTrace trace{800, 576};
    testsupport::TempFolder temp;
    test::Log log;
    std::shared_ptr<test::LoggedChannel> ch1, ch2;
    KovraPRView* view = nullptr;
    std::shared_ptr<KovraPR> window;
};

TEST_F(KovraPRViewTest, TheFormKeepsTheDesignPlacesAndNamesWhatCouldNotStart) {
    window->AttachVoxtra({ch1, ch2});
    EXPECT_EQ(view->size(), QSize(620, 322));  // 9300 x 4830 twips
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        auto* value = dynamic_cast<QWidget*>(view->Slot(n).value);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->geometry(), QRect(408, 50 + 40 * (n - 1), 113, 22));
    }
    EXPECT_EQ(view->AScanControl(), nullptr);
    EXPECT_NE(view->Menu(), nullptr);
    const auto* status = view->findChild<QLabel*>();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->text().contains("A-scan control could not be started"));
    // The panel still works: the menu's page reaches the channel.
    view->Menu()->Put(ladrin::menu::MenuNo, std::int16_t{1});
    EXPECT_TRUE(ch1->Tuning()->Active());
}

TEST_F(KovraPRViewTest, RendersTheWindowOffscreen) {
    window->AttachVoxtra({ch1, ch2});
    ch1->Gain()->Increment();
    window->Timer1Tick();
    view->show();
    const QPixmap picture = view->grab();
    EXPECT_EQ(picture.size(), QSize(620, 322));
    const char* out = std::getenv("ORVEX_WINDOW_PNG");
    const std::filesystem::path file = out ? std::filesystem::path(out) : temp.Path() / "kovrapr.png";
    EXPECT_TRUE(picture.save(QString::fromStdString(file.string()), "PNG"));
}

TEST_F(KovraPRViewTest, OnlyTheShownFormReportsAChangeOfItsState) {
    int resized = 0;
    view->SetResizeHandler([&] { ++resized; });
    view->setWindowState(Qt::WindowMaximized);
    EXPECT_EQ(resized, 0) << "not shown yet";
    view->setWindowState(Qt::WindowNoState);
    view->show();
    const int shown = resized;
    view->setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(resized, shown + 1);
}

TEST_F(KovraPRViewTest, TheFiringLevelAndDBMMButtonsOpenTheirDialogsAtTheWindowsCorner) {
    window->AttachVoxtra({ch1, ch2});
    view->show();
    const QRect frame = view->frameGeometry();
    view->Button(FormButtonId::CmdAmp)->Events()->Raise(window_member::kClickEvent);
    auto* firing = view->findChild<dialogs::frmPulseAmpView*>();
    ASSERT_NE(firing, nullptr);
    EXPECT_TRUE(firing->isVisible());
    EXPECT_EQ(firing->frameGeometry().bottomRight(), frame.bottomRight());
    firing->close();

    platform::ui::ScopedDialogAnswers answers;
    answers.Add([&](QDialog& dialog) {
        EXPECT_NE(dynamic_cast<dialogs::frmDBMMView*>(&dialog), nullptr);
        EXPECT_EQ(dialog.frameGeometry().bottomRight(), frame.bottomRight());
        dialog.accept();
    });
    view->Button(FormButtonId::cmdDBMM)->Events()->Raise(window_member::kClickEvent);
    EXPECT_EQ(answers.Shown().size(), 1u);
}

}  // namespace
}  // namespace window
