/*
 * Builds the instrument window as a fixed-size, black, non-movable Qt form and implements the
 * KovraPRSurface calls on it. The constructor places everything in twips through Place: the hosted
 * A-scan, menu and FFT controls, the five-slot parameter panel, the read-outs, the logo and the
 * buttons from a table. It then wires the two timers to onTick_. In the single-channel layout
 * every control rises by the channel row's height and the channel buttons stay hidden. A status
 * label collects failure lines over the A-scan area, and an application-wide event filter clears
 * it on the user's next press or key. Zoom and multi view hide the other children, remember the
 * form's and the control's geometry, and restore them on leaving.
 */
#include "window/KovraPRView.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTimer>
#include <QWindow>

#include "controls/ascan/ids/VistelIds.h"
#include "controls/menu/LadrinIds.h"
#include "controls/multiascan/design/PolyvaDesign.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "dialogs/views/frmDBMMView.h"
#include "dialogs/views/LibraryWindow.h"
#include "dialogs/views/frmPulseAmpView.h"
#include "instrument/PRModule.h"
#include "platform/com/control/Control.h"
#include "platform/gfx/Color.h"
#include "platform/outside/ControlSupport.h"
#include "platform/outside/ParamControl.h"
#include "platform/outside/Wembra.h"
#include "platform/print/PrinterPage.h"
#include "platform/ui/Activation.h"
#include "platform/ui/CancelButton.h"
#include "platform/ui/ContextHelp.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/NotMovable.h"
#include "platform/ui/OffTheTaskBar.h"
#include "platform/ui/OuterGeometry.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/QtInput.h"
#include "window/FormButton.h"
#include "window/FormLayout.h"
#include "window/FormPictureBox.h"
#include "window/HostedControl.h"
#include "window/MultiLayout.h"

