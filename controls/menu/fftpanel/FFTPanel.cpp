#include "controls/menu/fftpanel/FFTPanel.h"

#include <functional>
#include <utility>

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QWidget>

#include "controls/menu/fftpanel/screen/FFTButtonPictures.h"
#include "controls/menu/fftpanel/screen/FFTReadoutScreen.h"
#include "controls/menu/LadrinIds.h"
#include "platform/com/control/ControlDispatchTable.h"
#include "platform/gfx/IndexedImageQt.h"
#include "platform/gfx/QtColor.h"
#include "platform/ui/EventBoundary.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/WindowHandles.h"

namespace controls::menu {

namespace {

using platform::Args;
using platform::Variant;
using platform::com::Access;
namespace colors = platform::gfx::colors;

constexpr int kButtonSize = 32;
// The picture box's outer place; its sunken border takes two pixels on each side.
constexpr QRect kPictureFrame{100, 1, 262, 32};
constexpr int kBorder = 2;
constexpr platform::gfx::Color kFace = platform::gfx::SystemColor(15);
constexpr platform::gfx::Color kWindowText = platform::gfx::SystemColor(8);

struct ButtonPlace {
    FFTButton button;
    int left;
    bool option;
};
// In creation order: the band and return buttons first, so the first three lie above them.
constexpr std::array<ButtonPlace, 7> kPlaces{{{FFTButton::Band3dB, 1, true},
                                              {FFTButton::Band20dB, 34, true},
                                              {FFTButton::Return, 67, false},
                                              {FFTButton::Peak, 1, true},
                                              {FFTButton::Frequency, 34, true},
                                              {FFTButton::Difference, 67, true},
                                              {FFTButton::Clear, 364, false}}};

std::size_t Slot(FFTButton button) { return static_cast<std::size_t>(button); }

// A graphical option button: it acts when the left button, pressed on it, is released
// over it. Sliding off it, coming back, or a key acts on nothing, and one press acts once.
class OptionButton final : public platform::ui::EventBoundary<QToolButton> {
public:
    OptionButton(QWidget* parent, std::function<void()> act) : EventBoundary(parent), act_(std::move(act)) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        const bool over = event->button() == Qt::LeftButton && isDown() && hitButton(event->position().toPoint());
        QToolButton::mouseReleaseEvent(event);  // the button comes up first
        if (over) act_();
    }

private:
    std::function<void()> act_;
};

QIcon IconOf(FFTButton button) {
    QImage image = platform::gfx::ToQImage(FFTButtonPicture(button)).copy();
    image.setColor(static_cast<int>(PictureInk::Face), qRgba(0, 0, 0, 0));
    return QIcon(QPixmap::fromImage(image));
}

void ResultArgs(FFTPanel& panel, Args& a, void (FFTPanel::*member)(std::int16_t, float, float)) {
    (panel.*member)(a[0].ToInt16(), a[1].ToSingle(), a[2].ToSingle());
}

const platform::com::ControlDispatchTable<FFTPanel>& Table() {
    static const auto table = [] {
        platform::com::ControlDispatchTable<FFTPanel> t;
        t.Property(ladrin::fft::Enabled, "Enabled", Access::Always, Access::Always, [](FFTPanel& c) { return c.Enabled(); },
                   [](FFTPanel& c, const Variant& v) { c.SetEnabled(v.ToBool()); })
            .Method(ladrin::fft::NewFFTMeasure, "NewFFTMeasure", 3,
                    [](FFTPanel& c, Args& a) { ResultArgs(c, a, &FFTPanel::NewFFTMeasure); })
            .Method(ladrin::fft::RedrawPicture, "RedrawPicture", 0, [](FFTPanel& c, Args&) { c.RedrawPicture(); })
            .Method(ladrin::fft::SetFFTResults, "SetFFTResults", 3,
                    [](FFTPanel& c, Args& a) { ResultArgs(c, a, &FFTPanel::SetFFTResults); });
        return t;
    }();
    return table;
}

}  // namespace

std::shared_ptr<FFTPanel> FFTPanel::Create() {
    auto control = std::make_shared<FFTPanel>();
    control->InitNew();
    return control;
}

FFTPanel::FFTPanel() : Control(kVersion) { SetExtent(kSize); }

FFTPanel::~FFTPanel() { DestroyControlWindow(); }

platform::Variant FFTPanel::InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) {
    return Table().Invoke(*this, id, kind, args);
}

platform::DispId FFTPanel::GetIdOfName(std::string_view name) const { return Table().IdOfName(name); }

void FFTPanel::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (QWidget* window = Window()) window->setEnabled(enabled);
}

