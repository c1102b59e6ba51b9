// The parameter-file dialogs as a user leaves them: the name typed on the X server's
// keyboard, then Enter, keypad Enter or a click on the dialog's button, under a window
// manager. However the dialog is accepted, its caller gets the name completed, in the
// folder typed; a pattern lists the files it matches and a folder not there is said.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTreeView>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "platform/outside/Wembra.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/X11Session.h"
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

// Whether the X server gives the keyboard to the dialog: Qt counts a window active on the
// window manager's message, before the server moves the input to it.
bool HasTheServersInput(const QWidget& window) {
    xcb_connection_t* c = ui::X11Connection();
    if (c == nullptr) return false;
    xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const bool has = focus != nullptr && focus->focus == static_cast<xcb_window_t>(window.winId());
    std::free(focus);
    return has;
}

// The files the dialog's list shows (its folders aside), sorted.
std::vector<std::string> ListedFiles(const QListView& list) {
    const auto* model = qobject_cast<const QFileSystemModel*>(list.model());
    std::vector<std::string> names;
    if (model == nullptr) return names;
    for (int row = 0; row < model->rowCount(list.rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, list.rootIndex());
        if (!model->isDir(index)) names.push_back(model->fileName(index).toStdString());
    }
    std::sort(names.begin(), names.end());
    return names;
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
    std::ofstream(folder / "Blech [3].PAR") << "saved with brackets";
    std::ofstream(folder / "Blech (3).PAR") << "saved with parentheses";
    std::ofstream(folder / "notes.txt") << "not a parameter file";
    // Saved as "old", later as "old.par": two files here.
    std::ofstream(folder / "old.PAR") << "saved first";
    std::ofstream(folder / "old.par") << "saved later";
    std::ofstream(folder / "neu.PAR") << "saved as neu";
    std::filesystem::create_directory(folder / "sub");
    std::ofstream(folder / "sub" / "tief.PAR") << "saved in the sub-folder";
    std::ofstream(folder / "sub" / "tief.txt") << "not a parameter file";
    Wembra saveOpen(nullptr, ".PAR");
    saveOpen.SetInitialFolder(folder.string());
    saveOpen.SetFilePrefix("PU");
    using Names = std::vector<std::string>;
    // A case ends in the file chosen; or, with none chosen, in the word said or the list
    // of the files that match the pattern typed, the dialog still open.
    struct Case {
        bool save;
        const char* typed;
        const char* chosen;
        const char* said = nullptr;
        std::optional<Names> listed = std::nullopt;
    };
    const Case cases[] = {
        {true, "MYSET", "MYSET.PAR"},
        {true, "  Blech v2.0 ", "Blech v2.0.PAR"},
        {true, "probe2.PAR", "probe2.PAR"},
        {true, "Blech [2]", "Blech [2].PAR"},
        {true, "sub/X", "sub/X.PAR"},
        {true, "nosuch/X", "", "Folder not found."},
        {true, "neu.par", "neu.par"},
        {true, "*.PAR", "", nullptr, Names{"Blech (3).PAR", "Blech [3].PAR", "klein.par", "neu.PAR", "old.PAR", "old.par", "r2.PAR"}},
        {true, "sub/*.PAR", "", nullptr, Names{"tief.PAR"}},
        {true, "sub/*", "", nullptr, Names{"tief.PAR", "tief.txt"}},
        {true, "a:b*c", "", nullptr, Names{}},
        {true, "\"q?\"", "", nullptr, Names{}},
        {false, "r2", "r2.PAR"},
        {false, " r2 ", "r2.PAR"},
        {false, "r2.PAR", "r2.PAR"},
        {false, "klein", "klein.par"},
        {false, "Blech [3]", "Blech [3].PAR"},
        {false, "old.par", "old.par"},
        {false, "old.PAR", "old.PAR"},
        {false, "old", "old.PAR"},
        {false, "sub/t*.txt", "", nullptr, Names{"tief.txt"}},
        {false, "sub/*.PAR", "", nullptr, Names{"tief.PAR"}},
        {false, "nosuch/r2", "", "Folder not found."},
        {false, "*.txt", "", nullptr, Names{"notes.txt"}},
        {false, "*.xyz", "", nullptr, Names{}},
        {false, "Blech [?]*", "", nullptr, Names{"Blech [3].PAR"}},
    };
    for (const Accept how : {Accept::Return, Accept::KeypadEnter, Accept::Button}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.save ? "save " : "open ") + "'" + c.typed + "' and " + Named(how));
            ui::ScopedDialogAnswers answers;
            ui::ScopedMessageBoxRecorder boxes;
            bool ended = false;
            bool taken = false;  // the dialog has had the key or the click
            answers.Add([&](QDialog& d) {
                QObject::connect(&d, &QDialog::finished, &d, [&] { taken = true; });
                d.raise();
                d.activateWindow();
                auto* name = d.findChild<QLineEdit*>("fileNameEdit");
                ASSERT_NE(name, nullptr);
                name->setFocus();
                ASSERT_TRUE(testsupport::RunEventsUntil(
                    [&] { return HasTheServersInput(d) && d.isActiveWindow() && QApplication::focusWidget() == name; },
                    std::chrono::seconds(10)));
                ASSERT_TRUE(testsupport::WaitForTheInput(d));
                // The folder listed first: the name box's completion, which offers the listed
                // files, then shows its pop-up as the keys come, not later.
                auto* list = d.findChild<QListView*>("listView");
                ASSERT_NE(list, nullptr);
                ASSERT_TRUE(testsupport::RunEventsUntil([&] { return list->model()->rowCount(list->rootIndex()) > 0; }));
                QObject::connect(name, &QLineEdit::returnPressed, &d, [&] { taken = true; });
                QObject::connect(d.findChild<QDialogButtonBox*>("buttonBox"), &QDialogButtonBox::clicked, &d,
                                 [&] { taken = true; });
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
                if (c.listed) {
                    ended = testsupport::RunEventsUntil(
                        [&] { return taken && (!d.isVisible() || ListedFiles(*list) == *c.listed); });
                    EXPECT_TRUE(d.isVisible());
                    EXPECT_EQ(ListedFiles(*list), *c.listed);
                } else {
                    ended = testsupport::RunEventsUntil([&] { return !d.isVisible() || !boxes.Shown().empty(); });
                }
            });
            const std::string path = c.save ? saveOpen.SaveFileName() : saveOpen.OpenFileName();
            EXPECT_TRUE(ended);
            if (c.said != nullptr) {
                EXPECT_EQ(boxes.Shown().size(), 1u);
                if (!boxes.Shown().empty()) {
                    EXPECT_NE(boxes.Shown().front().text.find(c.said), std::string::npos) << boxes.Shown().front().text;
                }
            } else {
                EXPECT_TRUE(boxes.Shown().empty());
            }
            EXPECT_EQ(path, *c.chosen == '\0' ? std::string() : (folder / c.chosen).string());
        }
    }
    // Nothing but the names chosen: no file named as a pattern, none beside a missing folder.
    Names files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (Names{"Blech (3).PAR", "Blech [3].PAR", "klein.par", "neu.PAR", "notes.txt", "old.PAR", "old.par",
                            "r2.PAR", "sub"}));
}