namespace window {

namespace {

using platform::outside::MakeSharedWidget;
namespace colors = platform::gfx::colors;

// The form's inner size in twips for the two-channel layout; the constructor turns it into pixels
// with FormLayout::Px.
constexpr double kInnerWidth = 9300, kInnerHeight = 4830;
// Without the channel row the form is shorter, though by less than the row.
constexpr double kSingleInnerHeight = 4425;
// The panel column: each slot's label and value start at kSlotLeft, and each slot starts 600 twips
// below the one before, so slot 1 is at 495 and slot 5 at 2895.
constexpr double kSlotLeft = 6120, kSlotPitch = 600;
// Without the channel row every control sits this much higher.
constexpr double kChannelRowHeight = 360;
// The window title only in the single-channel layout; the two-channel layout gets its own title in
// the constructor.
constexpr const char* kSingleCaption = "ORVEX Pulser / Receiver (Kovra)";
// Drawn centred in the logo picture by CreateLogo.
constexpr const char* kModelName = "Kovra";

// kBold goes to the slot labels, the measure box and the Alarm label; kValueFont goes to the slot
// values and the measure caption.
const platform::gfx::FontDesc kBold{"MS Sans Serif", 8.25, true};
const platform::gfx::FontDesc kValueFont{"MS Sans Serif", 12, true};

// One row of kButtons: id picks the buttons_ entry, the place is in twips before the single-layout
// rise, hidden keeps the button out of sight at start, and option makes it a checkable,
// auto-exclusive channel choice.
struct ButtonPlace {
    FormButtonId id;
    const char* caption;
    double left, top, width, height;
    bool hidden;
    bool option;
};

// The design's buttons; the multi view places its three itself.
const ButtonPlace kButtons[] = {
    {FormButtonId::CmdExit, "&Close", 120, 4140, 900, 615, false, false},
    {FormButtonId::CmdFreeze, "&Freeze", 3870, 4140, 900, 615, false, false},
    {FormButtonId::CmdMenuLeft, "<", 4830, 4140, 615, 615, false, false},
    {FormButtonId::CmdMenuRight, ">", 5430, 4140, 615, 615, false, false},
    {FormButtonId::CmdSave, "&Save", 6090, 4140, 615, 615, false, false},
    {FormButtonId::CmdOpen, "&Open", 6720, 4140, 615, 615, false, false},
    {FormButtonId::CmdPrint, "&Print", 7350, 4140, 615, 615, false, false},
    {FormButtonId::CmdTbs, "t-B", 7980, 4140, 615, 615, false, false},
    {FormButtonId::CmdDGS, "&DGS", 8610, 4140, 615, 615, false, false},
    {FormButtonId::CmdAmp, "V", 6195, 3555, 480, 480, true, false},
    {FormButtonId::cmdDBMM, "dB/mm", 6135, 3555, 750, 480, true, false},
    {FormButtonId::CmdDelta, "\u0394", 6195, 3555, 480, 480, true, false},
    {FormButtonId::optChannel1, "CH 1", 105, 60, 1095, 375, false, true},
    {FormButtonId::optChannel2, "CH 2", 1365, 60, 1095, 375, false, true},
    {FormButtonId::optChannelBoth, "CH 1+2", 2655, 45, 1095, 375, false, true},
    {FormButtonId::optCH1M, "CHANNEL 1", 3525, 4950, 1455, 810, true, false},
    {FormButtonId::optCH2M, "CHANNEL 2", 5100, 4845, 1455, 810, true, false},
    {FormButtonId::CmdTBSM, "t-B-scan", 0, 0, 1455, 810, true, false},
};

}  // namespace

// rise_ is the height in twips that Place takes off every top: 360 in the single-channel layout, 0
// otherwise. It is set before any control is created because every Create step places through it.
KovraPRView::KovraPRView(const FormLayout::ControlSource& source, Layout layout)
    : single_(layout == Layout::SingleChannel), rise_(single_ ? kChannelRowHeight : 0) {
    dialogs::MarkLibraryWindow(*this);
    platform::ui::KeepOffTheTaskBar(*this);
    setWindowTitle(QString::fromUtf8(single_ ? kSingleCaption : "ORVEX 2007"));
    // Only the title hint is kept on the customised frame, so the form offers no minimise,
    // maximise or close button of its own.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    platform::ui::MakeNotMovable(*this);
    // Fixed, so the user cannot resize; zoom and multi view lift or replace this limit themselves.
    setFixedSize(FormLayout::Px(kInnerWidth), FormLayout::Px(single_ ? kSingleInnerHeight : kInnerHeight));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    CreateHostedControls(source);
    CreatePanel();
    CreateLogo();
    CreateButtons();
    // Timer1 ticks every 100 ms and Timer2 every 50 ms; neither starts until SetTimer turns it on.
    // The lambda captures the index so each tick names the timer that fired, and nothing runs
    // while onTick_ is empty.
    for (int i = 0; i < 2; ++i) {
        timers_[i].setInterval(i == 0 ? 100 : 50);
        QObject::connect(&timers_[i], &QTimer::timeout, this, [this, i] {
            if (onTick_) platform::outside::FireGuarded([&] { onTick_(static_cast<FormTimer>(i)); });
        });
    }
}

// Each hosted control that started has its window destroyed and its site cleared; a control that
// failed to start is null and skipped.
KovraPRView::~KovraPRView() {
    for (auto* c : {ascan_.get(), menu_.get(), fft_.get()}) {
        if (!c) continue;
        c->DestroyControlWindow();
        c->SetSite(nullptr);
    }
}

void KovraPRView::CreateHostedControls(const FormLayout::ControlSource& source) {
    // The status line is made first so the ShowStatus calls below can already report a control
    // that fails to start.
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);
    status_->setAlignment(Qt::AlignBottom | Qt::AlignLeft);
    status_->setStyleSheet(QStringLiteral("color: #ffff00;"));
    // The message lies over the trace's foot; the trace keeps its mouse under it.
    status_->setAttribute(Qt::WA_TransparentForMouseEvents);
    status_->hide();
    // Installed on the whole application rather than on this form, so eventFilter sees presses and
    // keys aimed at any child widget as well as status tips sent to the form.
    QCoreApplication::instance()->installEventFilter(this);

