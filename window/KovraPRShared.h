// What the instrument window's source files share: a channel setting's value, the
// display and measurement codes they test, and passing over a step's failure.
//   if (kovra::ShowsFFT(channel)) ...;   kovra::Ignoring([&] { Click(id); });
#pragma once

#include <cstdint>
#include <memory>

#include "instrument/PRProperty.h"
#include "instrument/VOXTRA.h"
#include "platform/com/AutomationError.h"

namespace window::kovra {

constexpr std::int16_t kFFTDisplay = 4;
constexpr std::int16_t kRFDisplay = 3;
constexpr std::int16_t kDGSMode = 4;
constexpr std::int16_t kDeltaSCode = 14;
constexpr std::int32_t kTextOff = 110;  // the language text "OFF"

inline float ValueOf(const std::shared_ptr<instrument::PRProperty>& setting) { return setting ? setting->Value() : 0.0f; }

inline bool ShowsFFT(instrument::VOXTRA* channel) { return channel && ValueOf(channel->Display()) == kFFTDisplay; }

// A step whose failure is passed over (the hot keys' and the zoom read-out's).
template <class F>
void Ignoring(F&& step) {
    try {
        step();
    } catch (const platform::AutomationError&) {
    }
}

}  // namespace window::kovra
