// The host fuzz target's user: input into any widget of any shown window, the F-keys,
// handlers and timers drawn from the input's tail, and each dialog closed one of the
// ways a user closes it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QPushButton>
#include <QShortcut>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include "fuzz/FuzzHost.h"
#include "instrument/InstrumentIds.h"
#include "platform/outside/ControlSupport.h"
#include "platform/outside/Quillop.h"
#include "platform/com/AutomationError.h"
#include "platform/ui/WindowHandles.h"
#include "singlechannel/SolvanIds.h"

// Qt's GUI library hands these to its test library: input as the window system delivers
// it, through shortcuts, mouse grabs and the window's focus widget.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global, Qt::MouseButtons state,
                                      Qt::MouseButton button, QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text = QString(), bool autorep = false, ushort count = 1);
QT_END_NAMESPACE

namespace fuzz {

namespace {

using platform::Args;
using platform::InvokeKind;
using platform::Variant;

enum InputKind : int { kClick, kCentreClick, kDoubleClick, kRightClick, kKey, kHotKey, kDrag, kGateDrag, kTyping, kWheel, kWindowButton, kInputKinds };
enum DialogClose : int { kReject, kEscape, kWindowSystem, kButton, kReturn, kInside, kDialogCloses };

// Keys a user types into the windows and dialogs; F1 to F12 are the hot keys.
const int kUserKeys[] = {Qt::Key_Up,    Qt::Key_Down,   Qt::Key_Left,   Qt::Key_Right, Qt::Key_PageUp, Qt::Key_PageDown,
                         Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Tab,    Qt::Key_Backtab,
                         Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Home, Qt::Key_End, Qt::Key_Plus,  Qt::Key_Minus,
                         Qt::Key_0,     Qt::Key_5,      Qt::Key_9,      Qt::Key_Period, Qt::Key_A,     Qt::Key_F1,
                         Qt::Key_F2,    Qt::Key_F3,     Qt::Key_F4,     Qt::Key_F5,     Qt::Key_F6,    Qt::Key_F7,
                         Qt::Key_F8,    Qt::Key_F9,     Qt::Key_F10,    Qt::Key_F11,    Qt::Key_F12};

// The window system's clock for the user's mouse input: one for the process, as the
// window system's is, so that no press of one input falls in another's double-click time.
int mouseClock = 0;

// The shown windows in an order that does not hang on the address they were given.
std::vector<QWidget*> Windows() {
    std::vector<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) shown.push_back(w);
    std::stable_sort(shown.begin(), shown.end(), [](QWidget* a, QWidget* b) {
        const int byClass = std::strcmp(a->metaObject()->className(), b->metaObject()->className());
        return byClass != 0 ? byClass < 0 : a->windowTitle() < b->windowTitle();
    });
    return shown;
}

// The window and the widgets in it a user can reach, in the order they were made.
std::vector<QWidget*> Reachable(QWidget& window) {
    std::vector<QWidget*> widgets{&window};
    for (QWidget* w : window.findChildren<QWidget*>())
        if (w->isVisible() && w->isEnabled()) widgets.push_back(w);
    return widgets;
}

void Mouse(QPointer<QWidget>& w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
           Qt::KeyboardModifiers mods = Qt::NoModifier) {
    if (!w) return;
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, mods);
    QApplication::sendEvent(w, &e);
}

void Key(QPointer<QWidget>& w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    if (!w) return;
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    if (!w) return;
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

// Where a gate's bar or end lies under the pointer: the control shows it by the cursor
// it gives as the pointer passes.
std::optional<QPoint> GatePoint(QPointer<QWidget>& w) {
    if (!w || w->width() < 100 || w->height() < 50) return std::nullopt;
    for (int y = 1; y < w->height(); y += 3) {
        for (int x = 2; x < w->width(); x += 12) {
            Mouse(w, QEvent::MouseMove, {x, y}, Qt::NoButton, Qt::NoButton);
            if (!w) return std::nullopt;
            const Qt::CursorShape shape = w->cursor().shape();
            if (shape == Qt::SizeAllCursor || shape == Qt::SizeHorCursor) return QPoint(x, y);
        }
    }
    return std::nullopt;
}

}  // namespace

