/*
 * Implements the shared module. Module() hands out per-thread state. The registry text helpers
 * convert to and from single-byte text. ImportRegistryHive loads a hive file and replaces a key's
 * tree through the recursive copy, all inside one write group. The lock messages read their texts
 * through LoadLanguageString, which falls back to the built-in English table. The warning beep is
 * a single process-wide hook behind a mutex.
 */
#include "instrument/PRModule.h"

#include <mutex>
#include <utility>
#include <vector>

#include "instrument/EnglishTable.h"
#include "platform/com/AutomationError.h"
#include "platform/fs/SystemFolders.h"
#include "platform/text/Ansi.h"
#include "platform/text/LanguageLibrary.h"
#include "platform/ui/MessageBox.h"

namespace instrument {

namespace reg = platform::registry;

namespace {

constexpr const char* kHiveName = "NEW_HIVE";
// The enumeration buffers of the copy: 255 characters of name, 2048 bytes of data.
constexpr std::size_t kMaxNameChars = 254;
constexpr std::size_t kMaxDataBytes = 2048;

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "é", two bytes, counts as 1.
std::size_t CharCount(const std::string& utf8) {
    std::size_t n = 0;
    for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

bool Storable(const std::string& name) { return name.find('\0') == std::string::npos; }

void ShowLockMessage(std::int32_t firstText) {
    // The box text is the given text, a carriage return, then text 112; the title is text 113, all
    // in the module's current language.
    const std::uint32_t language = Module().LanguageModule;
    platform::ui::ShowMessageBox({LoadLanguageString(language, firstText) + "\r" + LoadLanguageString(language, 112),
                                  LoadLanguageString(language, 113), platform::ui::MsgButtons::Ok,
                                  platform::ui::MsgIcon::None});
}

}  // namespace

// A window open meanwhile (a second Initialize, a second instrument) takes its own
// measuring-tool button back before it pages a channel.
void PRModule::ResetForChannelCreation() {
    MeasToolButton.reset();
    GainChanging = false;
    PRFGuard = false;
    LanguageChanged = false;
    ModelTag = "Tesvin";
    DGSEnabledFlag = true;
    LanguageModule = 0;
    GainFrozen = false;
    ParamFilePrefix = "PU";
    ParamFileExtension = ".PAR";
    NoHelp = true;
    ShowLangButtonFlag = true;
}

PRModule& Module() {
    // Each thread gets its own copy, created on its first call and living until the thread ends.
    thread_local PRModule module;
    return module;
}

reg::RegStatus RegWriteString(const reg::RegKey& key, const std::string& valueName, const std::string& text) {
    auto bytes = platform::text::Utf8ToAnsi(text);
    // A character with no single-byte code makes the conversion fail, and this is reported as an
    // overflow.
    if (!bytes) throw platform::AutomationError(platform::err::Overflow);
    // An empty text gets no terminator, so it is stored as zero bytes.
    if (!bytes->empty()) bytes->push_back('\0');
    return reg::RegSetValue(key, valueName, reg::ValueType::Sz, reinterpret_cast<const std::uint8_t*>(bytes->data()),
                            static_cast<std::uint32_t>(bytes->size()));
}

std::string RegReadString(const reg::RegKey& key, const std::string& valueName) {
    // A one-byte probe: MoreData means the value exists and is longer than one byte, and size then
    // holds its full length; a missing, empty or one-byte value does not return MoreData and gives
    // "".
    std::uint8_t probe = 0;
    std::uint32_t size = 1;
    if (reg::RegQueryValue(key, valueName, nullptr, &probe, size) != reg::RegStatus::MoreData) return {};
    std::vector<std::uint8_t> data(size);
    if (reg::RegQueryValue(key, valueName, nullptr, data.data(), size) != reg::RegStatus::Success || size < 2) {
        return {};
    }
    // The last byte is taken as the terminator, whatever the value's type.
    return platform::text::AnsiToUtf8(std::string(data.begin(), data.begin() + (size - 1)));
}

std::string GetSystemDir() {
    std::string dir = platform::fs::GetSystemFolder().string();
    // Callers append path parts with "/", so one is added when the folder lacks it.
    if (!dir.ends_with('/')) dir += '/';
    return dir;
}

reg::RegStatus ImportRegistryHive(const std::filesystem::path& file, const std::string& keyPath) {
    // An empty key path, or one of backslashes only, would name the root itself and is refused.
    if (keyPath.find_first_not_of('\\') == std::string::npos) return reg::RegStatus::InvalidParameter;
    const reg::RegKey machine = reg::RegKey::Root(reg::RootKey::LocalMachine);
    // The hive is loaded before the write group begins, so a failed load returns with the target
    // key untouched.
    if (const auto st = reg::RegLoadKey(reg::RootKey::LocalMachine, kHiveName, file); st != reg::RegStatus::Success) {
        return st;
    }
    // Deleting the old tree and writing the new one is one replace of the store's file.
    reg::RegWriteGroup group;
    reg::RegKey hive;
    reg::RegKey target;
    auto st = reg::RegOpenKey(machine, kHiveName, hive);
    if (st == reg::RegStatus::Success) {
        // The whole old tree goes: a plain delete would refuse a key with subkeys.
        st = reg::RegDeleteTree(machine, keyPath);
        // A key that does not exist yet has no old tree to remove, so NotFound counts as success.
        if (st == reg::RegStatus::NotFound) st = reg::RegStatus::Success;
    }
    if (st == reg::RegStatus::Success) st = reg::RegCreateKey(machine, keyPath, target);
    if (st == reg::RegStatus::Success) st = CopyRegistryTree(hive, target);
    hive.Close();
    target.Close();
    // The temporary hive is unloaded even after a failed copy, and before the group commits.
    static_cast<void>(reg::RegUnloadKey(reg::RootKey::LocalMachine, kHiveName));  // only a hive loaded above
    const auto written = group.Commit();
    // A failure during delete, create or copy takes precedence over the commit's own status.
    return st != reg::RegStatus::Success ? st : written;
}

reg::RegStatus CopyRegistryTree(const reg::RegKey& source, const reg::RegKey& target) {
    reg::RegStatus first = reg::RegStatus::Success;
    // Only the first failure is kept; later ones leave it unchanged while copying carries on.
    auto note = [&first](reg::RegStatus st) {
        if (first == reg::RegStatus::Success) first = st;
    };

    std::string name;
    for (std::uint32_t i = 0; reg::RegEnumKey(source, i, name) == reg::RegStatus::Success; ++i) {
        // An over-long name ends the whole enumeration at this key, while a name holding a NUL
        // skips only that entry.
        if (CharCount(name) > kMaxNameChars) break;
        if (!Storable(name)) continue;
        reg::RegKey from;
        reg::RegKey to;
        if (const auto st = reg::RegOpenKey(source, name, from); st != reg::RegStatus::Success) {
            note(st);
            continue;
        }
        if (const auto st = reg::RegCreateKey(target, name, to); st != reg::RegStatus::Success) {
            note(st);
            continue;
        }
        note(CopyRegistryTree(from, to));
    }

    reg::ValueType type{};
    std::vector<std::uint8_t> data;
    for (std::uint32_t i = 0; reg::RegEnumValue(source, i, name, type, data) == reg::RegStatus::Success; ++i) {
        if (CharCount(name) > kMaxNameChars || data.size() > kMaxDataBytes) break;
        if (!Storable(name)) continue;
        note(reg::RegSetValue(target, name, type, data.data(), static_cast<std::uint32_t>(data.size())));
    }
    return first;
}

void ModeLockedMessage() { ShowLockMessage(111); }

void ParamLockedMessage() { ShowLockMessage(114); }

namespace {

struct BeepHook {
    std::mutex mutex;
    std::function<void()> sound;  // guarded by mutex
};

BeepHook& WarningBeepHook() {
    static BeepHook hook;
    return hook;
}

}  // namespace

std::function<void()> SetWarningBeepHook(std::function<void()> hook) {
    BeepHook& current = WarningBeepHook();
    std::lock_guard lock(current.mutex);
    // Hands back the hook that was installed, so a caller can restore it later.
    return std::exchange(current.sound, std::move(hook));
}

void WarningBeep() {
    // A copy taken under the lock and sounded outside it, so a hook may replace itself
    // while it runs and a long sound holds up no other thread's beep.
    std::function<void()> sound;
    {
        BeepHook& current = WarningBeepHook();
        std::lock_guard lock(current.mutex);
        sound = current.sound;
    }
    if (sound) sound();
}

std::string LoadLanguageString(std::uint32_t languageModule, std::int32_t id) {
    if (languageModule != 0) {
        if (auto text = platform::text::LoadLibraryString(languageModule, id)) return std::move(*text);
    }
    if (const auto text = EnglishText(id)) return std::string(*text);
    // The text is missing in both the library and the English table.
    throw platform::AutomationError(platform::err::ResourceNotFound);
}

}  // namespace instrument