void FFTPanel::NewFFTMeasure(std::int16_t mode, float result1, float result2) {
    readout_.NewMeasure(mode, result1, result2);
    SyncButtons();
    RedrawPicture();
    if (!FireEvent(static_cast<platform::DispId>(ladrin::FFTEvent::EndMeasure))) return;
}

void FFTPanel::SetFFTResults(std::int16_t mode, float result1, float result2) {
    readout_.SetResults(mode, result1, result2);
    RedrawPicture();
}

void FFTPanel::RedrawPicture() {
    if (picture_ == nullptr) return;
    DrawFFTReadout(*picture_, readout_);
    picture_->Refresh();
}

QAbstractButton* FFTPanel::Button(FFTButton button) const { return buttons_[Slot(button)]; }

// The window shows the results and buttons the panel holds: a host may give them
// before the window is made, and a window made again keeps them.
int FFTPanel::OnCreate() {
    QWidget* window = Window();
    window->setEnabled(enabled_);
    for (const ButtonPlace& place : kPlaces) {
        const FFTButton which = place.button;
        QToolButton* button = place.option ? new OptionButton(window, [this, which] { OptionReleased(which); })
                                           : new QToolButton(window);
        button->setGeometry(place.left, 1, kButtonSize, kButtonSize);
        button->setIcon(IconOf(place.button));
        button->setIconSize(QSize(kButtonPictureSize, kButtonPictureSize));
        button->setCheckable(place.option);
        // The command buttons act on a click; the option buttons on their own release.
        if (which == FFTButton::Return)
            QObject::connect(button, &QAbstractButton::clicked, window, [this] { ReturnPressed(); });
        else if (which == FFTButton::Clear)
            QObject::connect(button, &QAbstractButton::clicked, window, [this] { ClearPressed(); });
        buttons_[Slot(which)] = button;
    }
    picture_ = new platform::ui::PictureBox(window);
    picture_->setGeometry(kPictureFrame.adjusted(kBorder, kBorder, -kBorder, -kBorder));
    picture_->SetForeColor(colors::Green);
    picture_->SetBackColor(kWindowText);
    picture_->SetFont({"MS Sans Serif", 12, true});
    SyncButtons();
    RedrawPicture();
    return 0;
}

void FFTPanel::OnDestroy() {
    picture_ = nullptr;
    buttons_ = {};
}

// The panel keeps its size whatever the container asks.
void FFTPanel::OnSetExtent(platform::com::Extent& extent) { extent = kSize; }

void FFTPanel::OnDraw(QPainter& painter, const QRect& bounds) {
    painter.fillRect(bounds, platform::gfx::ToQColor(kFace));
    // The picture box's sunken border: grey and black above and left, white and face below and right.
    const QRect outer = kPictureFrame.adjusted(0, 0, -1, -1);
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    painter.setPen(platform::gfx::ToQColor(colors::Gray));
    painter.drawLine(outer.topLeft(), outer.topRight());
    painter.drawLine(outer.topLeft(), outer.bottomLeft());
    painter.setPen(platform::gfx::ToQColor(colors::White));
    painter.drawLine(outer.bottomLeft(), outer.bottomRight());
    painter.drawLine(outer.topRight(), outer.bottomRight());
    painter.setPen(platform::gfx::ToQColor(colors::Black));
    painter.drawLine(inner.topLeft(), inner.topRight());
    painter.drawLine(inner.topLeft(), inner.bottomLeft());
}

void FFTPanel::OptionReleased(FFTButton option) {
    readout_.Select(option);
    SyncButtons();
    const VisualFFTRequest request = RequestOf(option);
    // The picture goes as a window handle, which the A-scan control can check.
    const std::int32_t picture = request.interactive ? platform::ui::WindowHandle(picture_) : 0;
    // A panel its host closed on the first event starts no measurement.
    if (!FireEvent(static_cast<platform::DispId>(ladrin::FFTEvent::StartVisualFFT),
                   static_cast<std::int16_t>(request.mode), picture))
        return;
    if (!FireEvent(static_cast<platform::DispId>(ladrin::FFTEvent::StartMeasure))) return;
}

void FFTPanel::ReturnPressed() {
    readout_.Return();
    SyncButtons();
    RedrawPicture();
}

void FFTPanel::ClearPressed() {
    readout_.Clear();
    SyncButtons();
    RedrawPicture();
    if (!FireEvent(static_cast<platform::DispId>(ladrin::FFTEvent::ClearPressed))) return;
}

void FFTPanel::SyncButtons() {
    for (const ButtonPlace& place : kPlaces) {
        QAbstractButton* button = buttons_[Slot(place.button)];
        if (button == nullptr) continue;
        button->setVisible(readout_.ButtonVisible(place.button));
        if (place.option) button->setChecked(readout_.Selected() == place.button);
    }
}

}  // namespace controls::menu