    // One error string serves all three HostControl calls; each failure message is built from it
    // right after its own call.
    std::string error;
    // Opens in the single view; the two-channel view stacks both channels' large cells.
    const auto design = controls::multiascan::PolyvaDesign(controls::multiascan::StartView::Single,
                                                           controls::multiascan::MultiView::Large);
    // The single-channel control takes its design defaults.
    ascan_ = single_ ? FormLayout::HostControl(source, vistel::kMonelaProgId, nullptr, this, &site_, &error)
                     : FormLayout::HostControl(source, polyva::kPolyvaProgId, &design, this, &site_, &error);
    // Only the A-scan control's position is set; it keeps its own size.
    if (ascan_) {
        ascan_->Window()->move(Place(120, 495, 0, 0).topLeft());
    } else {
        ShowStatus("The A-scan control could not be started (" + error + ")");
    }
    // The FFT panel shares the strip above the buttons with the menu selector and starts hidden.
    fft_ = FormLayout::HostControl(source, ladrin::kFFTPanelProgId, nullptr, this, &site_, &error);
    if (fft_) {
        fft_->Window()->setGeometry(Place(120, 3510, 6000, 570));
        fft_->Window()->hide();
    } else {
        ShowStatus("The FFT panel could not be started (" + error + ")");
    }
    menu_ = FormLayout::HostControl(source, ladrin::kMenuControlProgId, nullptr, this, &site_, &error);
    if (menu_) {
        menu_->Window()->setGeometry(Place(120, 3645, 6000, 435));
    } else {
        ShowStatus("The menu selector could not be started (" + error + ")");
    }
    // The automation views that AScanControl, Menu and FFTPanel return are made once here, from
    // the hosted controls as they came out, null ones included.
    ascanHosted_ = HostedControl::Wrap(ascan_);
    menuHosted_ = HostedControl::Wrap(menu_);
    fftHosted_ = HostedControl::Wrap(fft_);
    // The save/open control gets the module's parameter file extension and stays hidden.
    saveOpen_ = MakeSharedWidget<platform::outside::Wembra>(this, instrument::Module().ParamFileExtension);
    saveOpen_->hide();
}

void KovraPRView::CreatePanel() {
    // Slot i's top is 495 + 600*i twips: slot 3 (i = 2) starts at 1695, its label ends at 1950 and
    // its value at 2280, the same 585 as the parameter button beside it.
    for (int i = 0; i < 5; ++i) {
        const double top = 495 + kSlotPitch * i;
        paramButtons_[i] = MakeSharedWidget<platform::outside::ParamControl>(this);
        paramButtons_[i]->setGeometry(Place(7815, top, 1410, 585));
        auto* label = new platform::ui::Label(this);
        label->setGeometry(Place(kSlotLeft, top, 1695, 255));
        label->SetFont(kBold);
        label->SetAlignment(platform::ui::TextAlignment::Center);
        label->SetForeColor(colors::Yellow);
        label->SetBackColor(colors::Black);
        labels_[i] = label;
        auto* value = new platform::ui::PictureBox(this);
        value->setGeometry(Place(kSlotLeft, top + 255, 1695, 330));
        value->SetFont(kValueFont);
        value->SetForeColor(colors::Yellow);
        value->SetBackColor(colors::Black);
        values_[i] = value;
    }
    picAScan_ = MakeSharedWidget<FormPictureBox>(this);
    // Below the form in both layouts, until the load puts it on the A-scan control.
    picAScan_->move(FormLayout::Rect(990, 5850, 0, 0).topLeft());
    picAScan_->hide();
    measure_ = MakeSharedWidget<FormPictureBox>(this);
    measure_->setGeometry(Place(1770, 4140, 2055, 255));
    measure_->SetBackColor(platform::gfx::Rgb(128, 0, 0));
    measure_->SetForeColor(platform::gfx::Rgb(192, 192, 192));
    measure_->SetFont(kBold);
    caption_ = new platform::ui::PictureBox(this);
    caption_->setGeometry(Place(1770, 4380, 2055, 375));
    caption_->SetFont(kValueFont);
    caption_->SetForeColor(colors::Yellow);
    caption_->SetBackColor(colors::Black);
    // Gate 0 (A) sits at left 1080 and gate 1 (B) at 1440, matching Alarm(0) and Alarm(1).
    for (int gate = 0; gate < 2; ++gate) {
        alarms_[gate] = new platform::ui::PictureBox(this);
        alarms_[gate]->setGeometry(Place(1080 + 360 * gate, 4140, 300, 315));
        alarms_[gate]->SetBackColor(colors::Black);
    }
    auto* alarm = new platform::ui::Label(this);
    alarm->setGeometry(Place(1080, 4470, 660, 255));
    alarm->SetFont(kBold);
    alarm->SetForeColor(colors::Yellow);
    alarm->SetBackColor(colors::Black);
    alarm->SetCaption("Alarm");
    // Each registered widget emits SpotRightUp with its own HelpSpot on a right-button release.
    AskHelpOn(*alarm, HelpSpot::LblAlarm);
    AskHelpOn(*alarms_[0], HelpSpot::AlarmA);
    AskHelpOn(*alarms_[1], HelpSpot::AlarmB);
    AskHelpOn(*measure_, HelpSpot::Measure);
    AskHelpOn(*caption_, HelpSpot::MeasureCaption);
}

