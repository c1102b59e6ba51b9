// One adjustable setting of the instrument: a single-precision value with limits,
// either stepped by selectable step sizes or an index into a list of texts that may
// map to physical values; persisted as registry text and as a parameter-file record,
// and drawn into the panel slot it is bound to while its menu page is shown.
//   PRProperty gain;
//   gain.SetDecimals(1); gain.SetSteps({0.5f, 1, 2, 6, 20}); gain.SetUnits("dB");
//   gain.SetMinValue(0); gain.SetMaxValue(120); gain.SetValue(30); gain.SetStepIndex(0);
//   gain.ValueChanged.Connect([&] { WriteGainRegister(gain.Value()); });
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Signal.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/Dispatch.h"

namespace platform {
template <class T>
class DispatchTable;
}
namespace platform::registry {
class RegKey;
enum class RegStatus : std::int32_t;
}
namespace platform::outside {
class IParamControl;
class ISpin;
}  // namespace platform::outside
namespace platform::ui {
class LabelControl;
class PictureSurface;
}  // namespace platform::ui

namespace instrument {

class ParamFile;
class PRPropertyPanel;

// Outcome of a load from stored data: 0, or the automation error number the load fails with.
struct [[nodiscard]] LoadResult {
    int error = 0;
    explicit operator bool() const noexcept { return error == 0; }
};

// Also an automation object: create it with std::make_shared when a host may get it.
class PRProperty : public platform::Dispatch {
public:
    // Dispatch numbers of the public interface and of its events.
    static constexpr platform::DispId kValue = 0;
    static constexpr platform::DispId kValueDisplay = 0x68030000;
    static constexpr platform::DispId kMinValue = 0x68030004;
    static constexpr platform::DispId kMaxValue = 0x68030005;
    static constexpr platform::DispId kCaptionLabel = 0x6803000E;
    static constexpr platform::DispId kParamControl = 0x68030010;
    static constexpr platform::DispId kSaveRegString = 0x60030013;
    static constexpr platform::DispId kSetMenus = 0x60030019;
    static constexpr platform::DispId kEventValueChanged = 1;
    static constexpr platform::DispId kEventDisabledMessage = 2;

    PRProperty();
    ~PRProperty() override;
    PRProperty(const PRProperty&) = delete;
    PRProperty& operator=(const PRProperty&) = delete;

    // Raised synchronously, to these handlers first and then to the connected sinks of
    // Events(); handlers may change this or other settings while they run.
    platform::Signal<> ValueChanged;
    platform::Signal<> DisabledMessage;

    platform::DispId GetIdOfName(std::string_view name) const override;
    platform::ConnectionPoint* Events() override { return &m_events; }

    // --- Value and limits. A value outside the limits (or NaN) is ignored silently.
    // In list mode Value() gives the mapped value when a value map is set, while
    // SetValue, the registry text and the file record take the item index.
    float Value() const;
    // The value as stored: the item index of a list setting, even with a value map.
    float RawValue() const noexcept { return m_value; }
    void SetValue(float value);
    float OldValue() const;
    float MinValue() const noexcept { return m_minValue; }
    float MaxValue() const noexcept { return m_maxValue; }
    // Rounded to Decimals; a value beyond the new limit is moved to it and ValueChanged
    // is raised even when the setting is not editable.
    void SetMinValue(float value);
    void SetMaxValue(float value);

    // --- Stepping. At a limit these beep and change nothing; otherwise ValueChanged is
    // raised whatever Editable holds. A numeric setting without a valid step index
    // throws platform::AutomationError 9 (subscript out of range) and changes nothing.
    void Increment();
    void Decrement();
    // The next step size (the step part of the panel button); numeric mode only.
    void NextStep();

    std::int16_t StepIndex() const noexcept { return m_stepIndex; }
    void SetStepIndex(std::int16_t index);  // ignored outside the step sizes
    void SetSteps(std::vector<float> steps);
    void SetList(std::vector<std::string> items);  // ignored in numeric mode
    void SetValueMap(std::vector<float> values);   // ignored unless one per list text
    void SetDualPrecision(float threshold, std::int16_t minStepIndex, std::int16_t decimalsBelow,
                          std::int16_t decimalsAbove);

    // --- Plain properties: the puts only store.
    std::int16_t Decimals() const noexcept { return m_decimals; }
    void SetDecimals(std::int16_t decimals) { m_decimals = decimals; }
    bool Editable() const noexcept { return m_editable; }
    void SetEditable(bool editable) { m_editable = editable; }
    bool ShowDisabledMessage() const noexcept { return m_showDisabledMessage; }
    void SetShowDisabledMessage(bool show) { m_showDisabledMessage = show; }
    bool NumericMode() const noexcept { return m_numericMode; }
    void SetNumericMode(bool numeric) { m_numericMode = numeric; }
    bool WrapAround() const noexcept { return m_wrapAround; }
    void SetWrapAround(bool wrap) { m_wrapAround = wrap; }
    const std::string& Units() const noexcept { return m_units; }
    void SetUnits(std::string units) { m_units = std::move(units); }
    bool ShowStepInCaption() const noexcept { return m_showStepInCaption; }
    void SetShowStepInCaption(bool show) { m_showStepInCaption = show; }
    const std::string& CaptionText() const noexcept { return m_captionText; }
    void SetCaptionText(std::string text);  // redraws the caption while active

