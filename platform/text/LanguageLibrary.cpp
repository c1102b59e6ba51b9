/*
 * Reads language-library files into maps from text number to UTF-8 text, and keeps loaded ones in
 * a process-wide registry under numeric handles. ParseLanguageTable splits the content into lines,
 * checks each for UTF-8, skips comments, requires the signature before any entry and passes each
 * entry line to ParseEntry; the first fault returns a table that holds only the error and its
 * line. ReadLanguageTable reads the whole file in binary before parsing, and LoadLanguageLibrary
 * stores a fault-free table under a fresh handle. Each handle function locks the same mutex around
 * its access to the registry.
 */
#include "platform/text/LanguageLibrary.h"

#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>
#include <system_error>

#include "platform/text/Utf8.h"

namespace platform::text {

namespace {

constexpr std::string_view kSignature = "LANGUAGE-LIBRARY 1";
// Counted in characters, not bytes: a text of 300 two-byte letters keeps 254 letters, which is 508
// bytes.
constexpr std::size_t kMaxTextChars = 254;

struct Library {
    std::filesystem::path file;
    std::map<std::int32_t, std::string> texts;
};

struct Libraries {
    std::mutex mutex;
    std::map<std::uint32_t, Library> loaded;  // guarded by mutex
    // Where the search for a free handle starts; it moves past each handle given out and may wrap
    // around to 0.
    std::uint32_t next = 1;                   // guarded by mutex
};

// A function-local static, so the registry is built on first use, whatever the order of static
// initialisation.
Libraries& State() {
    static Libraries state;
    return state;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Checks the whole line before it is trimmed or parsed, which lets ParseEntry decode without
// testing the result.
bool IsUtf8(std::string_view s) {
    for (std::size_t at = 0; at < s.size();) {
        if (!DecodeUtf8(s, at)) return false;
    }
    return true;
}

// Parses `<number> "<text>"`; answers the fault, or nothing when the line is good.
std::optional<std::string> ParseEntry(std::string_view line, std::int32_t& id, std::string& text) {
    // A 64-bit total lets the check see the first digit past the 32-bit limit, so 2147483648
    // faults instead of wrapping; a leading '-' is not a digit, so "-1" reports a missing number.
    std::int64_t number = 0;
    std::size_t at = 0;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') {
        number = number * 10 + (line[at] - '0');
        if (number > std::numeric_limits<std::int32_t>::max()) return "text number out of range";
        ++at;
    }
    if (at == 0) return "expected a text number";
    id = static_cast<std::int32_t>(number);

    const std::size_t afterNumber = at;
    while (at < line.size() && IsBlank(line[at])) ++at;
    // At least one blank must follow the number: in "113\"text\"" at still equals afterNumber, so
    // the line faults.
    if (at == afterNumber || at == line.size() || line[at] != '"') return "expected blanks and a quoted text";
    ++at;

    std::size_t chars = 0;
    // Counts every character, including those past the limit, so a long text is cut to 254 while
    // the rest of the line is still checked for a closing quote and trailing characters.
    auto append = [&](char32_t c) {
        if (chars++ < kMaxTextChars) AppendUtf8(text, c);
    };
    for (;;) {
        if (at >= line.size()) return "unterminated text";
        const char c = line[at];
        if (c == '"') break;
        if (c == '\\') {
            if (at + 1 >= line.size()) return "unterminated text";
            switch (line[at + 1]) {
                case '"': append('"'); break;
                case '\\': append('\\'); break;
                case 'n': append('\n'); break;
                case 'r': append('\r'); break;
                case 't': append('\t'); break;
                default: return "unknown escape";
            }
            at += 2;
            continue;
        }
        // Any CR inside the quotes faults here; the CR of a CR LF ending was removed before, so
        // only a CR within the line reaches this check.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return "control character in text";
        // The decode also moves at past the character, which is the only step forward for an
        // ordinary character.
        const auto decoded = DecodeUtf8(line, at);  // validated before: never fails here
        append(*decoded);
    }
    // Only blanks may follow the closing quote, which at + 1 skips.
    if (!TrimLeft(line.substr(at + 1)).empty()) return "characters after the text";
    return std::nullopt;
}

// A fault table carries no texts, so a caller never sees the entries parsed before the bad line.
LanguageTable Fault(int line, std::string message) {
    LanguageTable table;
    table.error = std::move(message);
    table.errorLine = line;
    return table;
}

}  // namespace

LanguageTable ParseLanguageTable(std::string_view content) {
    // The byte-order mark goes before lines are counted, so it neither shifts line numbers nor
    // spoils the signature comparison.
    if (content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3);
    LanguageTable table;
    bool sawSignature = false;
    int lineNumber = 0;
    while (!content.empty()) {
        ++lineNumber;
        const std::size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        // With no newline left, end is npos: the last line takes the rest and the content empties,
        // which ends the loop.
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);

        // Checked before the comment test, so bad UTF-8 inside a comment also rejects the file, at
        // the comment's line.
        if (!IsUtf8(line)) return Fault(lineNumber, "not UTF-8");
        line = TrimLeft(line);
        if (line.empty() || line.front() == '#') continue;
        if (!sawSignature) {
            if (TrimRight(line) != kSignature) return Fault(lineNumber, "missing signature LANGUAGE-LIBRARY 1");
            sawSignature = true;
            continue;
        }
        std::int32_t id = 0;
        std::string text;
        if (auto fault = ParseEntry(line, id, text)) return Fault(lineNumber, std::move(*fault));
        // emplace keeps the first text; a repeat rejects the whole file with the line of the
        // second occurrence.
        if (!table.texts.emplace(id, std::move(text)).second) {
            return Fault(lineNumber, "text number " + std::to_string(id) + " appears twice");
        }
    }
    if (!sawSignature) return Fault(0, "missing signature LANGUAGE-LIBRARY 1");
    return table;
}

