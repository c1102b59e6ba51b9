/*
 * Runs the two-echo calibration form around cal_, a frmAutoCal that holds the steps and the
 * settings. The view builds five rows of caption, value box and ParamControl, plus Cancel, Back,
 * Autocal and Next, and IniFrmControl hands the row widgets to cal_. Each button calls into cal_
 * and then ShowStep, which copies cal_'s enabled states to the controls and starts or stops the
 * 100 ms timer whose Tick calls cal_.Tick. When cal_ has a result it calls ShowResult, which hides
 * this form and runs frmAutoCal2View modally. Cancel, Esc and the destructor each call
 * cal_.Cancel.
 */
#include "dialogs/views/frmAutoCalView.h"

#include <QPainter>
#include <QPushButton>

#include "dialogs/DialogTexts.h"
#include "dialogs/frmAutoCal2.h"
#include "dialogs/views/HotKeyBinding.h"
#include "dialogs/views/LibraryWindow.h"
#include "dialogs/views/TwipsPlacement.h"
#include "dialogs/views/frmAutoCal2View.h"
#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "platform/base/Rounding.h"
#include "platform/gfx/Color.h"
#include "platform/outside/ControlSupport.h"
#include "platform/outside/ParamControl.h"
#include "platform/ui/CancelButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/NotMovable.h"
#include "platform/ui/OffTheTaskBar.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/RefusedPress.h"

namespace dialogs {

namespace {

namespace colors = platform::gfx::colors;
using Row = dialogs::frmAutoCal::Row;

// Rows are 600 twips apart and 585 high (caption 255 plus box 330), which leaves the 15-twip
// strips where Separators draws.
constexpr double kRowTops[] = {60, 660, 1260, 1860, 2460};
const platform::gfx::Color kFrameColour = platform::gfx::Rgb(100, 100, 100);  // the window frame

// A separator line between the rows.
class Separators : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QColor(255, 255, 0));
        // Each line lies at a row top plus 585 and spans x 60 to 3165, which is the right edge of
        // the buttons (1755+1410).
        for (double y : {645.0, 1245.0, 1845.0, 2445.0}) p.drawLine(TwipsPx(60), TwipsPx(y), TwipsPx(3165), TwipsPx(y));
    }
};

}  // namespace

frmAutoCalView::frmAutoCalView(QWidget* parent, std::string warningTitle)
    : QDialog(parent), cal_([this](dialogs::frmAutoCal2& result) { ShowResult(result); }, std::move(warningTitle)) {
    MarkLibraryWindow(*this);
    platform::ui::KeepOffTheTaskBar(*this);
    setWindowTitle(QString());
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    platform::ui::MakeNotMovable(*this);
    setFixedSize(TwipsPx(3195), TwipsPx(3750));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(171, 171, 171));  // the application workspace
    setPalette(p);
    auto* lines = new Separators(this);
    // Created before the rows, so the rows are stacked above this full-size overlay.
    lines->setGeometry(rect());

    for (std::size_t i = 0; i < 5; ++i) {
        const double top = kRowTops[i];
        // Only the gain row gets a black background; the other rows use the frame colour.
        const platform::gfx::Color back = i == 0 ? colors::Black : kFrameColour;
        auto* label = new platform::ui::Label(this);
        label->setGeometry(TwipsRect(60, top, 1695, 255));
        label->SetFont({"MS Sans Serif", 8.25, true});
        label->SetAlignment(platform::ui::TextAlignment::Center);
        label->SetForeColor(colors::Yellow);
        label->SetBackColor(back);
        auto* value = new platform::ui::PictureBox(this);
        value->setGeometry(TwipsRect(60, top + 255, 1695, 330));
        value->SetFont({"MS Sans Serif", 12, true});
        value->SetForeColor(colors::Yellow);
        value->SetBackColor(back);
        auto* button = new platform::outside::ParamControl(this);
        button->setGeometry(TwipsRect(1755, top, 1410, 585));
        labels_[i] = label;
        values_[i] = value;
        buttons_[i] = button;
    }
    // Rows 3 and 5 only show: their clicks and buttons send the focus to the gain.
    for (std::size_t i = 0; i < 5; ++i) {
        // Indices 2 and 4 are time A and time B; focus aimed at them, by their buttons or by
        // clicks, goes to the gain box instead.
        platform::ui::PictureBox* target = (i == 2 || i == 4) ? values_[0] : values_[i];
        auto focus = [target] { target->SetFocus(); };
        (void)buttons_[i]->StepUp.Connect(focus);
        (void)buttons_[i]->StepDown.Connect(focus);
        (void)buttons_[i]->NextStep.Connect(focus);
        (void)labels_[i]->Click.Connect(focus);
        // Only rows that keep their own focus turn their caption white on focus; the time boxes
        // instead pass their clicks on. Every caption goes back to yellow on LostFocus.
        if (target == values_[i]) {
            (void)values_[i]->GotFocus.Connect([label = labels_[i]] { label->SetForeColor(colors::White); });
        } else {
            (void)values_[i]->Click.Connect(focus);
        }
        (void)values_[i]->LostFocus.Connect([label = labels_[i]] { label->SetForeColor(colors::Yellow); });
    }
    // The gain box in the review step, and the path boxes outside their step, pass the focus on.
    (void)values_[0]->GotFocus.Connect([this] {
        // In step 2 the focus moves on to Autocal.
        if (cal_.Step() == 2) autocal_->setFocus();
    });
    (void)values_[1]->GotFocus.Connect([this] {
        // Path A keeps the focus only in step 0.
        if (cal_.Step() != 0) values_[0]->SetFocus();
    });
    (void)values_[3]->GotFocus.Connect([this] {
        // Path B keeps the focus only in step 1.
        if (cal_.Step() != 1) values_[0]->SetFocus();
    });

    auto button = [&](const char* caption, double left, double width, int id) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setGeometry(TwipsRect(left, 3090, width, 615));
        QFont f(QStringLiteral("MS Sans Serif"));
        f.setPointSizeF(8.25);
        f.setBold(true);
        b->setFont(f);
        // Without this, a focused button would become the default and Enter would click it.
        b->setAutoDefault(false);
        platform::ui::SetControlId(*b, id);
        return b;
    };
    cancel_ = button("&Cancel", 60, 915, Command3Cancel);
    back_ = button("\u25C0", 1050, 555, Command4Back);
    autocal_ = button("A&utocal", 1620, 1005, Command1Autocal);
    next_ = button("\u25B6", 2640, 525, Command2Next);
    // Stays disabled until ShowStep copies cal_'s state.
    autocal_->setEnabled(false);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    platform::ui::SetCancelButton(*this, cancel_);
    using platform::ui::RefusingOnError;
    connect(back_, &QPushButton::clicked, this, [this] {
        RefusingOnError([&] {
            cal_.Back();
            ShowStep();
        });
    });
    connect(next_, &QPushButton::clicked, this, [this] {
        RefusingOnError([&] {
            cal_.Next();
            ShowStep();
        });
    });
    connect(autocal_, &QPushButton::clicked, this, [this] {
        RefusingOnError([&] {
            cal_.Autocal();
            // After Autocal the calibration may still be open, for example when the times are
            // equal; then the form stays and shows the current step.
            if (cal_.Closed()) {
                // The hot keys are released before the dialog accepts.
                hotKeys_.reset();
                accept();
            } else {
                ShowStep();
            }
        });
    });

    timer_.setInterval(100);
    // Each tick runs inside FireGuarded.
    connect(&timer_, &QTimer::timeout, this, [this] { platform::outside::FireGuarded([&] { Tick(); }); });
}