    // --- Registry: the raw value as general number text under `name`, and in numeric
    // mode the step index under `name` + "Step". A missing value is written back from
    // the setting; a text that is not a number fails with 13 (type mismatch), leaving
    // the value as it was and the step unread; a number beyond single range fails with 6.
    // Reads take "," as well as "." for the decimal separator (texts written under a
    // comma-decimal locale); writes always use ".".
    // The saves answer the first failed write (the rest is still written); a write-back
    // the store refuses does not stop a load, it is reported on stderr.
    [[nodiscard]] platform::registry::RegStatus SaveToRegistry(const platform::registry::RegKey& key,
                                                               const std::string& name) const;
    LoadResult LoadFromRegistry(const platform::registry::RegKey& key, const std::string& name);
    [[nodiscard]] platform::registry::RegStatus SaveRegString(const platform::registry::RegKey& key,
                                                              const std::string& valueName,
                                                              const std::string& text) const;

    // --- Parameter-file record at a 1-based position, advanced past each value: the
    // raw value (single) and in numeric mode the step index (int16). A record cut short
    // by the end of the file fails with kErrPastEndOfFile after what was whole.
    void WriteToFile(ParamFile& file, std::int32_t& position) const;
    LoadResult ReadFromFile(const ParamFile& file, std::int32_t& position);

    // --- Panel binding. Pass nullptr to release. The controls belong to their form,
    // which releases them (or rebinds) before it destroys them.
    void SetParamControl(platform::outside::IParamControl* control);
    void SetSpin(platform::outside::ISpin* spin);
    platform::outside::ISpin* Spin() const;
    void SetCaptionLabel(platform::ui::LabelControl* label);
    void SetValueDisplay(platform::ui::PictureSurface* box);
    void SetMenus(std::vector<std::int16_t> menus);
    // Active exactly when `menuNo` is one of the menu pages; an activated setting sets
    // the step button's StepButton flag and redraws value and caption.
    void ActivateMenu(std::int16_t menuNo);
    bool Active() const noexcept { return m_active; }

    // The object whose code handles this setting's events (its channel). A user's input
    // and a host's call into the setting hold it with the setting, so a host that lets
    // the instrument go inside an event they raise ends nothing that still runs; once
    // those holds alone keep it, the setting raises nothing more to the hosts.
    void SetKeeper(std::weak_ptr<void> keeper) { m_keeper = std::move(keeper); }

protected:
    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override;
    // A host's call holds the keeper with the setting.
    std::shared_ptr<void> HoldWork(platform::DispId) override;

private:
    friend class PRPropertyPanel;

    // Applies the rounding of a new numeric value to m_value; `compared` chooses the
    // range under dual precision. True when it raised the step index.
    bool ApplyRounding(double compared);
    // Both raise to the owner's handlers, then to the host's sinks, holding the setting
    // and its keeper, whose code goes on after the event. False when a handler released
    // the setting: nothing of it is touched after that.
    bool RaiseValueChanged();
    bool RaiseDisabledMessage();
    // Whether the hosts let the setting go since `owners` (Owners() before the event): the
    // setting itself, or its keeper, which nothing holds any more but the work under way.
    bool HostsLetGo(long owners) const;
    // Hold() with the keeper's hold.
    std::shared_ptr<void> HoldWithKeeper();
    float StepSize() const;  // throws 9 when the step index lies outside the step sizes
    bool CaptionShowsStep() const;
    float MappedValue(float raw) const;
    void RefreshCaption();
    void RefreshDisplay();
    void WriteBack(const platform::registry::RegKey& key, const std::string& valueName, const std::string& text) const;
    static const platform::DispatchTable<PRProperty>& DispatchMembers();

    float m_value = 0;
    float m_oldValue = 0;
    float m_minValue = 0;
    float m_maxValue = 0;
    std::vector<float> m_steps;
    std::int16_t m_stepIndex = -1;
    std::int16_t m_decimals = 1;
    bool m_dualPrecision = false;
    float m_dualThreshold = 0;
    float m_minStepIndex = 0;
    std::int16_t m_decimalsBelow = 0;
    std::int16_t m_decimalsAbove = 0;
    bool m_numericMode = true;
    std::vector<std::string> m_texts;
    bool m_listSet = false;
    std::vector<float> m_valueMap;
    bool m_valueMapSet = false;
    bool m_wrapAround = true;
    bool m_editable = true;
    bool m_showDisabledMessage = true;
    std::string m_captionText;
    std::string m_units;
    bool m_showStepInCaption = true;
    std::vector<std::int16_t> m_menus;
    bool m_menusSet = false;
    bool m_active = false;
    std::weak_ptr<void> m_keeper;
    std::unique_ptr<PRPropertyPanel> m_panel;  // bound controls and their drawing
    platform::ConnectionPoint m_events{*this};
};

}  // namespace instrument
