/*
 * Builds the fixed-size, immovable DGS setup form in twips and drives it from the DGSSetup object
 * held in setup_. Build routes each button press through Press, which runs the action with errors
 * refused and then calls ShowState, so the enabled controls follow setup_'s state. The expected
 * order is AttachVoxtra, then ShowModal: it runs Load (language captions, controls handed to
 * setup_, stored step choice), FirstShow, the modal loop, and finally closes setup_. ShowState and
 * DiameterChosen redraw the correction line under the reference echo button, which shows the
 * reference block and the added gain. Width, Height and Move work in twips on the outer frame, and
 * the channel places the dialog by them.
 */
#include "dialogs/views/DGSSetupView.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "dialogs/DialogTexts.h"
#include "dialogs/views/AutomationComboBox.h"
#include "dialogs/views/HelpOnRightClick.h"
#include "dialogs/views/LibraryWindow.h"
#include "dialogs/views/TwipsPlacement.h"
#include "instrument/HelpPopup.h"
#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "instrument/VOXTRA.h"
#include "platform/fs/SystemFolders.h"
#include "platform/gfx/Color.h"
#include "platform/outside/ControlSupport.h"
#include "platform/outside/Spin.h"
#include "platform/ui/CancelButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/NotMovable.h"
#include "platform/ui/OffTheTaskBar.h"
#include "platform/ui/OuterGeometry.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/RefusedPress.h"

namespace dialogs {

namespace {

namespace colors = platform::gfx::colors;
using platform::ui::SetControlId;

// kBold is the bold caption font for labels and the correction line; kValueFont is the larger bold
// font of the four value boxes.
const platform::gfx::FontDesc kBold{"MS Sans Serif", 8.25, true};
const platform::gfx::FontDesc kValueFont{"MS Sans Serif", 13.5, true};

// Qt form of kBold for plain Qt widgets; bold false keeps the same face and size in regular
// weight, which Load uses when the language's captions are not bold.
QFont QtFont(bool bold) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    f.setBold(bold);
    return f;
}

// The button pictures: the three reference blocks (K2, K1 with the 1.5 mm notch, K1)
// and the back-wall echo on a trace.
QPixmap BlockPicture(int block, QSize size) {
    // Everything is sized in proportions of the given size, so the picture scales with the icon.
    // Block 0 draws a quarter disc; any other value draws a rectangle with a grey half-disc over
    // its centre.
    QPixmap p(size);
    p.fill(QColor(192, 192, 192));
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(Qt::black, 2));
    g.setBrush(QColor(160, 170, 190));
    const int w = size.width(), h = size.height();
    const QRectF body(w * 0.15, h * 0.25, w * 0.7, h * 0.4);
    if (block == 0) {
        // A quarter disc of 25 mm radius.
        g.drawPie(QRectF(body.left() - body.width() * 0.2, body.top(), body.width() * 1.2, body.height() * 2), 0, 90 * 16);
    } else {
        g.drawRect(body);
        g.setBrush(QColor(192, 192, 192));
        g.drawPie(QRectF(body.center().x() - body.height() * 0.8, body.top() - body.height() * 0.3, body.height() * 1.6,
                         body.height() * 1.6),
                  180 * 16, 180 * 16);
        // Only block 1 gets this 6-pixel mark rising from the bottom edge at the centre.
        if (block == 1) g.drawLine(QPointF(body.center().x(), body.bottom()), QPointF(body.center().x(), body.bottom() - 6));
    }
    // The probe on top, its beam to the arc.
    g.setBrush(Qt::darkGray);
    // A 16 by 12 pixel dark grey rectangle whose bottom rests on the body's top edge, centred.
    g.drawRect(QRectF(body.center().x() - 8, body.top() - 12, 16, 12));
    return p;
}