const std::vector<const char*>& FuzzHost::UserInputKindNames() {
    static const std::vector<const char*> names = {"click",  "click at the centre", "double click", "right click",
                                                   "key",    "hot key (F-key)",     "drag",         "gate drag",
                                                   "typing", "wheel",  "a button of the window"};
    return names;
}

const std::vector<const char*>& FuzzHost::DialogCloseNames() {
    static const std::vector<const char*> names = {"cancel", "Esc", "the window system's close", "a button clicked",
                                                   "Return", "a key or click inside first"};
    return names;
}

// Three readers of the tail, each round and round: the handlers its first half, the timer
// in nested loops its second, the dialogs' closes all of it from its end backwards. An
// input thus says how its dialogs close whatever the handlers and timers read.
std::uint8_t FuzzHost::Tail() { return tailSize_ == 0 ? 0 : data_[end_ + tailAt_++ % ((tailSize_ + 1) / 2)]; }

std::uint8_t FuzzHost::TimerTail() {
    return tailSize_ == 0 ? 0 : data_[end_ + tailSize_ / 2 + timerAt_++ % (tailSize_ - tailSize_ / 2)];
}

std::uint8_t FuzzHost::CloseTail() {
    return tailSize_ == 0 ? 0 : data_[end_ + tailSize_ - 1 - closeAt_++ % tailSize_];
}

// A handler's or timer's act from the tail is mostly a call back into the objects, so
// that an input goes deep; an act that ends something comes now and then, a few times
// an input at most (past that it calls back instead). An input's handlers act so many
// times at most, and only answer after that: the tail never runs out, and handlers of
// the events raised inside handlers' calls multiply, so that a short input printed
// report after report for seconds and found no more than with the first few.
FuzzHost::Plan FuzzHost::ReadTailPlan(std::uint8_t (FuzzHost::*next)()) {
    static constexpr Act kActs[16] = {
        Act::CallBack,     Act::CallBack,       Act::CallBack,   Act::CallBack,       Act::CallBack,
        Act::Nothing,      Act::HidePRWindow,   Act::ReleaseThis, Act::ReleaseAll,    Act::InitializeAgain,
        Act::HideWindow,   Act::HideForm,       Act::LoadScan,   Act::DestroyWindow,  Act::CloseTopLevels,
        Act::DeleteForm};
    // The writer's handlers call any member of any object as often as the listed ones.
    static constexpr Act kWriterActs[32] = {
        Act::CallBack,    Act::CallBack,     Act::CallBack,    Act::CallBack,        Act::CallBack,
        Act::CallBack,    Act::CallAny,      Act::CallAny,     Act::CallAny,         Act::CallAny,
        Act::CallAny,     Act::CallAny,      Act::CallAny,     Act::CallAny,         Act::CallAny,
        Act::CallAny,     Act::CallAny,      Act::CallAny,     Act::CallAny,         Act::Nothing,
        Act::Nothing,     Act::HidePRWindow, Act::ReleaseThis, Act::ReleaseAll,      Act::InitializeAgain,
        Act::HideWindow,  Act::HideForm,     Act::LoadScan,    Act::LoadScan,        Act::DestroyWindow,
        Act::CloseTopLevels, Act::DeleteForm};
    // The reach door's add the host's modal box, the member entered again and the sinks.
    static constexpr Act kReachActs[32] = {
        Act::CallBack,   Act::CallBack,     Act::CallBack,    Act::CallBack,    Act::CallBack,
        Act::CallAny,    Act::CallAny,      Act::CallAny,     Act::CallAny,     Act::CallAny,
        Act::CallAny,    Act::CallAny,      Act::CallAny,     Act::Nothing,     Act::Nothing,
        Act::HostModal,  Act::HostModal,    Act::ReEnter,     Act::ReEnter,     Act::Sinks,
        Act::Sinks,      Act::HidePRWindow, Act::ReleaseThis, Act::ReleaseAll,  Act::InitializeAgain,
        Act::HideWindow, Act::HideForm,     Act::LoadScan,    Act::LoadScan,    Act::DestroyWindow,
        Act::CloseTopLevels, Act::DeleteForm};
    constexpr int kMostEndings = 3, kMostTailActs = 48;
    Plan plan = ReadPlan(next);
    plan.act = reach_ ? kReachActs[plan.code % 32] : writer_ ? kWriterActs[plan.code % 32] : kActs[plan.code % 16];
    const bool ends = plan.act != Act::CallBack && plan.act != Act::CallAny && plan.act != Act::Nothing &&
                      plan.act != Act::LoadScan && plan.act != Act::HostModal && plan.act != Act::ReEnter &&
                      plan.act != Act::Sinks;
    if (ends && ++endings_ > kMostEndings) plan.act = Act::CallBack;
    if (++tailActs_ > kMostTailActs) plan.act = Act::Nothing;
    return plan;
}

