/*
 * Tests the registry store end to end, each test against a fresh temporary store folder. The
 * helpers at the top wrap the size-probing query and index enumeration into plain byte vectors and
 * name lists, and `Dump` renders a whole subtree as text so that two trees can be compared in one
 * assertion. The tests cover name matching, enumeration order, deletes, saving and loading hive
 * files, the on-disk store across processes and kills, write groups and numeric handles. Tests
 * that need hivexregedit to build or read a hive skip themselves when it is not installed.
 */
#include "platform/registry/Registry.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/fs/SaveTemp.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/ForeignHive.h"
#include "testsupport/SaveLeftovers.h"
#include "testsupport/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace platform::registry;
using testsupport::HaveHivexregedit;
using testsupport::RunTool;
using Bytes = std::vector<std::uint8_t>;

// REG_SZ data as the store keeps it: the ANSI bytes followed by one NUL, so "30" becomes {'3',
// '0', 0}.
Bytes Sz(std::string_view text) {
    Bytes b(text.begin(), text.end());
    b.push_back(0);
    return b;
}

// Little-endian bytes, the way a REG_DWORD is stored: 42 gives {42, 0, 0, 0} and 0xDEADBEEF gives
// {0xEF, 0xBE, 0xAD, 0xDE}.
Bytes Dword(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
}

// A file that cannot be opened reads as an empty vector, because the stream iterator stops at
// once.
Bytes ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Replaces any earlier content of the file. The stream is a temporary, so the file is closed
// before the next line runs.
void WriteFile(const fs::path& file, std::string_view text) {
    std::ofstream(file, std::ios::binary) << text;
}

// The failure is reported with EXPECT and not ASSERT, so the test goes on. On failure the returned
// key stays default (invalid), and later calls on it answer InvalidHandle.
RegKey Create(const RegKey& parent, const std::string& path) {
    RegKey key;
    EXPECT_EQ(RegCreateKey(parent, path, key), RegStatus::Success) << path;
    return key;
}

RegKey Open(const RegKey& parent, const std::string& path) {
    RegKey key;
    EXPECT_EQ(RegOpenKey(parent, path, key), RegStatus::Success) << path;
    return key;
}

// Passes the vector's pointer and size. An empty vector may give a null pointer with size 0, which
// the store accepts.
RegStatus Set(const RegKey& key, const std::string& name, ValueType type, const Bytes& data) {
    return RegSetValue(key, name, type, data.data(), static_cast<std::uint32_t>(data.size()));
}

// The value's bytes, or nullopt when the query fails.
std::optional<Bytes> Get(const RegKey& key, const std::string& name, ValueType* type = nullptr) {
    // First a probe with no buffer. It answers Success for an empty value and MoreData for any
    // other value, and in both cases it sets `size`. The second query then reads exactly that many
    // bytes.
    std::uint32_t size = 0;
    const RegStatus probe = RegQueryValue(key, name, type, nullptr, size);
    // Any other status, such as NotFound or KeyDeleted, counts as "no value".
    if (probe != RegStatus::MoreData && probe != RegStatus::Success) return std::nullopt;
    Bytes data(size);
    if (RegQueryValue(key, name, type, data.data(), size) != RegStatus::Success) return std::nullopt;
    return data;
}

// 0xFFFFFFFF marks a missing value or one that is not 4 bytes long. None of the tests stores that
// number as a DWORD.
std::uint32_t GetDword(const RegKey& key, const std::string& name) {
    const auto data = Get(key, name);
    if (!data || data->size() != 4) return 0xFFFFFFFF;
    // Rebuilds the little-endian number, so {42, 0, 0, 0} gives 42. The top byte is cast first so
    // the shift by 24 happens in unsigned arithmetic.
    return (*data)[0] | ((*data)[1] << 8) | ((*data)[2] << 16) | (static_cast<std::uint32_t>((*data)[3]) << 24);
}

// Asks for index 0, 1, 2, ... until the first status that is not Success. That is normally
// NoMoreItems, but KeyDeleted or InvalidHandle also ends the list, with the names found so far.
std::vector<std::string> SubkeyNames(const RegKey& key) {
    std::vector<std::string> names;
    std::string name;
    while (RegEnumKey(key, static_cast<std::uint32_t>(names.size()), name) == RegStatus::Success) names.push_back(name);
    return names;
}

// Same index walk as SubkeyNames. The type and data of each value are fetched but thrown away.
std::vector<std::string> ValueNames(const RegKey& key) {
    std::vector<std::string> names;
    std::string name;
    ValueType type{};
    Bytes data;
    while (RegEnumValue(key, static_cast<std::uint32_t>(names.size()), name, type, data) == RegStatus::Success) {
        names.push_back(name);
    }
    return names;
}

// The whole tree below a key as text: one line per value, with its path, type and bytes.
void Dump(const RegKey& key, const std::string& path, std::ostringstream& out) {
    std::string name;
    ValueType type{};
    Bytes data;
    // Values come first, in set order, with their numeric type and decimal bytes. A DWORD
    // 0xDEADBEEF named X under \A prints "\A [X] 4: 239 190 173 222".
    for (std::uint32_t i = 0; RegEnumValue(key, i, name, type, data) == RegStatus::Success; ++i) {
        out << path << " [" << name << "] " << static_cast<std::uint32_t>(type) << ":";
        for (auto b : data) out << ' ' << static_cast<int>(b);
        out << '\n';
    }
    // Then each subkey, in enumeration order, as a path line followed by its own tree. Paths start
    // with a backslash because the top call passes "".
    for (const auto& sub : SubkeyNames(key)) {
        out << path << '\\' << sub << '\n';
        Dump(Open(key, sub), path + '\\' + sub, out);
    }
}

// The top call's path is "". That lets the dump of a key and the dump of its copy loaded under
// another name compare equal.
std::string Dump(const RegKey& key) {
    std::ostringstream out;
    Dump(key, "", out);
    return out.str();
}

// Every test starts with an empty in-memory state, read from an empty temporary folder. The roots
// are plain root handles and stay valid whichever folder the store uses.
class RegistryTest : public testing::Test {
protected:
    void SetUp() override { SetStoreFolder(folder_); }
    // The "none" subfolder is never created. Switching to it drops what the test left in memory
    // before the temporary folder goes away.
    void TearDown() override {
        SetStoreFolder(folder_ / "none");  // drops the state; nothing is written there
    }

