/*
 * Implements the adapter-independent calls of AScanBinding, each one Invoke with an AScanMember so
 * the concrete adapter maps it to its control's dispatch id and adds its own leading arguments.
 * By-name calls go straight to the control's dispatch instead. Curve events are connected through
 * the control's event source, and the stored cookie disconnects them when the binding goes.
 */
#include "display/AScanBinding.h"

#include <utility>

#include "display/DACPoint.h"
#include "platform/com/AutomationError.h"
#include "platform/com/LentMemory.h"

namespace display {

namespace {
using platform::Args;
using platform::InvokeKind;
using platform::Variant;
}  // namespace

AScanBinding::~AScanBinding() {
    // A cookie of 0 means no connection was made.
    if (cookie_ != 0) control_->Events()->Disconnect(cookie_);
}

bool AScanBinding::PlacesAt(platform::Dispatch& control, std::string_view name, platform::DispId id) {
    try {
        // An unknown name throws instead of returning an id, so it counts as not placed.
        return control.GetIdOfName(name) == id;
    } catch (const platform::AutomationError&) {
        return false;
    }
}

std::int16_t AScanBinding::Averaging() {
    return Invoke(AScanMember::Averaging, InvokeKind::PropertyGet, {}).ToInt16();
}

void AScanBinding::SetAveraging(std::int16_t averaging) {
    Invoke(AScanMember::Averaging, InvokeKind::PropertyPut, {averaging});
}

std::int16_t AScanBinding::GetAScanPoints(platform::Array& points) {
    return Invoke(AScanMember::GetAScanPoints, InvokeKind::Method, {Variant::Ref(points)}).ToInt16();
}

std::int32_t AScanBinding::GetMeasurement(std::int16_t measType, float& result) {
    // The control writes its status into error through the reference; it stays 0 if the control
    // leaves it.
    std::int32_t error = 0;
    Invoke(AScanMember::GetMeasurement, InvokeKind::Method,
           {Variant::Ref(measType), Variant::Ref(result), Variant::Ref(error)});
    return error;
}

void AScanBinding::SetCurvature(float diameter, float thickness) {
    Invoke(AScanMember::SetCurvature, InvokeKind::Method, {Variant::Ref(diameter), Variant::Ref(thickness)});
}

float AScanBinding::DBMM() { return Invoke(AScanMember::DBMM, InvokeKind::PropertyGet, {}).ToSingle(); }

// `first` opens a 40-point list; the control writes its whole table there.
bool AScanBinding::AddDACPoint(float gain, DACPoint* first) {
    // first must have room for kCurvePoints records: the whole span is lent writable for the call.
    const platform::LentMemory lent(std::as_writable_bytes(std::span(first, kCurvePoints)));
    return Invoke(AScanMember::AddDACPoint, InvokeKind::Method, {gain, lent.Argument()}).ToBool();
}

void AScanBinding::DelDACPoint() { Invoke(AScanMember::DelDACPoint, InvokeKind::Method, {}); }

void AScanBinding::GetDacArray(platform::Array& heights) {
    Invoke(AScanMember::GetDacArray, InvokeKind::Method, {Variant::Ref(heights)});
}

void AScanBinding::SetCurveEvents(std::weak_ptr<void> keeper, CurveEvents events) {
    // The answers are stored even when the control has no event source, so Events() returns them
    // though no event will arrive.
    events_ = std::move(events);
    if (!control_->Events()) return;
    // Reconnecting replaces the old connection, so one event never reaches this binding twice.
    if (cookie_ != 0) control_->Events()->Disconnect(cookie_);
    // The lambda holds this; the destructor's Disconnect ends it together with the binding.
    cookie_ = control_->Events()->Connect(std::move(keeper), [this](platform::DispId event, Args& args) { OnEvent(event, args); });
}

Variant AScanBinding::GetByName(std::string_view name) { return control_->GetByName(name); }

void AScanBinding::PutByName(std::string_view name, const Variant& value) { control_->PutByName(name, value); }

Variant AScanBinding::CallByName(std::string_view name, Args args) {
    // The id is looked up again on each call.
    return control_->Invoke(control_->GetIdOfName(name), InvokeKind::Method, args);
}

}  // namespace display
