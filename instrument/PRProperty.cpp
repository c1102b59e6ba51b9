/*
 * Implements one instrument setting: a float value kept within a range, either numeric with a
 * table of step sizes and optional dual precision, or a list of texts indexed by the value with an
 * optional mapped value per text. SetValue, Increment, Decrement and range changes round the value
 * and redraw through PRPropertyPanel while the setting is active for the current menu. Most of
 * them then raise ValueChanged, first as an in-process signal and then as an automation event.
 * Raising holds both the setting and its keeper, and skips the automation event once handlers have
 * let them go. The value and, in numeric mode, the step index are saved to and loaded from
 * registry text and a parameter file, and automation members are served from a static dispatch
 * table.
 */
#include "instrument/PRProperty.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <map>
#include <string_view>

#include "instrument/PRModule.h"
#include "instrument/PRPropertyPanel.h"
#include "instrument/ParamFile.h"
#include "platform/base/NumberText.h"
#include "platform/base/Rounding.h"
#include "platform/com/AutomationError.h"
#include "platform/com/DispatchTable.h"
#include "platform/outside/IParamControl.h"
#include "platform/outside/ISpin.h"
#include "platform/registry/Registry.h"
#include "platform/ui/LabelControl.h"
#include "platform/ui/PictureSurface.h"

