// The shared module of the pulser-receiver library: every library-wide variable in one
// struct, the registry text helpers, the hive import, the language texts, the DGS lock
// messages and the warning beep.
//   Module().DGSActive = true;
//   if (RegWriteString(key, "Gain", "30") != RegStatus::Success) ...   // REG_SZ "30\0"
//   std::string t = LoadLanguageString(Module().LanguageModule, 113);   // "Attention!"
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/registry/Registry.h"

namespace platform {
class Dispatch;
}

namespace instrument {

class VOXTRA;
class WindowButton;

// The state that the instrument, the channels, the window and the dialogs share. Each
// thread has its own copy, shared by every object made on it, so nothing is locked.
// Everything starts as zero, false, empty or none; `Instrument` creation sets the unit
// state, `ChannelOffset2` and `AveragingDefault`, every channel creation calls
// ResetForChannelCreation, and the window sets its own values when it loads. Tests start
// afresh with `Module() = {}`.
struct PRModule {
    // Units, language, help.
    float UnitFactor = 0;           // 1.0 for mm, 25.4 for inch
    std::string UnitText;           // "mm" or "in"
    float FileUnitFactor = 0;       // the unit factor stored in the parameter file being read
    std::uint32_t LanguageModule = 0;  // the language library the channels were last given
    bool NoHelp = false;            // no context help while true
    std::string HelpFile;
    bool LanguageChanged = false;   // the language dialog handed over a new library
    bool ShowLangButtonFlag = false;

    // DGS, freeze and pulser state, one set for both channels.
    bool DGSActive = false;
    bool DGSEnabledFlag = false;
    bool GainFrozen = false;
    float FrozenGain = 0;           // -1: none stored
    bool GainChanging = false;      // the receiver gain handler is raising its change event
    bool PRFGuard = false;

    // Parameter file and the save/open form.
    std::int32_t ParamFileVersion = 0;
    std::string ParamFileName;
    bool SaveDialogMode = false;    // true while saving, false while opening
    std::string ParamFilePrefix;
    std::string ParamFileExtension;
    std::string SaveOpenFolder;
    std::string ModelTag;

    // Instrument set-up and the instrument window.
    std::int16_t ChannelOffset2 = 0;
    bool TOFDFlag = false;
    std::int16_t AveragingDefault = 0;
    std::shared_ptr<platform::Dispatch> HotKeyNotifier;
    std::int16_t AScanColorScheme = 0;  // the single-channel windows give it their control
    bool HotKeysBlocked = false;
    bool TwoChannelView = false;
    bool OverloadPollOn = false;
    std::shared_ptr<WindowButton> FiringLevelButton;
    std::shared_ptr<WindowButton> MeasToolButton;
    std::shared_ptr<WindowButton> DBMMButton;
    std::string MeasureCaptionText;
    std::int16_t DGSStepChoice = 0;  // 1, 2 or 3

    // Hand-over from the window to its measuring-tool popup and dialogs.
    std::int32_t MeasToolMask = 0;  // bits 0..2 enable the popup's three tools
    float MeasMenuPosX = 0;
    float MeasMenuPosY = 0;
    std::int16_t MeasToolChoice = 0;  // 1..3, 0 when cancelled
    float FiringDialogPosX = 0;
    float FiringDialogPosY = 0;
    std::shared_ptr<platform::Dispatch> DBMMControl;  // the window's A-scan control
    std::int16_t DBMMChannel = 0;
    std::string DBMMOffText;  // the attached channel's text for the switched-off value
    float DBMMDialogPosX = 0;
    float DBMMDialogPosY = 0;
    bool DeltaSToolOpen = false;
    std::shared_ptr<platform::Dispatch> DeltaSForm;  // the window that opened the tool
    std::shared_ptr<VOXTRA> DeltaSChannel;
    float DeltaSVelocity = 0;
    std::string DeltaSText;
    // Screen pixels of the window's first panel caption, where the two-echo calibration
    // lays its rows over the panel; only the single-channel window writes them.
    float AutoCalAnchorX = 0;
    float AutoCalAnchorY = 0;

    // What every creation of a channel object resets.
    void ResetForChannelCreation();
};

// The calling thread's copy. The windows and their timers live on the user-interface
// thread and so read its copy; the acquisition and speaker workers never read it.
PRModule& Module();

// Writes Text as REG_SZ: its Windows-1252 bytes and one NUL (an empty text: no bytes).
// Answers the registry's status, so that a change the store could not keep is not lost
// unnoticed; a character without a single-byte code throws AutomationError(err::Overflow).
[[nodiscard]] platform::registry::RegStatus RegWriteString(const platform::registry::RegKey& key,
                                                           const std::string& valueName, const std::string& text);
// The value's bytes but the last, as text; empty when the value is missing, holds at
// most one byte or cannot be read.
std::string RegReadString(const platform::registry::RegKey& key, const std::string& valueName);

// The system folder with a trailing "/": callers append further components with "/".
std::string GetSystemDir();

// Replaces HKEY_LOCAL_MACHINE\keyPath whole with the tree of a hive file, as one write
// of the store (a crash leaves the old tree or the new one). When the file cannot be
// loaded the key stays untouched and the load's status is answered; a non-empty keyPath
// is required (InvalidParameter).
[[nodiscard]] platform::registry::RegStatus ImportRegistryHive(const std::filesystem::path& file,
                                                               const std::string& keyPath);
// Copies the subkeys (recursively) and then the values of `source` into `target`. At
// each key a name of 255 characters or more, or a value above 2048 bytes, ends that
// enumeration; names holding a NUL, which no stored key can carry, are passed over.
// Answers the first failure to create a key or write a value (copying carries on).
[[nodiscard]] platform::registry::RegStatus CopyRegistryTree(const platform::registry::RegKey& source,
                                                             const platform::registry::RegKey& target);

// The OK boxes of a setting refused while a DGS curve is active (texts 111 or 114,
// then 112, title 113, in the language of `Module().LanguageModule`).
void ModeLockedMessage();
void ParamLockedMessage();

// The sound of a refused input: whatever the build installed (silent by default).
void WarningBeep();
// Installs the build's sound (an empty function silences it) and answers the one it
// replaces. The sound belongs to the build, not to a thread: one hook for the process,
// safe to install and sound from any thread; each build that links it has its own.
std::function<void()> SetWarningBeepHook(std::function<void()> hook);

// Text `id` of the language library (when `languageModule` is not 0 and it has a
// non-empty text), else of the built-in English table; a number neither holds throws
// AutomationError(err::ResourceNotFound).
std::string LoadLanguageString(std::uint32_t languageModule, std::int32_t id);

}  // namespace instrument
