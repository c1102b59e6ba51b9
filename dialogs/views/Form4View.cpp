/*
 * Builds the language form as a grey, fixed-size dialog with a caption label, a box showing the
 * current language's name and a Close button that rejects the dialog. Load takes the libraries,
 * the button places and the measures from logic_, then adds one button per language with the id
 * kLanguageId plus the language. A click on a language button passes that language to logic_ and
 * then redraws the name and the captions. Load must run before the form is shown, since the
 * buttons and the size come only from it. Every path that ends the dialog goes through done, which
 * tells logic_ to Close first.
 */
#include "dialogs/views/Form4View.h"

#include <QPushButton>

#include "dialogs/views/HelpOnRightClick.h"
#include "dialogs/views/LibraryWindow.h"
#include "platform/gfx/Color.h"
#include "platform/ui/CancelButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/NotMovable.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/RefusedPress.h"

namespace dialogs {

namespace {

namespace gfx = platform::gfx;

// Each language button is 73 by 57; the Close button shares the width.
constexpr int kButtonWidth = 73, kButtonHeight = 57;
constexpr int kLabelHeight = 25, kNameHeight = 30;
const gfx::Color kLightGrey = gfx::Rgb(192, 192, 192);

QString Qt8(const std::string& text) { return QString::fromUtf8(text.c_str()); }

}  // namespace

Form4View::Form4View(std::filesystem::path folder, QWidget* parent) : QDialog(parent), logic_(std::move(folder)) {
    MarkLibraryWindow(*this);
    // CustomizeWindowHint drops Qt's default title-bar buttons, and WindowTitleHint brings back
    // only the title, so the window offers no close, minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    platform::ui::MakeNotMovable(*this);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(p);
    label_ = new platform::ui::Label(this);
    label_->SetAlignment(platform::ui::TextAlignment::Center);
    label_->SetForeColor(gfx::colors::Yellow);
    label_->SetBackColor(gfx::Rgb(0, 0, 128));
    label_->SetFont({"MS Sans Serif", 8.25, true});
    label_->SetBorderStyle(platform::ui::LabelBorder::FixedSingle);
    name_ = new platform::ui::PictureBox(this);
    name_->SetBackColor(kLightGrey);
    name_->SetForeColor(gfx::colors::Black);
    name_->SetFont({"MS Sans Serif", 16, false});
    close_ = new QPushButton(this);
    platform::ui::SetControlId(*close_, kCloseId);
    // The Close button has its own help topic, separate from the language buttons' topics.
    HelpOnRightClick(*this, *close_, Form4::kCloseHelp);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    // Named as the cancel button, Close is the button Esc clicks.
    platform::ui::SetCancelButton(*this, close_);
}

Form4View::~Form4View() = default;

void Form4View::Load() {
    logic_.Load();
    for (const auto& place : logic_.Buttons()) {
        auto* button = new QPushButton(Qt8(Form4::ButtonCaption(place.language)), this);
        button->setGeometry(place.left, place.top, kButtonWidth, kButtonHeight);
        platform::ui::SetControlId(*button, kLanguageId + place.language);
        HelpOnRightClick(*this, *button, Form4::HelpTopic(place.language));
        // The language is captured by value, so each button keeps its own language rather than the
        // loop's last one.
        connect(button, &QPushButton::clicked, this, [this, language = place.language] {
            platform::ui::RefusingOnError([&] {
                logic_.Click(language);
                // logic_.Click runs first so that ShownName and the captions already reflect the
                // new language.
                ShowLanguage();
                SetCaptions();
            });
        });
        buttons_.push_back(button);
    }
    const int labelTop = logic_.LabelTop();
    label_->setGeometry(8, labelTop, logic_.LabelWidth(), kLabelHeight);
    name_->setGeometry(8, labelTop + kLabelHeight, logic_.LabelWidth(), kNameHeight);
    // Close sits 5 pixels to the right of the label and spans the label and name heights together,
    // 25 plus 30 makes 55.
    close_->setGeometry(8 + logic_.LabelWidth() + 5, labelTop, kButtonWidth, kLabelHeight + kNameHeight);
    // The height is the label's top plus 25, 30 and an 8-pixel bottom margin; for a label top of
    // 100 the form is 163 high.
    setFixedSize(logic_.ClientWidth(), labelTop + kLabelHeight + kNameHeight + 8);
    move(0, 0);
    SetCaptions();
    ShowLanguage();
}

void Form4View::SetCaptions() {
    setWindowTitle(Qt8(logic_.Caption()));
    close_->setText(Qt8(logic_.CloseCaption()));
    label_->SetCaption(logic_.LabelCaption());
}

void Form4View::ShowLanguage() {
    auto& box = *name_;
    // Cls clears the previous language's name before the new one is printed.
    box.Cls();
    const std::string name = logic_.ShownName();
    // Centres the text: in a box 200 wide, a name 80 wide starts at (200 - 80) / 2 = 60.
    box.SetCurrentX((box.ScaleWidth() - box.TextWidth(name)) / 2);
    box.SetCurrentY(0);
    box.Print(name);
}

// reject, connected to Close and reached by Esc, ends in done, so logic_.Close runs on those paths
// as well as on accept.
void Form4View::done(int result) {
    logic_.Close();
    QDialog::done(result);
}

}  // namespace dialogs
