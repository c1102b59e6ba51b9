// The small window's Qt form: the A-scan control alone, hosted by ProgID, in a window
// that takes no input, and its guard timer. The dual build's holds the multichannel
// control (3000 x 4800 twips); the single build's the single-channel control, small.
//   auto view = std::make_unique<SmallKovraPRView>();  auto* v = view.get();
//   auto w = SmallKovraPR::Create(std::move(view));  v->SetTickHandler([w] { w->Timer1Tick(); });
//   v->SetCloseHandler([w] { w->CloseRequest.Emit(); });   // a close by the window system
#pragma once

#include <functional>
#include <memory>

#include <QTimer>
#include <QWidget>

#include "platform/com/control/AmbientSite.h"
#include "window/FormLayout.h"
#include "window/SmallKovraPR.h"

class QLabel;

namespace platform::com {
class Control;
}

namespace window {

class SmallKovraPRView : public QWidget, public SmallKovraPRSurface {
public:
    explicit SmallKovraPRView(const FormLayout::ControlSource& source = FormLayout::ByRegistration,
                              SmallKovraPR::Build build = SmallKovraPR::Build::Dual);
    ~SmallKovraPRView() override;

    void SetTickHandler(std::function<void()> handler) { onTick_ = std::move(handler); }
    // Runs, after the event, for a close the window system asks for; the window itself
    // never closes on it.
    void SetCloseHandler(std::function<void()> handler) { onClose_ = std::move(handler); }

    platform::DispatchPtr AScanControl() override;
    void SetCaption(const std::string& caption) override;
    void Move(float left, float top) override;
    void Resize(float width, float height) override;
    float ControlWidth() const override;
    float ControlHeight() const override;
    void SetTimer(bool on) override;
    bool TimerOn() const override { return timer_.isActive(); }
    void ShowStatus(const std::string& text) override;
    void ShowForm() override { show(); }
    void CloseForm() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    platform::com::AmbientSite site_{platform::com::UserMode::Run};
    std::shared_ptr<platform::com::Control> ascan_;
    platform::DispatchPtr ascanHosted_;
    QPoint place_;     // the frame's corner, pixels
    QSize outerSize_;  // frame included; invalid until the opener sizes the window
    QLabel* status_ = nullptr;
    QTimer timer_;
    std::function<void()> onTick_;
    std::function<void()> onClose_;
};

}  // namespace window
