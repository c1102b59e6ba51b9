/*
 * Wraps the shared module's unit factor and text, and chooses the velocity and length step tables
 * by whether that text is exactly "mm".
 */
#include "display/DisplayUnits.h"

#include <utility>

#include "instrument/PRModule.h"

namespace display {

DisplayUnits::DisplayUnits(float factor, std::string text)
    : factor_(factor), text_(std::move(text)), metric_(text_ == "mm") {}

DisplayUnits DisplayUnits::Current() {
    const auto& module = instrument::Module();
    return DisplayUnits(module.UnitFactor, module.UnitText);
}

std::vector<float> DisplayUnits::VelocitySteps() const {
    if (metric_) return {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
    return {0.1f, 0.2f, 0.5f, 1, 2, 5, 10, 25, 50};
}

std::vector<float> DisplayUnits::LengthSteps() const {
    if (metric_) return {0.1f, 0.2f, 0.5f, 1, 2, 5, 10, 20, 50, 100};
    return {0.001f, 0.002f, 0.005f, 0.01f, 0.02f, 0.05f, 0.1f, 0.2f, 0.5f, 1, 2, 5};
}

}  // namespace display