// A file picked in the open dialog's list by the X server's pointer is the file opened,
// beside one whose name differs only in the extension's case: by a double click, or a
// click and then Enter or the Open button.
TEST(FileDialogKeys, TheFilePickedInTheListIsTheOneOpenedByTheUsersKeysUnderAWindowManager) {
    testsupport::RealKeyboard keyboard;
    testsupport::RealPointer mouse;
    if (!keyboard.Connected() || !mouse.Connected()) GTEST_SKIP() << "needs an X server";
    const testsupport::TempFolder temp;
    const testsupport::TempRegistry registry;
    const auto folder = temp.Path();
    std::ofstream(folder / "old.PAR") << "saved first";
    std::ofstream(folder / "old.par") << "saved later";
    Wembra saveOpen(nullptr, ".PAR");
    saveOpen.SetInitialFolder(folder.string());
    // A user's slow double click: a loaded X server may stamp the second press late.
    struct SlowDoubleClick {
        const int before = QApplication::doubleClickInterval();
        SlowDoubleClick() { QApplication::setDoubleClickInterval(10000); }
        ~SlowDoubleClick() { QApplication::setDoubleClickInterval(before); }
    } slow;
    enum class Pick { DoubleClick, ClickThenEnter, ClickThenButton };
    for (const Pick how : {Pick::DoubleClick, Pick::ClickThenEnter, Pick::ClickThenButton}) {
        for (const char* picked : {"old.par", "old.PAR"}) {
            SCOPED_TRACE(std::string(picked) + (how == Pick::DoubleClick      ? " by a double click"
                                                : how == Pick::ClickThenEnter ? " by a click and Enter"
                                                                              : " by a click and the button"));
            ui::ScopedDialogAnswers answers;
            ui::ScopedMessageBoxRecorder boxes;
            bool ended = false;
            answers.Add([&](QDialog& d) {
                auto* list = d.findChild<QListView*>("listView");
                auto* name = d.findChild<QLineEdit*>("fileNameEdit");
                ASSERT_NE(list, nullptr);
                ASSERT_NE(name, nullptr);
                d.raise();
                d.activateWindow();
                list->setFocus();
                ASSERT_TRUE(testsupport::RunEventsUntil([&] { return HasTheServersInput(d) && d.isActiveWindow(); },
                                                        std::chrono::seconds(10)));
                ASSERT_TRUE(testsupport::WaitForTheInput(d));
                const auto* model = qobject_cast<const QFileSystemModel*>(list->model());
                ASSERT_NE(model, nullptr);
                ASSERT_TRUE(testsupport::RunEventsUntil([&] { return ListedFiles(*list).size() == 2; }));
                const QModelIndex entry = model->index(QString::fromStdString((folder / picked).string()));
                ASSERT_TRUE(entry.isValid());
                // The list or the detail view, as the user's last dialog left it.
                QAbstractItemView* view = list;
                if (!list->isVisible()) view = d.findChild<QTreeView*>("treeView");
                ASSERT_TRUE(view != nullptr && view->isVisible());
                view->scrollTo(entry);
                ASSERT_TRUE(testsupport::RunEventsUntil([&] {
                    const QRect r = view->visualRect(entry);
                    return !r.isEmpty() && view->viewport()->rect().contains(r.center());
                }));
                // Where the entry stands once the window manager has placed the dialog.
                ASSERT_TRUE(testsupport::WindowSystemSettled());
                const QPoint at = view->viewport()->mapToGlobal(view->visualRect(entry).center());
                const platform::ui::ScreenPoint there = mouse.MoveTo(at.x(), at.y());
                ASSERT_EQ(view->indexAt(view->viewport()->mapFromGlobal(QPoint(there.x, there.y))), entry);
                mouse.Click(1);
                // The click reached the list: the name box names the entry.
                ASSERT_TRUE(testsupport::RunEventsUntil([&] { return name->text() == picked; }))
                    << name->text().toStdString();
                if (how == Pick::DoubleClick) {
                    // The second press within the slow interval: still the user's double click.
                    mouse.Click(1);
                } else {
                    if (how == Pick::ClickThenEnter) {
                        keyboard.Stroke(testsupport::keysym::Return);
                    } else {
                        QPushButton* button = d.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Open);
                        const QPoint centre = button->mapToGlobal(button->rect().center());
                        mouse.MoveTo(centre.x(), centre.y());
                        mouse.Click(1);
                    }
                }
                ended = testsupport::RunEventsUntil([&] { return !d.isVisible() || !boxes.Shown().empty(); });
            });
            const std::string path = saveOpen.OpenFileName();
            EXPECT_TRUE(ended);
            EXPECT_TRUE(boxes.Shown().empty());
            EXPECT_EQ(path, (folder / picked).string());
        }
    }
}

}  // namespace
}  // namespace platform::outside
