/*
 * Builds the curved-object and thickness form from twips-placed widgets and keeps it in step with
 * the frmCurveThick logic held in dialog_. An input can be an option click, a step button or a key
 * in a value box. Each one calls one logic method, and then ShowValues rereads the four options,
 * both captions, both enabled states and both value texts from the logic, so the widgets hold no
 * state of their own. MakeRow gives the diameter and thickness rows the same layout, and one loop
 * wires both. The constructor shows no values: AttachVoxtra runs the first ShowValues, so it must
 * be called before the dialog is shown.
 */
#include "dialogs/views/frmCurveThickView.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "dialogs/views/HotKeyBinding.h"
#include "dialogs/views/LibraryWindow.h"
#include "dialogs/views/TwipsPlacement.h"
#include "platform/gfx/Color.h"
#include "platform/outside/ParamControl.h"
#include "platform/ui/CancelButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/RefusedPress.h"

namespace dialogs {

namespace {

namespace colors = platform::gfx::colors;

// Creates a radio button inside the given group box at a pixel rectangle and tags it with the id
// that the tests use to find and click it.
QRadioButton* Option(QWidget* frame, const char* caption, QRect place, int id) {
    auto* option = new QRadioButton(QString::fromUtf8(caption), frame);
    option->setGeometry(place);
    platform::ui::SetControlId(*option, id);
    return option;
}

}  // namespace

// Builds one value row in a group box at vertical offset top, in twips. A caption label 255 high
// sits above a value box 330 high, both 1695 wide at left 360. The step button sits to their right
// at 2055 and spans both, 585 = 255 + 330 high. For top 420 the label covers 420 to 675 and the
// box covers 675 to 1005.
frmCurveThickView::Row frmCurveThickView::MakeRow(QWidget* frame, double top) {
    Row row;
    row.label = new platform::ui::Label(frame);
    row.label->setGeometry(TwipsRect(360, top, 1695, 255));
    row.label->SetFont({"MS Sans Serif", 8.25, true});
    row.label->SetAlignment(platform::ui::TextAlignment::Center);
    row.label->SetForeColor(colors::Yellow);
    row.label->SetBackColor(colors::Black);
    row.box = new platform::ui::PictureBox(frame);
    row.box->setGeometry(TwipsRect(360, top + 255, 1695, 330));
    row.box->SetFont({"MS Sans Serif", 12, true});
    row.box->SetBackColor(colors::Black);
    row.button = new platform::outside::ParamControl(frame);
    row.button->setGeometry(TwipsRect(2055, top, 1410, 585));
    return row;
}

frmCurveThickView::frmCurveThickView(QWidget* parent) : QDialog(parent) {
    MarkLibraryWindow(*this);
    setWindowTitle(QString());
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(TwipsPx(3765), TwipsPx(3435));

    auto* top = new QGroupBox(this);
    top->setGeometry(TwipsRect(60, 30, 3645, 1365));
    auto* bottom = new QGroupBox(this);
    bottom->setGeometry(TwipsRect(60, 1425, 3645, 1365));
    // In each group the captioned option is at the top, and the captionless one is at 660 twips,
    // inside the span of the row that starts at 420.
    flat_ = Option(top, "Flat Object", TwipsRect(120, 90, 2000, 255), Option1Flat);
    curved_ = Option(top, "", TwipsRect(90, 660, 255, 255), Option2Curved);
    ignore_ = Option(bottom, "Ignore Thickness", TwipsRect(120, 90, 2000, 255), Option4Ignore);
    known_ = Option(bottom, "", TwipsRect(90, 660, 255, 255), Option3Known);
    diameter_ = MakeRow(top, 420);
    thickness_ = MakeRow(bottom, 420);
    // Kept apart from the rows for the DiameterBox and ThicknessBox accessors.
    diameterBox_ = diameter_.box;
    thicknessBox_ = thickness_.box;

    auto* apply = new QPushButton(QStringLiteral("Apply"), this);
    apply->setGeometry(TwipsRect(360, 2880, 1335, 435));
    platform::ui::SetDefaultButton(*this, apply);
    platform::ui::SetControlId(*apply, Command1Apply);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(TwipsRect(2070, 2880, 1335, 435));
    platform::ui::SetControlId(*cancel, Command2Cancel);
    // accept runs only after Apply returns, so an Apply that throws leaves the dialog open with
    // nothing accepted.
    connect(apply, &QPushButton::clicked, this, [this] {
        platform::ui::RefusingOnError([&] {
            dialog_.Apply();
            accept();
        });
    });
    // Cancel rejects without calling the logic, so nothing is written to the channel.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Apply is the default button, and no button is the cancel button.
    platform::ui::SetCancelButton(*this, nullptr);

    // One choice can change the other group, since ignoring the thickness makes the object flat.
    // For that reason ShowValues rechecks all four radios after each select. A non-null focus
    // moves the caret into the value box that the chosen option works with.
    auto option = [this](QRadioButton* button, auto select, platform::ui::PictureBox* focus) {
        connect(button, &QRadioButton::clicked, this, [this, select, focus] {
            platform::ui::RefusingOnError([&] {
                select();
                ShowValues();
                if (focus) focus->SetFocus();
            });
        });
    };
    option(flat_, [this] { dialog_.SelectFlat(); }, nullptr);
    option(curved_, [this] { dialog_.SelectCurved(); }, diameterBox_);
    option(known_, [this] { dialog_.SelectThicknessKnown(); }, thicknessBox_);
    option(ignore_, [this] { dialog_.SelectIgnoreThickness(); }, nullptr);

    // Member pointers let one loop wire both rows: each entry names the row, its three step
    // handlers, its key handler and the option that decides the label's colour on focus.
    struct Wiring {
        Row row;
        void (dialogs::frmCurveThick::*up)();
        void (dialogs::frmCurveThick::*down)();
        void (dialogs::frmCurveThick::*next)();
        void (dialogs::frmCurveThick::*key)(int);
        QRadioButton* option;
    };
    const Wiring rows[] = {
        {diameter_, &dialogs::frmCurveThick::DiameterUp, &dialogs::frmCurveThick::DiameterDown,
         &dialogs::frmCurveThick::DiameterNextStep, &dialogs::frmCurveThick::DiameterKey, curved_},
        {thickness_, &dialogs::frmCurveThick::ThicknessUp, &dialogs::frmCurveThick::ThicknessDown,
         &dialogs::frmCurveThick::ThicknessNextStep, &dialogs::frmCurveThick::ThicknessKey, known_}};
    for (const Wiring& w : rows) {
        auto* box = w.row.box;
        // Turns a frmCurveThick member pointer into a handler that calls it on dialog_, redraws
        // every value and gives this row's box the focus back, so keys keep reaching the value
        // after a click on the button.
        auto step = [this, box](auto member) {
            return [this, box, member] {
                (dialog_.*member)();
                ShowValues();
                box->SetFocus();
            };
        };
        (void)w.row.button->StepUp.Connect(step(w.up));
        (void)w.row.button->StepDown.Connect(step(w.down));
        (void)w.row.button->NextStep.Connect(step(w.next));
        (void)box->KeyDown.Connect([this, box, key = w.key](int code, platform::ui::KeyShift) {
            (dialog_.*key)(code);
            ShowValues();
            box->SetFocus();
        });
        (void)w.row.label->Click.Connect([box] { box->SetFocus(); });
        // White only while its option is chosen.
        (void)box->GotFocus.Connect([label = w.row.label, option = w.option] {
            if (option->isChecked()) label->SetForeColor(colors::White);
        });
        (void)box->LostFocus.Connect([label = w.row.label] { label->SetForeColor(colors::Yellow); });
    }
    hotKeys_ = std::make_unique<HotKeyBinding>([this](int key) { HotKeyPressed(key); });
}

frmCurveThickView::~frmCurveThickView() = default;

// The first press of a row's hot key moves the focus into its value box, and a press while the box
// already has the focus activates the step button. Keys other than 1 and 2 are ignored, and so is
// a row whose button ShowValues has disabled.
void frmCurveThickView::HotKeyPressed(int key) {
    if (key != 1 && key != 2) return;
    const Row& row = key == 1 ? diameter_ : thickness_;
    if (!row.button->Enabled()) return;
    if (row.box->hasFocus()) {
        row.button->Activate();
    } else {
        row.box->SetFocus();
    }
}

void frmCurveThickView::AttachVoxtra(std::shared_ptr<instrument::VOXTRA> channel) {
    dialog_.AttachVoxtra(std::move(channel));
    ShowValues();
    // Moves the dialog so that its centre meets the centre of the screen's geometry. Without a
    // screen the position stays as it is.
    if (const QScreen* s = screen()) move(s->geometry().center() - rect().center());
}

// Each radio pair is set from one flag as opposites, so exactly one option of each pair ends up
// checked.
void frmCurveThickView::ShowValues() {
    flat_->setChecked(!dialog_.Curved());
    curved_->setChecked(dialog_.Curved());
    known_->setChecked(dialog_.ThicknessKnown());
    ignore_->setChecked(!dialog_.ThicknessKnown());
    const std::pair<const Row*, bool> rows[] = {{&diameter_, dialog_.DiameterEnabled()},
                                                {&thickness_, dialog_.ThicknessEnabled()}};
    const std::string captions[] = {dialog_.DiameterCaption(), dialog_.ThicknessCaption()};
    const std::string texts[] = {dialog_.DiameterText(), dialog_.ThicknessText()};
    // Index 0 is the diameter and 1 is the thickness in all three arrays. live enables the label
    // and button and picks yellow over grey for the value text, which PrintCentred draws in the
    // box.
    for (std::size_t i = 0; i < 2; ++i) {
        const Row& row = *rows[i].first;
        const bool live = rows[i].second;
        row.label->SetCaption(captions[i]);
        row.label->SetEnabled(live);
        row.button->SetEnabled(live);
        row.box->SetForeColor(live ? colors::Yellow : platform::gfx::Rgb(192, 192, 192));
        PrintCentred(*row.box, texts[i]);
    }
}

}  // namespace dialogs
