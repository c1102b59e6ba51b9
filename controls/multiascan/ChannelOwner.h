// What a channel of the multichannel A-scan control tells its control: the control
// turns each report into its event on the user-interface thread.
//   class Ctl : public ChannelOwner { void ChannelFrameReady(int i) override { PostRepaint(i); } };
//   channel.SetOwner(&ctl, 2);
#pragma once

#include <cstddef>
#include <cstdint>

#include "controls/ascan/engine/FFTMeasurement.h"

namespace controls::multiascan {

struct GateMoveRecord {
    std::int16_t channel = 0;
    std::int16_t gate = 0;
    float start = 0.0f;
    float width = 0.0f;
    std::int16_t threshold = 0;
};

struct FFTMeasureRecord {
    std::int16_t channel = 0;
    std::int16_t mode = -1;
    float result1 = -1.0f;
    float result2 = -1.0f;
};

class ChannelOwner {
public:
    virtual ~ChannelOwner() = default;
    // A new picture is in the channel's frame slot. Called on the worker outside the
    // channel's lock; must not wait for the user-interface thread.
    virtual void ChannelFrameReady(int channel) = 0;
    // The rest come on the user-interface thread. Those that reach the host answer
    // whether the channel goes on: false once the host let the owner go, and the channel
    // then touches nothing more of itself, since it goes with its owner.
    [[nodiscard]] virtual bool ChannelHighestFFT(int channel) = 0;
    [[nodiscard]] virtual bool ChannelGateMoved(const GateMoveRecord& record) = 0;
    // The host may answer the handle of its lent 40-point list (0: none).
    [[nodiscard]] virtual bool ChannelDBMMChange(int channel, int pointCount, std::intptr_t& address) = 0;
    // The host answers the gain the remaining points take.
    [[nodiscard]] virtual bool ChannelDBMMCancelled(int channel, float& gain) = 0;
    // A spectrum measurement's result, or -1s for marks cleared or a measurement cancelled.
    [[nodiscard]] virtual bool ChannelFFTMeasured(const FFTMeasureRecord& record) = 0;
    // While a spectrum measurement is armed: the cursor onto the line at column x and
    // the frequency under it.
    virtual void ChannelFFTFollow(int channel, int x, const controls::ascan::CursorOnLine& at) = 0;
    // The measurement is over: the cursor goes free and the label away.
    virtual void ChannelFFTEnded(int channel) = 0;
};

}  // namespace controls::multiascan
