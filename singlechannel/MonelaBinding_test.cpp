// The binding to the single-channel control: the same members as the multichannel
// binding by the control's own numbers, with no channel index, and every curve event taken.
#include "singlechannel/MonelaBinding.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/ascan/ids/VistelIds.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ConnectionPoint.h"

namespace {

using platform::Args;
using platform::InvokeKind;
using platform::Variant;
using singlechannel::MonelaBinding;
namespace id = vistel::id;

// Logs each call as "number/argument count" and answers a measurement and averaging.
class RecordingControl : public platform::Dispatch {
public:
    std::vector<std::string> calls;
    platform::ConnectionPoint events;

    Variant Invoke(platform::DispId member, InvokeKind, Args& args) override {
        calls.push_back(std::to_string(member) + "/" + std::to_string(args.size()));
        if (member == id::GetMeasurement) {
            args[1].Assign(2.5f);
            args[2].Assign(std::int32_t{7});
        }
        if (member == id::Averaging && args.empty()) return std::int32_t{16};
        return {};
    }
    platform::DispId GetIdOfName(std::string_view name) const override {
        if (name == "AddDACPoint") return id::AddDACPoint;
        throw platform::AutomationError(platform::err::MemberNotSupported);
    }
    platform::ConnectionPoint* Events() override { return &events; }
};

TEST(MonelaBindingTest, CallsCarryNoChannelIndex) {
    auto control = std::make_shared<RecordingControl>();
    MonelaBinding binding(control);
    EXPECT_TRUE(MonelaBinding::Accepts(*control));

    binding.SetAveraging(4);
    EXPECT_EQ(binding.Averaging(), 16);
    float result = 0;
    EXPECT_EQ(binding.GetMeasurement(3, result), 7);
    EXPECT_EQ(result, 2.5f);
    platform::Array heights = platform::Array::Of(platform::VarType::Int16, {std::int16_t{0}});
    binding.GetDacArray(heights);
    binding.SetCurvature(-1, -1);
    binding.DelDACPoint();
    const std::vector<std::string> expected = {"25/1", "25/0", "29/3", "49/1", "55/2", "32/0"};
    EXPECT_EQ(control->calls, expected);
}

TEST(MonelaBindingTest, EveryCurveEventIsThisChannels) {
    auto control = std::make_shared<RecordingControl>();
    MonelaBinding binding(control);
    std::vector<std::string> seen;
    binding.SetCurveEvents({.dbmmChange = [&](std::int16_t n, Variant&) { seen.push_back("change " + std::to_string(n)); },
                            .dbmmCancelled = [&](Variant& gain) {
                                seen.push_back("cancelled");
                                gain.Assign(6.0f);
                            }});
    std::int32_t address = 0;
    control->events.Raise(vistel::event::DBMMChange, std::int16_t{40}, Variant::Ref(address));
    float gain = 0;
    control->events.Raise(vistel::event::DBMMCancelled, Variant::Ref(gain));
    EXPECT_EQ(seen, (std::vector<std::string>{"change 40", "cancelled"}));
    EXPECT_EQ(gain, 6.0f);
}

TEST(MonelaBindingTest, RefusesAControlThatPlacesItsMembersElsewhere) {
    class Other : public RecordingControl {
        platform::DispId GetIdOfName(std::string_view) const override { return 999; }
    } other;
    EXPECT_FALSE(MonelaBinding::Accepts(other));
}

}  // namespace
