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
#include "dialogs/views/frmDeltaSView.h"
#include "instrument/PRModule.h"
#include "testsupport/MotifHints.h"
#include "testsupport/TempFolder.h"

namespace dialogs {
namespace {

using testsupport::MotifHints;

// The window manager is offered neither moving nor closing any of them; each keeps the
// border and title it shows, or none.
TEST(FixedDialogs, UnderX11TheWindowManagerMayNeitherMoveNorCloseThem) {
    if (!testsupport::OnX11()) GTEST_SKIP() << "needs X11";
    testsupport::TempFolder temp;
    instrument::Module() = {};
    instrument::Module().UnitText = "mm";
    instrument::Module().UnitFactor = 1;
    instrument::Module().DeltaSChannel = std::make_shared<dialogs::test::DeltaChannel>();
    instrument::Module().DeltaSToolOpen = true;
    dialogs::frmAutoCal2 result;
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
        const auto dialog = c.make();
        dialog->show();
        QApplication::processEvents();
        const auto hints = testsupport::ReadMotifHints(*dialog);
        ASSERT_TRUE(hints.has_value());
        EXPECT_TRUE(hints->OffersNone(MotifHints::kMoveResizeMaximizeClose)) << "functions " << hints->functions;
        EXPECT_EQ(hints->decorations, c.decorations);
    }
    instrument::Module() = {};
}

}  // namespace
}  // namespace dialogs
