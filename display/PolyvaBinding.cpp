#include "display/PolyvaBinding.h"

#include <utility>

#include "controls/multiascan/ids/PolyvaIds.h"
#include "display/DACPoint.h"
#include "platform/com/AutomationError.h"

namespace display {

namespace {
using platform::Args;
using platform::InvokeKind;
using platform::Variant;
}  // namespace

PolyvaBinding::PolyvaBinding(platform::DispatchPtr control, IndexFn index)
    : control_(std::move(control)), index_(std::move(index)) {}

PolyvaBinding::~PolyvaBinding() {
    if (cookie_ != 0) control_->Events()->Disconnect(cookie_);
}

bool PolyvaBinding::Accepts(platform::Dispatch& control) {
    try {
        return control.GetIdOfName("AddDACPoint") == polyva::id::AddDACPoint;
    } catch (const platform::AutomationError&) {
        return false;
    }
}

Variant PolyvaBinding::Invoke(platform::DispId id, InvokeKind kind, Args extra) {
    current_ = index_();
    Args args;
    args.reserve(extra.size() + 1);
    args.push_back(Variant::Ref(current_));
    for (auto& a : extra) args.push_back(std::move(a));
    return control_->Invoke(id, kind, args);
}

std::int16_t PolyvaBinding::Averaging() {
    return Invoke(polyva::id::Averaging, InvokeKind::PropertyGet, {}).ToInt16();
}

void PolyvaBinding::SetAveraging(std::int16_t averaging) {
    Invoke(polyva::id::Averaging, InvokeKind::PropertyPut, {averaging});
}

std::int16_t PolyvaBinding::GetAScanPoints(platform::Array& points) {
    return Invoke(polyva::id::GetAScanPoints, InvokeKind::Method, {Variant::Ref(points)}).ToInt16();
}

std::int32_t PolyvaBinding::GetMeasurement(std::int16_t measType, float& result) {
    std::int32_t error = 0;
    Invoke(polyva::id::GetMeasurement, InvokeKind::Method, {measType, Variant::Ref(result), Variant::Ref(error)});
    return error;
}

void PolyvaBinding::SetCurvature(float diameter, float thickness) {
    Invoke(polyva::id::SetCurvature, InvokeKind::Method, {diameter, thickness});
}

float PolyvaBinding::DBMM() { return Invoke(polyva::id::DBMM, InvokeKind::PropertyGet, {}).ToSingle(); }

bool PolyvaBinding::AddDACPoint(float gain, DACPoint* first) {
    const auto address = reinterpret_cast<std::intptr_t>(first);
    return Invoke(polyva::id::AddDACPoint, InvokeKind::Method, {gain, Variant::FromAddress(address)}).ToBool();
}

void PolyvaBinding::DelDACPoint() { Invoke(polyva::id::DelDACPoint, InvokeKind::Method, {}); }

void PolyvaBinding::GetDacArray(platform::Array& heights) {
    Invoke(polyva::id::GetDacArray, InvokeKind::Method, {Variant::Ref(heights)});
}

void PolyvaBinding::SetCurveEvents(CurveEvents events) {
    events_ = std::move(events);
    if (cookie_ != 0 || !control_->Events()) return;
    cookie_ = control_->Events()->Connect([this](platform::DispId event, Args& args) { OnEvent(event, args); });
}

void PolyvaBinding::OnEvent(platform::DispId event, Args& args) {
    if (event == polyva::event::DBMMChange && args.size() >= 3) {
        if (args[0].ToInt16() == index_() && events_.dbmmChange) events_.dbmmChange(args[1].ToInt16(), args[2]);
    } else if (event == polyva::event::DBMMCancelled && args.size() >= 2) {
        if (args[0].ToInt16() == index_() && events_.dbmmCancelled) events_.dbmmCancelled(args[1]);
    }
}

Variant PolyvaBinding::GetByName(std::string_view name) { return control_->GetByName(name); }

void PolyvaBinding::PutByName(std::string_view name, const Variant& value) { control_->PutByName(name, value); }

Variant PolyvaBinding::CallByName(std::string_view name, Args args) {
    return control_->Invoke(control_->GetIdOfName(name), InvokeKind::Method, args);
}

}  // namespace display