QPixmap BackWallPicture(QSize size) {
    QPixmap p(size);
    p.fill(Qt::black);
    QPainter g(&p);
    g.setPen(QPen(QColor(255, 255, 0), 1));
    const int w = size.width(), h = size.height();
    // The baseline is at three quarters of the height, and each peak is a 6-pixel-wide inverted V
    // on it. For a 100-pixel-high icon the base is at 75 and the three peaks rise 60, 45 and 20
    // pixels, shrinking from left to right.
    const int base = h * 3 / 4;
    g.drawLine(4, base, w - 4, base);
    auto peak = [&](double x, double height) {
        g.drawLine(QPointF(x - 3, base), QPointF(x, base - height));
        g.drawLine(QPointF(x, base - height), QPointF(x + 3, base));
    };
    peak(w * 0.12, h * 0.6);
    peak(w * 0.55, h * 0.45);
    peak(w * 0.9, h * 0.2);
    return p;
}

// One style for all seven captions: bold, centred, yellow on dark blue, with a single fixed
// border. The test counts these bordered labels.
platform::ui::Label* CaptionLabel(QWidget* parent, QRect place, const char* text) {
    auto* label = new platform::ui::Label(parent);
    label->setGeometry(place);
    label->SetFont(kBold);
    label->SetAlignment(platform::ui::TextAlignment::Center);
    label->SetForeColor(colors::Yellow);
    label->SetBackColor(platform::gfx::Rgb(0, 0, 128));
    label->SetBorderStyle(platform::ui::LabelBorder::FixedSingle);
    label->SetCaption(text);
    return label;
}

// setAutoDefault(false) keeps a focused button from becoming the dialog's default button for
// Enter. The id is how tests find the control.
QPushButton* Button(QWidget* parent, QRect place, const char* text, int id) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setGeometry(place);
    b->setFont(QtFont(true));
    b->setAutoDefault(false);
    SetControlId(*b, id);
    return b;
}

// A list's caption label turns white while the list has the focus, yellow otherwise. The
// form deletes its children in order, so a list losing the focus as it goes may find its
// label already gone.
class ListFocusColours : public QObject {
public:
    // Parented to the list, so it is deleted with the list. The label is held through a QPointer,
    // which becomes null if the label is destroyed first.
    ListFocusColours(QWidget& list, platform::ui::Label& label) : QObject(&list), label_(&label) { list.installEventFilter(this); }

protected:
    // Returns false so the focus events still reach the list. A null label_ means the label is
    // already gone, and the event only passes through.
    bool eventFilter(QObject*, QEvent* event) override {
        if (!label_) return false;
        if (event->type() == QEvent::FocusIn) label_->SetForeColor(colors::White);
        if (event->type() == QEvent::FocusOut) label_->SetForeColor(colors::Yellow);
        return false;
    }

private:
    QPointer<platform::ui::Label> label_;
};

// A graphical button: its picture above its caption.
QToolButton* PictureButton(QWidget* parent, QRect place, const char* text, int id) {
    // The icon area leaves 6 pixels on each side and three quarters of the height, with the text
    // beneath it. Callers set the icon afterwards, at this icon size.
    auto* b = new QToolButton(parent);
    b->setText(QString::fromUtf8(text));
    b->setGeometry(place);
    b->setFont(QtFont(true));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIconSize(QSize(place.width() - 12, place.height() * 3 / 4));
    SetControlId(*b, id);
    return b;
}

}  // namespace

// An empty path selects the library folder from GetLibraryFolder. The whole form is built at once,
// before any channel is attached.
DGSSetupView::DGSSetupView(std::filesystem::path libraryFolder, QWidget* parent)
    : QDialog(parent), folder_(libraryFolder.empty() ? platform::fs::GetLibraryFolder() : std::move(libraryFolder)) {
    Build();
}

// Closes setup_ when the dialog is destroyed, including a dialog that never reached the end of
// ShowModal.
DGSSetupView::~DGSSetupView() { setup_.Close(); }

