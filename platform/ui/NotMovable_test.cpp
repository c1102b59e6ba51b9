#include "platform/ui/NotMovable.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include "testsupport/MotifHints.h"

namespace platform::ui {
namespace {

using testsupport::MotifHints;

// Shows `window` and lets the X server take what the application wrote.
std::optional<MotifHints> HintsWhenShown(QWidget& window, void (QWidget::*show)() = &QWidget::show) {
    (window.*show)();
    QApplication::processEvents();
    return testsupport::ReadMotifHints(window);
}

void ExpectNotMovable(const std::optional<MotifHints>& hints, std::uint32_t decorations) {
    ASSERT_TRUE(hints.has_value());
    EXPECT_EQ(hints->flags & (MotifHints::kFunctions | MotifHints::kDecorations),
              MotifHints::kFunctions | MotifHints::kDecorations);
    EXPECT_TRUE(hints->OffersNone(MotifHints::kMoveResizeMaximizeClose)) << "functions " << hints->functions;
    EXPECT_EQ(hints->decorations, decorations);
}

// These run under a real X server (ctest's platform_ui_x11); offscreen they have nothing to read.
TEST(NotMovable, TheWindowManagerIsOfferedNeitherMoveNorCloseAndTheWindowKeepsWhatItShows) {
    if (!testsupport::OnX11()) GTEST_SKIP() << "needs X11";
    const struct {
        const char* name;
        Qt::WindowFlags flags;
        std::uint32_t decorations;
    } cases[] = {
        {"dialog with a title", Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint,
         MotifHints::kBorder | MotifHints::kTitle},
        {"tool window with a title", Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint,
         MotifHints::kBorder | MotifHints::kTitle},
        {"dialog without a title bar", Qt::Dialog | Qt::FramelessWindowHint, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.setWindowFlags(c.flags);
        window.setFixedSize(200, 100);
        MakeNotMovable(window);
        ExpectNotMovable(HintsWhenShown(window), c.decorations);
    }
}

// New flags make Qt write its own hints again: ours follow at the next normal show, and
// stay away while the window is maximised so that the window manager lets it grow.
TEST(NotMovable, TheHintHoldsAgainAfterTheFlagsChangeForAMaximisedShowAndBack) {
    if (!testsupport::OnX11()) GTEST_SKIP() << "needs X11";
    const Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    QWidget window;
    window.setWindowFlags(flags);
    window.setFixedSize(200, 100);
    MakeNotMovable(window);
    ExpectNotMovable(HintsWhenShown(window), MotifHints::kBorder | MotifHints::kTitle);

    window.setMinimumSize(0, 0);
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window.setWindowFlags(flags & ~Qt::WindowTitleHint);
    const auto maximised = HintsWhenShown(window, &QWidget::showMaximized);
    EXPECT_TRUE(!maximised || maximised->Offers(MotifHints::kMaximize));

    window.setWindowFlags(flags);
    ExpectNotMovable(HintsWhenShown(window, &QWidget::showNormal), MotifHints::kBorder | MotifHints::kTitle);
}

}  // namespace
}  // namespace platform::ui
