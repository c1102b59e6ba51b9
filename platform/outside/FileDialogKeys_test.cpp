// The parameter-file dialogs as a user leaves them: the name typed on the X server's
// keyboard, then Enter, keypad Enter or a click on the dialog's button, under a window
// manager. However the dialog is accepted, its caller gets the name completed.
#include <fstream>
#include <string>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <gtest/gtest.h>

#include "platform/outside/Wembra.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalDialog.h"
#include "testsupport/RealKeyboard.h"
#include "testsupport/RealPointer.h"
#include "testsupport/RunEvents.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TempRegistry.h"
#include "testsupport/WindowSystem.h"

namespace platform::outside {
namespace {

enum class Accept { Return, KeypadEnter, Button };

const char* Named(Accept how) {
    switch (how) {
        case Accept::Return: return "Enter";
        case Accept::KeypadEnter: return "keypad Enter";
        case Accept::Button: return "the button";
    }
    return "";
}

TEST(FileDialogKeys, TheCompletedNameReachesTheCallerByTheUsersKeysUnderAWindowManager) {
    testsupport::RealKeyboard keyboard;
    testsupport::RealPointer mouse;
    if (!keyboard.Connected() || !mouse.Connected()) GTEST_SKIP() << "needs an X server";
    const testsupport::TempFolder temp;
    const testsupport::TempRegistry registry;
    const auto folder = temp.Path();
    std::ofstream(folder / "r2.PAR") << "saved earlier";
    std::ofstream(folder / "klein.par") << "saved as typed";
    Wembra saveOpen(nullptr, ".PAR");
    saveOpen.SetInitialFolder(folder.string());
    saveOpen.SetFilePrefix("PU");
    struct Case {
        bool save;
        const char* typed;
        const char* chosen;
    };
    const Case cases[] = {
        {true, "MYSET", "MYSET.PAR"},
        {true, "  Blech v2.0 ", "Blech v2.0.PAR"},
        {true, "probe2.PAR", "probe2.PAR"},
        {false, "r2", "r2.PAR"},
        {false, " r2 ", "r2.PAR"},
        {false, "r2.PAR", "r2.PAR"},
        {false, "klein", "klein.par"},
    };
    for (const Accept how : {Accept::Return, Accept::KeypadEnter, Accept::Button}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.save ? "save " : "open ") + "'" + c.typed + "' and " + Named(how));
            ui::ScopedDialogAnswers answers;
            ui::ScopedMessageBoxRecorder boxes;
            bool ended = false;
            answers.Add([&](QDialog& d) {
                d.raise();
                d.activateWindow();
                auto* name = d.findChild<QLineEdit*>("fileNameEdit");
                ASSERT_NE(name, nullptr);
                name->setFocus();
                ASSERT_TRUE(testsupport::RunEventsUntil(
                    [&] { return d.isActiveWindow() && QApplication::focusWidget() == name; },
                    std::chrono::seconds(10)));
                ASSERT_TRUE(testsupport::WaitForTheInput(d));
                // The folder listed first: the name box's completion, which offers the listed
                // files, then shows its pop-up as the keys come, not later.
                auto* list = d.findChild<QListView*>("listView");
                ASSERT_NE(list, nullptr);
                ASSERT_TRUE(testsupport::RunEventsUntil([&] { return list->model()->rowCount(list->rootIndex()) > 0; }));
                name->selectAll();  // the proposal goes as the first key comes
                keyboard.Type(c.typed);
                ASSERT_TRUE(testsupport::RunEventsUntil([&] { return name->text() == c.typed; }))
                    << name->text().toStdString();
                switch (how) {
                    case Accept::Return: keyboard.Stroke(testsupport::keysym::Return); break;
                    case Accept::KeypadEnter: keyboard.Stroke(testsupport::keysym::KeypadEnter); break;
                    case Accept::Button: {
                        // The completion's pop-up of a listed name takes no click on this X
                        // server (it stays and the click is lost): it goes first, as by Esc.
                        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
                        ASSERT_TRUE(testsupport::RunEventsUntil([] { return QApplication::activePopupWidget() == nullptr; }));
                        auto* buttons = d.findChild<QDialogButtonBox*>("buttonBox");
                        QPushButton* button = buttons->button(c.save ? QDialogButtonBox::Save : QDialogButtonBox::Open);
                        const QPoint centre = button->mapToGlobal(button->rect().center());
                        mouse.MoveTo(centre.x(), centre.y());
                        mouse.Click(1);
                        break;
                    }
                }
                ended = testsupport::RunEventsUntil([&] { return !d.isVisible() || !boxes.Shown().empty(); });
            });
            const std::string path = c.save ? saveOpen.SaveFileName() : saveOpen.OpenFileName();
            EXPECT_TRUE(ended);
            EXPECT_TRUE(boxes.Shown().empty());
            EXPECT_EQ(path, (folder / c.chosen).string());
        }
    }
}

}  // namespace
}  // namespace platform::outside