namespace instrument {

namespace {

// Halves go to even before narrowing to float: with 0 decimals, 2.5 gives 2 and 3.5 gives 4.
float Rounded(double value, int decimals) {
    return static_cast<float>(platform::RoundHalfEven(value, decimals));
}

// Registry texts may come from a comma-decimal locale; the system itself writes ".".
int ParseSingle(std::string_view text, float& out) {
    // Returns 0 on success or the parse error number, leaving out untouched on error; "2.5" and
    // "2,5" both parse.
    const platform::ParsedNumber number = platform::ParseSingleText(text, platform::DecimalSeparator::PointOrComma);
    if (number.error != platform::NumberTextError::None) return static_cast<int>(number.error);
    out = static_cast<float>(number.value);
    return 0;
}

// A 16-bit whole number, halves to even.
int ParseInt16(std::string_view text, std::int16_t& out) {
    const platform::ParsedNumber number = platform::ParseNumberText(text, platform::DecimalSeparator::PointOrComma);
    if (number.error != platform::NumberTextError::None) return static_cast<int>(number.error);
    const double whole = platform::RoundHalfEven(number.value, 0);
    // A value that rounds outside -32768..32767, such as "40000", gives Overflow and leaves out
    // unchanged.
    if (whole < std::numeric_limits<std::int16_t>::min() || whole > std::numeric_limits<std::int16_t>::max())
        return platform::err::Overflow;
    out = static_cast<std::int16_t>(whole);
    return 0;
}

// The interface T of an object bound through automation; Nothing gives nullptr, an
// object without T a type mismatch.
template <class T>
T* BoundAs(const platform::DispatchPtr& object) {
    if (!object) return nullptr;
    auto* typed = dynamic_cast<T*>(object.get());
    if (!typed) throw platform::AutomationError(platform::err::TypeMismatch);
    return typed;
}

// The holds that the settings' events and host calls take of each keeper. A keeper held by
// these alone is let go by everything else (its instrument, its windows): it lives on only
// to the end of the work under way, and no host hears its settings any more.
using KeeperHolds = std::map<std::weak_ptr<void>, long, std::owner_less<std::weak_ptr<void>>>;

// The map is thread_local, so KeeperLetGo sees only holds taken on the calling thread; owner_less
// keys entries by control block, so any weak_ptr to the same keeper finds its entry.
KeeperHolds& HeldKeepers() {
    thread_local KeeperHolds held;
    return held;
}

// Returns nullptr when the keeper has gone. Each hold adds one to the keeper's count and keeps one
// strong reference of its own, so the keeper's use_count includes one per hold.
std::shared_ptr<void> HoldKeeper(const std::weak_ptr<void>& keeper) {
    auto held = keeper.lock();
    if (!held) return nullptr;
    ++HeldKeepers()[keeper];
    void* const object = held.get();
    // The returned pointer aliases the keeper. Its deleter decrements the count, erasing the entry
    // at zero, before dropping the strong reference, which may destroy the keeper.
    return std::shared_ptr<void>(object, [held = std::move(held), keeper](void*) mutable {
        KeeperHolds& holds = HeldKeepers();
        if (const auto it = holds.find(keeper); it != holds.end() && --it->second == 0) holds.erase(it);
        held.reset();
    });
}

// Compares all strong references with those the holds account for. An instrument owner plus two
// holds gives 3 > 2, so the keeper is not let go; once the instrument drops its reference, 2 <= 2
// says only holds remain. A keeper with no holds on this thread is not reported as let go.
bool KeeperLetGo(const std::weak_ptr<void>& keeper) {
    const KeeperHolds& holds = HeldKeepers();
    const auto it = holds.find(keeper);
    return it != holds.end() && keeper.use_count() <= it->second;
}

}  // namespace

// The panel keeps a reference to this setting, so it is created here and owned through m_panel,
// going away with the setting.
PRProperty::PRProperty() : m_panel(std::make_unique<PRPropertyPanel>(*this)) {}

// Defined where PRPropertyPanel.h is included, so the unique_ptr member can destroy the panel.
PRProperty::~PRProperty() = default;

// Picks the decimals: m_decimals without dual precision, otherwise decimalsBelow under the
// threshold and decimalsAbove at or above it. Above the threshold, a step index at or below
// m_minStepIndex is raised to m_minStepIndex + 1 and true tells the caller to redraw the caption.
// With threshold 100 and minStepIndex 1, value 150 at step 0 moves to step 2.
bool PRProperty::ApplyRounding(double compared) {
    if (!m_dualPrecision) {
        m_value = Rounded(m_value, m_decimals);
        return false;
    }
    if (compared < m_dualThreshold) {
        m_value = Rounded(m_value, m_decimalsBelow);
        return false;
    }
    m_value = Rounded(m_value, m_decimalsAbove);
    if (m_stepIndex > m_minStepIndex) return false;
    m_stepIndex = static_cast<std::int16_t>(m_minStepIndex + 1);
    return true;
}

float PRProperty::StepSize() const {
    // Throws SubscriptOutOfRange for an index past the table, including an empty table before
    // SetSteps or SetList.
    if (m_stepIndex < 0 || static_cast<std::size_t>(m_stepIndex) >= m_steps.size())
        throw platform::AutomationError(platform::err::SubscriptOutOfRange);
    return m_steps[static_cast<std::size_t>(m_stepIndex)];
}

bool PRProperty::CaptionShowsStep() const {
    // The caption shows a step only when numeric mode has a choice of steps and the flag asks for
    // it.
    return m_steps.size() > 1 && m_numericMode && m_showStepInCaption;
}

float PRProperty::MappedValue(float raw) const {
    // In list mode with a map, the raw value is an index rounded half to even: raw 1 with map
    // {0.5, 2, 5} gives 2, and an index outside the map throws.
    if (m_numericMode || !m_valueMapSet) return raw;
    const double index = platform::RoundHalfEven(raw, 0);
    if (!(index >= 0 && index < static_cast<double>(m_valueMap.size())))
        throw platform::AutomationError(platform::err::SubscriptOutOfRange);
    return m_valueMap[static_cast<std::size_t>(index)];
}

float PRProperty::Value() const { return MappedValue(m_value); }

float PRProperty::OldValue() const { return MappedValue(m_oldValue); }

void PRProperty::SetValue(float value) {
    // NaN or a value outside [min, max] is dropped without raising anything.
    if (std::isnan(value) || value < m_minValue || value > m_maxValue) return;
    m_oldValue = m_value;
    m_value = value;
    // Rounding may raise the step index, and the caption is then redrawn before the value display.
    const bool stepRaised = ApplyRounding(value);
    if (stepRaised && m_active) RefreshCaption();
    if (m_active) RefreshDisplay();
    // Here the event is raised only for an editable setting; the range changes and steps in this
    // file raise it regardless.
    if (m_editable) RaiseValueChanged();
}

void PRProperty::SetMaxValue(float value) {
    // The bound is rounded with m_decimals even under dual precision, so with 1 decimal 9.96
    // becomes 10.0. Only a current value above the new maximum is changed, and m_oldValue is left
    // as it was.
    m_maxValue = Rounded(value, m_decimals);
    if (!(m_maxValue < m_value)) return;
    m_value = m_maxValue;
    // ApplyRounding runs only in dual precision, where the clamped value may cross the threshold
    // and need other decimals.
    if (m_dualPrecision && ApplyRounding(m_value) && m_active) RefreshCaption();
    if (m_active) RefreshDisplay();
    RaiseValueChanged();
}

void PRProperty::SetMinValue(float value) {
    m_minValue = Rounded(value, m_decimals);
    if (!(m_minValue > m_value)) return;
    m_value = m_minValue;
    if (m_dualPrecision && ApplyRounding(m_value) && m_active) RefreshCaption();
    if (m_active) RefreshDisplay();
    RaiseValueChanged();
}

void PRProperty::Increment() {
    if (m_numericMode) {
        // At the maximum the press beeps and changes nothing.
        if (m_value == m_maxValue) {
            WarningBeep();
            return;
        }
        const float step = StepSize();
        m_oldValue = m_value;
        // With value 9.5, step 1 and maximum 10, the sum 10.5 is clamped to 10.
        float next = m_value + step;  // single precision, as stored
        if (next > m_maxValue) next = m_maxValue;
        m_value = next;
        // An inactive setting leaves the shared caption label to the active one.
        if (ApplyRounding(m_value) && m_active) RefreshCaption();
    } else {
        // Without wrap-around the last item beeps; with it, the last item of a three-item list
        // (value 2) goes to 0.
        if (!m_wrapAround && m_value == m_maxValue) {
            WarningBeep();
            return;
        }
        m_oldValue = m_value;
        m_value += 1;
        if (m_value > m_maxValue) m_value = 0;
    }
    RaiseValueChanged();
}

void PRProperty::Decrement() {
    if (m_numericMode) {
        // At the minimum the press beeps and changes nothing.
        if (m_value == m_minValue) {
            WarningBeep();
            return;
        }
        const float step = StepSize();
        m_oldValue = m_value;
        float next = m_value - step;
        // Clamped to the minimum, then rounded as in Increment.
        if (next < m_minValue) next = m_minValue;
        m_value = next;
        if (ApplyRounding(m_value) && m_active) RefreshCaption();
    } else {
        if (!m_wrapAround && m_value == m_minValue) {
            WarningBeep();
            return;
        }
        m_oldValue = m_value;
        m_value -= 1;
        // Going below the first item wraps to the last.
        if (m_value < 0) m_value = m_maxValue;
    }
    RaiseValueChanged();
}

void PRProperty::NextStep() {
    if (!m_numericMode) return;
    // Past the last step, the cycle restarts at 0, or, under dual precision at or above the
    // threshold, at m_minStepIndex + 1 so the fine steps are skipped: with four steps and
    // minStepIndex 1 it goes from 3 to 2.
    int next = m_stepIndex + 1;
    if (next >= static_cast<int>(m_steps.size())) {
        next = (m_dualPrecision && m_value >= m_dualThreshold) ? static_cast<int>(m_minStepIndex) + 1 : 0;
    }
    m_stepIndex = static_cast<std::int16_t>(next);
    if (m_active) RefreshCaption();
}

void PRProperty::SetStepIndex(std::int16_t index) {
    // An out-of-range index is ignored and the current step kept.
    if (index < 0 || static_cast<std::size_t>(index) >= m_steps.size()) return;
    m_stepIndex = index;
    if (m_active) RefreshCaption();
}

// m_stepIndex is not checked against the new table; StepSize throws if it now lies past the end.
void PRProperty::SetSteps(std::vector<float> steps) { m_steps = std::move(steps); }

void PRProperty::SetList(std::vector<std::string> items) {
    // Ignored in numeric mode. The range becomes 0 to count - 1 with a single step of 1, so an
    // empty list gives a maximum of -1.
    if (m_numericMode) return;
    m_listSet = true;
    m_texts = std::move(items);
    m_minValue = 0;
    m_maxValue = static_cast<float>(static_cast<int>(m_texts.size()) - 1);
    m_steps = {1.0f};
    m_stepIndex = 0;
    if (m_active && (m_editable || m_showDisabledMessage)) RefreshDisplay();
}

void PRProperty::SetValueMap(std::vector<float> values) {
    // Needs exactly one value per text, so it must follow SetList; a map of any other size is
    // ignored.
    if (m_numericMode || values.size() != m_texts.size()) return;
    m_valueMapSet = true;
    m_valueMap = std::move(values);
}

void PRProperty::SetDualPrecision(float threshold, std::int16_t minStepIndex, std::int16_t decimalsBelow,
                                  std::int16_t decimalsAbove) {
    // Only stores the settings; the current value is rounded with them at its next change.
    m_dualThreshold = threshold;
    m_minStepIndex = minStepIndex;
    m_decimalsBelow = decimalsBelow;
    m_decimalsAbove = decimalsAbove;
    m_dualPrecision = true;
}

void PRProperty::SetCaptionText(std::string text) {
    m_captionText = std::move(text);
    if (m_active) RefreshCaption();
}

platform::registry::RegStatus PRProperty::SaveRegString(const platform::registry::RegKey& key,
                                                        const std::string& valueName, const std::string& text) const {
    return RegWriteString(key, valueName, text);
}

platform::registry::RegStatus PRProperty::SaveToRegistry(const platform::registry::RegKey& key,
                                                         const std::string& name) const {
    // The braced list is evaluated left to right, so the value is written before the step and both
    // writes run; FirstFailure reports the first that failed. The step goes under the name plus
    // "Step", as in "Gain" and "GainStep".
    return platform::registry::FirstFailure(
        {SaveRegString(key, name, platform::NumberText(m_value)),
         m_numericMode ? SaveRegString(key, name + "Step", std::to_string(m_stepIndex))
                       : platform::registry::RegStatus::Success});
}

// The write-back of a missing value: the load goes on with the setting's own value,
// which the next save writes again.
void PRProperty::WriteBack(const platform::registry::RegKey& key, const std::string& valueName,
                           const std::string& text) const {
    // A failure is only logged to standard error.
    if (const auto st = SaveRegString(key, valueName, text); st != platform::registry::RegStatus::Success) {
        std::cerr << "registry: \"" << valueName << "\" could not be written back (status "
                  << static_cast<std::int32_t>(st) << ")\n";
    }
}

LoadResult PRProperty::LoadFromRegistry(const platform::registry::RegKey& key, const std::string& name) {
    const std::string text = RegReadString(key, name);
    // RegReadString gives empty for a missing or too-short value, which is then written back from
    // the current value.
    if (text.empty()) {
        WriteBack(key, name, platform::NumberText(m_value));
    } else {
        float value = 0;
        // A text that does not parse ends the load with its error before the step is read, while a
        // parsed value outside the range is ignored by SetValue.
        if (const int error = ParseSingle(text, value)) return {error};
        SetValue(value);
    }
    if (!m_numericMode) return {};
    const std::string stepName = name + "Step";
    const std::string step = RegReadString(key, stepName);
    if (step.empty()) {
        WriteBack(key, stepName, std::to_string(m_stepIndex));
    } else {
        std::int16_t index = 0;
        if (const int error = ParseInt16(step, index)) return {error};
        SetStepIndex(index);
    }
    return {};
}

void PRProperty::WriteToFile(ParamFile& file, std::int32_t& position) const {
    // Each write advances position; this layout, a single and then an int16 step in numeric mode,
    // must match ReadFromFile.
    file.WriteSingle(position, m_value);
    if (m_numericMode) file.WriteInt16(position, m_stepIndex);
}

LoadResult PRProperty::ReadFromFile(const ParamFile& file, std::int32_t& position) {
    const auto value = file.ReadSingle(position);
    if (!value) return {kErrPastEndOfFile};
    // The value is applied before the step is read, so a file that ends after the value leaves the
    // new value in place and reports past end of file.
    SetValue(*value);
    if (!m_numericMode) return {};
    const auto index = file.ReadInt16(position);
    if (!index) return {kErrPastEndOfFile};
    SetStepIndex(*index);
    return {};
}

bool PRProperty::RaiseValueChanged() {
    // The hold keeps the setting and its keeper alive until this returns, even if a handler
    // releases them.
    const auto hold = HoldWithKeeper();
    // The owner count is taken before the in-process signal, so HostsLetGo can tell whether its
    // handlers let the setting go.
    const long owners = Owners();
    // A false result from the signal, or hosts having let go, skips the automation event and
    // returns false.
    if (!ValueChanged.Emit() || HostsLetGo(owners)) return false;
    return m_events.Raise(kEventValueChanged);
}

bool PRProperty::RaiseDisabledMessage() {
    // Same order as RaiseValueChanged, for the disabled-message event.
    const auto hold = HoldWithKeeper();
    const long owners = Owners();
    if (!DisabledMessage.Emit() || HostsLetGo(owners)) return false;
    return m_events.Raise(kEventDisabledMessage);
}

// The owner's handlers may have raised events of their own (a refused value set back
// raises this one nested) in which a host let the setting go, or its instrument: the
// channel that still owns the setting then lives only for the work under way.
bool PRProperty::HostsLetGo(long owners) const { return LetGoSince(owners) || KeeperLetGo(m_keeper); }

// Each dispatched call holds the keeper for its duration; the member id is not used, and an
// expired keeper gives nullptr.
std::shared_ptr<void> PRProperty::HoldWork(platform::DispId) { return HoldKeeper(m_keeper); }

// --- Panel binding: the controls and their drawing live in PRPropertyPanel.

void PRProperty::SetParamControl(platform::outside::IParamControl* control) { m_panel->SetParamControl(control); }
void PRProperty::SetSpin(platform::outside::ISpin* spin) { m_panel->SetSpin(spin); }
platform::outside::ISpin* PRProperty::Spin() const { return m_panel->Spin(); }
void PRProperty::SetCaptionLabel(platform::ui::LabelControl* label) { m_panel->SetCaptionLabel(label); }
void PRProperty::SetValueDisplay(platform::ui::PictureSurface* box) { m_panel->SetValueDisplay(box); }

void PRProperty::SetMenus(std::vector<std::int16_t> menus) {
    m_menus = std::move(menus);
    m_menusSet = true;
}

void PRProperty::ActivateMenu(std::int16_t menuNo) {
    // Before SetMenus nothing changes; afterwards the setting is active only for a menu in its
    // list, and an inactive setting leaves the panel as it is.
    if (!m_menusSet) return;
    m_active = std::find(m_menus.begin(), m_menus.end(), menuNo) != m_menus.end();
    if (!m_active) return;
    // The step button is offered only in numeric mode with more than one step; the display is
    // redrawn before the caption.
    m_panel->SetStepButton(m_numericMode && m_steps.size() > 1);
    RefreshDisplay();
    RefreshCaption();
}

void PRProperty::RefreshCaption() { m_panel->RefreshCaption(); }

void PRProperty::RefreshDisplay() { m_panel->RefreshDisplay(); }

// --- Automation face.

platform::Variant PRProperty::InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) {
    return DispatchMembers().Invoke(*this, id, kind, args);
}