void DGSSetupView::Build() {
    MarkLibraryWindow(*this);
    platform::ui::KeepOffTheTaskBar(*this);
    setWindowTitle(QStringLiteral("DGS Setup"));
    // The title bar has no system buttons, and MakeNotMovable keeps the dialog where Move puts it.
    // The size is fixed at 9330 by 3075 twips, converted to pixels.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    platform::ui::MakeNotMovable(*this);
    setFixedSize(TwipsPx(9330), TwipsPx(3075));

    label1_ = CaptionLabel(this, TwipsRect(60, 30, 1395, 315), "&Probe");
    // The lists are shared pointers because Load hands them to setup_ in Controls; they are also
    // children of the form.
    probeList_ = platform::outside::MakeSharedWidget<AutomationComboBox>(this);
    probeList_->setGeometry(TwipsRect(60, 360, 1395, 315));
    label2_ = CaptionLabel(this, TwipsRect(60, 750, 1395, 315), "Equivalent &Dia");
    diameterList_ = platform::outside::MakeSharedWidget<AutomationComboBox>(this);
    diameterList_->setGeometry(TwipsRect(60, 1080, 1395, 315));
    for (auto* list : {probeList_.get(), diameterList_.get()}) list->setFont(QtFont(true));
    modify_ = Button(this, TwipsRect(60, 1470, 1395, 435), "M&odify", CommModify);
    apply_ = Button(this, TwipsRect(60, 2010, 1395, 435), "&Apply", CommApplay);
    exit_ = Button(this, TwipsRect(60, 2550, 1395, 435), "&Close", CommExit);

    // Four rows start at tops 30, 780, 1530 and 2280 twips. Each has a 300-high caption, a
    // 405-high value box under it, and a 720-high spin to the right.
    const char* rowCaptions[] = {"&Gain", "&Transfer Loss", "&Material Attenuation", "Refere&nce Attenuation"};
    const double rowTops[] = {30, 780, 1530, 2280};
    for (std::size_t i = 0; i < 4; ++i) {
        rowLabels_[i] = CaptionLabel(this, TwipsRect(1500, rowTops[i], 2115, 300), rowCaptions[i]);
        auto* value = new platform::ui::PictureBox(this);
        value->setGeometry(TwipsRect(1500, rowTops[i] + 300, 2115, 405));
        value->SetFont(kValueFont);
        value->SetForeColor(colors::Yellow);
        value->SetBackColor(colors::Black);
        rowValues_[i] = value;
        rowSpins_[i] = new platform::outside::Spin(this);
        rowSpins_[i]->setGeometry(TwipsRect(3600, rowTops[i], 255, 720));
        // Either spin arrow puts the focus on its row's value box. The lambdas capture the box
        // pointer, which is a child of the form.
        FollowFocus(*value, *rowLabels_[i]);
        (void)rowSpins_[i]->SpinUp.Connect([value] { value->SetFocus(); });
        (void)rowSpins_[i]->SpinDown.Connect([value] { value->SetFocus(); });
    }

    // No icon yet: DiameterChosen draws the block picture once the range is known. Its icon takes
    // 86% of the height instead of the usual three quarters.
    refEcho_ = PictureButton(this, TwipsRect(3900, 30, 2655, 2325), "&k", CommRefEcho);
    // Its caption falls under the correction line.
    refEcho_->setIconSize(QSize(refEcho_->width() - 12, refEcho_->height() * 86 / 100));
    backEcho_ = PictureButton(this, TwipsRect(6600, 30, 2655, 2325), "&Backwall Echo", CommBackEcho);
    // The back-wall picture depends only on the icon size, so it is drawn once here.
    backEcho_->setIcon(BackWallPicture(backEcho_->iconSize()));

    label7_ = CaptionLabel(this, TwipsRect(3900, 2400, 5355, 300), "Setup Step");
    const char* stepCaptions[] = {"&1 dB (dB/m)", "&2 dB (dB/m)", "&6 dB (dB/m)"};
    // Placed right to left: 1 dB at 7440 twips, 2 dB at 5700 and 6 dB at 3900, so 6 dB is the
    // leftmost.
    const double stepPlaces[][2] = {{7440, 1785}, {5700, 1755}, {3900, 1815}};
    for (std::size_t i = 0; i < 3; ++i) {
        steps_[i] = new QRadioButton(QString::fromUtf8(stepCaptions[i]), this);
        steps_[i]->setGeometry(TwipsRect(stepPlaces[i][0], 2700, stepPlaces[i][1], 285));
        // Ids follow Option1Db, Option2Db, Option6Db. choice is 1, 2 or 3 for indices 0 to 2, not
        // the dB value, and it reaches ChooseStep through Press.
        SetControlId(*steps_[i], Option1Db + static_cast<int>(i));
        const auto choice = static_cast<std::int16_t>(i + 1);
        connect(steps_[i], &QRadioButton::clicked, this, [this, choice] { Press([&] { ChooseStep(choice); }); });
    }
    // 2 dB stays checked until Load applies the stored choice.
    steps_[1]->setChecked(true);

    // The correction line covers the lower part of the reference echo button, where
    // the button's own caption would stand.
    picture6_ = new platform::ui::PictureBox(this);
    // Example: for a reference button 177 pixels wide and 155 high, the box is 159 wide and starts
    // 9 pixels in. Its top is at 136 pixels down and it is 17 high, ending 2 above the button's
    // bottom.
    const QRect echo = refEcho_->geometry();
    const int width = static_cast<int>(echo.width() * 0.9);
    picture6_->setGeometry(echo.left() + (echo.width() - width) / 2, echo.top() + static_cast<int>(echo.height() * 0.88),
                           width, echo.height() - static_cast<int>(echo.height() * 0.88) - 2);
    picture6_->SetFont(kBold);
    // The background copies the button face, so the line blends into the button. The test checks
    // this colour.
    const QColor face = refEcho_->palette().color(QPalette::Button);
    picture6_->SetBackColor(platform::gfx::Rgb(face.red(), face.green(), face.blue()));

    // Clicking a list's caption focuses its list, and ListFocusColours recolours the caption as
    // that list gains and loses focus.
    for (auto [label, box] : {std::pair{label1_, static_cast<QWidget*>(probeList_.get())},
                              std::pair{label2_, static_cast<QWidget*>(diameterList_.get())}}) {
        (void)label->Click.Connect([box = box] { box->setFocus(); });
        new ListFocusColours(*box, *label);
    }
    ConnectHelp();
    // Close accepts the dialog, and it is also registered as the form's cancel button.
    connect(exit_, &QPushButton::clicked, this, [this] { accept(); });
    platform::ui::SetCancelButton(*this, exit_);
    connect(apply_, &QPushButton::clicked, this, [this] { Press([&] { setup_.Apply(); }); });
    // The focus goes to Close after Modify, whatever the press did.
    connect(modify_, &QPushButton::clicked, this, [this] {
        Press([&] { setup_.Modify(); });
        exit_->setFocus();
    });
    // reference is true for the reference echo and false for the back-wall echo. Once a curve
    // exists, focus moves to Close; the test shows both echo buttons are off in that state.
    for (auto [button, reference] : {std::pair{refEcho_, true}, std::pair{backEcho_, false}}) {
        connect(button, &QToolButton::clicked, this, [this, reference = reference] {
            Press([&] { setup_.Echo(reference); });
            if (setup_.CurrentState() == dialogs::DGSSetup::State::CurveCreated) exit_->setFocus();
        });
    }
    // A probe chosen (or none) turns the echo buttons on (or off).
    (void)probeList_->Click.Connect([this] { ShowState(); });
    (void)diameterList_->Click.Connect([this] { DiameterChosen(); });
}