    const RegKey hklm_ = RegKey::Root(RootKey::LocalMachine);
    const RegKey hkcu_ = RegKey::Root(RootKey::CurrentUser);
    testsupport::TempFolder temp_;
    // Must stay declared after `temp_`: members are initialized in declaration order, so `temp_`
    // has to exist before its path is read.
    const fs::path folder_ = temp_.Path();
};

TEST_F(RegistryTest, NamesCompareIgnoringCaseAndKeepTheirSpelling) {
    struct Case { const char* created; const char* probe; bool same; };
    // Each case is a name to create and a spelling to probe, and whether both should reach the
    // same key. "GRUESSE" shows that ß is not expanded to SS. × and ÷ are not letters, so they
    // never match each other, and ™ lies outside Latin-1, so only the ASCII letters around it
    // fold.
    const Case cases[] = {
        {"Software\\Kelvark", "SOFTWARE\\kelvark", true},
        {"Software\\Kelvark", "\\Software\\\\Kelvark\\", true},  // empty components are skipped
        {"ÀÉÎÕÜÞ", "àéîõüþ", true},
        {"Grüße", "GRÜßE", true},
        {"Grüße", "GRUESSE", false},
        {"a×b", "a÷b", false},  // not letters
        {"weird™", "WEIRD™", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.created + std::string(" / ") + c.probe);
        // Each case gets a fresh "Names" parent, which is deleted at the end, so the cases never
        // see one another's keys.
        const RegKey parent = Create(hkcu_, "Names");
        const RegKey created = Create(parent, c.created);
        RegKey probed;
        ASSERT_EQ(RegOpenKey(parent, c.probe, probed), c.same ? RegStatus::Success : RegStatus::NotFound);
        if (c.same) {
            EXPECT_EQ(probed.Node(), created.Node());
            // Creating under another spelling opens the same key and keeps the first one.
            EXPECT_EQ(Create(parent, c.probe).Node(), created.Node());
        }
        // The first path component: "Software" for "Software\\Kelvark", and the whole name when
        // there is no backslash. Only that component must appear under the parent, in its first
        // spelling.
        const std::string first = std::string(c.created).substr(0, std::string(c.created).find('\\'));
        EXPECT_EQ(SubkeyNames(parent), std::vector<std::string>{first});
        if (first == c.created) {  // value names compare alike
            ASSERT_EQ(Set(created, c.created, ValueType::Dword, Dword(7)), RegStatus::Success);
            EXPECT_EQ(Get(created, c.probe).has_value(), c.same);
        }
        // Tree delete so that parents with subkeys go too. A plain delete would answer
        // AccessDenied.
        ASSERT_EQ(RegDeleteTree(hkcu_, "Names"), RegStatus::Success);
    }
}

TEST_F(RegistryTest, EnumeratesSubkeysInNameOrderAndValuesInSetOrder) {
    const RegKey key = Create(hklm_, "Software\\Kelvark");
    // Created out of order on purpose, to show the listing is sorted and not in creation order.
    for (const char* name : {"b", "_x", "A", "c", "Ä"}) Create(key, name);
    // '_' sorts after "c" because names compare as upper case, where '_' (0x5F) lies above 'Z'
    // (0x5A). "Ä" comes last because bytes above ASCII sort after all of these.
    EXPECT_THAT(SubkeyNames(key), testing::ElementsAre("A", "b", "c", "_x", "Ä"));
    for (const char* name : {"Zeta", "alpha", "Mid"}) ASSERT_EQ(Set(key, name, ValueType::Sz, Sz(name)), RegStatus::Success);
    // A different spelling and a different type, but the same value. It keeps its place and its
    // first spelling, which is why the list still reads "alpha".
    ASSERT_EQ(Set(key, "ALPHA", ValueType::Dword, Dword(1)), RegStatus::Success);  // replaced in place
    EXPECT_THAT(ValueNames(key), testing::ElementsAre("Zeta", "alpha", "Mid"));
    ValueType type{};
    EXPECT_EQ(Get(key, "alpha", &type), Dword(1));
    EXPECT_EQ(type, ValueType::Dword);
    std::string name;
    Bytes data;
    // Five subkeys take indexes 0 to 4, so index 5 is the first one past the end. Likewise three
    // values take indexes 0 to 2.
    EXPECT_EQ(RegEnumKey(key, 5, name), RegStatus::NoMoreItems);
    EXPECT_EQ(RegEnumValue(key, 3, name, type, data), RegStatus::NoMoreItems);
}

TEST_F(RegistryTest, QueryAnswersSizeProbes) {
    // Each case is the stored length, the buffer given and the expected status. A buffer too
    // small, or none at all, answers MoreData unless the value is empty. For example, 3 stored
    // bytes with a 1-byte buffer gives MoreData with size set to 3.
    struct Case { std::size_t stored; int buffer; RegStatus status; };  // buffer -1: none
    const Case cases[] = {
        {0, -1, RegStatus::Success}, {0, 0, RegStatus::Success},   {1, -1, RegStatus::MoreData},
        {1, 0, RegStatus::MoreData}, {1, 1, RegStatus::Success},   {3, -1, RegStatus::MoreData},
        {3, 1, RegStatus::MoreData}, {3, 3, RegStatus::Success},   {3, 8, RegStatus::Success},
    };
    const RegKey key = Create(hklm_, "Probe");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " bytes, buffer " << c.buffer);
        const Bytes stored = Bytes{'a', 'b', 'c'};
        ASSERT_EQ(Set(key, "V", ValueType::Binary, Bytes(stored.begin(), stored.begin() + c.stored)), RegStatus::Success);
        Bytes buffer(8, 0xEE);
        // With no buffer, the size passed in is 0. Otherwise it is the buffer's claimed length,
        // which is at most the 8 bytes allocated.
        std::uint32_t size = c.buffer < 0 ? 0 : static_cast<std::uint32_t>(c.buffer);
        ValueType type{};
        EXPECT_EQ(RegQueryValue(key, "V", &type, c.buffer < 0 ? nullptr : buffer.data(), size), c.status);
        // `size` becomes the stored length on every status, including MoreData. That is what lets
        // a caller size the buffer for a second call.
        EXPECT_EQ(size, c.stored);
        EXPECT_EQ(type, ValueType::Binary);
        if (c.status == RegStatus::Success && c.buffer > 0) {
            EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + c.stored), Bytes(stored.begin(), stored.begin() + c.stored));
        }
    }
    std::uint32_t size = 0;
    EXPECT_EQ(RegQueryValue(key, "Missing", nullptr, nullptr, size), RegStatus::NotFound);
}

