#include "singlechannel/MonelaBinding.h"

#include <utility>

#include "controls/ascan/ids/VistelIds.h"
#include "display/DACPoint.h"
#include "platform/com/AutomationError.h"

namespace singlechannel {

namespace {
using platform::Args;
using platform::InvokeKind;
using platform::Variant;
namespace id = vistel::id;
}  // namespace

MonelaBinding::MonelaBinding(platform::DispatchPtr control) : control_(std::move(control)) {}

MonelaBinding::~MonelaBinding() {
    if (cookie_ != 0) control_->Events()->Disconnect(cookie_);
}

bool MonelaBinding::Accepts(platform::Dispatch& control) {
    try {
        return control.GetIdOfName("AddDACPoint") == id::AddDACPoint;
    } catch (const platform::AutomationError&) {
        return false;
    }
}

Variant MonelaBinding::Invoke(platform::DispId member, InvokeKind kind, Args args) {
    return control_->Invoke(member, kind, args);
}

std::int16_t MonelaBinding::Averaging() {
    return Invoke(id::Averaging, InvokeKind::PropertyGet, {}).ToInt16();
}

void MonelaBinding::SetAveraging(std::int16_t averaging) {
    Invoke(id::Averaging, InvokeKind::PropertyPut, {averaging});
}

std::int16_t MonelaBinding::GetAScanPoints(platform::Array& points) {
    return Invoke(id::GetAScanPoints, InvokeKind::Method, {Variant::Ref(points)}).ToInt16();
}

std::int32_t MonelaBinding::GetMeasurement(std::int16_t measType, float& result) {
    std::int32_t error = 0;
    Invoke(id::GetMeasurement, InvokeKind::Method, {Variant::Ref(measType), Variant::Ref(result), Variant::Ref(error)});
    return error;
}

void MonelaBinding::SetCurvature(float diameter, float thickness) {
    Invoke(id::SetCurvature, InvokeKind::Method, {Variant::Ref(diameter), Variant::Ref(thickness)});
}

float MonelaBinding::DBMM() { return Invoke(id::DBMM, InvokeKind::PropertyGet, {}).ToSingle(); }

bool MonelaBinding::AddDACPoint(float gain, display::DACPoint* first) {
    const auto address = reinterpret_cast<std::intptr_t>(first);
    return Invoke(id::AddDACPoint, InvokeKind::Method, {gain, Variant::FromAddress(address)}).ToBool();
}

void MonelaBinding::DelDACPoint() { Invoke(id::DelDACPoint, InvokeKind::Method, {}); }

void MonelaBinding::GetDacArray(platform::Array& heights) {
    Invoke(id::GetDACArray, InvokeKind::Method, {Variant::Ref(heights)});
}

void MonelaBinding::SetCurveEvents(display::CurveEvents events) {
    events_ = std::move(events);
    if (cookie_ != 0 || !control_->Events()) return;
    cookie_ = control_->Events()->Connect([this](platform::DispId event, Args& args) { OnEvent(event, args); });
}

void MonelaBinding::OnEvent(platform::DispId event, Args& args) {
    if (event == vistel::event::DBMMChange && args.size() >= 2) {
        if (events_.dbmmChange) events_.dbmmChange(args[0].ToInt16(), args[1]);
    } else if (event == vistel::event::DBMMCancelled && !args.empty()) {
        if (events_.dbmmCancelled) events_.dbmmCancelled(args[0]);
    }
}

Variant MonelaBinding::GetByName(std::string_view name) { return control_->GetByName(name); }

void MonelaBinding::PutByName(std::string_view name, const Variant& value) { control_->PutByName(name, value); }

Variant MonelaBinding::CallByName(std::string_view name, Args args) {
    return control_->Invoke(control_->GetIdOfName(name), InvokeKind::Method, args);
}

}  // namespace singlechannel
