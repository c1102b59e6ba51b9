/*
 * Leads a two-echo calibration of one channel through three steps. AttachVoxtra saves the
 * measuring mode and switches it to 0, and IniFrmControl builds five numeric rows, with
 * rows_[0..4] holding gain, path A, time A, path B and time B. Tick copies the live echo time into
 * the current step's time row. In step 2, Autocal fits probe delay and velocity through both
 * points and rejects results outside the channel's limits; valid results go to a frmAutoCal2
 * through showResult_. Close puts gain and measuring mode back once.
 */
#include "dialogs/frmAutoCal.h"

#include <vector>

#include "dialogs/DialogRounding.h"
#include "dialogs/DialogTexts.h"
#include "dialogs/frmAutoCal2.h"
#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "instrument/VOXTRA.h"
#include "platform/ui/MessageBox.h"

namespace dialogs {

namespace {

// Upper limit of both time rows.
constexpr float kTimeLimit = 7500;

// Both bounds are inclusive, so a delay or velocity that lies exactly on a channel limit passes.
bool Within(float value, const instrument::PRProperty& limits) {
    return value >= limits.MinValue() && value <= limits.MaxValue();
}

// Each row starts numeric, with a floor of 0, the caller's ceiling and steps, and the single menu
// 0 that IniFrmControl activates.
std::shared_ptr<instrument::PRProperty> NewRow(std::string caption, std::int16_t decimals, std::vector<float> steps,
                                               float upper) {
    auto row = std::make_shared<instrument::PRProperty>();
    row->SetNumericMode(true);
    row->SetDecimals(decimals);
    row->SetSteps(std::move(steps));
    row->SetMinValue(0);
    row->SetMaxValue(upper);
    row->SetMenus({0});
    row->SetCaptionText(std::move(caption));
    return row;
}

}  // namespace

frmAutoCal::frmAutoCal(ResultRunner showResult, std::string warningTitle)
    : showResult_(std::move(showResult)), warningTitle_(std::move(warningTitle)) {}

frmAutoCal::~frmAutoCal() { Close(); }

void frmAutoCal::AttachVoxtra(std::shared_ptr<instrument::VOXTRA> channel) {
    channel_ = std::move(channel);
    auto mode = channel_->MeasMode();
    // Rounded to an integer here, and Close writes it back as a float.
    savedMeasMode_ = static_cast<std::int32_t>(std::lround(mode->Value()));
    mode->SetValue(0);  // flank
}

void frmAutoCal::IniFrmControl() {
    auto& ch = *channel_;
    autocalCaption_ = LangText(ch, 317, "A&utocal");
    cancelCaption_ = LangText(ch, 182, "&Cancel");
    boldCaptions_ = CaptionsBold(ch);
    startProbeDelay_ = ch.ProbeDelay()->Value();

    const auto& module = instrument::Module();
    const bool metric = module.UnitText == "mm";
    // With UnitFactor 25.4 the path limit is 7500 / 25.4 ≈ 295.3. A factor of zero or below falls
    // back to 1 instead of dividing by it.
    const float pathUpper = 7500 / (module.UnitFactor > 0 ? module.UnitFactor : 1.0f);
    const std::vector<float> pathSteps =
        metric ? std::vector<float>{0.1f, 0.2f, 0.5f, 1, 2, 5, 10, 20, 50, 100}
               : std::vector<float>{0.001f, 0.002f, 0.005f, 0.01f, 0.02f, 0.05f, 0.1f, 0.2f, 0.5f, 1, 2, 5};
    const std::int16_t pathDecimals = metric ? 1 : 3;

    auto gain = ch.Gain();
    rows_[0] = NewRow(LangText(ch, 128, "      &Gain"), 1, {0.5f, 1, 2, 6, 20}, 120);
    rows_[0]->SetStepIndex(gain->StepIndex());
    startGain_ = gain->Value();
    rows_[0]->SetValue(startGain_);
    // Each gain change reaches the channel at once; Close disconnects this before it restores
    // startGain_.
    gainChanged_ = rows_[0]->ValueChanged.Connect([this] {
        if (channel_) channel_->Gain()->SetValue(rows_[0]->Value());
    });

    rows_[1] = NewRow(LangText(ch, 318, "MTD-s(&A)"), pathDecimals, pathSteps, pathUpper);
    // Index 4 starts both path rows at a step of 2 in mm, or 0.02 in inches.
    rows_[1]->SetStepIndex(4);
    rows_[1]->SetValue(ch.AStart()->Value());
    rows_[3] = NewRow(LangText(ch, 319, "MTD-s(&B)"), pathDecimals, pathSteps, pathUpper);
    rows_[3]->SetStepIndex(4);
    rows_[3]->SetValue(ch.BStart()->Value());
    rows_[2] = NewRow("T(A)", 2, {0}, kTimeLimit);
    rows_[2]->SetValue(0);
    rows_[4] = NewRow("T(B)", 2, {0}, kTimeLimit);
    rows_[4]->SetValue(0);
    for (auto& row : rows_) row->ActivateMenu(0);
    SelectStep(step_);
}

// Row values 1 to 5 map to rows_[0] to rows_[4]. This is valid only between IniFrmControl and
// Close, because Close resets every row.
instrument::PRProperty& frmAutoCal::Setting(Row row) const { return *rows_[row - 1]; }

bool frmAutoCal::ButtonEnabled(Row row) const {
    switch (row) {
        case GainRow: return step_ < 2;
        case PathA: return step_ == 0;
        case PathB: return step_ == 1;
        default: return false;  // the time rows only show
    }
}

void frmAutoCal::SelectStep(std::int16_t step) {
    step_ = step;
    rows_[0]->SetEditable(step < 2);
    rows_[1]->SetEditable(step == 0);
    rows_[3]->SetEditable(step >= 1);
    // The time rows stay editable: their single step of 0 leaves a reading as it is,
    // where a locked row would refuse the key with a beep.
    nextEnabled_ = step < 2;
}

void frmAutoCal::Next() {
    if (step_ < 2) SelectStep(static_cast<std::int16_t>(step_ + 1));
}

void frmAutoCal::Back() {
    if (step_ > 0) SelectStep(static_cast<std::int16_t>(step_ - 1));
}

void frmAutoCal::Tick() {
    if (!TimerOn() || !channel_) return;
    // Gate A's echo time in step 0, gate B's in step 1; counted from the transmitter
    // pulse whatever probe delay was set before.
    const std::int16_t measType = step_ == 0 ? 1 : 7;
    auto& time = *rows_[step_ == 0 ? 2 : 4];
    float reading = 0;
    // Any nonzero status counts as no echo: the row shows 0, and Next stays off until a later tick
    // gets a reading.
    if (channel_->GetMeasurement(measType, reading) != 0) {
        time.SetValue(0);
        nextEnabled_ = false;
        return;
    }
    time.SetValue(reading + startProbeDelay_);
    nextEnabled_ = true;
}

void frmAutoCal::Autocal() {
    if (!AutocalEnabled() || !channel_) return;
    const double sA = rows_[1]->Value();
    const double sB = rows_[3]->Value();
    const double tA = rows_[2]->Value();
    const double tB = rows_[4]->Value();
    const bool metric = instrument::Module().UnitText == "mm";

    bool valid = sB != sA;  // equal paths would divide by zero
    float delay = 0;
    float velocity = 0;
    if (valid) {
        // Both points lie on t = delay + k·s, and this is the intercept at s = 0. Example: sA 25,
        // sB 50, tA 10.45, tB 18.90 gives (522.5 − 472.5) / 25 = 2.
        delay = static_cast<float>(RoundTo((tA * sB - tB * sA) / (sB - sA), 2));
        const double flight = tA - delay;
        // 2000 covers the path there and back and turns mm per µs into m/s: 25 × 2000 / (10.45 −
        // 2) ≈ 5917.2, rounded to 5917. Inch values keep two decimals. A flight time of zero or
        // less gives 0 and leaves the verdict to the limit check.
        velocity = flight > 0 ? static_cast<float>(RoundTo(sA * 2000 / flight, metric ? 0 : 2)) : 0.0f;
        // The results must fit the channel's own limits. Example: times 600 and 700 over paths 25
        // and 50 give a delay of 500, which the tests expect to fail.
        valid = Within(delay, *channel_->ProbeDelay()) && Within(velocity, *channel_->USVelocity());
    }
    if (!valid) {
        platform::ui::ShowMessageBox({"Wrong Values!\r\nPlease repeat with proper signals", warningTitle_,
                                      platform::ui::MsgButtons::Ok, platform::ui::MsgIcon::Exclamation});
        // Step 0 keeps the entered paths so both echoes can be taken again; the dialog stays open
        // and nothing is written.
        SelectStep(0);
        return;
    }
    // Set before the result runs, so Hidden() is true while frmAutoCal2 is shown.
    hidden_ = true;
    frmAutoCal2 result;
    result.AttachVoxtra(channel_);
    result.ProbeDelay = delay;
    result.USVel = velocity;
    result.IniFrmControl();
    if (showResult_) showResult_(result);
    // Both buttons of the result end the calibration too.
    Close();
}

void frmAutoCal::Close() {
    // Close runs only once, so the destructor after a Cancel or a finished calibration restores
    // nothing twice.
    if (closed_) return;
    closed_ = true;
    gainChanged_.Disconnect();
    if (channel_) {
        // Gain is restored only if IniFrmControl built the rows and so recorded startGain_.
        if (rows_[0]) channel_->Gain()->SetValue(startGain_);
        channel_->MeasMode()->SetValue(static_cast<float>(savedMeasMode_));
    }
    channel_.reset();
    for (auto& row : rows_) row.reset();
}

}  // namespace dialogs