TEST_F(RegistryTest, DeleteRefusesSubkeysUnlessTree) {
    const RegKey kelvark = Create(hklm_, "Software\\Kelvark\\Host\\Tesvin");
    const RegKey channel = Create(kelvark, "Channel1\\Pulser");
    ASSERT_EQ(Set(kelvark, "Metric", ValueType::Sz, Sz("mm")), RegStatus::Success);

    // Channel1 still holds Pulser, so a plain delete refuses it.
    EXPECT_EQ(RegDeleteKey(kelvark, "Channel1"), RegStatus::AccessDenied);
    EXPECT_EQ(RegDeleteKey(kelvark, "Channel2"), RegStatus::NotFound);
    // A plain delete with an empty path is refused. A tree delete with an empty path empties the
    // key instead, as the end of this test shows.
    EXPECT_EQ(RegDeleteKey(kelvark, ""), RegStatus::InvalidParameter);
    // Path and case folding also apply to delete, and only the last component is removed.
    EXPECT_EQ(RegDeleteKey(kelvark, "CHANNEL1\\pulser"), RegStatus::Success);
    // The handle to a deleted key stays valid as an object but answers KeyDeleted. This happens
    // before the data pointer or size is looked at.
    EXPECT_EQ(RegSetValue(channel, "Gain", ValueType::Sz, nullptr, 0), RegStatus::KeyDeleted);
    EXPECT_EQ(RegDeleteKey(kelvark, "Channel1"), RegStatus::Success);

    Create(kelvark, "Channel1\\Receiver\\Deep");
    // Removes Host with Tesvin and everything below it. `kelvark` pointed at Tesvin, so it now
    // answers KeyDeleted. Software\\Kelvark stays, which is why the Create below opens an existing
    // key.
    EXPECT_EQ(RegDeleteTree(hklm_, "Software\\Kelvark\\Host"), RegStatus::Success);
    RegKey gone;
    EXPECT_EQ(RegOpenKey(hklm_, "Software\\Kelvark\\Host", gone), RegStatus::NotFound);
    std::string name;
    EXPECT_EQ(RegEnumKey(kelvark, 0, name), RegStatus::KeyDeleted);

    const RegKey kept = Create(hklm_, "Software\\Kelvark");
    ASSERT_EQ(Set(kept, "Metric", ValueType::Sz, Sz("in")), RegStatus::Success);
    EXPECT_EQ(RegDeleteValue(kept, "METRIC"), RegStatus::Success);
    EXPECT_EQ(RegDeleteValue(kept, "Metric"), RegStatus::NotFound);
    Create(kept, "A\\B");
    ASSERT_EQ(Set(kept, "X", ValueType::Dword, Dword(1)), RegStatus::Success);
    // The key survives, still usable for writes, but with no values and no subkeys.
    EXPECT_EQ(RegDeleteTree(kept, ""), RegStatus::Success);  // empties the key, keeps it
    EXPECT_TRUE(SubkeyNames(kept).empty());
    EXPECT_TRUE(ValueNames(kept).empty());
    EXPECT_EQ(RegSetValue(kept, "Y", ValueType::Sz, nullptr, 0), RegStatus::Success);
}

TEST_F(RegistryTest, RefusesBadHandlesAndNames) {
    const RegKey key = Create(hkcu_, "Checks");
    const std::uint8_t byte = 1;
    RegKey out;
    // A default-constructed key holds no node, so it is refused before the path is looked at.
    EXPECT_EQ(RegOpenKey(RegKey(), "x", out), RegStatus::InvalidHandle);
    EXPECT_EQ(RegCreateKey(key, std::string("zero\0key", 8), out), RegStatus::InvalidParameter);
    // 0xC3 starts a two-byte UTF-8 sequence with nothing after it, so the name is not valid UTF-8.
    EXPECT_EQ(RegCreateKey(key, "bad\xC3", out), RegStatus::InvalidParameter);
    EXPECT_EQ(RegSetValue(key, std::string("a\0b", 3), ValueType::Dword, &byte, 1), RegStatus::InvalidParameter);
    // A non-zero size with no data is refused.
    EXPECT_EQ(RegSetValue(key, "n", ValueType::Binary, nullptr, 4), RegStatus::InvalidParameter);
    std::string deep = "k";
    // "k" followed by 512 more components gives 513 levels, past the 512 limit.
    for (int i = 0; i < 512; ++i) deep += "\\k";
    EXPECT_EQ(RegCreateKey(key, deep, out), RegStatus::InvalidParameter);
    // Nothing was created, not even the first "k", so the depth check runs before any component is
    // added.
    EXPECT_TRUE(SubkeyNames(key).empty());
}

// A write that fails leaves the file it was for and the system's reason, for the host.
TEST_F(RegistryTest, ReportsWritesThatFail) {
    const RegKey key = Create(hkcu_, "Kept");
    // The parent folder does not exist, so the save fails. The failure text, with the system's
    // reason, is kept for TakeWriteFailure.
    EXPECT_EQ(RegSaveKey(key, folder_ / "missing" / "x.hive"), RegStatus::WriteFailed);
    EXPECT_EQ(platform::fs::TakeWriteFailure().value_or(platform::fs::WriteFailure{}).Text(),
              "cannot write to " + (folder_ / "missing" / "x.hive").string() + ": No such file or directory");
    {
        // The limit lasts only for this scope. Setting a value on the root itself makes the store
        // rewrite HKCU's file, and that write fails.
        testsupport::FileSizeLimit noRoom(4096);  // less than any hive
        EXPECT_EQ(Set(hkcu_, "Full", ValueType::Dword, Dword(2)), RegStatus::WriteFailed);
    }
    // Read after the limit is lifted. The name ends in ".hive", so the failure names the store
    // file and not a temporary one.
    const auto full = platform::fs::TakeWriteFailure();
    ASSERT_TRUE(full);
    EXPECT_TRUE(full->Text().starts_with("cannot write to " + folder_.string() + "/")) << full->Text();
    EXPECT_TRUE(full->Text().ends_with(".hive: File too large")) << full->Text();
    WriteFile(folder_ / "plain", "a file, not a folder");
    // A folder under a regular file cannot be created, so every store write fails from here on.
    SetStoreFolder(folder_ / "plain" / "store");
    EXPECT_EQ(Set(hkcu_, "V", ValueType::Dword, Dword(1)), RegStatus::WriteFailed);
    EXPECT_EQ(GetDword(hkcu_, "V"), 1u);  // kept in memory for the next write
}

