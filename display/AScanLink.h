// The display part's hold on its A-scan control: every call goes through the part's
// binding, which numbers it for the control, values in the kinds the control takes; and
// the pushes, freezing and read-backs built on them.
//   link.SetControl(ascan);  link.Refresh();                 // every display setting
//   link.PushInteger(AScanLink::Member::Reject, reject.Value());
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "display/AScanBinding.h"
#include "platform/com/Dispatch.h"

namespace display {

class KovraDig;
struct DACPoint;

// One FFT mark as the control reports it: frequency in MHz and screen position.
struct FFTMark {
    float freq = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
};

class AScanLink {
public:
    // The control members the display part calls; its binding numbers them.
    using Member = AScanMember;

    static constexpr int kTracePoints = 400;
    static constexpr int kTOFDTracePoints = 1600;
    static constexpr int kSignalPoints = 300;

    explicit AScanLink(KovraDig& dig) : dig_(dig) {}

    void SetControl(platform::DispatchPtr control) { control_ = std::move(control); }
    const platform::DispatchPtr& Control() const noexcept { return control_; }
    bool Attached() const noexcept { return control_ != nullptr; }

    // Puts of the three value kinds: a time, length or frequency as single precision,
    // a list or integer setting rounded (halves to even) to 16 bits, a switch as Boolean.
    // Without a control they raise AutomationError 91 (object not set).
    void PutSingle(Member member, float value);
    void PutInteger(Member member, float value);
    void PutBoolean(Member member, bool value);
    // The same, skipped while no control is attached.
    void PushSingle(Member member, float value);
    void PushInteger(Member member, float value);
    void PushBoolean(Member member, bool value);

    [[nodiscard]] std::int16_t DisplayMode();
    [[nodiscard]] bool IsFFTPossible();
    void SetCurvature(float diameter, float thickness);
    void SetCurveMileStones(std::int16_t curveIndex, std::int16_t count, const DACPoint* first);

    // Every display setting, in the order the control expects them; needs a control.
    // The DAC mode and curve 0 go with them where the binding's protocol says so.
    void Refresh();
    // Given the control: its TOFD mode and the start of its acquisition, or every setting
    // and then the TOFD mode, as the binding's protocol says.
    void Attach();
    void PushTimebase();
    void PushGates();
    // The part's curvature variables, -1 where the flag is off.
    void PushCurvature();

    // The freeze state changes with or without a control.
    void Freeze();
    void Unfreeze();
    void FreezePeak();
    void GainChange(float newGain);

    // Read-backs; each needs a control. The trace gets room for a TOFD trace while the
    // part's TOFD mode is on, else for the screen's 400 points.
    [[nodiscard]] std::int16_t GetAScanTrace(std::vector<std::int16_t>& trace);
    // `spectrum` keeps the size the caller gave it, which bounds the copy.
    [[nodiscard]] std::int16_t GetFFTAnalyzer(std::vector<std::int16_t>& spectrum, std::vector<std::int16_t>& signal);
    void GetFFTMarks(std::array<FFTMark, 3>& marks);

    // Curves and a frozen picture handed to the control; each needs a control.
    void CurveVisible(std::int16_t curveIndex, bool visible);
    void ClearCurvePoints();
    void SetAScanPoints(const std::vector<std::int16_t>& trace);
    void SetFFTValues(const std::vector<std::int16_t>& spectrum, const std::vector<std::int16_t>& trace);
    void SetFFTMarks(std::array<FFTMark, 3>& marks);

    // The control's FFT pop-up, hidden while a file dialog is open.
    void ShowFFTSignal(bool show);

private:
    AScanProtocol Protocol() const;
    platform::Variant Invoke(Member member, platform::InvokeKind kind, platform::Args extra);
    void Put(Member member, platform::Variant value);

    KovraDig& dig_;
    platform::DispatchPtr control_;
};

}  // namespace display