void FuzzHost::GiveHotKeys(Hosted& instrument, bool single) {
    if (!hotKeyNotifier_) hotKeyNotifier_ = platform::outside::MakeSharedWidget<platform::outside::Quillop>(nullptr);
    Args put{Variant(hotKeyNotifier_)};
    Invoke(instrument, single ? solvan_id::HotKeyManager : instrument_id::HotKeyManager,
           InvokeKind::PropertyPutRef, put, "HotKeyManager");
}

void FuzzHost::UserInput() {
    const std::uint8_t which = Byte();
    const std::uint16_t pick = Word();
    const std::uint8_t gesture = Byte(), x = Byte(), y = Byte();
    const auto windows = Windows();
    if (windows.empty()) return;
    QWidget* window = windows[which % windows.size()];
    const auto widgets = Reachable(*window);
    QPointer<QWidget> w = widgets[pick % widgets.size()];
    if (std::getenv("ORVEX_HOST_FUZZ_WIDGETS"))
        for (std::size_t i = 0; i < widgets.size(); ++i)
            std::fprintf(stderr, "  %zu %s %s %dx%d %s\n", i, widgets[i]->metaObject()->className(),
                         widgets[i]->objectName().toUtf8().constData(), widgets[i]->width(), widgets[i]->height(),
                         (widgets[i]->property("text").toString() + " " + widgets[i]->toolTip()).toUtf8().constData());
    current_ = "the user's input to " + window->windowTitle().toStdString() + " (" + w->metaObject()->className() + ")";
    const QPoint at(x * std::max(w->width(), 1) / 256, y * std::max(w->height(), 1) / 256);
    const Qt::KeyboardModifiers mods = gesture & 0x80 ? Qt::ControlModifier : gesture & 0x40 ? Qt::ShiftModifier : Qt::NoModifier;
    int kind = gesture % 10;
    if (kind == kHotKey) kind = kKey;  // the F-keys come through the key list too
    switch (kind) {
        case kClick:
        case kCentreClick: {
            const QPoint p = kind == kClick ? at : w->rect().center();
            UserMouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, mods);
            LoopTurn(y);
            UserMouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, mods);
            break;
        }
        case kDoubleClick:
            UserMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            UserMouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
            UserMouse(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
            UserMouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
            break;
        case kRightClick:
            UserMouse(w, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
            LoopTurn(y);
            UserMouse(w, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
            break;
        case kKey: {
            const int key = kUserKeys[x % (sizeof kUserKeys / sizeof kUserKeys[0])];
            if (key >= Qt::Key_F1 && key <= Qt::Key_F12) kind = kHotKey;
            if (w) w->setFocus();
            UserKey(w, key, mods);
            break;
        }
        case kDrag:
        case kGateDrag: {
            // A gate drag starts where the pointer finds a gate; without one it is a drag.
            std::optional<QPoint> from;
            // The gate lies in a control inside the window: the widgets from the one
            // picked on are tried in turn.
            for (std::size_t i = 0; kind == kGateDrag && !from && i < widgets.size(); ++i) {
                QPointer<QWidget> candidate = widgets[(pick + i) % widgets.size()];
                if (candidate == window && widgets.size() > 1) continue;
                if ((from = GatePoint(candidate))) w = candidate;
            }
            if (!from) kind = kDrag;
            const QPoint start = from.value_or(at);
            const QPoint by((static_cast<int>(y) - 128) / 2, (static_cast<int>(x) - 128) / 4);
            UserMouse(w, QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
            UserMouse(w, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
            LoopTurn(y);
            for (int i = 1; i <= 3; ++i) {
                // The writer's host moves its form with the button held, now and then.
                if (writer_ && i == 3 && (x & 3) == 3 && w) w->window()->move(w->window()->pos() + QPoint(150, 0));
                UserMouse(w, QEvent::MouseMove, start + by * i / 3, Qt::NoButton, Qt::LeftButton);
            }
            UserMouse(w, QEvent::MouseButtonRelease, start + by, Qt::LeftButton, Qt::NoButton);
            break;
        }
        case kTyping: {
            // A value typed into a field and entered.
            if (w) w->setFocus();
            const QString digits = QString::number(x % 120);
            for (const QChar c : digits) UserKey(w, c.unicode(), Qt::NoModifier, QString(c));
            UserKey(w, y & 1 ? Qt::Key_Return : Qt::Key_Tab);
            break;
        }
        default: {
            const QPointF p(at);
            QWheelEvent wheel(p, w->mapToGlobal(p), {}, QPoint(0, y & 1 ? 120 : -120), Qt::NoButton, mods,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(w, &wheel);
            break;
        }
    }
    ++Sum().inputsByKind[static_cast<std::size_t>(kind)];
    if (Tracing()) std::fprintf(stderr, "user %s on %s\n", UserInputKindNames()[static_cast<std::size_t>(kind)], current_.c_str());
}

// One of a window's shown buttons clicked: the n-th of the window's buttons stays the
// same button while panels and pages show and hide other widgets.
void FuzzHost::ButtonClick() {
    const std::uint8_t which = Byte(), pick = Byte();
    const auto windows = Windows();
    if (windows.empty()) return;
    QWidget* window = windows[which % windows.size()];
    std::vector<QAbstractButton*> buttons;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled()) buttons.push_back(b);
    if (buttons.empty()) return;
    QPointer<QWidget> button = buttons[pick % buttons.size()];
    current_ = "the user's click on " + window->windowTitle().toStdString() + "'s button " +
               static_cast<QAbstractButton*>(button.data())->text().toStdString();
    const QPoint centre = button->rect().center();
    UserMouse(button, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    UserMouse(button, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
    ++Sum().inputsByKind[kWindowButton];
    if (Tracing()) std::fprintf(stderr, "%s\n", current_.c_str());
}

// An F-key pressed wherever the focus is, as the hot-key notifier sees every key.
void FuzzHost::HotKey() {
    const std::uint8_t key = Byte();
    const auto windows = Windows();
    QPointer<QWidget> to = QApplication::focusWidget();
    if (!to && !windows.empty()) to = windows[key / 12 % windows.size()];
    if (!to) return;
    current_ = "the hot key F" + std::to_string(key % 12 + 1);
    UserKey(to, Qt::Key_F1 + key % 12);
    ++Sum().inputsByKind[kHotKey];
}

// Every 25 ms: a menu closes; a dialog seen at the tick before (the input's timers had
// their turn inside it) is closed as the tail says, or gets a key or click first.
void FuzzHost::Dismiss() {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        ++acts_;
    }
    // A modal dialog, else a modeless one (the firing level, the delta-s tool).
    QPointer<QWidget> modal = QApplication::activeModalWidget();
    if (!modal)
        for (QWidget* w : Windows())
            if (qobject_cast<QDialog*>(w)) {
                modal = w;
                break;
            }
    if (!modal || modal != seenModal_) {
        seenModal_ = modal;
        dismissTicks_ = 0;
        nestedReads_ = 0;  // the timer acts in this dialog's loop too
        if (modal) {
            // Named by its title, else by its buttons' captions.
            QString name = modal->windowTitle();
            if (name.isEmpty())
                for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) name += "[" + button->text() + "]";
            ++Sum().dialogsByClass[std::string(modal->metaObject()->className()) + " \"" + name.toStdString() + "\""];
        }
        return;
    }
    const std::uint8_t b = CloseTail();
    ++acts_;
    // A dialog left open past a few ticks is cancelled, so an input always ends.
    int way = ++dismissTicks_ > 6 ? kReject : b % kDialogCloses;
    current_ = std::string("closing ") + modal->metaObject()->className() + " by " + DialogCloseNames()[static_cast<std::size_t>(way)];
    QWidget* inside = QApplication::focusWidget();
    QPointer<QWidget> focus = inside && modal->isAncestorOf(inside) ? inside : modal.data();
    switch (way) {
        case kReject:
            if (auto* dialog = qobject_cast<QDialog*>(modal.data())) dialog->reject();
            else modal->close();
            break;
        case kEscape: Key(focus, Qt::Key_Escape); break;
        case kWindowSystem: CloseByWindowSystem(*modal); break;
        case kButton: {
            std::vector<QAbstractButton*> buttons;
            for (QAbstractButton* button : modal->findChildren<QAbstractButton*>())
                if (button->isVisible() && button->isEnabled()) buttons.push_back(button);
            if (buttons.empty()) break;
            QPointer<QAbstractButton> button = buttons[b / kDialogCloses % buttons.size()];
            button->click();
            break;
        }
        case kReturn: Key(focus, Qt::Key_Return); break;
        default: {
            const auto widgets = Reachable(*modal);
            QPointer<QWidget> w = widgets[b / kDialogCloses % widgets.size()];
            if (b & 0x80) Key(w, kUserKeys[b % 6]);
            else {
                Mouse(w, QEvent::MouseButtonPress, w->rect().center(), Qt::LeftButton, Qt::LeftButton);
                Mouse(w, QEvent::MouseButtonRelease, w->rect().center(), Qt::LeftButton, Qt::NoButton);
            }
            break;
        }
    }
    ++Sum().dialogCloses[static_cast<std::size_t>(way)];
    if (Tracing()) std::fprintf(stderr, "%s\n", current_.c_str());
}

// At each pass of a loop that a step runs (a dialog's, the report's), a timer acts as
// the tail says.
void FuzzHost::NestedTimer() {
    // A loop of many passes acts in its first few: a step, and each dialog, has its own.
    // A dialog the action opens nests its loop inside, to the handlers' depth; and an
    // input's timer reads at most so many bytes, so a chain of dialogs each opening the
    // next still ends.
    constexpr std::size_t kMostNestedReads = 8, kMostReadsAnInput = 96;
    if (finishing_ || inStep_ == 0 || nestedReads_ >= kMostNestedReads || timerAt_ >= kMostReadsAnInput ||
        handlerDepth_ >= 3 || tailSize_ == 0)
        return;
    ++nestedReads_;
    if (TimerTail() < 0x40) return;
    Plan plan = ReadTailPlan(&FuzzHost::TimerTail);
    if (plan.target == kSelf) plan.target = TimerTail() % objects_.size();
    ++Sum().timersActed;
    ++Sum().nestedTimerActs;
    current_ = "a timer in a nested loop";
    ++inStep_;  // what the action runs is nested too
    ++handlerDepth_;
    Do(plan, kSelf);
    --handlerDepth_;
    --inStep_;
}

// The writer's door.

namespace {

// The members a host writer's panel offers as buttons, where a control has them, and
// the argument that names the A-scan's parent window (-1: none).
struct PanelMember {
    const char* name;
    int handleAt;
};
constexpr PanelMember kPanelMembers[] = {
    {"StartMeasurement", -1}, {"ClearMeasurement", -1}, {"RestoreAScan", -1}, {"StopAScanRestore", -1},
    {"StartFiltering", -1},   {"StopFiltering", -1},    {"RecoverAScan", 0},  {"StopAScanRecovery", -1},
    {"AddMeasure", 1},        {"StartGainChange", 0},   {"StopGainChange", -1}, {"StartROI", 0},
    {"StopROI", -1},          {"SetZeroLine", 0},       {"RemoveLateral", 0}, {"Straighten", 0},
    {"ClearLast", -1},        {"ClearAll", -1},         {"AddSnapshot", -1},  {"RestoreSnapshot", -1},
    {"Flip", -1},             {"StartScan", -1},        {"StopScan", -1},     {"StartVisualFFT", -1},
    {"Freeze", -1},           {"Unfreeze", -1},         {"LoadFromFile", -1}};

// The host's shortcuts on its forms and its panel: the arrows and keys a mode reads too.
constexpr int kShortcutKeys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,    Qt::Key_Down, Qt::Key_Return,
                                 Qt::Key_Escape, Qt::Key_Delete, Qt::Key_Plus, Qt::Key_A,  Qt::Key_Space};

// Where the presses go, as the application sees them: to `target`, or else first where.
class PressCounter : public QObject {
public:
    explicit PressCounter(QObject* target) : target_(target) { qApp->installEventFilter(this); }
    ~PressCounter() override { qApp->removeEventFilter(this); }
    int presses = 0;
    std::string elsewhere;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::MouseButtonPress || !watched->isWidgetType()) return false;
        if (watched == target_) ++presses;
        else if (elsewhere.empty())
            elsewhere = std::string(watched->metaObject()->className()) + " in " +
                        static_cast<QWidget*>(watched)->window()->windowTitle().toStdString();
        return false;
    }

private:
    QObject* target_;
};

}  // namespace