frmAutoCalView::~frmAutoCalView() {
    // The hot-key binding, whose callback captures this, is released before the calibration is
    // cancelled.
    hotKeys_.reset();
    cal_.Cancel();
}

void frmAutoCalView::Load() {
    const auto& module = instrument::Module();
    // Rounds half to even: 10.5 becomes 10 and 11.5 becomes 12.
    const auto px = [](float pixels) { return static_cast<int>(platform::RoundHalfEven(pixels)); };
    const QPoint label = labels_[0]->mapToGlobal(QPoint(0, 0));
    // Moves the dialog by the label's offset from the anchor: with y() 100, label top 130 and
    // anchor 200, the new y is 170 and the label lands at 200.
    move(px(module.AutoCalAnchorX), y() + (px(module.AutoCalAnchorY) - label.y()));
}

void frmAutoCalView::IniFrmControl() {
    // The binding exists only from this point until close or reject.
    hotKeys_ = std::make_unique<HotKeyBinding>([this](int key) { HotKeyPressed(key); });
    cal_.IniFrmControl();
    cancel_->setText(QString::fromStdString(cal_.CancelCaption()));
    autocal_->setText(QString::fromStdString(cal_.AutocalCaption()));
    for (QPushButton* b : {cancel_, autocal_}) {
        QFont f = b->font();
        f.setBold(cal_.BoldCaptions());
        b->setFont(f);
    }
    for (std::size_t i = 0; i < 5; ++i) {
        // Row values start at 1, so index i is Row i+1; ValueBox and CaptionLabel subtract 1.
        auto& setting = cal_.Setting(static_cast<Row>(i + 1));
        setting.SetParamControl(buttons_[i]);
        setting.SetCaptionLabel(labels_[i]);
        setting.SetValueDisplay(values_[i]);
        setting.ActivateMenu(0);
    }
    ShowStep();
}

void frmAutoCalView::ShowStep() {
    // Once the calibration is closed, only the timer is stopped and the controls are left as they
    // are.
    if (cal_.Closed()) {
        timer_.stop();
        return;
    }
    for (std::size_t i = 0; i < 5; ++i) buttons_[i]->SetEnabled(cal_.ButtonEnabled(static_cast<Row>(i + 1)));
    next_->setEnabled(cal_.NextEnabled());
    back_->setEnabled(cal_.BackEnabled());
    autocal_->setEnabled(cal_.AutocalEnabled());
    cal_.TimerOn() ? timer_.start() : timer_.stop();
}

void frmAutoCalView::Tick() {
    cal_.Tick();
    // A new reading can change whether Next is allowed.
    next_->setEnabled(cal_.NextEnabled());
}

void frmAutoCalView::HotKeyPressed(int key) {
    // Only keys 1, 2 and 4 count, mapping to indices 0, 1 and 3 (gain, path A, path B); keys for
    // the time rows are ignored.
    if (instrument::Module().HotKeysBlocked || (key != 1 && key != 2 && key != 4)) return;
    const auto row = static_cast<std::size_t>(key - 1);
    if (!buttons_[row]->Enabled()) return;
    // A second press on a focused row steps its size, as on the instrument's panel.
    if (values_[row]->hasFocus()) {
        // The value box already has the focus, so this press activates the row's step button.
        buttons_[row]->Activate();
    } else {
        values_[row]->SetFocus();
    }
}

void frmAutoCalView::reject() {
    // Stops the readings before cancelling, then drops the hot keys and closes.
    timer_.stop();
    cal_.Cancel();
    hotKeys_.reset();
    QDialog::reject();
}

void frmAutoCalView::ShowResult(dialogs::frmAutoCal2& result) {
    timer_.stop();
    // The calibration form is hidden, and the result view takes this form's parent, not this form.
    hide();
    platform::ui::Modal<frmAutoCal2View> view(result, parentWidget());
    view.Run();
}

}  // namespace dialogs
