/*
 * Every WinHelp call goes through one service pointer that can be replaced. By default it points
 * at a screen service, which serves only the context pop-up command with a plain-text label near
 * the cursor naming the topic and the file. ScopedHelpRecorder swaps itself in for its lifetime
 * and then puts the previous pointer back. OnRightButtonUp attaches an event filter that runs an
 * action on right-button releases.
 */
#include "platform/ui/ContextHelp.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace platform::ui {

namespace {

// Closes on the next click or key; Qt closes a pop-up on a click outside it by itself.
class HelpPopup : public QLabel {
public:
    // Qt::Popup makes the label a window of its own with the owner as parent; a null owner gives a
    // pop-up with no parent.
    explicit HelpPopup(QWidget* owner) : QLabel(owner, Qt::Popup | Qt::FramelessWindowHint) {
        // Closing deletes the label, so a click or key ends the pop-up with no object left over.
        setAttribute(Qt::WA_DeleteOnClose);
        // Plain text, so a file name or topic is never read as markup.
        setTextFormat(Qt::PlainText);
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setMargin(8);
        setWordWrap(true);
        setMaximumWidth(360);
        setStyleSheet(QStringLiteral("background-color: #ffffe1; color: black;"));
    }

protected:
    void mousePressEvent(QMouseEvent*) override { close(); }
    void keyPressEvent(QKeyEvent*) override { close(); }
};

class ScreenHelpService : public ContextHelpService {
public:
    bool Show(const HelpCall& call) override {
        if (call.command != kHelpContextPopup) return false;
        // Widgets need a QApplication; under a bare QCoreApplication, or with none, the call fails
        // instead of building a label.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return false;
        auto* popup = new HelpPopup(const_cast<QWidget*>(call.owner));
        popup->setText(QStringLiteral("Help topic %1 of the help file\n%2\n\n"
                                      "The help file's own text cannot be shown: no viewer for its format "
                                      "exists on this system.")
                           .arg(call.data)
                           .arg(QString::fromStdString(call.file)));
        popup->adjustSize();
        // For example, a cursor at (100, 50) puts the pop-up's corner at (108, 58), just off the
        // pointer.
        popup->move(QCursor::pos() + QPoint(8, 8));
        popup->show();
        return true;
    }
};

// Returned by reference so ScopedHelpRecorder can assign to it; both statics are set up on first
// use.
ContextHelpService*& Installed() {
    static ScreenHelpService screen;
    static ContextHelpService* service = &screen;
    return service;
}

class RightButtonWatcher : public QObject {
public:
    RightButtonWatcher(QWidget& widget, std::function<void()> action) : QObject(&widget), action_(std::move(action)) {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A disabled control answers no mouse button.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::RightButton && static_cast<QWidget*>(watched)->isEnabled()) {
            action_();
        }
        // The base result lets the release go on to the widget, so the action runs alongside the
        // widget's own handling.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action_;
};

}  // namespace

bool WinHelp(QWidget* owner, const std::string& file, std::uint32_t command, std::uint32_t data) {
    return Installed()->Show({owner, file, command, data});
}

// Recorders stack: each one restores the pointer it found, so they must end in reverse order of
// making.
ScopedHelpRecorder::ScopedHelpRecorder() : previous_(Installed()) { Installed() = this; }

ScopedHelpRecorder::~ScopedHelpRecorder() { Installed() = previous_; }

bool ScopedHelpRecorder::Show(const HelpCall& call) {
    calls_.push_back(call);
    return true;
}

std::vector<std::uint32_t> ScopedHelpRecorder::Topics() const {
    std::vector<std::uint32_t> topics;
    for (const auto& call : calls_) topics.push_back(call.data);
    return topics;
}

void OnRightButtonUp(QWidget& widget, std::function<void()> action) {
    // Parented to the widget, the watcher is deleted with it.
    new RightButtonWatcher(widget, std::move(action));
}

}  // namespace platform::ui