TEST_F(RegistryTest, LoadsForeignHiveWithoutChangingIt) {
    // The foreign hive, with names holding NUL characters, is built by the external tool.
    if (!HaveHivexregedit()) GTEST_SKIP() << "hivexregedit is not installed";
    const fs::path file = folder_ / "special.hive";
    ASSERT_TRUE(testsupport::WriteForeignHive(file, testsupport::kSpecialHiveText, testsupport::kSpecialNulNames));
    const Bytes before = ReadFile(file);
    ASSERT_EQ(RegLoadKey(RootKey::LocalMachine, "NEW_HIVE", file), RegStatus::Success);

    // The loaded name is matched case-insensitively, like any key name.
    const RegKey hive = Open(hklm_, "new_hive");
    const std::string zeroKey("zero\0key", 8);
    // The loaded names, NUL included, are kept and listed as they are, in name order.
    EXPECT_THAT(SubkeyNames(hive), testing::ElementsAre("abcd_äöüß", "weird™", zeroKey));
    const std::pair<std::string, std::string> keys[] = {
        {"abcd_äöüß", "abcd_äöüß"}, {"weird™", "symbols $£₤₧€"}, {zeroKey, std::string("zero\0val", 8)}};
    for (const auto& [keyName, valueName] : keys) {
        SCOPED_TRACE(keyName);
        const RegKey sub = Open(hive, keyName);
        EXPECT_THAT(ValueNames(sub), testing::ElementsAre(valueName));
        ValueType type{};
        EXPECT_EQ(Get(sub, valueName, &type), Dword(0));
        EXPECT_EQ(type, ValueType::Dword);
    }

    // Changes stay in memory: not in the file, not in the store.
    EXPECT_EQ(Set(hive, "Added", ValueType::Dword, Dword(5)), RegStatus::Success);
    // Forces a write of the HKLM store file, to show that the loaded hive is neither written back
    // to its file nor written into the store.
    Create(hklm_, "Software");
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(RegLoadKey(RootKey::LocalMachine, "New_Hive", file), RegStatus::AlreadyExists);
    EXPECT_EQ(RegDeleteTree(hklm_, "NEW_HIVE"), RegStatus::AccessDenied);
    // "Software" exists but is a plain key, not a loaded hive, so unloading it is refused rather
    // than answering NotFound.
    EXPECT_EQ(RegUnloadKey(RootKey::LocalMachine, "Software"), RegStatus::InvalidParameter);
    EXPECT_EQ(RegUnloadKey(RootKey::LocalMachine, "NEW_HIVE"), RegStatus::Success);
    std::string name;
    EXPECT_EQ(RegEnumKey(hive, 0, name), RegStatus::KeyDeleted);
    EXPECT_EQ(RegUnloadKey(RootKey::LocalMachine, "NEW_HIVE"), RegStatus::NotFound);
    EXPECT_EQ(RegLoadKey(RootKey::ClassesRoot, "NEW_HIVE", file), RegStatus::InvalidParameter);

    ASSERT_EQ(RegLoadKey(RootKey::CurrentUser, "H", file), RegStatus::Success);
    ASSERT_EQ(Set(hkcu_, "Touch", ValueType::Dword, Dword(1)), RegStatus::Success);
    // Reloading drops the loaded hive "H". Only the root's own key and values come back from
    // HKCU's file.
    SetStoreFolder(folder_);  // reload: the store's file holds no loaded hive
    EXPECT_THAT(SubkeyNames(hkcu_), testing::IsEmpty());
    EXPECT_EQ(Get(hkcu_, "Touch"), Dword(1));
}

TEST_F(RegistryTest, SavedKeyLoadsBackWithItsTree) {
    const RegKey key = Create(hklm_, "Software\\Kelvark\\Host\\Tesvin\\Channel1\\PreDGS");
    const RegKey grusse = Create(key, "Grüße\\Maß™");
    Bytes ansi;
    // Bytes 1 through 255 followed by a NUL, so every non-NUL ANSI byte must survive the trip to
    // UTF-16LE in the file and back.
    for (int b = 1; b < 256; ++b) ansi.push_back(static_cast<std::uint8_t>(b));
    ansi.push_back(0);
    ASSERT_EQ(Set(key, "", ValueType::Sz, Sz("default")), RegStatus::Success);
    ASSERT_EQ(Set(key, "Every ANSI byte", ValueType::Sz, ansi), RegStatus::Success);
    // A REG_SZ with no bytes at all, not even the NUL, is stored and saved as empty.
    ASSERT_EQ(Set(key, "Empty", ValueType::Sz, {}), RegStatus::Success);
    ASSERT_EQ(Set(grusse, "Große Zahl", ValueType::Dword, Dword(0xDEADBEEF)), RegStatus::Success);
    ASSERT_EQ(Set(grusse, "Blob", ValueType::Binary, Bytes(5000, 0xA5)), RegStatus::Success);
    // Type 11 has no enumerator. It must come back with its number and raw bytes.
    ASSERT_EQ(Set(grusse, "Qword", static_cast<ValueType>(11), Bytes{1, 2, 3, 4, 5, 6, 7, 8}), RegStatus::Success);
    Create(key, "Pulser");

    const fs::path file = folder_ / "predgs.hive";
    // Shows that the save replaces an existing file, whatever it held.
    WriteFile(file, "old content to be replaced");
    ASSERT_EQ(RegSaveKey(key, file), RegStatus::Success);
    ASSERT_EQ(RegLoadKey(RootKey::LocalMachine, "NEW_HIVE", file), RegStatus::Success);
    EXPECT_EQ(Dump(Open(hklm_, "NEW_HIVE")), Dump(key));
    // DWORD bytes dump in little-endian order: 0xDEADBEEF prints as 239 190 173 222.
    EXPECT_THAT(Dump(key), testing::HasSubstr("\\Grüße\\Maß™ [Große Zahl] 4: 239 190 173 222"));

    // Names that a hive file cannot take in are refused, not cut short.
    if (!HaveHivexregedit()) GTEST_SKIP() << "hivexregedit is not installed";
    const fs::path special = folder_ / "special.hive";
    ASSERT_TRUE(testsupport::WriteForeignHive(special, testsupport::kSpecialHiveText, testsupport::kSpecialNulNames));
    ASSERT_EQ(RegLoadKey(RootKey::CurrentUser, "Special", special), RegStatus::Success);
    // The loaded names with a NUL inside cannot be written to a hive again. The save is refused as
    // a whole, and the next line checks that not even a partial file is left.
    EXPECT_EQ(RegSaveKey(Open(hkcu_, "Special"), folder_ / "special-copy.hive"), RegStatus::InvalidParameter);
    EXPECT_FALSE(fs::exists(folder_ / "special-copy.hive"));
}