void DGSSetupView::AttachVoxtra(instrument::VOXTRA& channel) {
    // The dialog holds the channel until Close: a host may drop its own reference while
    // the dialog runs. A channel no one shares is its caller's to keep.
    std::shared_ptr<instrument::VOXTRA> held = channel.weak_from_this().lock();
    // A channel with no owning shared_ptr gets an aliasing pointer with an empty owner. It points
    // at the channel but releases nothing, so setup_ never deletes it.
    AttachVoxtra(held ? std::move(held) : std::shared_ptr<instrument::VOXTRA>(std::shared_ptr<void>(), &channel));
}

void DGSSetupView::AttachVoxtra(std::shared_ptr<instrument::VOXTRA> channel) { setup_.AttachVoxtra(std::move(channel)); }

DGSSetupView::Size DGSSetupView::ScreenTwips() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the size falls back to 1024 x 768 pixels, and each pixel counts as
    // kTwipsPerPixel twips.
    const QSize size = screen ? screen->geometry().size() : QSize(1024, 768);
    return {static_cast<float>(size.width() * kTwipsPerPixel), static_cast<float>(size.height() * kTwipsPerPixel)};
}

void DGSSetupView::SupplyTo(engine::ChannelPolicy& policy) {
    // The factory makes a dialog that reads the default library folder. The screen size is taken
    // again from ScreenTwips at each call.
    policy.newDGSDialog = [] { return std::make_unique<DGSSetupView>(); };
    policy.screenTwips = [] {
        const Size screen = ScreenTwips();
        return engine::ChannelPolicy::Size{screen.width, screen.height};
    };
}