// The model logo: the model's name drawn once, framed, in a box of the picture's size.
void KovraPRView::CreateLogo() {
    auto* logo = new platform::ui::PictureBox(this);
    logo->setObjectName(QStringLiteral("modelLogo"));
    logo->setFocusPolicy(Qt::NoFocus);  // a picture only
    logo->setGeometry(Place(6870, 3540, 2085, 495));
    logo->SetBackColor(colors::Black);
    const auto silver = platform::gfx::Rgb(192, 192, 192);
    // right and bottom are the last column and row in the picture's scale, so the four single-line
    // FillBox calls draw the frame on its outermost edges.
    const double right = logo->ScaleWidth() - 1, bottom = logo->ScaleHeight() - 1;
    logo->FillBox(0, 0, right, 0, silver);
    logo->FillBox(0, bottom, right, bottom, silver);
    logo->FillBox(0, 0, 0, bottom, silver);
    logo->FillBox(right, 0, right, bottom, silver);
    logo->SetFont({"Arial", 16, true});
    logo->SetForeColor(silver);
    // Centring takes half the space left beside the text, rounded down: a width of 139 with text
    // 60 wide starts at floor(79 / 2) = 39.
    logo->SetCurrentX(std::floor((logo->ScaleWidth() - logo->TextWidth(kModelName)) / 2));
    logo->SetCurrentY(std::floor((logo->ScaleHeight() - logo->TextHeight(kModelName)) / 2));
    logo->Print(kModelName);
}

void KovraPRView::AskHelpOn(QWidget& widget, HelpSpot spot) {
    // The spot is captured by value so each widget's handler emits its own HelpSpot; the emit runs
    // inside FireGuarded like the other Qt-driven callbacks here.
    platform::ui::OnRightButtonUp(widget, [this, spot] { platform::outside::FireGuarded([&] { SpotRightUp.Emit(spot); }); });
}