TEST_F(RegistryTest, LoadRefusesWhatIsNoHive) {
    const RegKey key = Create(hklm_, "Saved");
    ASSERT_EQ(Set(key, "V", ValueType::Dword, Dword(3)), RegStatus::Success);
    const fs::path saved = folder_ / "saved.hive";
    ASSERT_EQ(RegSaveKey(key, saved), RegStatus::Success);
    const Bytes hive = ReadFile(saved);
    struct Case { const char* what; std::string content; RegStatus status; };
    // Each case is file content and the load status it should give. Empty content means no file at
    // all. The cut-short case keeps the 4096-byte header block and 100 bytes more. The checksum
    // case flips one bit of byte 12, which leaves the stored checksum stale.
    const Case cases[] = {
        {"missing", "", RegStatus::NotFound},
        {"text", std::string(9000, 'x'), RegStatus::BadHive},
        {"cut short", std::string(hive.begin(), hive.begin() + 4096 + 100), RegStatus::BadHive},
        // A header byte flipped, not set: the time stamp there may already hold any value.
        {"bad checksum",
         std::string(hive.begin(), hive.begin() + 12) + static_cast<char>(hive[12] ^ 0x01) +
             std::string(hive.begin() + 13, hive.end()),
         RegStatus::BadHive},
        // A parameter file carries more data after the hive it holds.
        {"trailing data", std::string(hive.begin(), hive.end()) + "\x01\x02\x03\x04", RegStatus::Success},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = folder_ / "case.hive";
        // Removes the previous case's file, so that the "missing" case really has no file.
        fs::remove(file);
        if (!c.content.empty()) WriteFile(file, c.content);
        EXPECT_EQ(RegLoadKey(RootKey::LocalMachine, "NEW_HIVE", file), c.status);
        // Only a successful load is unloaded again. Without that, the next load under NEW_HIVE
        // would answer AlreadyExists.
        if (c.status == RegStatus::Success) {
            EXPECT_EQ(GetDword(Open(hklm_, "NEW_HIVE"), "V"), 3u);
            EXPECT_EQ(RegUnloadKey(RootKey::LocalMachine, "NEW_HIVE"), RegStatus::Success);
        }
    }
}

TEST_F(RegistryTest, LoadsHiveThatHivexregeditFilled) {
    if (!HaveHivexregedit()) GTEST_SKIP() << "hivexregedit is not installed";
    const fs::path hive = folder_ / "merged.hive";
    // The tool's REG_SZ text arrives in the hive as UTF-16LE and has to be read back as ANSI bytes
    // with a NUL. "@" sets the key's default value, which has the empty name.
    ASSERT_TRUE(testsupport::WriteForeignHive(
        hive, "Windows Registry Editor Version 5.00\n\n"
              "[\\Settings]\n\"Text\"=\"30\"\n\"Count\"=dword:0000002a\n\"Blob\"=hex:01,02,ff\n\n"
              "[\\Settings\\Grüße]\n@=\"default\"\n"));

    ASSERT_EQ(RegLoadKey(RootKey::LocalMachine, "NEW_HIVE", hive), RegStatus::Success);
    const RegKey settings = Open(hklm_, "NEW_HIVE\\Settings");
    ValueType type{};
    EXPECT_EQ(Get(settings, "Text", &type), Sz("30"));
    EXPECT_EQ(type, ValueType::Sz);
    EXPECT_EQ(GetDword(settings, "Count"), 42u);
    EXPECT_EQ(Get(settings, "Blob", &type), (Bytes{1, 2, 0xFF}));
    EXPECT_EQ(type, ValueType::Binary);
    // The default value has the empty name. The subkey is found under an upper-case spelling.
    EXPECT_EQ(Get(Open(settings, "GRÜßE"), ""), Sz("default"));
}

TEST_F(RegistryTest, SavedKeyExportsWithHivexregedit) {
    if (!HaveHivexregedit()) GTEST_SKIP() << "hivexregedit is not installed";
    const RegKey key = Create(hklm_, "Export");
    ASSERT_EQ(Set(key, "Text", ValueType::Sz, Sz("\x80x")), RegStatus::Success);  // € in ANSI
    ASSERT_EQ(Set(key, "Count", ValueType::Dword, Dword(42)), RegStatus::Success);
    ASSERT_EQ(Set(key, "Blob", ValueType::Binary, Bytes{0xDE, 0xAD, 0xBE, 0xEF, 0x01}), RegStatus::Success);
    ASSERT_EQ(Set(Create(key, "Sub"), "Metric", ValueType::Sz, Sz("mm")), RegStatus::Success);
    const fs::path hive = folder_ / "export.hive";
    ASSERT_EQ(RegSaveKey(key, hive), RegStatus::Success);

    const fs::path out = folder_ / "export.reg";
    // The key's own values appear under "[\\]" because the saved key becomes the hive's root. The
    // tool lists them by name, not in the order they were set.
    ASSERT_EQ(RunTool({"hivexregedit", "--export", hive.string(), "\\"}, out), 0);
    const Bytes text = ReadFile(out);
    // The tool lists values by name; REG_SZ is UTF-16LE with its NUL in the file.
    EXPECT_EQ(std::string(text.begin(), text.end()),
              "Windows Registry Editor Version 5.00\n\n"
              "[\\]\n"
              "\"Blob\"=hex(3):de,ad,be,ef,01\n"
              "\"Count\"=dword:0000002a\n"
              "\"Text\"=hex(1):ac,20,78,00,00,00\n\n"
              "[\\Sub]\n"
              "\"Metric\"=hex(1):6d,00,6d,00,00,00\n\n");
}

