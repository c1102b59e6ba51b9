/*
 * Splits a text at its '_' marks into plain runs and one-character symbol runs, and removes the
 * marks to give the text as it is measured.
 */
#include "platform/text/SymbolMarks.h"

#include "platform/text/Utf8.h"

namespace platform::text {

std::vector<MarkedRun> SymbolMarkedRuns(std::string_view text) {
    std::vector<MarkedRun> runs;
    std::size_t from = 0;
    // The next search starts after the marked character, so in "__" the second mark is that
    // character and not a mark.
    for (auto mark = text.find(kSymbolMark); mark != std::string_view::npos; mark = text.find(kSymbolMark, from)) {
        runs.push_back({text.substr(from, mark - from), false});
        from = mark + 1;
        // The marked character is taken whole by its UTF-8 length; a mark at the end gives 0 and
        // no symbol run.
        const std::size_t length = Utf8CharLength(text, from);
        if (length > 0) runs.push_back({text.substr(from, length), true});
        from += length;
    }
    if (from < text.size()) runs.push_back({text.substr(from), false});
    return runs;
}

std::string WithoutSymbolMarks(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    for (char c : text)
        if (c != kSymbolMark) plain += c;
    return plain;
}

}  // namespace platform::text
