/*
 * Checks the exact DAC and spectrum lines under a comma and a point separator. ViewsControl
 * answers with fixed values, and the wait returns at once.
 */
#include "host/DemoViews.h"

#include <cstring>

#include <gtest/gtest.h>

#include "controls/ascan/ids/VistelIds.h"
#include "platform/base/RegionalNumbers.h"
#include "platform/com/AutomationError.h"
#include "platform/com/LentMemory.h"

namespace host {
namespace {

namespace id = vistel::id;
using platform::Variant;

// Answers what the demo's views ask of an A-scan control with fixed values: a DAC point
// recorded at each call, a peak and its -20 dB band.
class ViewsControl final : public platform::Dispatch {
public:
    // Property puts succeed silently. Calls are answered by member, and any member the views are
    // not expected to call throws.
    Variant InvokeMember(platform::DispId member, platform::InvokeKind kind, platform::Args& a) override {
        if (kind == platform::InvokeKind::PropertyPut) return {};
        switch (member) {
        case id::AddDACPoint: {
            // Successive calls give 2.75, 4.50 and 6.25, which are the times in the expected DAC
            // line.
            const float time = 2.75f + 1.75f * static_cast<float>(recorded_);
            const std::int16_t amplitude = 256;
            // Argument 1 is the lent address RecordDac passes. Each record is written at recorded_
            // * 12, as RecordDac reads it.
            const auto records = platform::WriteLent(a.at(1).ToAddress(), 40 * 12);
            std::memcpy(records.data() + recorded_ * 12, &time, 4);
            std::memcpy(records.data() + recorded_ * 12 + 4, &amplitude, 2);
            ++recorded_;
            // Answering true for every call means all three depths count as recorded.
            return true;
        }
        case id::HighestFFTFreq: return 10.0f;
        case id::FindFFTMax: return 4.25f;
        case id::StartVisualFFT: return {};
        case id::FindFFTPoints:
            // Writes through the by-reference lower and upper arguments that ShowSpectrum formats.
            a.at(1).Assign(3.5f);
            a.at(2).Assign(5.75f);
            return {};
        default: throw platform::AutomationError(platform::err::MemberNotSupported);
        }
    }
    platform::DispId GetIdOfName(std::string_view) const override {
        throw platform::AutomationError(platform::err::MemberNotSupported);
    }

private:
    // Each case builds a new control, so its points start again at the first time.
    int recorded_ = 0;
};

// The demo window shows these lines: the user's separator.
TEST(DemoViewsTest, TheDacAndSpectrumLinesWriteTheUsersSeparator) {
    const DemoViews::Wait wait = [](int) {};
    struct Case {
        const char* separator;
        const char* dac;
        const char* spectrum;
    };
    const Case cases[] = {
        {",", "DAC points:  2,75 us 50%  4,50 us 50%  6,25 us 50%", "Peak 4,25 MHz   -20 dB band 3,50 .. 5,75 MHz"},
        {".", "DAC points:  2.75 us 50%  4.50 us 50%  6.25 us 50%", "Peak 4.25 MHz   -20 dB band 3.50 .. 5.75 MHz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.separator);
        const platform::ScopedUserDecimalSeparator users(c.separator);
        ViewsControl control;
        platform::board::VirtualBoard board;
        EXPECT_EQ(DemoViews::RecordDac(control, board, wait), c.dac);
        EXPECT_EQ(DemoViews::ShowSpectrum(control, wait), c.spectrum);
    }
}

}  // namespace
}  // namespace host