// Once shown, this is the real frame geometry. Before that, it is the client size grown by the
// window manager's frame margins, which are asked for once and cached in frame_.
QSize DGSSetupView::OuterSize() const {
    if (isVisible()) return frameGeometry().size();
    if (!frame_) frame_ = platform::ui::FrameMargins(const_cast<DGSSetupView&>(*this));
    return size().grownBy(*frame_);
}

// The outer size in pixels times kTwipsPerPixel, so a value the channel can compare with
// ScreenTwips.
float DGSSetupView::Width() const { return static_cast<float>(OuterSize().width() * kTwipsPerPixel); }
float DGSSetupView::Height() const { return static_cast<float>(OuterSize().height() * kTwipsPerPixel); }

void DGSSetupView::Move(float left, float top) {
    // A visible dialog whose margins were never fetched is moved with zero margins.
    if (!isVisible()) (void)OuterSize();  // the frame asked for, when no one has yet
    platform::ui::MoveFrame(*this, QPoint(TwipsPx(left), TwipsPx(top)), frame_.value_or(QMargins()));
}

// Hands setup_ the lists and each row's spin, caption and value box, and retitles the controls
// from the channel's language texts, using the design text as fallback. Then it loads the probes
// and applies the stored step choice.
void DGSSetupView::Load() {
    instrument::VOXTRA& ch = setup_.Channel();
    dialogs::DGSSetup::Controls controls;
    controls.probeList = probeList_;
    controls.diameterList = diameterList_;
    // Indices 0 to 3 of the row arrays map to gain, transfer loss, material and reference
    // attenuation, in that order.
    dialogs::DGSSetup::Row* rows[] = {&controls.gain, &controls.transferLoss, &controls.matAtten, &controls.refAtten};
    for (std::size_t i = 0; i < 4; ++i) *rows[i] = {rowSpins_[i], rowLabels_[i], rowValues_[i]};

    // The language's bold setting reaches only the four buttons and the correction line; the
    // captions keep kBold.
    const bool bold = dialogs::CaptionsBold(ch);
    auto text = [&](std::int32_t id, const char* design) { return QString::fromStdString(dialogs::LangText(ch, id, design)); };
    exit_->setText(text(103, "&Close"));
    apply_->setText(text(105, "&Apply"));
    modify_->setText(text(183, "M&odify"));
    backEcho_->setText(text(197, "&Backwall Echo"));
    for (auto* b : {static_cast<QAbstractButton*>(exit_), static_cast<QAbstractButton*>(apply_),
                    static_cast<QAbstractButton*>(modify_), static_cast<QAbstractButton*>(backEcho_)}) {
        b->setFont(QtFont(bold));
    }
    picture6_->SetFontBold(bold);
    // The gain caption and the reference echo's &k caption keep their design texts.
    label1_->SetCaption(dialogs::LangText(ch, 176, "&Probe"));
    label7_->SetCaption(dialogs::LangText(ch, 177, "Setup Step"));
    label2_->SetCaption(dialogs::LangText(ch, 184, "Equivalent &Dia"));
    rowLabels_[2]->SetCaption(dialogs::LangText(ch, 186, "&Material Attenuation"));
    rowLabels_[1]->SetCaption(dialogs::LangText(ch, 187, "&Transfer Loss"));
    rowLabels_[3]->SetCaption(dialogs::LangText(ch, 188, "Refere&nce Attenuation"));

    // setup_ reads the probe files from the folder. With none there, the test sees a message box
    // and the echo and Apply buttons disabled.
    setup_.Load(folder_, controls);
    // DGSStepChoice is expected to be 1, 2 or 3, since it indexes steps_ at choice - 1.
    const std::int16_t choice = instrument::Module().DGSStepChoice;
    steps_[static_cast<std::size_t>(choice - 1)]->setChecked(true);
    ChooseStep(choice);
}