LanguageTable ReadLanguageTable(const std::filesystem::path& file) {
    std::error_code ec;
    // The error_code overload does not throw; a missing path and a folder both give this fault.
    if (!std::filesystem::is_regular_file(file, ec)) return Fault(0, "not a readable file");
    std::ifstream in(file, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened leaves the stream failed without eof, which gives this
    // fault.
    if (!in && !in.eof()) return Fault(0, "not a readable file");
    return ParseLanguageTable(content);
}

std::uint32_t LoadLanguageLibrary(const std::filesystem::path& file) {
    LanguageTable table = ReadLanguageTable(file);
    // A rejected file takes no handle and leaves the registry untouched.
    if (table.error) return 0;
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // Handles are not reused while loaded; 0 stays "none".
    while (state.next == 0 || state.loaded.contains(state.next)) ++state.next;
    // With next at 5 and handle 5 still loaded, handle 6 is given and next becomes 7.
    const std::uint32_t handle = state.next++;
    state.loaded.emplace(handle, Library{file, std::move(table.texts)});
    return handle;
}

void FreeLanguageLibrary(std::uint32_t handle) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // Erasing an unknown or already freed handle does nothing.
    state.loaded.erase(handle);
}

std::filesystem::path LanguageLibraryPath(std::uint32_t handle) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    const auto it = state.loaded.find(handle);
    return it == state.loaded.end() ? std::filesystem::path() : it->second.file;
}

std::optional<std::string> LoadLibraryString(std::uint32_t handle, std::int32_t id) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    const auto lib = state.loaded.find(handle);
    if (lib == state.loaded.end()) return std::nullopt;
    const auto text = lib->second.texts.find(id);
    if (text == lib->second.texts.end() || text->second.empty()) return std::nullopt;
    // The result is a copy, so it stays valid after the library is freed.
    return text->second;
}

}  // namespace platform::text
