// The fixed dialogs under a real X server (ctest's dialog_views_x11).
#include <functional>
#include <memory>

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include "dialogs/DialogTestChannels.h"
#include "dialogs/frmAutoCal2.h"
#include "dialogs/views/DGSSetupView.h"
#include "dialogs/views/Form4View.h"
#include "dialogs/views/frmAutoCal2View.h"
#include "dialogs/views/frmAutoCalView.h"
#include "dialogs/views/frmDBMMView.h"
#include "dialogs/views/frmDeltaSView.h"
#include "dialogs/views/frmPulseAmpView.h"
#include "dialogs/views/frmZeroCalibView.h"
#include "dialogs/views/SavOpnFrmView.h"
#include "controls/multiascan/CPolyvaCtrl.h"
#include "instrument/PRModule.h"
#include "testsupport/MotifHints.h"
#include "testsupport/RunEvents.h"
#include "testsupport/UsersMinimise.h"
#include "testsupport/VoxtraDouble.h"
#include "testsupport/TempFolder.h"

namespace dialogs {
namespace {

using testsupport::MotifHints;

// The window manager is offered neither moving nor closing any of them; each keeps the
// border and title it shows, or none.
TEST(FixedDialogs, UnderX11TheWindowManagerMayNeitherMoveNorCloseThem) {
    // The checks read X11 window properties, so the test is skipped on any other platform.
    if (!testsupport::OnX11()) GTEST_SKIP() << "needs X11";
    testsupport::TempFolder temp;
    instrument::Module() = {};
    instrument::Module().UnitText = "mm";
    instrument::Module().UnitFactor = 1;
    instrument::Module().DeltaSChannel = std::make_shared<dialogs::test::DeltaChannel>();
    instrument::Module().DeltaSToolOpen = true;
    dialogs::frmAutoCal2 result;
    // Only the DGS setup and the language form keep a border and title; every other case expects
    // no decorations at all.
    constexpr std::uint32_t kTitled = MotifHints::kBorder | MotifHints::kTitle;
    const struct {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
        std::uint32_t decorations;
    } cases[] = {
        {"DGS setup", [&] { return std::make_unique<DGSSetupView>(temp.Path()); }, kTitled},
        {"calibration", [] { return std::make_unique<frmAutoCalView>(); }, 0},
        {"calibration result", [&] { return std::make_unique<frmAutoCal2View>(result); }, 0},
        {"delta-s", [] { return std::make_unique<frmDeltaSView>(nullptr, frmDeltaS::Report()); }, 0},
        {"language", [&] { return std::make_unique<Form4View>(temp.Path()); }, kTitled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each dialog is owned by the unique_ptr and destroyed at the end of its own iteration,
        // before the next one is made.
        const auto dialog = c.make();
        dialog->show();
        // One pass of the event loop lets the show take effect before the window's hints are read.
        QApplication::processEvents();
        const auto hints = testsupport::ReadMotifHints(*dialog);
        // A window with no Motif hints fails the test here, before the two checks below.
        ASSERT_TRUE(hints.has_value());
        // The functions word must offer none of moving, resizing, maximising and closing; on
        // failure the raw bitmask is printed.
        EXPECT_TRUE(hints->OffersNone(MotifHints::kMoveResizeMaximizeClose)) << "functions " << hints->functions;
        EXPECT_EQ(hints->decorations, c.decorations);
    }
    instrument::Module() = {};
}

// The dialogs that stay out of the desktop's task bar tell the window manager so, and it
// keeps that while it manages them.
TEST(FixedDialogs, UnderAWindowManagerTheyStayOutOfTheTaskBar) {
    if (!testsupport::OnX11()) GTEST_SKIP() << "needs X11";
    testsupport::TempFolder temp;
    instrument::Module() = {};
    instrument::Module().UnitText = "mm";
    instrument::Module().UnitFactor = 1;
    instrument::Module().ParamFileExtension = ".PAR";
    dialogs::frmAutoCal2 result;
    // Host factory for the zero calibration form: it builds a CPolyvaCtrl, gives it the form's
    // site, loads the design into it and creates its window inside the form.
    const auto zeroHost = [](const char*, const platform::com::PropertyBag& design, QWidget& form,
                             platform::com::ControlSite& site, std::string*) {
        auto control = controls::multiascan::CPolyvaCtrl::Create();
        control->SetSite(&site);
        control->Load(design);
        control->CreateControlWindow(&form);
        return std::shared_ptr<platform::com::Control>(control);
    };
    const struct {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
    } cases[] = {
        {"DGS setup", [&] { return std::make_unique<DGSSetupView>(temp.Path()); }},
        {"calibration", [] { return std::make_unique<frmAutoCalView>(); }},
        {"calibration result", [&] { return std::make_unique<frmAutoCal2View>(result); }},
        {"firing level",
         [] { return std::make_unique<frmPulseAmpView>(std::make_shared<testsupport::VoxtraDouble>(), nullptr); }},
        {"dB/mm", [] { return std::make_unique<frmDBMMView>(); }},
        {"zero calibration", [&] { return std::make_unique<frmZeroCalibView>(zeroHost); }},
        {"save/open", [&] { return std::make_unique<SavOpnFrmView>(temp.Path()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dialog = c.make();
        dialog->show();
        // The skip-taskbar state is set by the window manager, so the window must first be on the
        // screen.
        ASSERT_TRUE(testsupport::WaitForTheScreen(*dialog));
        // The state is polled until it appears, so the test checks what the window manager keeps
        // while it manages the window and not only what was asked of it.
        EXPECT_TRUE(testsupport::RunEventsUntil(
            [&] { return testsupport::HasWindowState(*dialog, "_NET_WM_STATE_SKIP_TASKBAR"); }));
    }
    instrument::Module() = {};
}

}  // namespace
}  // namespace dialogs
