// The live frequency of an interactive spectrum measurement, shown in a host's
// picture window: green text centred on black.
//   auto label = std::make_unique<CFreqLabel>(picture);   // covers the picture's client area
//   label->SetFrequency(4.25, FreqSign::Plain);           // "4.25 MHz"
#pragma once

#include <string>

#include <QWidget>

#include "controls/ascan/engine/FFTMeasurement.h"
#include "platform/ui/EventBoundary.h"

namespace controls::ascan {

class CFreqLabel final : public platform::ui::EventBoundary<QWidget> {
public:
    explicit CFreqLabel(QWidget* picture);
    void SetFrequency(double mhz, FreqSign sign);
    const std::string& Text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string text_ = "FFTScreen";
};

}  // namespace controls::ascan