void KovraPRView::CreateButtons() {
    for (const auto& place : kButtons) {
        auto button = MakeSharedWidget<FormButton>(this);
        button->setText(QString::fromUtf8(place.caption));
        button->setGeometry(Place(place.left, place.top, place.width, place.height));
        if (place.option) {
            button->setCheckable(true);
            button->setAutoExclusive(true);
        }
        // The channel-row option buttons and the three multi-view buttons count as channel
        // buttons, and the single layout keeps all of them hidden whatever their hidden flag says;
        // EnterMultiLayout later shows the three multi ones.
        const bool channelRow = place.option || place.id == FormButtonId::optCH1M || place.id == FormButtonId::optCH2M ||
                                place.id == FormButtonId::CmdTBSM;
        button->setVisible(!place.hidden && !(single_ && channelRow));
        buttons_[static_cast<std::size_t>(place.id)] = button;
        platform::ui::OnRightButtonUp(*button, [this, id = place.id] {
            platform::outside::FireGuarded([&] { ButtonRightUp.Emit(id); });
        });
    }
    // Channel 1 starts selected; being auto-exclusive, the three option buttons then keep one
    // checked at a time.
    buttons_[static_cast<std::size_t>(FormButtonId::optChannel1)]->setChecked(true);
    // CmdExit becomes the form's cancel button.
    platform::ui::SetCancelButton(*this, buttons_[static_cast<std::size_t>(FormButtonId::CmdExit)].get());
}

// In the single layout rise_ is 360, so a control designed at top 495 lands at 135; in the
// two-channel layout it stays at 495.
QRect KovraPRView::Place(double left, double top, double width, double height) const {
    return FormLayout::Rect(left, top - rise_, width, height);
}

void KovraPRView::paintEvent(QPaintEvent*) {
    // HideOtherControls hides the labels with the rest, so a hidden first label means zoom or
    // multi view, where the panel lines must not be drawn.
    if (labels_[0]->isHidden()) return;  // zoomed or multi view
    QPainter painter(this);
    painter.setPen(QColor(255, 255, 0));
    for (int i = 0; i < 5; ++i) {
        // 1080 + 600*i is each slot's foot (its top 495 + 600*i plus 585), so a yellow line
        // underlines every slot; the first runs to 7830, the others to 7815.
        const int y = FormLayout::Px(1080 + kSlotPitch * i - rise_);
        painter.drawLine(FormLayout::Px(kSlotLeft), y, FormLayout::Px(i == 0 ? 7830 : 7815), y);
    }
}

void KovraPRView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A window manager maximises after the control has covered the form: it follows.
    if (zoomed_) {
        if (QWidget* control = AScanWidget()) control->setGeometry(rect());
    }
    // onResize_ is skipped for resizes while the form is hidden, such as those during
    // construction.
    if (onResize_ && isVisible()) platform::outside::FireGuarded([&] { onResize_(); });
}

void KovraPRView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A window state change, such as maximise or restore, also calls onResize_, under the same
    // visibility and empty-callback rules.
    if (event->type() == QEvent::WindowStateChange && onResize_ && isVisible()) {
        platform::outside::FireGuarded([&] { onResize_(); });
    }
}

PanelSlot KovraPRView::Slot(int n) {
    // n is 1-based: Slot(1) reads index 0 of the three arrays.
    const auto i = static_cast<std::size_t>(n - 1);
    return {paramButtons_[i].get(), labels_[i], values_[i]};
}

bool KovraPRView::ValueHasFocus(int n) const { return values_[static_cast<std::size_t>(n - 1)]->hasFocus(); }
platform::ui::KeyShift KovraPRView::HeldKeys() const {
    // Read from Qt's current modifier state rather than from a stored event.
    return platform::ui::ShiftFromQt(QGuiApplication::keyboardModifiers());
}
platform::DispatchPtr KovraPRView::AScanControl() { return ascanHosted_; }
platform::DispatchPtr KovraPRView::Menu() { return menuHosted_; }
platform::DispatchPtr KovraPRView::FFTPanel() { return fftHosted_; }
platform::DispatchPtr KovraPRView::SaveOpen() { return saveOpen_; }
// Button and ShownButton hand out the same FormButton, kept as a shared pointer in buttons_ and
// indexed by FormButtonId.
platform::DispatchPtr KovraPRView::Button(FormButtonId id) { return buttons_[static_cast<std::size_t>(id)]; }
std::shared_ptr<instrument::WindowButton> KovraPRView::ShownButton(FormButtonId id) {
    return buttons_[static_cast<std::size_t>(id)];
}
platform::DispatchPtr KovraPRView::MeasureBox() { return measure_; }
platform::DispatchPtr KovraPRView::AScanPictureBox() { return picAScan_; }

