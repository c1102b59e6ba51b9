/*
 * Exercises the instrument module's free functions against a throwaway registry: string values
 * stored as single-byte code page text, recursive tree copying, hive import that replaces a key,
 * language strings with a built-in fallback, lock message boxes, the process-wide warning beep
 * hook, the channel-creation reset and the system folder. The fixture resets the shared Module()
 * state and opens a key under the local machine root before each test, then closes it afterwards.
 * The helpers plant raw values and list a key's subkeys and values in enumeration order. Message
 * boxes and tones are captured by scoped recorders, so tests compare what would have been shown or
 * sounded.
 */
#include "instrument/PRModule.h"


#include <atomic>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "instrument/WindowButton.h"
#include "testsupport/ForeignHive.h"
#include "testsupport/TempRegistry.h"
#include "platform/com/AutomationError.h"
#include "platform/fs/SystemFolders.h"
#include "platform/sound/Beep.h"
#include "platform/text/LanguageLibrary.h"
#include "platform/ui/MessageBox.h"

namespace instrument {
namespace {

namespace reg = platform::registry;
using Bytes = std::vector<std::uint8_t>;

class PRModuleTest : public ::testing::Test {
protected:
    // Module() is assigned a default-constructed value, so fields a previous test set
    // (LanguageModule, flags, buttons) do not carry into this one; key_ then becomes the parent
    // most tests write under.
    void SetUp() override {
        Module() = {};
        // A fatal failure here skips the test body, so no test runs without key_ open.
        ASSERT_EQ(reg::RegCreateKey(Machine(), "Software\\Kelvark\\Kovra", key_), reg::RegStatus::Success);
    }
    // key_ is closed before the fixture's members, registry_ among them, are destroyed.
    void TearDown() override {
        key_.Close();
    }

    static reg::RegKey Machine() { return reg::RegKey::Root(reg::RootKey::LocalMachine); }

    // Writes the bytes exactly as given, with any type, so tests can plant values RegWriteString
    // would not produce, such as a string without a trailing NUL. Its ASSERT ends only this
    // helper, not the calling test.
    static void Set(const reg::RegKey& key, const std::string& name, reg::ValueType type, const Bytes& data) {
        ASSERT_EQ(reg::RegSetValue(key, name, type, data.data(), static_cast<std::uint32_t>(data.size())),
                  reg::RegStatus::Success);
    }
    // Uses EXPECT rather than ASSERT because the helper returns a value; on failure the path is
    // printed and the unopened key is still returned.
    static reg::RegKey Create(const reg::RegKey& parent, const std::string& path) {
        reg::RegKey k;
        EXPECT_EQ(reg::RegCreateKey(parent, path, k), reg::RegStatus::Success) << path;
        return k;
    }
    // Subkey names and values (name, type, bytes) of a key, in enumeration order.
    static std::vector<std::string> Subkeys(const reg::RegKey& key) {
        std::vector<std::string> names;
        std::string name;
        // Enumeration stops at the first non-success status, so a failing index ends the list
        // instead of failing the test.
        for (std::uint32_t i = 0; reg::RegEnumKey(key, i, name) == reg::RegStatus::Success; ++i) names.push_back(name);
        return names;
    }
    static std::vector<std::tuple<std::string, reg::ValueType, Bytes>> Values(const reg::RegKey& key) {
        std::vector<std::tuple<std::string, reg::ValueType, Bytes>> values;
        std::string name;
        reg::ValueType type{};
        Bytes data;
        // name, type and data are reused across calls; each emplace_back copies their current
        // contents.
        for (std::uint32_t i = 0; reg::RegEnumValue(key, i, name, type, data) == reg::RegStatus::Success; ++i) {
            values.emplace_back(name, type, data);
        }
        return values;
    }
    // The ofstream is a temporary, so the file is flushed and closed at the end of the statement,
    // before the path is returned; binary mode keeps the bytes exactly as given.
    std::filesystem::path WriteFile(const std::string& name, const std::string& content) {
        const auto file = registry_.Folder() / name;
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }

    // Declared before key_, so it is destroyed after it.
    testsupport::TempRegistry registry_;
    reg::RegKey key_;
};

TEST_F(PRModuleTest, RegWriteStringStoresAnsiBytesWithOneNulAndReadsBack) {
    struct Case {
        const char* text;
        Bytes stored;
    };
    // Each case pairs UTF-8 input with the stored bytes: ASCII passes through, each code page
    // character becomes one byte (U+00B1 gives 0xB1, U+20AC gives 0x80), one NUL is appended, and
    // the empty string is stored as zero bytes with no NUL.
    const Case cases[] = {
        {"30", {0x33, 0x30, 0x00}},
        {"", {}},
        {"Curve\u00B1", {'C', 'u', 'r', 'v', 'e', 0xB1, 0x00}},
        {"\u20AC 5", {0x80, ' ', '5', 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(RegWriteString(key_, "Gain", c.text), reg::RegStatus::Success);
        reg::ValueType type{};
        // 16 bytes holds the longest case (7 bytes); the query shrinks size to the byte count
        // actually stored, and resize trims the buffer to it.
        Bytes data(16);
        std::uint32_t size = 16;
        ASSERT_EQ(reg::RegQueryValue(key_, "Gain", &type, data.data(), size), reg::RegStatus::Success);
        data.resize(size);
        EXPECT_EQ(type, reg::ValueType::Sz);
        EXPECT_EQ(data, c.stored);
        // Reading drops the trailing NUL and converts back, so every case round-trips to its input
        // text.
        EXPECT_EQ(RegReadString(key_, "Gain"), c.text);
    }
}

TEST_F(PRModuleTest, RegReadStringGivesEmptyForMissingShortOrUnreadableValues) {
    Set(key_, "Nul", reg::ValueType::Sz, {0x00});
    Set(key_, "OneByte", reg::ValueType::Sz, {'7'});
    Set(key_, "NoBytes", reg::ValueType::Sz, {});
    Set(key_, "Dword", reg::ValueType::Dword, {'4', '2', 0, 0});  // the type is not looked at
    // The reader drops the last stored byte whatever it is, so any value of one byte or less reads
    // as empty, and a missing value gives empty rather than an error.
    EXPECT_EQ(RegReadString(key_, "Missing"), "");
    EXPECT_EQ(RegReadString(key_, "Nul"), "");
    EXPECT_EQ(RegReadString(key_, "OneByte"), "");
    EXPECT_EQ(RegReadString(key_, "NoBytes"), "");
    // Four bytes minus the last leave three characters, the embedded NUL included, and the DWORD
    // type makes no difference.
    EXPECT_EQ(RegReadString(key_, "Dword"), std::string("42\0", 3));
    // A default-constructed key is not open; the read still returns empty instead of throwing.
    EXPECT_EQ(RegReadString(reg::RegKey(), "Nul"), "") << "a closed key";
}

TEST_F(PRModuleTest, WritesTheStoreCannotKeepAreReported) {
    const auto file = registry_.Folder() / "snapshot.hive";
    // The snapshot file is saved while the store can still be written, so the import below has a
    // valid hive to read.
    ASSERT_EQ(reg::RegSaveKey(Create(Machine(), "Snapshot"), file), reg::RegStatus::Success);
    WriteFile("plain", "a file, not a folder");
    // The store folder now lies under a regular file, so the store cannot create it and writes
    // that must be persisted fail.
    reg::SetStoreFolder(registry_.Folder() / "plain" / "store");
    EXPECT_EQ(RegWriteString(Machine(), "Metric", "mm"), reg::RegStatus::WriteFailed);
    EXPECT_EQ(RegReadString(Machine(), "Metric"), "mm") << "kept in memory for the next write";
    // A valid hive whose import cannot be persisted reports WriteFailed as well.
    EXPECT_EQ(ImportRegistryHive(file, "Software\\Kelvark\\Kovra\\PreDGS"), reg::RegStatus::WriteFailed);
}

TEST_F(PRModuleTest, RegWriteStringOfACharacterOutsideTheCodePageRaisesOverflow) {
    ASSERT_EQ(RegWriteString(key_, "Caption", "old"), reg::RegStatus::Success);
    try {
        // U+03A9 has no byte in the code page, so the conversion throws before anything is stored;
        // the cast discards the status, which is never returned.
        static_cast<void>(RegWriteString(key_, "Caption", "10 \u03A9"));
        FAIL() << "no error";
    } catch (const platform::AutomationError& e) {
        // The check is on the full HRESULT the error carries.
        EXPECT_EQ(e.HResult(), 0x800A0006u);
    }
    // The earlier "old" survives the failed write.
    EXPECT_EQ(RegReadString(key_, "Caption"), "old");
}

TEST_F(PRModuleTest, CopyRegistryTreeCopiesSubkeysRecursivelyAndStopsAtOversizedEntries) {
    const reg::RegKey source = Create(Machine(), "Source");
    const reg::RegKey target = Create(Machine(), "Target");
    // Creating a backslash path makes the intermediate Pulser key too, giving a two-level tree to
    // copy.
    Set(Create(source, "Pulser\\Deep"), "Energy", reg::ValueType::Sz, {'1', 0});
    Set(Create(source, "Receiver"), "Gain", reg::ValueType::Sz, {'3', '0', 0});
    Create(source, std::string(254, 'x'));  // the longest name that fits
    Create(source, std::string(255, 'y'));  // ends the subkeys: nothing after it
    Create(source, "zLast");
    // Values sit before, at and after a size limit: the 2048-byte value is copied, the 3000-byte
    // one is not, and the DWORD after it is dropped as well.
    Set(source, "Before", reg::ValueType::Binary, Bytes(2048, 0xAB));
    Set(source, "Big", reg::ValueType::Binary, Bytes(3000, 0xCD));
    Set(source, "After", reg::ValueType::Dword, {1, 0, 0, 0});

    // The copy returns Success even though it stopped early at both the long subkey name and the
    // large value.
    ASSERT_EQ(CopyRegistryTree(source, target), reg::RegStatus::Success);

    // Extra parentheses keep the braced list's commas from splitting the macro arguments; zLast
    // comes after the 255-character name, so stopping there drops it too.
    EXPECT_EQ(Subkeys(target), (std::vector<std::string>{"Pulser", "Receiver", std::string(254, 'x')}));
    reg::RegKey deep;
    // Pulser\Deep arrived with its value, so subkeys are copied recursively with their contents.
    ASSERT_EQ(reg::RegOpenKey(target, "Pulser\\Deep", deep), reg::RegStatus::Success);
    EXPECT_EQ(RegReadString(deep, "Energy"), "1");
    reg::RegKey receiver;
    ASSERT_EQ(reg::RegOpenKey(target, "Receiver", receiver), reg::RegStatus::Success);
    EXPECT_EQ(RegReadString(receiver, "Gain"), "30");
    const auto values = Values(target);
    ASSERT_EQ(values.size(), 1u) << "the 3000-byte value ends the values";
    EXPECT_EQ(values[0], std::make_tuple(std::string("Before"), reg::ValueType::Binary, Bytes(2048, 0xAB)));
}

TEST_F(PRModuleTest, ImportRegistryHiveReplacesTheTargetWithTheHiveTree) {
    // Its input is built with an external tool, so the test is skipped where that tool is absent.
    if (!testsupport::HaveHivexregedit()) GTEST_SKIP() << "hivexregedit is not installed";
    const auto file = registry_.Folder() / "special.hive";
    ASSERT_TRUE(testsupport::WriteForeignHive(file, testsupport::kSpecialHiveText, testsupport::kSpecialNulNames));
    // Stale content under the target, both one level deep and at its top, shows whether import
    // merges or replaces.
    const reg::RegKey target = Create(key_, "PreDGS");
    Set(Create(target, "Old\\Deeper"), "Stale", reg::ValueType::Sz, {'1', 0});
    Set(target, "Stale", reg::ValueType::Sz, {'1', 0});

    // Import takes a path relative to the local machine root; it names the same key as key_'s
    // PreDGS subkey.
    ASSERT_EQ(ImportRegistryHive(file, "Software\\Kelvark\\Kovra\\PreDGS"), reg::RegStatus::Success);

    reg::RegKey imported;
    ASSERT_EQ(reg::RegOpenKey(Machine(), "Software\\Kelvark\\Kovra\\PreDGS", imported), reg::RegStatus::Success);
    // The key named "zero\0key" cannot be stored and is passed over.
    EXPECT_EQ(Subkeys(imported), (std::vector<std::string>{"abcd_\u00E4\u00F6\u00FC\u00DF", "weird\u2122"}));
    // The stale top-level value and the Old subtree are gone, so the target's previous contents
    // were replaced, not merged.
    EXPECT_TRUE(Values(imported).empty());
    const std::pair<const char*, const char*> expected[] = {
        {"abcd_\u00E4\u00F6\u00FC\u00DF", "abcd_\u00E4\u00F6\u00FC\u00DF"},
        {"weird\u2122", "symbols $\u00A3\u20A4\u20A7\u20AC"},
    };
    for (const auto& [keyName, valueName] : expected) {
        SCOPED_TRACE(keyName);
        reg::RegKey k;
        ASSERT_EQ(reg::RegOpenKey(imported, keyName, k), reg::RegStatus::Success);
        EXPECT_EQ(Values(k), (std::vector<std::tuple<std::string, reg::ValueType, Bytes>>{
                                 {valueName, reg::ValueType::Dword, Bytes{0, 0, 0, 0}}}));
        EXPECT_TRUE(Subkeys(k).empty());
    }
    reg::RegKey hive;
    // Import loads the file under a temporary key named NEW_HIVE, which must be gone once the call
    // returns.
    EXPECT_EQ(reg::RegOpenKey(Machine(), "NEW_HIVE", hive), reg::RegStatus::NotFound) << "the hive is unloaded";
}

TEST_F(PRModuleTest, ImportRegistryHiveTakesBackWhatRegSaveKeyWrote) {
    const reg::RegKey snapshot = Create(Machine(), "Snapshot");
    ASSERT_EQ(RegWriteString(Create(snapshot, "Receiver"), "Gain", "30.5"), reg::RegStatus::Success);
    ASSERT_EQ(RegWriteString(Create(snapshot, "Pulser"), "PRF", "1000"), reg::RegStatus::Success);
    ASSERT_EQ(RegWriteString(snapshot, "Unit", "mm"), reg::RegStatus::Success);
    const auto file = registry_.Folder() / "predgs.hive";
    // RegSaveKey writes the snapshot key, with its two subkeys and its value, into a hive file
    // that import then reads back.
    ASSERT_EQ(reg::RegSaveKey(snapshot, file), reg::RegStatus::Success);

    ASSERT_EQ(ImportRegistryHive(file, "Software\\Kelvark\\Kovra\\PreDGS"), reg::RegStatus::Success);
    reg::RegKey imported;
    ASSERT_EQ(reg::RegOpenKey(key_, "PreDGS", imported), reg::RegStatus::Success);
    // Enumeration lists Pulser before Receiver, though Receiver was created first.
    EXPECT_EQ(Subkeys(imported), (std::vector<std::string>{"Pulser", "Receiver"}));
    EXPECT_EQ(RegReadString(imported, "Unit"), "mm");
    reg::RegKey receiver;
    ASSERT_EQ(reg::RegOpenKey(imported, "Receiver", receiver), reg::RegStatus::Success);
    EXPECT_EQ(RegReadString(receiver, "Gain"), "30.5");
}

TEST_F(PRModuleTest, ImportRegistryHiveThatCannotLoadLeavesTheTargetAndReportsIt) {
    const reg::RegKey target = Create(key_, "PreDGS");
    // The target starts with one subkey and one value that every failed import must leave as they
    // were.
    ASSERT_EQ(RegWriteString(Create(target, "Receiver"), "Gain", "12"), reg::RegStatus::Success);
    ASSERT_EQ(RegWriteString(target, "Unit", "mm"), reg::RegStatus::Success);
    struct Case {
        const char* what;
        std::filesystem::path file;
        std::string keyPath;
    };
    // The broken file starts with the hive signature but has no valid content after it, the
    // missing file cannot be opened, and a key path of a lone backslash names no key.
    const Case cases[] = {
        {"broken hive", WriteFile("broken.hive", std::string("regf") + std::string(4000, '\x5A')), "Software\\Kelvark\\Kovra\\PreDGS"},
        {"missing file", registry_.Folder() / "missing.hive", "Software\\Kelvark\\Kovra\\PreDGS"},
        {"empty key path", registry_.Folder() / "missing.hive", "\\"},
    };
    // Cases run in turn against the same target, so a partial change by one case would also show
    // in the later ones.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(ImportRegistryHive(c.file, c.keyPath), reg::RegStatus::Success);
        EXPECT_EQ(Subkeys(target), std::vector<std::string>{"Receiver"});
        EXPECT_EQ(RegReadString(target, "Unit"), "mm");
        reg::RegKey receiver;
        ASSERT_EQ(reg::RegOpenKey(target, "Receiver", receiver), reg::RegStatus::Success);
        EXPECT_EQ(RegReadString(receiver, "Gain"), "12");
        reg::RegKey hive;
        // No failure path may leave the temporary NEW_HIVE key loaded.
        EXPECT_EQ(reg::RegOpenKey(Machine(), "NEW_HIVE", hive), reg::RegStatus::NotFound);
    }
}

TEST_F(PRModuleTest, LanguageStringsComeFromTheLibraryElseTheBuiltInTable) {
    // The loader reads a header line followed by lines of an id and a quoted text, and returns a
    // nonzero handle on success.
    const std::uint32_t german = platform::text::LoadLanguageLibrary(
        WriteFile("Zv00xx00.dll", "LANGUAGE-LIBRARY 1\n113 \"Achtung!\"\n114 \"\"\n400 \"Extra\"\n"));
    ASSERT_NE(german, 0u);
    struct Case {
        std::uint32_t module;
        std::int32_t id;
        const char* expected;  // nullptr: resource not found
    };
    // Module 0 looks only in the built-in table, where an empty string such as 315 is a real
    // entry; a handle looks in its library first and falls back to the built-in table when the id
    // is missing or its text is empty, as with 112 and 114.
    const Case cases[] = {
        {0, 113, "Attention!"},
        {0, 98, "00"},
        {0, 128, "      &Gain"},
        {0, 162, "Curve\u00B1"},
        {0, 314, "FFT and Setup List"},
        {0, 315, ""},
        {0, 319, ""},
        {0, 321, "Peak"},
        {0, 322, "Peak Hold"},
        {0, 97, nullptr},
        {0, 320, nullptr},
        {0, 323, nullptr},
        {0, 400, nullptr},
        {german, 113, "Achtung!"},
        {german, 114, "Modification of this parameter is impossible"},  // empty counts as missing
        {german, 112, "while DGS curve is active"},
        {german, 400, "Extra"},
        {german, 401, nullptr},
        {german + 1000, 113, "Attention!"},  // an unknown handle
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.module) + " " + std::to_string(c.id));
        if (c.expected != nullptr) {
            EXPECT_EQ(LoadLanguageString(c.module, c.id), c.expected);
            continue;
        }
        // Ids found nowhere (97, 320, 323 and 400 for module 0, 401 for the library) throw
        // ResourceNotFound; an unknown handle behaves like module 0.
        try {
            LoadLanguageString(c.module, c.id);
            ADD_FAILURE() << "no error";
        } catch (const platform::AutomationError& e) {
            EXPECT_EQ(e.Number(), platform::err::ResourceNotFound);
        }
    }
    platform::text::FreeLanguageLibrary(german);
}

TEST_F(PRModuleTest, LockMessagesShowOneOkBoxInTheCurrentLanguage) {
    // The recorder captures each message box request instead of showing it, for the comparison at
    // the end.
    platform::ui::ScopedMessageBoxRecorder boxes;
    // With LanguageModule reset to 0 by SetUp, both messages come from the built-in table.
    ParamLockedMessage();
    ModeLockedMessage();
    const std::uint32_t german = platform::text::LoadLanguageLibrary(
        WriteFile("de.dll", "LANGUAGE-LIBRARY 1\n111 \"Modus gesperrt\"\n112 \"bei DGS\"\n113 \"Achtung!\"\n"));
    // LanguageModule selects the library these messages read from; the parameter message's first
    // line (114) is not in it and falls back to the built-in text, while its second line and the
    // title come from the library.
    Module().LanguageModule = german;
    ModeLockedMessage();
    ParamLockedMessage();
    platform::text::FreeLanguageLibrary(german);

    using platform::ui::MsgButtons;
    using platform::ui::MsgIcon;
    // Each message joins its two lines with "\r" and uses the id 113 text as the title, with an OK
    // button and no icon.
    const std::vector<platform::ui::MessageBoxRequest> expected = {
        {"Modification of this parameter is impossible\rwhile DGS curve is active", "Attention!", MsgButtons::Ok,
         MsgIcon::None},
        {"Changing of this mode is impossible\rwhile DGS curve is active", "Attention!", MsgButtons::Ok, MsgIcon::None},
        {"Modus gesperrt\rbei DGS", "Achtung!", MsgButtons::Ok, MsgIcon::None},
        {"Modification of this parameter is impossible\rbei DGS", "Achtung!", MsgButtons::Ok, MsgIcon::None},
    };
    EXPECT_EQ(boxes.Shown(), expected);
}

TEST_F(PRModuleTest, WarningBeepRunsTheInstalledHookAndIsSilentWithout) {
    platform::sound::ScopedBeepRecorder tones;
    // With no hook installed the beep makes no sound.
    WarningBeep();
    EXPECT_TRUE(tones.Tones().empty());
    static constexpr platform::sound::Tone kTone[] = {{0x10A9, 250}};
    // The installed hook sounds one tone through the recorder; the value returned is the hook it
    // replaced.
    const auto previous = instrument::SetWarningBeepHook([] { platform::sound::Beep(kTone); });
    WarningBeep();
    // Putting the previous hook back returns the lambda installed above, which tests true; the
    // third beep is silent again, leaving one tone.
    EXPECT_TRUE(instrument::SetWarningBeepHook(previous)) << "hands back the one it replaces";
    WarningBeep();
    EXPECT_EQ(tones.Tones(), (std::vector<platform::sound::Tone>{{0x10A9, 250}}));

    // A hook that removes itself while it runs finishes its own call.
    instrument::SetWarningBeepHook([] {
        instrument::SetWarningBeepHook({});
        platform::sound::Beep(kTone);
    });
    // The first call runs the hook, which clears itself yet still sounds; the second finds no
    // hook, so the count goes from one to two.
    WarningBeep();
    WarningBeep();
    EXPECT_EQ(tones.Tones().size(), 2u);
}

// The sound belongs to the build, not to a thread: a thread that installed none sounds
// it too, and threads may install and sound it at the same time.
TEST_F(PRModuleTest, TheWarningBeepIsOneForEveryThread) {
    std::atomic<int> beeps{0};
    // The counting hook replaces whatever was installed and is put back at the end.
    const auto previous = SetWarningBeepHook([&beeps] { ++beeps; });
    // A fresh thread that installed nothing still reaches the same hook.
    std::thread([] { WarningBeep(); }).join();
    EXPECT_EQ(beeps, 1);

    // Every hook installed here counts into the same atomic counter, so whichever one is current
    // when a thread beeps, each call adds one: 2 threads times 200 calls, plus the first beep,
    // gives 401.
    const auto installAndSound = [&beeps] {
        for (int i = 0; i < 200; ++i) {
            SetWarningBeepHook([&beeps] { ++beeps; });
            WarningBeep();
        }
    };
    std::thread other(installAndSound);
    installAndSound();
    other.join();
    EXPECT_EQ(beeps, 401);
    SetWarningBeepHook(previous);
}

TEST_F(PRModuleTest, ChannelCreationResetsItsVariablesAndNothingElse) {
    // Overrides SetVisible and SetBackColor with no-ops so a concrete button can be created.
    struct Button : WindowButton {
        void SetVisible(bool) override {}
        void SetBackColor(std::uint32_t) override {}
    };
    PRModule& m = Module();
    m.MeasToolButton = std::make_shared<Button>();
    m.DBMMButton = std::make_shared<Button>();
    // Every field gets a non-default value so the test can tell which ones the reset touches.
    m.GainChanging = m.PRFGuard = m.LanguageChanged = m.GainFrozen = true;
    m.LanguageModule = 7;
    m.ModelTag = "";
    m.DGSActive = true;
    m.FrozenGain = 42.5f;
    m.UnitText = "in";
    m.HelpFile = "help";

    m.ResetForChannelCreation();

    // The four busy flags and LanguageModule go back to defaults, three feature flags turn on, and
    // the model tag and parameter file naming are filled in.
    EXPECT_FALSE(m.GainChanging || m.PRFGuard || m.LanguageChanged || m.GainFrozen);
    EXPECT_EQ(m.LanguageModule, 0u);
    EXPECT_TRUE(m.NoHelp && m.DGSEnabledFlag && m.ShowLangButtonFlag);
    EXPECT_EQ(m.ModelTag, "Tesvin");
    EXPECT_EQ(m.ParamFilePrefix, "PU");
    EXPECT_EQ(m.ParamFileExtension, ".PAR");
    // Only the measuring tool button is dropped; the DBMM button, DGS state, frozen gain, unit
    // text and help file keep their values.
    EXPECT_EQ(m.MeasToolButton, nullptr);
    EXPECT_NE(m.DBMMButton, nullptr);
    EXPECT_TRUE(m.DGSActive);
    EXPECT_EQ(m.FrozenGain, 42.5f);
    EXPECT_EQ(m.UnitText, "in");
    EXPECT_EQ(m.HelpFile, "help");
}

TEST_F(PRModuleTest, GetSystemDirEndsInOneSeparator) {
    // With or without a trailing slash, the folder comes back with exactly one.
    for (const char* folder : {"/opt/orvex/system", "/opt/orvex/system/"}) {
        SCOPED_TRACE(folder);
        platform::fs::SetSystemFolder(folder);
        EXPECT_EQ(GetSystemDir(), "/opt/orvex/system/");
    }
    // An empty folder clears the override, and the default folder also ends in "/system/".
    platform::fs::SetSystemFolder({});
    EXPECT_TRUE(GetSystemDir().ends_with("/system/"));
}

}  // namespace
}  // namespace instrument
