// Test fixture of the display part: a fresh shared module in a chosen unit system, a
// display part with its settings and the recording stand-in for the A-scan control.
//   TEST_F(DisplayTest, X) { Create(); Attach(); dig.Range()->SetValue(250); ... }
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/KovraDig.h"
#include "instrument/PRModule.h"
#include "instrument/WindowButton.h"
#include "platform/com/AutomationError.h"
#include "testsupport/PolyvaDouble.h"

namespace display {

enum class Units { Millimetres, Inches };

// A window button that keeps what it was last told.
struct RecordingButton : instrument::WindowButton {
    void SetVisible(bool v) override { visible = v; }
    void SetBackColor(std::uint32_t rgb) override { colour = rgb; }
    bool visible = false;
    std::uint32_t colour = 0;
};

inline void UseUnits(Units units) {
    auto& module = instrument::Module();
    module.UnitFactor = units == Units::Millimetres ? 1.0f : 25.4f;
    module.UnitText = units == Units::Millimetres ? "mm" : "in";
}

// The automation error number a call raises; 0 when it raises none.
inline int ErrorOf(auto&& call) {
    try {
        call();
    } catch (const platform::AutomationError& e) {
        return e.Number();
    }
    return 0;
}

class DisplayTest : public testing::Test {
protected:
    DisplayTest() {
        instrument::Module() = {};
        UseUnits(Units::Millimetres);
    }
    ~DisplayTest() override { instrument::Module() = {}; }

    void Create() { dig.SetBaseAddress(0x300); }
    // Attaches the control and forgets what the attach pushed.
    void Attach() {
        dig.SetAScan(ascan);
        ascan->ClearLog();
    }
    // The logged calls of one member, as text.
    std::vector<std::string> Calls(platform::DispId id) const {
        std::vector<std::string> texts;
        for (const auto& e : ascan->Calls(id)) texts.push_back(e.Text());
        return texts;
    }
    // Sets the curve mode as a loaded file does: the program's flag up, and for the
    // modes that need a curve two points recorded (the DGS list says two as well).
    void LoadDacMode(int mode) {
        DACCurve& curve = dig.Curve();
        curve.m_programDacChange = true;
        curve.m_dgsPointCount = 2;
        if (mode != 0) dig.DacPoints()->SetValue(2);
        dig.DacMode()->SetValue(static_cast<float>(mode));
        curve.m_programDacChange = false;
    }
    instrument::PRProperty& S(DigSetting setting) const { return *dig.Setting(setting); }

    KovraDig dig;
    std::shared_ptr<testsupport::PolyvaDouble> ascan = std::make_shared<testsupport::PolyvaDouble>();
};

}  // namespace display