void KovraPRView::PlaceAScanPicture() {
    // Does nothing when the A-scan control could not be created.
    if (ascan_) picAScan_->move(ascan_->Window()->pos());
}
platform::ui::PictureSurface& KovraPRView::MeasureCaption() { return *caption_; }
platform::ui::PictureSurface& KovraPRView::Alarm(int gate) { return *alarms_[static_cast<std::size_t>(gate)]; }
void KovraPRView::SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }
std::string KovraPRView::Caption() const { return windowTitle().toStdString(); }

void KovraPRView::SetTimer(FormTimer timer, bool on) {
    QTimer& t = timers_[static_cast<int>(timer)];
    // start() without arguments uses the interval set in the constructor and restarts a timer that
    // is already running.
    on ? t.start() : t.stop();
}

bool KovraPRView::TimerOn(FormTimer timer) const { return timers_[static_cast<int>(timer)].isActive(); }

void KovraPRView::ShowStatus(const std::string& text) {
    const QString line = QString::fromStdString(text);
    // shown is true only while the label is visible and has text, so after ClearStatus the next
    // line replaces rather than appends.
    const bool shown = !status_->isHidden() && !status_->text().isEmpty();
    // A line already on the label is not added again, so a repeated failure still shows as one
    // line.
    if (shown && status_->text().split('\n').contains(line)) return;
    status_->setText(shown ? status_->text() + "\n" + line : line);
    // As high as its lines, at the foot of the A-scan's place.
    const QRect area = StatusArea();
    // The label grows with its wrapped lines but never past the area, and its bottom stays on the
    // area's bottom: 40 pixels of text in an area ending at row 349 take rows 310 to 349.
    const int height = std::min(area.height(), status_->heightForWidth(area.width()));
    status_->setGeometry(area.left(), area.bottom() + 1 - height, area.width(), height);
    // raise keeps the message above the hosted A-scan window.
    status_->show();
    status_->raise();
}

QRect KovraPRView::StatusArea() const {
    // The A-scan control's design area, 6000 by 3150 twips from (120, 495), before the rise.
    QRect area = Place(120, 495, 6000, 3150);
    // The delta-s tool and the firing-level dialog stand at the window's bottom-right
    // corner, over the message's right end: the lines keep left of them.
    const QWindow* self = window()->windowHandle();
    // A top-level window counts as the form's own when its parent widget lies in this window or
    // its window handle is transient for this one; only visible ones of these narrow the area.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == window() || !top->isVisible()) continue;
        const bool ours = (top->parentWidget() && top->parentWidget()->window() == window()) ||
                          (self && top->windowHandle() && top->windowHandle()->transientParent() == self);
        if (!ours) continue;
        const QRect frame = top->frameGeometry();
        const QRect over(mapFromGlobal(frame.topLeft()), frame.size());
        // Only a window whose left edge lies right of the area's left trims it, to one pixel
        // before that edge; one covering the left edge leaves the area as it is.
        if (over.intersects(area) && over.left() > area.left()) area.setRight(over.left() - 1);
    }
    return area;
}

void KovraPRView::ClearStatus() {
    status_->hide();
    status_->clear();
}

// The user's next press or key in the window takes the message away. A host's word for
// the user, sent to the window as a status tip, goes on the message line.
bool KovraPRView::eventFilter(QObject* watched, QEvent* event) {
    // Status tips sent to the form are always consumed, empty ones included, so they go no
    // further.
    if (watched == this && event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        if (!tip.isEmpty()) ShowStatus(tip.toStdString());
        return true;
    }
    // The watched object may be any widget in the application; only presses and keys in this form
    // or its descendants clear the message.
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) && !status_->isHidden()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && (widget == this || isAncestorOf(widget))) ClearStatus();
    }
    return QWidget::eventFilter(watched, event);
}

