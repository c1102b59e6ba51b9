#include "window/SmallKovraPRView.h"

#include <QCloseEvent>
#include <QLabel>

#include "controls/ascan/ids/VistelIds.h"
#include "controls/multiascan/design/PolyvaDesign.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "dialogs/views/LibraryWindow.h"
#include "platform/com/control/Control.h"
#include "platform/outside/ControlSupport.h"
#include "platform/ui/NotMovable.h"
#include "platform/ui/OffTheTaskBar.h"
#include "platform/ui/OuterGeometry.h"
#include "window/FormLayout.h"
#include "window/HostedControl.h"
#include "window/KovraPRView.h"

namespace window {

namespace {

constexpr double kDesignLeft = 4005, kDesignTop = 2115;

// The single-channel control in its 200 x 160 layout; every other property as it comes.
platform::com::PropertyBag SingleDesign() {
    platform::com::PropertyBag bag;
    bag.Set("SmallScreen", true);
    return bag;
}

}  // namespace

SmallKovraPRView::SmallKovraPRView(const FormLayout::ControlSource& source, SmallKovraPR::Build build) {
    const bool single = build == SmallKovraPR::Build::Single;
    dialogs::MarkLibraryWindow(*this);
    platform::ui::KeepOffTheTaskBar(*this);
    setWindowTitle(QStringLiteral("A-Scan"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    platform::ui::MakeNotMovable(*this);
    setFixedSize(FormLayout::Px(3000), FormLayout::Px(single ? 2400 : 4800));
    setEnabled(false);  // neither mouse nor keyboard reach it
    // The design's place, where the window stays when its opener does not move it.
    place_ = QPoint(FormLayout::Px(kDesignLeft), FormLayout::Px(kDesignTop));
    move(place_);
    status_ = new QLabel(this);
    status_->setWordWrap(true);
    status_->setGeometry(rect());
    status_->hide();
    std::string error;
    const auto design = single ? SingleDesign()
                               : controls::multiascan::PolyvaDesign(controls::multiascan::StartView::Multi,
                                                                    controls::multiascan::MultiView::Grid);
    ascan_ = FormLayout::HostControl(source, single ? vistel::kMonelaProgId : polyva::kPolyvaProgId, &design, this,
                                     &site_, &error);
    if (ascan_) {
        ascan_->Window()->move(0, 0);
    } else {
        ShowStatus("The A-scan control could not be started (" + error + ")");
    }
    ascanHosted_ = HostedControl::Wrap(ascan_);
    timer_.setInterval(100);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
        if (onTick_) platform::outside::FireGuarded([&] { onTick_(); });
    });
}

SmallKovraPRView::~SmallKovraPRView() {
    if (ascan_) {
        ascan_->DestroyControlWindow();
        ascan_->SetSite(nullptr);
    }
}

platform::DispatchPtr SmallKovraPRView::AScanControl() { return ascanHosted_; }
void SmallKovraPRView::SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

// A size given by the opener is the window's outside, frame included, as the positions
// that put its corner at a point count it.
void SmallKovraPRView::Move(float left, float top) {
    place_ = QPoint(FormLayout::Px(left), FormLayout::Px(top));
    if (outerSize_.isValid()) {
        platform::ui::SetOuterGeometry(*this, QRect(place_, outerSize_));
    } else {
        move(place_);
    }
}

void SmallKovraPRView::Resize(float width, float height) {
    outerSize_ = QSize(FormLayout::Px(width), FormLayout::Px(height));
    platform::ui::SetOuterGeometry(*this, QRect(place_, outerSize_));
}

void SmallKovraPRView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    status_->setGeometry(rect());
}

float SmallKovraPRView::ControlWidth() const {
    const QWidget* w = ascan_ ? ascan_->Window() : nullptr;
    return w ? static_cast<float>(FormLayout::Twips(w->width())) : 0.0f;
}

float SmallKovraPRView::ControlHeight() const {
    const QWidget* w = ascan_ ? ascan_->Window() : nullptr;
    return w ? static_cast<float>(FormLayout::Twips(w->height())) : 0.0f;
}

void SmallKovraPRView::SetTimer(bool on) { on ? timer_.start() : timer_.stop(); }

void SmallKovraPRView::ShowStatus(const std::string& text) {
    status_->setText(QString::fromStdString(text));
    status_->show();
}

// Hiding the window here would leave the boards firing behind it and its owner counting
// it open: the owner closes it instead, after the event, as it would be asked to.
void SmallKovraPRView::closeEvent(QCloseEvent* event) {
    event->ignore();
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && onClose_) platform::outside::FireGuarded([&] { onClose_(); });
    });
}

void SmallKovraPRView::CloseForm() {
    timer_.stop();
    hide();
}

}  // namespace window