// A top-level window of the host's own, shown after its forms: a button for each mode,
// strip and list member a control has.
void FuzzHost::MakePanel() {
    auto* panel = new QWidget;
    panel->setWindowTitle("panel");
    ownedForms_.emplace_back(panel);
    panel_ = panel;
    auto* grid = new QGridLayout(panel);
    int n = 0;
    for (std::size_t k = 0; k < objects_.size(); ++k) {
        const Hosted& h = objects_[k];
        // The reach door's panel offers every method of every object.
        if (!h.ref || !h.table || (!reach_ && !ControlOf(h))) continue;
        for (const auto& m : h.table->Members()) {
            if (m.params[static_cast<std::size_t>(InvokeKind::Method)] < 0) continue;
            const bool listed = std::any_of(std::begin(kPanelMembers), std::end(kPanelMembers),
                                            [&](const PanelMember& p) { return m.name == p.name; });
            if (!listed && !reach_) continue;
            auto* button = new QPushButton(QString::fromStdString(h.name + " " + m.name), panel);
            const platform::DispId id = m.id;
            QObject::connect(button, &QPushButton::clicked, [this, k, id] { PanelCall(k, id); });
            grid->addWidget(button, n / 4, n % 4);
            ++n;
        }
    }
    AddShortcuts(*panel, objects_.size());
    panel->show();
}

