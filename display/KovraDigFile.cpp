// The display part's block of a parameter file: captured for a save, applied after
// the whole file was checked.
#include <algorithm>
#include <cmath>

#include "display/KovraDig.h"
#include "display/ModeNumbers.h"
#include "instrument/PRModule.h"
#include "platform/base/Rounding.h"

namespace display {

namespace {

// The display block's 20 settings in their file order.
constexpr DigSetting kFileOrder[DisplayBlock::kRecords] = {
    DigSetting::Angle,      DigSetting::AStart,     DigSetting::ASwitch,      DigSetting::AWidth,
    DigSetting::AThreshold, DigSetting::BStart,     DigSetting::BSwitch,      DigSetting::BWidth,
    DigSetting::BThreshold, DigSetting::DisplayDelay, DigSetting::Display,    DigSetting::HighFFT,
    DigSetting::LowFFT,     DigSetting::MeasMode,   DigSetting::MeasValue,    DigSetting::ProbeDelay,
    DigSetting::Range,      DigSetting::Reject,     DigSetting::SetupGate,    DigSetting::USVelocity,
};
// The FFT band goes last: its limits follow the time base read before it.
constexpr int kHighFFTRecord = 11;
// Index 12 of kFileOrder, right after HighFFT at index 11. ApplyDisplayBlock skips both indexes in
// its loop and applies them after the other 18 records, so both constants must follow any change
// to kFileOrder.
constexpr int kLowFFTRecord = 12;
// Display mode value that marks the spectrum view. CaptureDisplayBlock compares it with the
// control's mode, and ApplyDisplayBlock compares it with the Display setting once that setting has
// been applied.
constexpr int kSpectrumMode = 4;
constexpr int kDgsMode = curve::kDgs;
// Curve index that ApplyDisplayBlock passes to SetCurveMileStones when the block carries curve
// points.
constexpr std::int16_t kEvaluationCurve = 0;

// Rounds halves to even before the cast, so 2.5 gives 2 and 3.5 gives 4.
std::int32_t Whole(float value) { return static_cast<std::int32_t>(platform::RoundHalfEven(value)); }

}  // namespace

DisplayBlock KovraDig::CaptureDisplayBlock() {
    RequireSettings();
    DisplayBlock b;
    // Packs each gate's alarm as on * 2 + logic, so on = 1 and logic = 1 give 3. ApplyDisplayBlock
    // hands the same word back to TakeGateAlarmWord.
    for (std::size_t g = 0; g < 2; ++g) b.gateAlarmWord[g] = gateAlarmOn_[g] * 2 + gateAlarmLogic_[g];
    b.frozen = frozen_;
    b.dgsMode = dgsMode_;
    b.dgs = dgs_.Values();
    b.oldCurve = curve_.m_oldCurve;
    b.savedDacCurve = savedDacCurve_;
    b.dacCurve = Whole(At(DigSetting::DacCurve).Value());
    b.dacMode = Whole(At(DigSetting::DacMode).Value());
    // The count is clamped to 0..kCurvePoints so the copy cannot run past dacCurvePoints_. A
    // stored count of -1 yields no points.
    const auto dacPoints = std::clamp(Whole(At(DigSetting::DacPoints).Value()), 0, kCurvePoints);
    b.dacPoints.assign(dacCurvePoints_.begin(), dacCurvePoints_.begin() + dacPoints);
    const int dgsPoints = std::clamp<int>(curve_.m_dgsPointCount, 0, kCurvePoints);
    b.dgsCurve.assign(dgsCurvePoints_.begin(), dgsCurvePoints_.begin() + dgsPoints);
    for (int i = 0; i < DisplayBlock::kRecords; ++i) {
        const instrument::PRProperty& p = At(kFileOrder[i]);
        // Each record keeps the raw value, and keeps the step index only for a numeric setting.
        // Any other setting stores 0, which ApplyDisplayBlock ignores.
        b.records[static_cast<std::size_t>(i)] = {p.RawValue(), p.NumericMode() ? p.StepIndex() : std::int16_t{0}};
    }

    PictureBlock& pic = b.picture;
    // The picture form follows the control's current mode: a spectrum with marks, or an A-scan
    // trace with the peak-hold flag.
    if (link_.DisplayMode() == kSpectrumMode) {
        pic.spectrum = true;
        // The buffer is sized to kSpectrumValues before the analyzer fills it. It is kept only on
        // a positive count and is resized back to kSpectrumValues.
        std::vector<std::int16_t> spectrum(PictureBlock::kSpectrumValues);
        std::vector<std::int16_t> signal;
        if (GetFFTAnalyzer(spectrum, signal) > 0) {
            pic.spectrumValues = std::move(spectrum);
            pic.spectrumValues.resize(PictureBlock::kSpectrumValues);
            pic.points = std::move(signal);
        }
        // The marks are taken even when the analyzer returned no values.
        link_.GetFFTMarks(fftMarks_);
        pic.marks = fftMarks_;
    } else {
        std::vector<std::int16_t> trace;
        if (GetAScanTrace(trace) > 0) pic.points = std::move(trace);
        pic.peakHold = peakHold_;
    }
    b.curvedObject = m_curvedObject;
    b.diameter = m_diameter;
    b.finiteThickness = m_finiteThickness;
    b.thickness = m_thickness;
    return b;
}

void KovraDig::ApplyDisplayBlock(const DisplayBlock& b) {
    RequireSettings();
    // When the current curve mode is DGS, the DGS state is switched off first, before any value
    // from the block changes.
    if (Whole(At(DigSetting::DacMode).Value()) == kDgsMode) ChangeDGSState.Emit(0);

    // The control is unfrozen so the settings below reach it. It is frozen again after the curve
    // has been pushed.
    link_.Unfreeze();
    for (std::size_t g = 0; g < 2; ++g) TakeGateAlarmWord(g, b.gateAlarmWord[g]);
    frozen_ = b.frozen;
    dgsMode_ = b.dgsMode;
    instrument::Module().DGSActive = b.dgsMode;
    // The DGS point count is taken from the length of the stored curve, not from a separate field.
    curve_.m_dgsPointCount = static_cast<std::int16_t>(b.dgsCurve.size());
    DGSValues& dgs = dgs_.Values();
    dgs = b.dgs;
    curve_.m_oldCurve = b.oldCurve;
    savedDacCurve_ = b.savedDacCurve;
    TakeAttenuation(DigSetting::MaterialAtten, dgs.matAtten);
    TakeAttenuation(DigSetting::TransferLoss, dgs.transferLoss);
    TakeAttenuation(DigSetting::ReferenseAtten, dgs.refAtten);

    // Each point vector overwrites the start of its array. Entries past the vector's length keep
    // their earlier values.
    std::copy(b.dacPoints.begin(), b.dacPoints.end(), dacCurvePoints_.begin());
    std::copy(b.dgsCurve.begin(), b.dgsCurve.end(), dgsCurvePoints_.begin());
    // The block counts as carrying a curve when either point list is non-empty. Without one, the
    // point count, the mode and the curve choice all fall back to 0 below.
    const bool pointsRead = !b.dacPoints.empty() || !b.dgsCurve.empty();

    auto apply = [&](int i) {
        instrument::PRProperty& p = At(kFileOrder[i]);
        const SettingRecord& r = b.records[static_cast<std::size_t>(i)];
        p.SetValue(r.value);
        if (p.NumericMode()) p.SetStepIndex(r.stepIndex);
    };
    for (int i = 0; i < DisplayBlock::kRecords; ++i) {
        if (i != kHighFFTRecord && i != kLowFFTRecord) apply(i);
    }
    apply(kHighFFTRecord);
    apply(kLowFFTRecord);

    instrument::PRProperty& mode = At(DigSetting::DacMode);
    instrument::PRProperty& points = At(DigSetting::DacPoints);
    // The flag stays set while DacPoints is changed. The DGS branch also keeps it set through the
    // mode change, while the other branch clears it before setting the mode.
    curve_.m_programDacChange = true;
    if (pointsRead && b.dgsMode) {
        points.SetValue(static_cast<float>(b.dgsCurve.size()));
        mode.SetEditable(true);
        mode.SetValue(kDgsMode);
        curve_.m_programDacChange = false;
    } else {
        points.SetValue(pointsRead ? static_cast<float>(b.dacPoints.size()) : 0.0f);
        curve_.m_programDacChange = false;
        mode.SetEditable(true);
        mode.SetValue(pointsRead ? static_cast<float>(b.dacMode) : 0.0f);
    }
    curve_.SetCurveInternally(pointsRead ? static_cast<float>(b.dacCurve) : 0.0f);
    // Announces the DGS state for the curve mode now in effect.
    ChangeDGSState.Emit(static_cast<std::int16_t>(Whole(mode.Value())));

    // The control freezes here while the part keeps the flags the file gave.
    const bool frozen = frozen_;
    // The flags are restored after Freeze, so the values taken from the block are the ones that
    // remain.
    const bool peakHold = peakHold_;
    link_.Freeze();
    frozen_ = frozen;
    peakHold_ = peakHold;
    link_.PutInteger(AScanLink::Member::DACMode, mode.Value());
    link_.PutInteger(AScanLink::Member::CurveMode, At(DigSetting::DacCurve).Value());
    // The milestone count comes from the DacPoints setting just applied. The DGS array is used
    // when the block is in DGS mode, the DAC array otherwise.
    if (pointsRead) {
        link_.SetCurveMileStones(kEvaluationCurve, static_cast<std::int16_t>(Whole(points.Value())),
                                 b.dgsMode ? dgsCurvePoints_.data() : dacCurvePoints_.data());
    }

    const PictureBlock& pic = b.picture;
    // A picture is applied only when it has points. Its form is chosen by the Display setting, not
    // by the form it was captured in.
    if (!pic.points.empty()) {
        link_.Freeze();
        if (Whole(At(DigSetting::Display).Value()) == kSpectrumMode) {
            fftMarks_ = pic.marks;
            link_.SetFFTValues(pic.spectrumValues, pic.points);
            link_.SetFFTMarks(fftMarks_);
        } else {
            if (pic.peakHold) link_.FreezePeak();
            link_.SetAScanPoints(pic.points);
        }
    }

    if (b.hasCurvature) {
        m_curvedObject = b.curvedObject;
        m_diameter = b.diameter;
        m_finiteThickness = b.finiteThickness;
        m_thickness = b.thickness;
    } else {
        m_curvedObject = false;
        m_finiteThickness = false;
    }
    link_.PushCurvature();
}

}  // namespace display