TEST_F(RegistryTest, StoreWrittenByOneProcessIsReadByTheNext) {
    // A separate process writes, so that only the files on disk can carry the changes to this one.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RegKey key;
        const bool ok = RegCreateKey(hklm_, "Software\\Ombrik", key) == RegStatus::Success &&
                        Set(key, "CorVal", ValueType::Sz, Sz("1.5")) == RegStatus::Success &&
                        RegCreateKey(hkcu_, "Software\\Kelvark\\Grüße", key) == RegStatus::Success &&
                        Set(RegKey::Root(RootKey::ClassesRoot), "", ValueType::Sz, Sz("root")) == RegStatus::Success;
        // _exit skips the test framework's exit handlers in the child, and the exit code tells the
        // parent whether every call succeeded.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // The store is read only when a folder is set, so the parent still holds its empty state.
    EXPECT_THAT(SubkeyNames(hklm_), testing::IsEmpty());  // this process has not seen the change yet
    // Setting the same folder again reloads it from disk.
    SetStoreFolder(folder_);
    EXPECT_EQ(Get(Open(hklm_, "Software\\Ombrik"), "CorVal"), Sz("1.5"));
    EXPECT_THAT(SubkeyNames(Open(hkcu_, "Software\\Kelvark")), testing::ElementsAre("Grüße"));
    EXPECT_EQ(Get(RegKey::Root(RootKey::ClassesRoot), ""), Sz("root"));
    EXPECT_EQ(StoreFolder(), folder_);
    // Each root is kept in its own file.
    for (const char* file : {"HKLM.hive", "HKCU.hive", "HKCR.hive"}) EXPECT_TRUE(fs::exists(folder_ / file)) << file;
}

TEST_F(RegistryTest, WriterKilledAtAnyPointLeavesACompleteState) {
    struct Case { int delayMs; bool grouped; };
    // Four kill delays, each with and without a write group. The delays vary where in a write the
    // kill lands.
    const Case cases[] = {{0, false}, {3, false}, {11, false}, {29, false}, {0, true}, {3, true}, {11, true}, {29, true}};
    for (const auto [delayMs, grouped] : cases) {
        SCOPED_TRACE(testing::Message() << delayMs << " ms, " << (grouped ? "a group a round" : "no group"));
        SetStoreFolder(folder_);
        int ready[2];
        // The child writes to this pipe once two rounds are complete, so every state the parent
        // finds must have A at least 2.
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Each round changes A, then Blob, then B: every complete state has B <= Blob <= A.
            close(ready[0]);
            RegKey key;
            if (RegCreateKey(hklm_, "Software\\Kelvark", key) != RegStatus::Success) _exit(1);
            // An endless loop, stopped only by the kill. With a group, each round's three changes
            // go to disk as one write. Without one, each Set is a write of its own.
            for (std::uint32_t n = 1;; ++n) {
                std::optional<RegWriteGroup> group;
                if (grouped) group.emplace();
                if (Set(key, "A", ValueType::Dword, Dword(n)) != RegStatus::Success ||
                    Set(key, "Blob", ValueType::Binary, Bytes(20000, static_cast<std::uint8_t>(n))) != RegStatus::Success ||
                    Set(key, "B", ValueType::Dword, Dword(n)) != RegStatus::Success ||
                    (group && group->Commit() != RegStatus::Success)) {
                    _exit(1);
                }
                // Sent once, after round 2. Later rounds keep running until the kill.
                if (n == 2 && write(ready[1], "r", 1) != 1) _exit(1);
            }
        }
        close(ready[1]);
        char c = 0;
        // Blocks until the child reports that two rounds are done.
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        close(ready[0]);
        usleep(delayMs * 1000);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);

        SetStoreFolder(folder_);
        RegKey key;
        ASSERT_EQ(RegOpenKey(hklm_, "Software\\Kelvark", key), RegStatus::Success);
        // GetDword's 0xFFFFFFFF marker would break the A >= 2 and B <= A checks, so a missing
        // value cannot pass.
        const std::uint32_t a = GetDword(key, "A");
        const std::uint32_t b = GetDword(key, "B");
        const auto blob = Get(key, "Blob");
        ASSERT_TRUE(blob.has_value());
        ASSERT_EQ(blob->size(), 20000u);
        EXPECT_EQ(std::count(blob->begin(), blob->end(), blob->front()), 20000);
        EXPECT_GE(a, 2u);
        // Ungrouped, a kill after round n wrote A leaves A = n and B = n - 1. Grouped, the round
        // is one write, so B equals A.
        EXPECT_TRUE(b == a || (!grouped && b + 1 == a)) << a << " " << b;
        // The blob was last written in the round of A or of B. In round n, a kill after A gives
        // blob n - 1 = B, and a kill after Blob gives blob n = A. It is compared as a byte,
        // because each round fills it with n mod 256.
        EXPECT_TRUE(blob->front() == static_cast<std::uint8_t>(a) || blob->front() == static_cast<std::uint8_t>(b));
        // The reload removed what the killed write left half done.
        for (const auto& entry : fs::directory_iterator(folder_)) {
            EXPECT_THAT(entry.path().filename().string(), testing::Not(testing::HasSubstr(".hive."))) << "a leftover";
        }
    }
}

}  // namespace

