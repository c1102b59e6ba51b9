#include "dialogs/views/frmDeltaSView.h"

#include <exception>
#include <string>

#include <QPushButton>

#include "dialogs/views/LibraryWindow.h"
#include "dialogs/views/TwipsPlacement.h"
#include "instrument/PRProperty.h"
#include "platform/gfx/Color.h"
#include "platform/outside/ParamControl.h"
#include "platform/ui/CancelButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/NotMovable.h"
#include "platform/ui/OwnedWindow.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/RefusedPress.h"

namespace dialogs {

namespace {

namespace colors = platform::gfx::colors;

platform::ui::PictureBox* Box(QWidget* parent, QRect place, double points, platform::gfx::Color fore,
                              platform::gfx::Color back) {
    auto* box = new platform::ui::PictureBox(parent);
    box->setGeometry(place);
    box->SetFont({"MS Sans Serif", points, true});
    box->SetForeColor(fore);
    box->SetBackColor(back);
    return box;
}

}  // namespace

frmDeltaSView::frmDeltaSView(QWidget* owner, frmDeltaS::Report printRoad, OwnerDoor door)
    : owner_(owner), door_(std::move(door)), print_(std::move(printRoad)) {
    MarkLibraryWindow(*this);
    setWindowTitle(QString());
    // Not the owner's child: the disabled owner must leave the tool enabled. It belongs to
    // the owner all the same, minimised and restored with it and kept above it, but not
    // above the desktop's other programs.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    if (owner) platform::ui::BelongTo(*this, *owner);
    platform::ui::MakeNotMovable(*this);
    setFixedSize(TwipsPx(3405), TwipsPx(1875));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(171, 171, 171));  // the application workspace
    setPalette(p);

    label_ = new platform::ui::Label(this);
    label_->setGeometry(TwipsRect(75, 60, 1860, 255));
    label_->SetFont({"MS Sans Serif", 8.25, true});
    label_->SetAlignment(platform::ui::TextAlignment::Center);
    label_->SetForeColor(colors::Yellow);
    label_->SetBackColor(colors::Black);
    value_ = Box(this, TwipsRect(75, 315, 1860, 330), 12, colors::Yellow, colors::Black);
    button_ = new platform::outside::ParamControl(this);
    button_->setGeometry(TwipsRect(1935, 60, 1410, 585));
    title_ = Box(this, TwipsRect(60, 720, 3285, 285), 8.25, platform::gfx::Rgb(192, 192, 192), platform::gfx::Rgb(64, 0, 0));
    caption_ = Box(this, TwipsRect(60, 1005, 3285, 375), 12, colors::Yellow, colors::Black);
    title_->setEnabled(false);
    caption_->setEnabled(false);

    auto* ok = new QPushButton(QStringLiteral("O&K"), this);
    ok->setGeometry(TwipsRect(330, 1425, 1155, 405));
    platform::ui::SetControlId(*ok, Command1Ok);
    auto* print = new QPushButton(QString::fromStdString(tool_.PrintCaption()), this);
    print->setGeometry(TwipsRect(1920, 1425, 1155, 405));
    print->setAutoDefault(false);
    platform::ui::SetControlId(*print, Command2Print);
    connect(ok, &QPushButton::clicked, this, Door([this] { platform::ui::RefusingOnError([&] { Ok(); }); }));
    // OK is the default and the cancel button: Enter and Esc in any of the tool's boxes
    // are OK (the velocity box would take them otherwise), Enter on Print prints.
    platform::ui::SetDefaultButton(*this, ok);
    platform::ui::SetCancelButton(*this, ok);
    connect(print, &QPushButton::clicked, this, Door([this] {
        // No failure may cross Qt's event loop: the user learns why the report failed. The
        // road is copied: the tool may be ended while the report runs.
        const frmDeltaS::Report road = print_;
        try {
            tool_.Print(road);
        } catch (const std::exception& e) {
            platform::ui::ShowMessageBox({std::string("Print failed: ") + e.what(), "ORVEX 2007",
                                          platform::ui::MsgButtons::Ok, platform::ui::MsgIcon::Exclamation});
        }
    }));

    auto& velocity = tool_.Velocity();
    velocity.SetParamControl(button_);
    velocity.SetCaptionLabel(label_);
    velocity.SetValueDisplay(value_);
    velocity.ActivateMenu(0);
    FollowFocus(*value_, *label_);
    auto focus = [this] { value_->SetFocus(); };
    (void)button_->StepUp.Connect(Door(focus));
    (void)button_->StepDown.Connect(Door(focus));
    (void)button_->NextStep.Connect(Door(focus));
    (void)velocity.ValueChanged.Connect(Door([this] { ShowText(); }));

    // The title: a capital delta in the symbol font, then "s".
    const std::string font = title_->Font().name;
    title_->SetFontName("Symbol");
    const double delta = title_->TextWidth("D");
    title_->SetFontName(font);
    title_->SetCurrentX((title_->ScaleWidth() - delta - title_->TextWidth("s")) / 2);
    title_->SetCurrentY((title_->ScaleHeight() - title_->TextHeight("s")) / 2);
    title_->SetFontName("Symbol");
    title_->Print("D");
    title_->SetFontName(font);
    title_->Print("s");
    ShowText();
}

frmDeltaSView::~frmDeltaSView() { Release(); }

void frmDeltaSView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!owner_) return;
    owner_->setEnabled(false);
    // At the owner's bottom-right corner.
    const QRect outer = owner_->frameGeometry();
    move(outer.right() + 1 - frameGeometry().width(), outer.bottom() + 1 - frameGeometry().height());
}

void frmDeltaSView::closeEvent(QCloseEvent* event) {
    // The window system's close ends the tool now, as OK does: its deletion waits for the
    // event loop, and a hidden tool must not hold the owner and the channel until then.
    Door([this] { Release(); })();
    QDialog::closeEvent(event);
}

void frmDeltaSView::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    value_->SetFocus();
}

void frmDeltaSView::NewRealValue(std::optional<float> value) {
    tool_.NewRealValue(value);
    ShowText();
}

void frmDeltaSView::ShowText() { PrintCentred(*caption_, tool_.Text()); }

void frmDeltaSView::Ok() {
    Release();
    close();
}

void frmDeltaSView::Release() {
    if (closed_) return;
    closed_ = true;
    tool_.Velocity().SetParamControl(nullptr);
    tool_.Velocity().SetCaptionLabel(nullptr);
    tool_.Velocity().SetValueDisplay(nullptr);
    tool_.Ok();
    if (owner_) owner_->setEnabled(true);
}

}  // namespace dialogs