std::shared_ptr<void> PRProperty::HoldWithKeeper() {
    // Without a live keeper, the setting's own hold is returned.
    auto self = Hold();
    auto keeper = HoldKeeper(m_keeper);
    if (!keeper) return self;
    // The setting's hold goes first: the keeper may own the setting.
    return std::shared_ptr<void>(static_cast<void*>(this),
                                 [self = std::move(self), keeper = std::move(keeper)](void*) mutable {
                                     self.reset();
                                     keeper.reset();
                                 });
}

platform::DispId PRProperty::GetIdOfName(std::string_view name) const { return DispatchMembers().IdOfName(name); }

const platform::DispatchTable<PRProperty>& PRProperty::DispatchMembers() {
    using platform::Args;
    using platform::Variant;
    // Built once on first use as a function-local static, and shared by every setting.
    static const auto table =
        platform::DispatchTable<PRProperty>()
            .PutRef(kParamControl, "ParamControl",
                    [](PRProperty& p, const Variant& v) {
                        auto object = v.ToObject();
                        // Nothing gives a null control, and an object of another type throws
                        // TypeMismatch before the panel changes; the object is passed along with
                        // the raw pointer.
                        auto* control = BoundAs<platform::outside::IParamControl>(object);
                        p.m_panel->SetParamControl(control, std::move(object));
                    })
            .PutRef(kCaptionLabel, "CaptionLabel",
                    [](PRProperty& p, const Variant& v) {
                        auto object = v.ToObject();
                        auto* label = BoundAs<platform::ui::LabelControl>(object);
                        p.m_panel->SetCaptionLabel(label, std::move(object));
                    })
            .Method(kSaveRegString, "SaveRegString", 3,
                    [](PRProperty& p, Args& a) {
                        // The key comes as a handle the registry layer handed out; any
                        // other value stands for no key.
                        namespace reg = platform::registry;
                        reg::RegKey key;
                        const auto type = a[0].Type();
                        // Only Int32 or Int16 arguments are taken as handles, and a handle the
                        // registry layer does not resolve also gives InvalidCall.
                        if ((type != platform::VarType::Int32 && type != platform::VarType::Int16) ||
                            reg::RegKeyOfHandle(static_cast<std::uint32_t>(a[0].ToInt32()), key) != reg::RegStatus::Success)
                            throw platform::AutomationError(platform::err::InvalidCall);
                        const std::string name = a[1].ToText();
                        const std::string text = a[2].ToText();
                        // A write the store could not keep; a deleted key or a name no key
                        // can hold is a bad argument.
                        if (const auto st = p.SaveRegString(key, name, text); st == reg::RegStatus::WriteFailed)
                            throw platform::AutomationError(platform::err::PathFileAccess);
                        else if (st != reg::RegStatus::Success)
                            throw platform::AutomationError(platform::err::InvalidCall);
                    })
            .Method(kSetMenus, "SetMenus", 1,
                    [](PRProperty& p, Args& a) {
                        // Elements are read from the array's lower bound on, so arrays that do not
                        // start at 0 work the same.
                        const platform::Array& pages = a[0].ToArray();
                        std::vector<std::int16_t> menus;
                        for (std::int32_t k = 0; k < pages.Size(); ++k)
                            menus.push_back(pages.Get(pages.LowerBound() + k).ToInt16());
                        p.SetMenus(std::move(menus));
                    })
            .Get(kMaxValue, "MaxValue", [](PRProperty& p) { return p.MaxValue(); })
            .Get(kMinValue, "MinValue", [](PRProperty& p) { return p.MinValue(); })
            .Property(
                kValue, "Value", [](PRProperty& p) { return p.Value(); },
                [](PRProperty& p, const Variant& v) { p.SetValue(v.ToSingle()); })
            .PutRef(kValueDisplay, "ValueDisplay", [](PRProperty& p, const Variant& v) {
                // Same binding as ParamControl: Nothing gives a null display, and another type
                // throws TypeMismatch.
                auto object = v.ToObject();
                auto* box = BoundAs<platform::ui::PictureSurface>(object);
                p.m_panel->SetValueDisplay(box, std::move(object));
            });
    return table;
}

}  // namespace instrument