TEST_F(RegistryTest, UnreadableStoreFileIsSetAsideNotOverwritten) {
    // Drops the fixture's state and any earlier notices, so this test sees only its own.
    SetStoreFolder(folder_ / "none");
    (void)TakeStoreNotices();
    { std::ofstream(folder_ / "HKLM.hive") << "not a hive"; }
    { std::ofstream(folder_ / "HKLM.hive.unreadable") << "an earlier one"; }
    // The load happens here. "HKLM.hive.unreadable" is already taken, so the set-aside name
    // becomes ".unreadable.1" and the earlier file is not overwritten.
    testing::internal::CaptureStderr();
    SetStoreFolder(folder_);
    const std::string said = testing::internal::GetCapturedStderr();
    // The user learns it, once, with the name of the file kept aside.
    const std::string notice = "The settings file " + (folder_ / "HKLM.hive").string() + " cannot be read; it is kept as " +
                               (folder_ / "HKLM.hive.unreadable.1").string() + " and the defaults are used.";
    EXPECT_EQ(said, "registry: " + notice + "\n");
    EXPECT_EQ(TakeStoreNotices(), std::vector<std::string>{notice});
    EXPECT_TRUE(TakeStoreNotices().empty());
    // Moves the garbage back over the earlier file, to check that the next write leaves the
    // set-aside file alone.
    fs::rename(folder_ / "HKLM.hive.unreadable.1", folder_ / "HKLM.hive.unreadable");
    RegKey key;
    // This write creates a new HKLM.hive and must not touch the file kept aside.
    ASSERT_EQ(RegCreateKey(hklm_, "Software\\Kelvark", key), RegStatus::Success);
    ASSERT_TRUE(fs::exists(folder_ / "HKLM.hive.unreadable"));
    std::ifstream aside(folder_ / "HKLM.hive.unreadable");
    std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "not a hive");
}

namespace {

TEST_F(RegistryTest, ValueTypesBeyondTheKnownOnesKeepTheirNumber) {
    // Each of these types has no enumerator, except 0 (None). They include the largest 32-bit
    // numbers, which must survive both the store file and a saved hive.
    const std::uint32_t types[] = {0, 11, 15, 16, 0x20, 0x12345678, 0x7FFFFFFF, 0xFFFFFFFF};
    const RegKey key = Create(hklm_, "Types");
    for (const std::uint32_t type : types) {
        SCOPED_TRACE(type);
        const std::string name = "T" + std::to_string(type);
        ASSERT_EQ(Set(key, name, static_cast<ValueType>(type), Bytes{1, 2, 3}), RegStatus::Success);
    }
    ASSERT_EQ(RegSaveKey(key, folder_ / "types.hive"), RegStatus::Success);
    ASSERT_EQ(RegLoadKey(RootKey::CurrentUser, "Loaded", folder_ / "types.hive"), RegStatus::Success);
    // Reloads the store's own HKLM file and drops the loaded hive, so it is loaded once more
    // below.
    SetStoreFolder(folder_);  // the store's own file, read back
    // Checks the type numbers read from both the store file and the saved hive.
    ASSERT_EQ(RegLoadKey(RootKey::CurrentUser, "Loaded", folder_ / "types.hive"), RegStatus::Success);
    for (const RegKey& read : {Open(hklm_, "Types"), Open(hkcu_, "Loaded")}) {
        for (const std::uint32_t type : types) {
            SCOPED_TRACE(type);
            ValueType got{};
            EXPECT_EQ(Get(read, "T" + std::to_string(type), &got), (Bytes{1, 2, 3}));
            EXPECT_EQ(static_cast<std::uint32_t>(got), type);
        }
    }
}

TEST_F(RegistryTest, StoreDropsNamesItCouldNotWriteBackAndKeepsTheFile) {
    if (!HaveHivexregedit()) GTEST_SKIP() << "hivexregedit is not installed";
    SetStoreFolder(folder_ / "none");
    // Adds a Deep key under weird™, so that a value with a NUL can be dropped from a key that is
    // kept.
    const std::string text = std::string(testsupport::kSpecialHiveText) + "[\\weird\u2122\\Deep]\n\"zeroXdeep\"=dword:00000001\n\"Kept\"=dword:00000002\n\n";
    // These three names are written with a NUL inside, as the expected warnings show. Writing them
    // straight into HKLM.hive makes the store meet them on load.
    ASSERT_TRUE(testsupport::WriteForeignHive(folder_ / "HKLM.hive", text, {"zeroXkey", "zeroXval", "zeroXdeep"}));

    testing::internal::CaptureStderr();
    SetStoreFolder(folder_);
    const std::string warning = testing::internal::GetCapturedStderr();
    // Names are shown with the NUL escaped as "\\0". A dropped key goes with its values, so
    // "zero\\0val" is dropped with it.
    EXPECT_THAT(warning, testing::HasSubstr("dropped key HKEY_LOCAL_MACHINE\\zero\\0key"));
    EXPECT_THAT(warning, testing::HasSubstr("dropped value \"zero\\0deep\" of HKEY_LOCAL_MACHINE\\weird\u2122\\Deep"));
    EXPECT_THAT(warning, testing::HasSubstr("HKLM.hive.dropped"));
    EXPECT_TRUE(fs::exists(folder_ / "HKLM.hive.dropped"));

    EXPECT_THAT(SubkeyNames(hklm_), testing::ElementsAre("abcd_äöüß", "weird™"));
    EXPECT_THAT(ValueNames(Open(hklm_, "weird™\\Deep")), testing::ElementsAre("Kept"));
    ASSERT_EQ(Set(hklm_, "After", ValueType::Dword, Dword(9)), RegStatus::Success);
    ASSERT_EQ(Set(Create(hklm_, "Software"), "V", ValueType::Dword, Dword(1)), RegStatus::Success);

    testing::internal::CaptureStderr();
    // The writes above replaced HKLM.hive without the dropped names, so this reload finds nothing
    // to drop and prints nothing.
    SetStoreFolder(folder_);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "dropped once";
    EXPECT_EQ(GetDword(hklm_, "After"), 9u);
    EXPECT_EQ(GetDword(Open(hklm_, "weird™\\Deep"), "Kept"), 2u);
    // "Software" sorts between the kept names, as written by the store and read back.
    EXPECT_THAT(SubkeyNames(hklm_), testing::ElementsAre("abcd_äöüß", "Software", "weird™"));
}

TEST_F(RegistryTest, LeftoverTemporaryFilesOfGoneWritersAreRemovedWhenTheStoreOpens) {
    SetStoreFolder(folder_ / "none");
    // Builds leftover temporary names for HKLM.hive: one from a process that is gone, and one from
    // a process that is still running.
    const testsupport::SaveLeftovers left(folder_, "HKLM.hive");
    struct Case { std::string name; bool removed; };
    const Case cases[] = {
        {left.Dead().filename().string(), true},
        {testsupport::SaveLeftovers::NameFor("HKCU.hive", getpid(), "zzzzzz"), true},  // this process writes nothing while it loads
        {left.Live().filename().string(), false},  // a write of a running process
        {"HKLM.hive.unreadable", false},
    };
    for (const auto& c : cases) WriteFile(folder_ / c.name, "partial");
    // The load removes only leftovers whose writers are gone, or which belong to this process. The
    // live writer's file and the set-aside file stay.
    SetStoreFolder(folder_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fs::exists(folder_ / c.name), !c.removed);
    }
    ASSERT_EQ(Set(hklm_, "After", ValueType::Dword, Dword(1)), RegStatus::Success);
    // The store's own write of HKLM.hive also leaves another running process's temporary file
    // alone.
    EXPECT_TRUE(fs::exists(left.Live())) << "a write keeps it too";
}

