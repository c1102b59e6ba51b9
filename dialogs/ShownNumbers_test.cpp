// What the dialogs show of a number with decimals takes the user's separator: under the
// comma-locale test the environment's, elsewhere a pinned comma.
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "dialogs/DGSSetup.h"
#include "dialogs/DialogTestChannels.h"
#include "dialogs/frmAutoCal2.h"
#include "dialogs/frmCurveThick.h"
#include "dialogs/frmDBMM.h"
#include "instrument/PRModule.h"
#include "platform/base/RegionalNumbers.h"

namespace dialogs {
namespace {

// Checks that each dialog number with decimals uses the user's decimal separator.
TEST(DialogNumbers, EveryValueWithDecimalsIsShownWithTheUsersSeparator) {
    // The comma is pinned only when the user's separator is not already one; the optional keeps
    // the pin alive to the end of the test.
    std::optional<platform::ScopedUserDecimalSeparator> pin;
    if (platform::UserDecimalSeparator() != ",") pin.emplace(",");
    struct Case {
        const char* name;
        const char* unit;
        std::function<std::string()> shown;
        std::string expected;
    };
    auto control = std::make_shared<test::DbmmControl>();
    // Each case builds its own dialog inside the lambda, after the loop has reset the module and
    // set the unit.
    const Case cases[] = {
        {"DGS setup, added gain", "mm", [] { return DGSSetup::AddGainText(1.5f); }, "+1,5 dB"},
        {"two-echo result, delay", "mm",
         [] {
             frmAutoCal2 result;
             result.ProbeDelay = 2.35f;
             return result.DelayText();
         },
         "2,35 \u00B5s"},
        {"two-echo result, velocity", "in",
         [] {
             frmAutoCal2 result;
             result.USVel = 0.2331f;
             return result.VelocityText();
         },
         "0,2331 in/ms"},
        {"curved object, diameter and its step", "in",
         [] {
             auto channel = std::make_shared<test::CurveChannel>();
             channel->diameter = 12.5f;
             channel->curved = true;
             frmCurveThick dialog;
             dialog.AttachVoxtra(channel);
             return dialog.DiameterText() + " | " + dialog.DiameterCaption();
         },
         "12,5 in | 0,5  Diameter"},
        {"dB/mm, value and step", "mm",
         [control] {
             instrument::Module().DBMMControl = control;
             instrument::Module().DBMMChannel = 1;
             control->values[1] = 0.51f;
             frmDBMM dialog;
             // Both the value and the step in the caption must show the comma.
             return dialog.ValueText() + " | " + dialog.Caption();
         },
         "0,51 | dB/mm   0,01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset keeps one case's DB/mm control and unit out of the next.
        instrument::Module() = {};
        instrument::Module().UnitText = c.unit;
        EXPECT_EQ(c.shown(), c.expected);
    }
    // Leaves the global module empty for later tests.
    instrument::Module() = {};
}

}  // namespace
}  // namespace dialogs
