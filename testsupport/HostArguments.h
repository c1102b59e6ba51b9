// Numbers a host may pass where a member wants a handle of lent memory or a window,
// none of which names anything: as a Long, as a short and as a pointer-wide address,
// at the ends of their ranges.
//   for (const auto& [what, address] : testsupport::UnlentAddresses()) { SCOPED_TRACE(what); ... }
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/com/AutomationError.h"
#include "platform/com/LentMemory.h"
#include "platform/com/Variant.h"

namespace testsupport {

inline std::vector<std::pair<std::string, platform::Variant>> UnlentAddresses() {
    using platform::Variant;
    return {
        {"-1", std::int32_t{-1}},
        {"32767", std::int16_t{32767}},
        {"0x1234", std::int32_t{0x1234}},
        {"INT32_MIN", std::numeric_limits<std::int32_t>::min()},
        {"INT32_MAX", std::numeric_limits<std::int32_t>::max()},
        {"INT16_MIN", std::numeric_limits<std::int16_t>::min()},
        {"INTPTR_MIN", Variant::FromAddress(std::numeric_limits<std::intptr_t>::min())},
        {"INTPTR_MAX", Variant::FromAddress(std::numeric_limits<std::intptr_t>::max())},
    };
}

// Pointer-wide numbers do not even convert to a Long.
inline bool IsPointerWide(const std::string& what) { return what.starts_with("INTPTR"); }

// The number of the automation error `call` raises; 0 when it raises none.
inline int AutomationErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const platform::AutomationError& e) {
        return e.Number();
    }
    return 0;
}

// StartVisualFFT(mode, window) of an A-scan control outside its spectrum display, as
// `start` calls it, for the modes 0, 3 and 4 with each unlent number and `ownWindow`, the
// handle of a window of the process: no error, only the Overflow of the pointer-wide
// numbers, which no Long holds.
inline void ExpectVisualFFTTakesAnyWindow(const std::function<void(std::int16_t, const platform::Variant&)>& start,
                                          std::int32_t ownWindow) {
    auto windows = UnlentAddresses();
    windows.emplace_back("a window of the process", ownWindow);
    for (const std::int16_t mode : {std::int16_t{0}, std::int16_t{3}, std::int16_t{4}}) {
        for (const auto& [what, window] : windows) {
            SCOPED_TRACE(what + " in mode " + std::to_string(mode));
            const int expected = IsPointerWide(what) ? platform::err::Overflow : 0;
            EXPECT_EQ(AutomationErrorOf([&, window = window] { start(mode, window); }), expected);
        }
    }
}

// A control's dB-per-mm event, whose host answers with where the control is to put its
// points: `answerWith` makes the host answer so, `putDbmm` sets DBMM, `curveBuilt` says
// whether the control holds its dB-per-mm curve, `firstAmplitude` reads the first record
// of the host's list.
struct DbmmHost {
    std::function<void(const platform::Variant& answer)> answerWith;
    std::function<void(float dbPerMm)> putDbmm;
    std::function<bool()> curveBuilt;
    std::function<std::int16_t()> firstAmplitude;
};

// Each unlent number and the plain address of the host's list `host` get no points, though
// the curve is built all the same; `host` lent through the platform layer gets them.
inline void ExpectDbmmPointsOnlyInALentList(std::span<std::byte> host, const DbmmHost& control) {
    auto cases = UnlentAddresses();
    cases.emplace_back("the list's real address", platform::Variant::FromAddress(reinterpret_cast<std::intptr_t>(host.data())));
    for (const auto& [what, answer] : cases) {
        SCOPED_TRACE(what);
        control.answerWith(answer);
        control.putDbmm(0.5f);
        EXPECT_TRUE(control.curveBuilt()) << "the curve is built all the same";
        EXPECT_EQ(control.firstAmplitude(), 0);
        control.putDbmm(0.0f);
    }
    const platform::LentMemory lent{host};
    control.answerWith(lent.Argument());
    control.putDbmm(0.5f);
    EXPECT_EQ(control.firstAmplitude(), 511);
}

}  // namespace testsupport