// Only the chosen option is bold. For example, choice 3 bolds the 6 dB option and makes the 1 and
// 2 dB options regular.
void DGSSetupView::ChooseStep(std::int16_t choice) {
    setup_.ChooseStep(choice);
    for (std::size_t i = 0; i < 3; ++i) {
        QFont f = steps_[i]->font();
        f.setBold(static_cast<int>(i) + 1 == choice);
        steps_[i]->setFont(f);
    }
}

void DGSSetupView::FirstShow() {
    setup_.FirstShow();
    ShowState();
    // Modify takes the focus only when the state is DGSOn.
    if (setup_.CurrentState() == dialogs::DGSSetup::State::DGSOn) modify_->setFocus();
}

void DGSSetupView::ShowState() {
    // EditingEnabled gates the lists, their captions, the correction line and all four rows
    // together. exit_ is never touched here, so Close stays usable.
    const bool editing = setup_.EditingEnabled();
    apply_->setEnabled(setup_.ApplyEnabled());
    modify_->setEnabled(setup_.ModifyEnabled());
    for (QWidget* w : {static_cast<QWidget*>(probeList_.get()), static_cast<QWidget*>(diameterList_.get()),
                       static_cast<QWidget*>(label1_), static_cast<QWidget*>(label2_), static_cast<QWidget*>(picture6_)}) {
        w->setEnabled(editing);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        rowLabels_[i]->setEnabled(editing);
        rowValues_[i]->setEnabled(editing);
        rowSpins_[i]->setEnabled(editing);
    }
    refEcho_->setEnabled(setup_.EchoEnabled());
    backEcho_->setEnabled(setup_.EchoEnabled());
    DrawCorrectionLine();
}

// The title gets the chosen probe and diameter, joined by " / ". The icon is redrawn only when the
// range maps to a different block picture; refPicture_ starts at -1, so the first call draws any
// picture from 0 up.
void DGSSetupView::DiameterChosen() {
    instrument::VOXTRA& ch = setup_.Channel();
    setWindowTitle(QString::fromStdString(dialogs::LangText(ch, 189, "DGS Setup: ")) + probeList_->currentText() +
                   QStringLiteral(" / ") + diameterList_->currentText());
    const int picture = dialogs::DGSSetup::RefBlockFor(ch.Range()->Value()).picture;
    if (picture != refPicture_) {
        refPicture_ = picture;
        refEcho_->setIcon(BlockPicture(picture, refEcho_->iconSize()));
    }
    DrawCorrectionLine();
}