// A panel button's call: the A-scan's parent is the control's form, now and then the
// panel; the other arguments small numbers, as a host passes them.
void FuzzHost::PanelCall(std::size_t object, platform::DispId id) {
    if (finishing_ || object >= objects_.size()) return;
    Hosted& h = objects_[object];
    if (!h.ref || !h.table) return;
    for (const auto& m : h.table->Members()) {
        if (m.id != id) continue;
        if (m.name == "LoadFromFile") {
            LoadScan(h, Tail());
            return;
        }
        int handleAt = -1;
        bool listed = false;
        for (const auto& p : kPanelMembers)
            if (reach_ ? QString::fromStdString(m.name).compare(p.name, Qt::CaseInsensitive) == 0 : m.name == p.name) {
                handleAt = p.handleAt;
                listed = true;
            }
        if (reach_ && !listed) {
            // A member no button of a writer's panel starts: its arguments as a host's.
            Plan plan;
            const bool fewer = Tail() & 0x10;
            for (int i = 0; i < 4; ++i) plan.args.push_back(Tail());
            testsupport::HostileArguments::Arena arena;
            Args args;
            ArgumentsFor(h, m, InvokeKind::Method, plan, fewer, arena, args);
            Invoke(h, id, InvokeKind::Method, args, m.name + " from the panel");
            return;
        }
        testsupport::HostileArguments::Arena arena;
        Args args;
        const int n = m.params[static_cast<std::size_t>(InvokeKind::Method)];
        for (int i = 0; i < n; ++i) {
            const std::uint8_t b = Tail();
            if (i == handleAt) {
                QWidget* parent = (b & 3) == 0 || !h.form ? panel_.data() : h.form.data();
                args.push_back(std::int32_t{platform::ui::WindowHandle(parent)});
            } else {
                args.push_back(Argument(static_cast<std::uint8_t>(0x60 + b % 5), arena));
            }
        }
        Invoke(h, id, InvokeKind::Method, args, m.name + " from the panel");
        return;
    }
}

