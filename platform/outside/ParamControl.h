// The panel step button: an up and a down part on the left and, when offered, a step
// part on the right; a press on a part raises its event, a right click asks for help.
//   auto button = MakeSharedWidget<ParamControl>(form);   // or ParamControl b(form);
//   setting->SetParamControl(button.get());
//   button->Put(ParamControl::kStepButton, true);         // through automation
#pragma once

#include "platform/com/ConnectionPoint.h"
#include "platform/com/Dispatch.h"
#include "platform/outside/IParamControl.h"
#include "platform/outside/PartButton.h"

namespace platform::outside {

class ParamControl : public PartButton, public Dispatch, public IParamControl {
public:
    // Dispatch numbers.
    static constexpr DispId kEnabled = 1;
    static constexpr DispId kStepButton = 3;
    static constexpr DispId kActivate = 7;
    static constexpr DispId kEventStepUp = 1;
    static constexpr DispId kEventStepDown = 2;
    static constexpr DispId kEventNextStep = 3;
    static constexpr DispId kEventHelpRequest = 4;  // one argument, always 0

    enum class Part { None, Up, Down, Step };  // PartButton's part indexes

    explicit ParamControl(QWidget* parent = nullptr);
    ~ParamControl() override;

    bool Enabled() const override { return isEnabled(); }
    void SetEnabled(bool enabled) override { setEnabled(enabled); }
    bool StepButton() const override { return stepButton_; }
    void SetStepButton(bool offered) override;
    // Presses the step part when it is offered: a second press of a slot's hot key
    // selects the next step size, as the step part does with the mouse.
    void Activate() override;

    Variant InvokeMember(DispId id, InvokeKind kind, Args& args) override;
    DispId GetIdOfName(std::string_view name) const override;
    ConnectionPoint* Events() override { return &events_; }

    // Where the parts lie, for the painting and for tests that click them.
    QRect PartRect(Part part) const;
    Part PartAt(const QPoint& point) const;

    QSize sizeHint() const override { return {94, 39}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    int PartIndexAt(const QPoint& point) const override { return static_cast<int>(PartAt(point)); }
    void FirePart(int part) override { Fire(static_cast<Part>(part)); }
    void FireHelp() override;

private:
    void Fire(Part part);

    bool stepButton_ = true;
    ConnectionPoint events_{*this};
};

}  // namespace platform::outside