QWidget* KovraPRView::AScanWidget() const { return ascan_ ? ascan_->Window() : nullptr; }

void KovraPRView::HideOtherControls() {
    hidden_.clear();
    // Only direct, visible children other than the A-scan window are recorded, so
    // ShowHiddenControls brings back exactly these, and controls already hidden, such as the FFT
    // panel or the save/open control, stay hidden.
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget == AScanWidget() || widget->isHidden()) continue;
        hidden_.emplace_back(widget);
        widget->hide();
    }
}

void KovraPRView::ShowHiddenControls() {
    for (auto& widget : hidden_) {
        // The null test skips any recorded entry that no longer holds a widget.
        if (widget) widget->show();
    }
    // Repaints so paintEvent draws the slot lines again.
    update();
}

void KovraPRView::EnterMultiLayout() {
    QWidget* control = AScanWidget();
    // Without an A-scan control nothing moves, and singleSize_ stays unset if it was never set, so
    // LeaveMultiLayout also does nothing.
    if (!control) return;
    controlPlace_ = control->pos();
    // The window's place as move() takes it back: the frame's corner, with the inner size.
    singlePlace_ = pos();
    singleSize_ = size();
    const QRect frame = frameGeometry();
    // With no screen the layout assumes 1280 by 1024 pixels.
    const QRect screen = this->screen() ? this->screen()->geometry() : QRect(0, 0, 1280, 1024);
    const auto button = buttons_[static_cast<std::size_t>(FormButtonId::optCH1M)]->size();
    using T = FormLayout;
    // MultiLayout works in twips: the control's size, a multi button's size, the frame's extra
    // width and height and the screen size go in converted, and its results come back through Px.
    const auto l = MultiLayout::Compute({T::Twips(control->width()), T::Twips(control->height())},
                                        {T::Twips(button.width()), T::Twips(button.height())},
                                        {T::Twips(frame.width() - width()), T::Twips(frame.height() - height())},
                                        {T::Twips(screen.width()), T::Twips(screen.height())}, T::kTwipsPerPixel,
                                        T::kTwipsPerPixel);
    control->move(T::Px(l.controlLeft), T::Px(l.controlTop));
    // l.window is the outer size, so the frame's extra is taken off to get the inner fixed size.
    setFixedSize(T::Px(l.window.width) - (frame.width() - width()), T::Px(l.window.height) - (frame.height() - height()));
    move(T::Px(l.window.left), T::Px(l.window.top));
    // The three multi buttons go into one column at buttonLeft and are shown; LeaveMultiLayout
    // does not hide them again.
    const std::pair<FormButtonId, double> column[] = {
        {FormButtonId::optCH1M, l.channel1Top}, {FormButtonId::optCH2M, l.channel2Top}, {FormButtonId::CmdTBSM, l.tbsTop}};
    for (const auto& [id, top] : column) {
        auto& b = *buttons_[static_cast<std::size_t>(id)];
        b.move(T::Px(l.buttonLeft), T::Px(top));
        b.show();
    }
}

void KovraPRView::LeaveMultiLayout() {
    // singleSize_ becomes valid only once EnterMultiLayout has run with a control, so leaving
    // without entering changes nothing.
    if (!singleSize_.isValid()) return;
    setFixedSize(singleSize_);
    move(singlePlace_);
    if (QWidget* control = AScanWidget()) control->move(controlPlace_);
}

void KovraPRView::EnterZoomLayout() {
    // The inner geometry, position and size, that LeaveZoomLayout restores.
    zoomInner_ = geometry();
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (QWidget* control = AScanWidget()) {
        // The control's own size is kept as the fixed size it gets back on leaving; its limits are
        // lifted so it can cover the whole form.
        controlExtent_ = control->size();
        control->setMinimumSize(0, 0);
        control->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    // The control lays its zoom out over the form's inner area as it finds it right after
    // asking for the maximised form, which a window manager gives only later: the form
    // takes the screen's area at once, less its frame, so that the control finds it so.
    if (const QScreen* s = screen()) {
        const QRect outer = frameGeometry(), inner = geometry();
        // The frame's four widths are the outer geometry less the inner; taking them off the
        // screen's available area gives the inner area of a form whose frame fills it.
        const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                             outer.bottom() - inner.bottom());
        setGeometry(s->availableGeometry().marginsRemoved(frame));
    }
    // From here the control follows the form; it keeps its own place for the way back first.
    zoomed_ = true;
}

