/*
 * Reads and steps a dB per unit value held by a control. The constructor takes the control,
 * channel and unit from the module. Every read and write goes straight to the control, using the
 * single-channel id, or the multi-channel id with the channel index, as kind_ chooses.
 */
#include "dialogs/frmDBMM.h"

#include <algorithm>

#include "controls/ascan/ids/VistelIds.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "dialogs/DialogRounding.h"
#include "instrument/PRModule.h"
#include "platform/com/Dispatch.h"
#include "platform/base/RegionalNumbers.h"
#include "platform/com/Variant.h"

namespace dialogs {

namespace {
double Round3(double value) { return RoundTo(value, 3); }
}  // namespace

frmDBMM::frmDBMM(Control kind) : kind_(kind) {
    const auto& module = instrument::Module();
    control_ = module.DBMMControl;
    channel_ = module.DBMMChannel;
    unitText_ = module.UnitText;
    // mm allows up to 2 in steps from 0.001; other units allow up to 50 in steps ten times
    // coarser.
    if (unitText_ == "mm") {
        upper_ = 2;
        steps_ = {0.001f, 0.002f, 0.005f, 0.01f, 0.02f, 0.05f, 0.1f, 0.2f, 0.5f};
    } else {
        upper_ = 50;
        steps_ = {0.01f, 0.02f, 0.05f, 0.1f, 0.2f, 0.5f, 1, 2, 5};
    }
    SetCaption();
}

void frmDBMM::SetCaption() {
    caption_ = "dB/" + unitText_ + "   " +
               platform::WithUserSeparator(platform::Variant(static_cast<float>(Round3(Step()))).ToText());
}

float frmDBMM::Value() const {
    // With no control the value reads 0, and Up, Down and Off write nothing.
    if (!control_) return 0;
    return static_cast<float>(Round3(Read()));
}

double frmDBMM::Read() const {
    if (kind_ == Control::SingleChannel) return control_->Get(vistel::id::DBMM).ToSingle();
    return control_->Get(polyva::id::DBMM, channel_).ToSingle();
}

std::string frmDBMM::ValueText() const { return platform::WithUserSeparator(platform::Variant(Value()).ToText()); }

void frmDBMM::Write(double value) {
    if (!control_) return;
    if (kind_ == Control::SingleChannel) {
        control_->Put(vistel::id::DBMM, static_cast<float>(value));
    } else {
        control_->Put(polyva::id::DBMM, channel_, static_cast<float>(value));
    }
}

void frmDBMM::Up() {
    if (!control_) return;
    // Steps from the control's raw value, rounds the sum to three decimals, then caps it at
    // upper_.
    const double raw = Read();
    Write(std::min(Round3(raw + Step()), static_cast<double>(upper_)));
}

void frmDBMM::Down() {
    if (!control_) return;
    const double raw = Read();
    // Floors at 0, so Down from 0.002 with a step of 0.005 writes 0.
    Write(std::max(Round3(raw - Step()), 0.0));
}

void frmDBMM::NextStep() {
    // Index 8 is the last of the nine steps, so the next call wraps to 0; the caption then shows
    // the new step.
    stepIndex_ = static_cast<std::int16_t>(stepIndex_ >= 8 ? 0 : stepIndex_ + 1);
    SetCaption();
}

void frmDBMM::Off() { Write(0); }

void frmDBMM::KeyDown(int keyCode) {
    if (keyCode == 38 || keyCode == 39) Up();
    if (keyCode == 40 || keyCode == 37) Down();
}

}  // namespace dialogs