void DGSSetupView::DrawCorrectionLine() {
    // Nothing is drawn before a channel is attached. The line is grey when LineGrey is set and
    // black otherwise, and it is reprinted from scratch after Cls.
    if (!setup_.Attached()) return;
    instrument::VOXTRA& ch = setup_.Channel();
    auto& box = *picture6_;
    box.SetForeColor(setup_.LineGrey() ? platform::gfx::Rgb(128, 128, 128) : colors::Black);
    const std::string font = box.Font().name;
    box.Cls();
    const auto block = dialogs::DGSSetup::RefBlockFor(ch.Range()->Value());
    const std::string gain = " = " + dialogs::DGSSetup::AddGainText(ch.DGSAddGain());
    // head is "K" plus the block's pad. In the test, range 300 with gain 2 gives the whole text
    // "K1   DVK1 = +2 dB", and its width in the box font sets the centring.
    const std::string head = std::string("K") + block.pad;
    // Centred by the whole line in the box's own font; the Delta's own font comes only
    // with its printing.
    box.SetCurrentX((box.ScaleWidth() - box.TextWidth(head + "DV" + block.subscript + gain)) / 2);
    box.SetCurrentY(0);
    // The underlined K is the reference echo button's access key.
    const double kLeft = box.CurrentX();
    const double kWidth = box.TextWidth("K");
    // The underline is one pixel row, 2 above the bottom of the K's text height, running from
    // kLeft across the K's width.
    const double baseline = box.TextHeight("K") - 2;
    box.Print(head);
    // In the Symbol font, D prints as the Delta. The box's own font is restored afterwards for the
    // rest of the text.
    box.SetFontName("Symbol");
    box.Print("D");
    box.SetFontName(font);
    box.Print("V");
    // The subscript is printed 3 scale units lower, and the old height is restored for the gain
    // text.
    box.SetCurrentY(box.CurrentY() + 3);
    box.Print(block.subscript);
    box.SetCurrentY(box.CurrentY() - 3);
    box.Print(gain);
    box.FillBox(kLeft, baseline, kLeft + kWidth - 1, baseline, box.ForeColor());
}

void DGSSetupView::ShowModal() {
    // Load must precede FirstShow, which works from what Load set up. setup_ is closed when the
    // modal loop returns, and the tests see hot keys unblocked again.
    Load();
    FirstShow();
    platform::ui::RunModal(*this);
    setup_.Close();
}

void DGSSetupView::End() {
    // Only a visible dialog is rejected; on a hidden one this does nothing.
    if (isVisible()) reject();
}

void DGSSetupView::Press(const std::function<void()>& press) {
    // Both steps report errors under the current window title, and ShowState runs even when the
    // press was refused.
    platform::ui::RefusingOnError(press, windowTitle().toStdString());
    // The buttons follow the state the press left, a refused one's included.
    platform::ui::RefusingOnError([&] { ShowState(); }, windowTitle().toStdString());
}

void DGSSetupView::ConnectHelp() {
    // Topic names are the form's control names. Labels, buttons and value boxes get their help on
    // right-click, while spins raise HelpRequest and show the popup here.
    auto help = [this](QWidget& control, std::string_view name) { HelpOnRightClick(*this, control, DGSSetup::HelpTopic(name)); };
    help(*label1_, "Label1");
    help(*label2_, "Label2");
    help(*exit_, "CommExit");
    help(*modify_, "CommModify");
    help(*apply_, "CommApplay");
    help(*refEcho_, "CommRefEcho");
    help(*backEcho_, "CommBackEcho");
    help(*label7_, "Label7");
    // Same order as steps_: 1, 2 and 6 dB.
    const char* steps[] = {"Option1Db", "Option2Db", "Option6Db"};
    for (std::size_t i = 0; i < 3; ++i) help(*steps_[i], steps[i]);
    // Rows in the form's order: gain, transfer loss, material and reference attenuation.
    const char* rows[][3] = {{"LabelGain", "DispGain", "ISpin1"},
                             {"LabelTrLoss", "DispTrLoss", "ISpin2"},
                             {"LabelMatAtt", "DispMatAtt", "ISpin3"},
                             {"LabelRefAtt", "DispRefAtt", "ISpin4"}};
    for (std::size_t i = 0; i < 4; ++i) {
        help(*rowLabels_[i], rows[i][0]);
        help(*rowValues_[i], rows[i][1]);
        (void)rowSpins_[i]->HelpRequest.Connect([this, topic = DGSSetup::HelpTopic(rows[i][2])] {
            instrument::ShowHelpPopup(this, topic);
        });
    }
}

}  // namespace dialogs