void KovraPRView::LeaveZoomLayout() {
    // A second leave, or one without an enter, does nothing.
    if (!zoomed_) return;
    zoomed_ = false;
    if (QWidget* control = AScanWidget()) control->setFixedSize(controlExtent_);
    // By its inner area: a window manager may still be giving the maximised form's frame
    // back, and the inner area does not depend on it.
    setFixedSize(zoomInner_.size());
    setGeometry(zoomInner_);
}

void KovraPRView::Centre() { platform::ui::CentreFrame(*this); }

KovraPRSurface::Place KovraPRView::FormPlace() const {
    const QRect outer = frameGeometry();
    // The frame geometry in pixels, outer edges included, converted to twips.
    auto twips = [](int px) { return static_cast<float>(FormLayout::Twips(px)); };
    return {twips(outer.left()), twips(outer.top()), twips(outer.width()), twips(outer.height())};
}

void KovraPRView::MoveForm(float left, float top) { move(FormLayout::Px(left), FormLayout::Px(top)); }

void KovraPRView::BringToFront() {
    raise();
    // Under the delta-s tool the window is disabled: the tool keeps the keyboard.
    platform::ui::ActivateIfFocusable(*this);
}

void KovraPRView::ShowForm() { show(); }

// The window has no control box, but the window system may still close it (a key
// chord, the session's end): that goes through Close, which saves both channels and
// unloads the window, never around it. While a modal dialog is open it is refused.
void KovraPRView::closeEvent(QCloseEvent* event) {
    // The close is always ignored; the form goes only through the Exit button's click, which the
    // single shot sends on the next turn of the event loop, and only if the form is still visible
    // then.
    event->ignore();
    if (QApplication::activeModalWidget()) return;
    QTimer::singleShot(0, this, [this] {
        if (isVisible()) buttons_[static_cast<std::size_t>(FormButtonId::CmdExit)]->click();
    });
}
void KovraPRView::CloseForm() {
    // Both timers stop first, so no tick reaches onTick_ while the form is closing.
    SetTimer(FormTimer::Timer1, false);
    SetTimer(FormTimer::Timer2, false);
    // The modeless windows the form owns (the firing-level dialog, a help pop-up) go
    // with it now: hiding the form leaves them on screen until it is deleted. A modal one
    // ends with the hide, as its runner ends every dialog whose window is hidden.
    for (QWidget* owned : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Only visible, non-modal top-level children are closed.
        if (owned->isWindow() && owned->isVisible() && !owned->isModal()) owned->close();
    }
    hide();
}

}  // namespace window

namespace window {

void KovraPRView::ShowFiringLevel(std::shared_ptr<instrument::VOXTRA> channel, std::function<void()> unloaded,
                                  dialogs::OwnerDoor door) {
    // The dialog has this form as its parent and is freed on close through WA_DeleteOnClose; no
    // pointer to it is kept here.
    auto* dialog = new dialogs::frmPulseAmpView(std::move(channel), std::move(unloaded), this, std::move(door));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->Load();
}

void KovraPRView::RunDBMM() {
    // The single-channel control holds one dB/mm value, reached without a channel index.
    platform::ui::Modal<dialogs::frmDBMMView> dialog(this, single_ ? dialogs::frmDBMM::Control::SingleChannel
                                                                   : dialogs::frmDBMM::Control::Multichannel);
    dialog->Load();
    dialog.Run();
}

}  // namespace window

namespace window {

// Asked of the print library on every call; nothing is stored on the form.
bool KovraPRView::PrinterInstalled() const { return platform::print::PrinterInstalled(); }

}  // namespace window