// The user clicks one of the panel's buttons: the panel takes the input and the press
// lands on the button, whatever mode or strip a control runs in another window.
void FuzzHost::PanelClick() {
    // The reach door's panel has more buttons than a byte counts.
    const std::uint16_t pick = reach_ ? Word() : Byte();
    if (!panel_ || !panel_->isVisible()) return;
    Activate(panel_);
    if (!panel_) return;
    std::vector<QAbstractButton*> buttons;
    for (QAbstractButton* b : panel_->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled()) buttons.push_back(b);
    if (buttons.empty()) return;
    QPointer<QWidget> button = buttons[pick % buttons.size()];
    const std::string name = static_cast<QAbstractButton*>(button.data())->text().toStdString();
    current_ = "the user's click on the panel's button " + name;
    // Where nothing of Qt's own stands between the user and the panel, the press is the
    // button's.
    // (A release the host never delivered, its widget gone under the press, leaves Qt
    // holding the button down: a press then is no new click.)
    const bool free = !QApplication::activePopupWidget() && !QApplication::activeModalWidget() &&
                      QGuiApplication::mouseButtons() == Qt::NoButton &&
                      panel_->windowHandle() && QGuiApplication::focusWindow() == panel_->windowHandle();
    QWidget* grabber = QWidget::mouseGrabber();
    const QPoint centre = button->rect().center();
    const bool there = panel_->childAt(button->mapTo(panel_.data(), centre)) == button;
    std::string elsewhere;
    int presses = 0;
    {
        PressCounter counter(button);
        UserMouse(button, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
        presses = counter.presses;
        elsewhere = counter.elsewhere;
    }
    if (reach_) LoopTurn(Tail());
    if (free && there && button && button->isVisible() && presses == 0)
        Fault("the press went " + (elsewhere.empty() ? std::string("nowhere") : "to " + elsewhere) +
              (grabber ? std::string(" (the mouse grabbed by ") + grabber->metaObject()->className() + " in " +
                             grabber->window()->windowTitle().toStdString() + ")"
                       : std::string()));
    UserMouse(button, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
    ++Sum().panelClicks;
    if (Tracing()) std::fprintf(stderr, "%s\n", current_.c_str());
}

void FuzzHost::AddShortcuts(QWidget& window, std::size_t object) {
    for (const int key : kShortcutKeys) {
        auto* shortcut = new QShortcut(QKeySequence(key), &window);
        QObject::connect(shortcut, &QShortcut::activated, [this, object] { ShortcutFired(object); });
    }
}

// The host's shortcut does what the tail says, as a handler does; the panel's acts on
// the first control.
void FuzzHost::ShortcutFired(std::size_t object) {
    ++Sum().shortcuts;
    if (finishing_ || handlerDepth_ >= 3 || tailSize_ == 0) return;
    if (object >= objects_.size()) {
        object = 0;
        while (object + 1 < objects_.size() && !ControlOf(objects_[object])) ++object;
    }
    const std::string was = current_;
    current_ = "the host's shortcut on " + objects_[object].name + " during " + was;
    const Plan plan = ReadTailPlan(&FuzzHost::Tail);
    ++handlerDepth_;
    Do(plan, object);
    --handlerDepth_;
    if (Tracing()) std::fprintf(stderr, "%s\n", current_.c_str());
}

// The window system gives `window` the input, as a user's click on it or a switch to it
// does; the activation arrives through the event loop, as the window system's does.
void FuzzHost::Activate(QWidget* window) {
    if (!writer_ || !window || !window->isVisible() || !window->windowHandle()) return;
    if (QGuiApplication::focusWindow() == window->windowHandle()) return;
    QPointer<QWidget> w = window;
    w->activateWindow();
    ++Sum().activations;
    for (int i = 0; i < 8 && w && w->windowHandle() && QGuiApplication::focusWindow() != w->windowHandle(); ++i)
        QCoreApplication::processEvents();
}

// The user switches to one of the shown windows.
void FuzzHost::ActivateWindow() {
    const std::uint8_t which = Byte();
    const auto windows = Windows();
    if (windows.empty()) return;
    current_ = "the user's switch to " + windows[which % windows.size()]->windowTitle().toStdString();
    Activate(windows[which % windows.size()]);
}

// A user's mouse input: in the writer's door through the window system to the window
// (a press gives the window the input first), elsewhere straight to the widget.
void FuzzHost::UserMouse(QPointer<QWidget>& w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
                         Qt::KeyboardModifiers mods) {
    if (!w) return;
    if (!writer_ || !w->window()->windowHandle()) {
        Mouse(w, type, at, button, held, mods);
        return;
    }
    // A double click is a second press soon after the first, at the same place.
    const bool second = type == QEvent::MouseButtonDblClick;
    if (second) type = QEvent::MouseButtonPress;
    if (type == QEvent::MouseButtonPress && !second) Activate(w->window());
    if (!w || !w->window()->windowHandle()) return;
    QWidget* window = w->window();
    mouseClock += type == QEvent::MouseButtonPress && !second ? 1000 : 10;
    const QPointF local = w->mapTo(window, QPointF(at));
    qt_handleMouseEvent(window->windowHandle(), local, window->mapToGlobal(local), held, button, type, mods, mouseClock);
}

// A user's key: in the writer's door to the focus widget of the window with the input,
// through its shortcuts first, as the window system delivers it.
void FuzzHost::UserKey(QPointer<QWidget>& w, int key, Qt::KeyboardModifiers mods, const QString& text) {
    if (!w) return;
    if (!writer_ || !w->window()->windowHandle()) {
        Key(w, key, mods, text);
        return;
    }
    Activate(w->window());
    if (!w) return;
    w->setFocus();
    const QPointer<QWindow> window = w->window()->windowHandle();
    if (!window) return;
    qt_handleKeyEvent(window, QEvent::KeyPress, key, mods, text);
    if (window) qt_handleKeyEvent(window, QEvent::KeyRelease, key, mods, text);
}

}  // namespace fuzz
