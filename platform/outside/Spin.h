// Spin buttons: an up and a down arrow stacked; a press raises SpinUp or SpinDown, a
// right click asks for help.
//   Spin spin(dialog);  setting->SetSpin(&spin);
//   spin.Put(Spin::kEnabled, false);   // through automation
#pragma once

#include "platform/com/ConnectionPoint.h"
#include "platform/com/Dispatch.h"
#include "platform/outside/ISpin.h"
#include "platform/outside/PartButton.h"

namespace platform::outside {

class Spin : public PartButton, public Dispatch, public ISpin {
public:
    static constexpr DispId kEnabled = 1;
    static constexpr DispId kEventSpinUp = 1;
    static constexpr DispId kEventSpinDown = 2;
    static constexpr DispId kEventHelpRequest = 3;  // one argument, always 0

    enum class Part { None, Up, Down };  // PartButton's part indexes

    explicit Spin(QWidget* parent = nullptr);
    ~Spin() override;

    bool Enabled() const override { return isEnabled(); }
    void SetEnabled(bool enabled) override { setEnabled(enabled); }

    Variant InvokeMember(DispId id, InvokeKind kind, Args& args) override;
    DispId GetIdOfName(std::string_view name) const override;
    ConnectionPoint* Events() override { return &events_; }

    QRect PartRect(Part part) const;
    Part PartAt(const QPoint& point) const;

    QSize sizeHint() const override { return {17, 25}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    int PartIndexAt(const QPoint& point) const override { return static_cast<int>(PartAt(point)); }
    void FirePart(int part) override;
    void FireHelp() override;

private:
    ConnectionPoint events_{*this};
};

}  // namespace platform::outside
