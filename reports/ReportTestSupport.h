// Test fixture of the report: a channel's three parts with their settings, the
// recording multichannel control attached, name tables, and a recording page.
//   TEST_F(ReportTest, X) { SetDisplay(3); GraphPage(channel, state, page).PrintGraph(); }
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/KovraDig.h"
#include "instrument/KovraPul.h"
#include "instrument/KovraRec.h"
#include "instrument/PRModule.h"
#include "platform/com/AutomationError.h"
#include "platform/print/RecordingPage.h"
#include "reports/ReportChannel.h"
#include "reports/ReportState.h"
#include "testsupport/PolyvaDouble.h"

namespace reports {

using platform::print::RecordingPage;
using Kind = RecordingPage::Kind;

// Runs the call and returns the number of the AutomationError it throws, or 0 when it returns
// normally. Any other exception passes through to the test.
inline int ErrorOf(auto&& call) {
    try {
        call();
    } catch (const platform::AutomationError& e) {
        return e.Number();
    }
    return 0;
}

inline bool Near(double a, double b, double tolerance = 1e-6) { return std::abs(a - b) <= tolerance; }

class ReportTest : public testing::Test {
protected:
    ReportTest() {
        // Resets the shared module before anything else, so the units or model tag left by an
        // earlier test don't leak in. The destructor resets it again.
        instrument::Module() = {};
        UseInches(false);
        instrument::Module().ModelTag = "Tesvin";
        dig.SetBaseAddress(576);
        rec.SetBaseAddress(800);
        pul.m_ADBase = 576;
        pul.SetBaseAddress(800);
        dig.SetGainProperty(rec.Gain());
        dig.SetAScan(ascan);
        // The recording A-scan double is attached first and its log cleared afterwards, so that
        // tests see only the calls made after setup.
        ascan->ClearLog();
        // Only a few codes get names. The rest stay empty strings, so an in-range code still
        // prints, only without text.
        channel.dampingNames.assign(63, "");
        channel.dampingNames[62] = "25 W";
        channel.dampingNames[0] = "1000 W";
        channel.tuningNames.assign(32, "");
        channel.tuningNames[0] = "OFF";
        channel.pulseWidthNames.assign(256, "");
        // Pulse-width names step down 5 nS per code: code 0 is "600 nS" and code 107 is "65 nS".
        for (int i = 0; i < 108; ++i) channel.pulseWidthNames[static_cast<std::size_t>(i)] = std::to_string(600 - 5 * i) + " nS";
        channel.pulseWidthNames[108] = "Spike (250 \u00B5J)";
        channel.pulseWidthNames[117] = "Spike (40 \u00B5J)";
        // Tests that call the graph page or the setup list directly find the Greek font set, as it
        // is during a report.
        state.ReportSymbolFont = platform::print::PageFont{"Symbol"};
    }
    ~ReportTest() override { instrument::Module() = {}; }

    static void UseInches(bool inches) {
        // Inches scale by 25.4 and change the unit text. Any unit text other than "mm" also
        // switches the velocity unit in the setup list to in/ms.
        instrument::Module().UnitFactor = inches ? 25.4f : 1.0f;
        instrument::Module().UnitText = inches ? "in" : "mm";
    }
    void SetDisplay(int mode) { dig.Display()->SetValue(static_cast<float>(mode)); }
    // The curve mode as a loaded file sets it, with `points` recorded points.
    void LoadDacMode(int mode, int points = 2) {
        display::DACCurve& curve = dig.Curve();
        // Writes the point counts before the mode while m_programDacChange is raised, and lowers
        // the flag once both writes are done.
        curve.m_programDacChange = true;
        curve.m_dgsPointCount = static_cast<std::int16_t>(points);
        dig.DacPoints()->SetValue(static_cast<float>(points));
        dig.DacMode()->SetValue(static_cast<float>(mode));
        curve.m_programDacChange = false;
    }
    // The lines drawn at a pen width.
    std::vector<RecordingPage::Item> LinesAt(int penWidth) const {
        std::vector<RecordingPage::Item> out;
        for (const auto& item : page.Of(Kind::Line))
            if (item.penWidth == penWidth) out.push_back(item);
        return out;
    }
    // The first text item equal to `text`; fails the test when there is none.
    RecordingPage::Item TextItem(const std::string& text) const {
        for (const auto& item : page.Texts())
            if (item.text == text) return item;
        // Records a failure but returns an empty item, so the test goes on and the transcript
        // shows what was printed.
        ADD_FAILURE() << "no text \"" << text << "\"\n" << page.Transcript();
        return {};
    }
    bool HasText(const std::string& text) const {
        const auto texts = page.Texts();
        return std::any_of(texts.begin(), texts.end(), [&](const auto& t) { return t.text == text; });
    }
    // The transcript's lines.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::string line;
        // Splits on newlines. A trailing newline adds no empty last line, but an empty line
        // between two newlines is kept.
        for (const char c : page.Transcript()) {
            if (c == '\n') {
                lines.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        if (!line.empty()) lines.push_back(line);
        return lines;
    }
    bool HasLine(const std::string& text) const {
        const auto lines = Lines();
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
    // The height of a line at 10 points, the size of the setup list's body text.
    double LineHeight() const { return RecordingPage::LineHeight(10); }

    display::KovraDig dig;
    instrument::KovraRec rec;
    instrument::KovraPul pul;
    std::shared_ptr<testsupport::PolyvaDouble> ascan = std::make_shared<testsupport::PolyvaDouble>();
    ReportChannel channel{dig, rec, pul};
    ReportState state;
    RecordingPage page;
};

}  // namespace reports