TEST_F(RegistryTest, WriteGroupWritesItsChangesOnceAtTheEnd) {
    ASSERT_EQ(Set(Create(hklm_, "Software\\Kelvark"), "Before", ValueType::Dword, Dword(1)), RegStatus::Success);
    // The file as written before the group, to prove that nothing is written while the group
    // lives.
    const Bytes before = ReadFile(folder_ / "HKLM.hive");
    {
        RegWriteGroup outer;
        const RegKey channel = Create(hklm_, "Software\\Kelvark\\Channel1");
        {
            RegWriteGroup inner;
            ASSERT_EQ(Set(channel, "Gain", ValueType::Sz, Sz("30")), RegStatus::Success);
            // An inner Commit writes nothing and answers Success, and so does a second Commit.
            EXPECT_EQ(inner.Commit(), RegStatus::Success);
            EXPECT_EQ(inner.Commit(), RegStatus::Success);
        }
        ASSERT_EQ(Set(hkcu_, "Other", ValueType::Dword, Dword(2)), RegStatus::Success);
        ASSERT_EQ(RegDeleteValue(Open(hklm_, "Software\\Kelvark"), "Before"), RegStatus::Success);
        EXPECT_EQ(Get(Open(hklm_, "Software\\Kelvark\\Channel1"), "Gain"), Sz("30")) << "reads see the changes";
        // The inner group's Commit did not write either; only the outermost writes.
        EXPECT_EQ(ReadFile(folder_ / "HKLM.hive"), before) << "nothing written inside the group";
        // HKCU had no file yet; it is created only by the outer Commit.
        EXPECT_FALSE(fs::exists(folder_ / "HKCU.hive"));
        EXPECT_EQ(outer.Commit(), RegStatus::Success);
    }
    SetStoreFolder(folder_);
    EXPECT_EQ(Get(Open(hklm_, "Software\\Kelvark\\Channel1"), "Gain"), Sz("30"));
    EXPECT_FALSE(Get(Open(hklm_, "Software\\Kelvark"), "Before").has_value());
    EXPECT_EQ(GetDword(hkcu_, "Other"), 2u);

    {  // the group's end writes without Commit
        RegWriteGroup group;
        ASSERT_EQ(Set(hkcu_, "Other", ValueType::Dword, Dword(3)), RegStatus::Success);
    }
    SetStoreFolder(folder_);
    EXPECT_EQ(GetDword(hkcu_, "Other"), 3u);
}

TEST_F(RegistryTest, WriteGroupReportsAFailedWriteAndKeepsTheChanges) {
    WriteFile(folder_ / "plain", "a file, not a folder");
    // Every write into this folder fails, because its parent is a regular file.
    SetStoreFolder(folder_ / "plain" / "store");
    RegWriteGroup group;
    ASSERT_EQ(Set(hkcu_, "V", ValueType::Dword, Dword(1)), RegStatus::Success);
    EXPECT_EQ(group.Commit(), RegStatus::WriteFailed);
    EXPECT_EQ(GetDword(hkcu_, "V"), 1u);

    // Reload to the same unwritable folder. V is gone, so the value in memory had never reached
    // disk.
    SetStoreFolder(folder_ / "plain" / "store");  // a reload drops what was never written
    testing::internal::CaptureStderr();
    {
        RegWriteGroup unchecked;
        ASSERT_EQ(Set(hkcu_, "V", ValueType::Dword, Dword(2)), RegStatus::Success);
    }
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("could not be written"));
}

TEST_F(RegistryTest, HandlesStandOnlyForKeysHandedOut) {
    const RegKey key = Create(hkcu_, "Software\\Kelvark");
    const std::uint32_t handle = RegOpenHandle(key);
    const std::uint32_t second = RegOpenHandle(key);
    ASSERT_NE(handle, 0u);
    // Each call hands out a new number, even for the same key.
    EXPECT_NE(second, handle);
    EXPECT_EQ(RegOpenHandle(RegKey()), 0u);
    RegKey out;
    ASSERT_EQ(RegKeyOfHandle(handle, out), RegStatus::Success);
    EXPECT_EQ(out.Node(), key.Node());
    ASSERT_EQ(RegCloseHandle(second), RegStatus::Success);

    // Zero, a closed handle, a number never handed out and a pointer's low 32 bits must all be
    // rejected. Handles are table entries, not addresses.
    struct Case { const char* what; std::uint32_t handle; };
    const Case cases[] = {{"zero", 0}, {"closed", second}, {"never handed out", handle + 1000},
                          {"an address", static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&key))}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RegKeyOfHandle(c.handle, out), RegStatus::InvalidHandle);
        EXPECT_EQ(RegCloseHandle(c.handle), RegStatus::InvalidHandle);
    }
    ASSERT_EQ(RegDeleteTree(hkcu_, "Software"), RegStatus::Success);
    // The handle still resolves to its key object after the key is deleted, but any use of that
    // key then answers KeyDeleted.
    ASSERT_EQ(RegKeyOfHandle(handle, out), RegStatus::Success);  // the handle outlives its key
    EXPECT_EQ(Set(out, "V", ValueType::Dword, Dword(1)), RegStatus::KeyDeleted);
    EXPECT_EQ(RegCloseHandle(handle), RegStatus::Success);
}

}  // namespace
