#include "tests/eventanswers/AnswerScan.h"

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace eventanswers {
namespace {

bool IsWord(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The last non-space position before `end`, or npos.
std::size_t Prev(const std::string& s, std::size_t end) {
    while (end > 0) {
        --end;
        if (!IsSpace(s[end])) return end;
    }
    return std::string::npos;
}

std::size_t Next(const std::string& s, std::size_t from) {
    while (from < s.size() && IsSpace(s[from])) ++from;
    return from;
}

// Whether the word ending at `last` (inclusive) is `word`, standing alone.
bool WordEndsAt(const std::string& s, std::size_t last, std::string_view word) {
    if (last == std::string::npos || last + 1 < word.size()) return false;
    const std::size_t first = last + 1 - word.size();
    if (s.compare(first, word.size(), word) != 0) return false;
    return first == 0 || !IsWord(s[first - 1]);
}

// The position of the bracket matching the one at `open` (one of "([{<" forwards), or npos.
std::size_t Matching(const std::string& s, std::size_t open) {
    const char o = s[open];
    const char c = o == '(' ? ')' : o == '[' ? ']' : o == '{' ? '}' : '>';
    int depth = 0;
    for (std::size_t i = open; i < s.size(); ++i) {
        if (s[i] == o) ++depth;
        if (s[i] == c && --depth == 0) return i;
    }
    return std::string::npos;
}

// The opening bracket matching the closing one at `close`, or npos.
std::size_t MatchingBack(const std::string& s, std::size_t close) {
    const char c = s[close];
    const char o = c == ')' ? '(' : c == ']' ? '[' : c == '}' ? '{' : '<';
    int depth = 0;
    for (std::size_t i = close + 1; i-- > 0;) {
        if (s[i] == c) ++depth;
        if (s[i] == o && --depth == 0) return i;
    }
    return std::string::npos;
}

// The start of the postfix chain that ends just before `at` with ".", "->" or "::" (for
// `a->b().c_.Raise`, the `a`), or `at` when nothing is called on.
std::size_t ChainStart(const std::string& s, std::size_t at) {
    std::size_t start = at;
    for (;;) {
        std::size_t p = Prev(s, start);
        if (p == std::string::npos) return start;
        const bool member = s[p] == '.' || (p > 0 && s[p] == '>' && s[p - 1] == '-');
        const bool scope = p > 0 && s[p] == ':' && s[p - 1] == ':';
        if (!member && !scope) return start;
        if (s[p] != '.') --p;
        // The object: a name, a call or subscript of one, or a parenthesised expression.
        std::size_t q = Prev(s, p);
        std::size_t object = std::string::npos;
        while (q != std::string::npos && (s[q] == ')' || s[q] == ']')) {
            const std::size_t open = MatchingBack(s, q);
            if (open == std::string::npos) return start;
            q = Prev(s, open);
            if (q == std::string::npos || !IsWord(s[q])) {
                object = open;
                break;
            }
        }
        if (object == std::string::npos) {
            if (q == std::string::npos || !IsWord(s[q])) return start;
            while (q > 0 && IsWord(s[q - 1])) --q;
            object = q;
        }
        start = object;
    }
}

// The receiver's name just before ". Raise" / "-> Raise" at `dot` (the '.' or the '-'):
// a name, or "Events()" for the accessor; empty for anything else.
std::string Receiver(const std::string& s, std::size_t dot) {
    std::size_t p = Prev(s, dot);
    if (p == std::string::npos) return {};
    if (s[p] == ')') {
        const std::size_t open = MatchingBack(s, p);
        if (open == std::string::npos || Next(s, open + 1) != p) return {};
        const std::size_t nameEnd = Prev(s, open);
        if (!WordEndsAt(s, nameEnd, "Events")) return {};
        return "Events()";
    }
    if (!IsWord(s[p])) return {};
    std::size_t first = p;
    while (first > 0 && IsWord(s[first - 1])) --first;
    return s.substr(first, p + 1 - first);
}

// Whether the statement or expression context before `start` begins a statement.
bool StatementStartsBefore(const std::string& s, std::size_t start) {
    const std::size_t p = Prev(s, start);
    if (p == std::string::npos) return true;
    const char c = s[p];
    if (c == ';' || c == '{' || c == '}') return true;
    if (c == ':') return !(p > 0 && s[p - 1] == ':');  // a label, not a scope
    if (WordEndsAt(s, p, "else") || WordEndsAt(s, p, "do")) return true;
    if (c == ')') {
        // The head of an if, while or for: the statement it governs starts here.
        const std::size_t open = MatchingBack(s, p);
        if (open == std::string::npos) return false;
        const std::size_t q = Prev(s, open);
        return WordEndsAt(s, q, "if") || WordEndsAt(s, q, "while") || WordEndsAt(s, q, "for") ||
               WordEndsAt(s, q, "constexpr") || WordEndsAt(s, q, "switch");
    }
    return false;
}

// Whether the expression from `start` to `end` (exclusive) is thrown away: cast to void,
// assigned to std::ignore, or a whole statement by itself (through any parentheses).
bool Discarded(const std::string& s, std::size_t start, std::size_t end) {
    // Out through parentheses that wrap only this expression.
    for (;;) {
        const std::size_t p = Prev(s, start);
        const std::size_t n = Next(s, end);
        if (p == std::string::npos || s[p] != '(' || n >= s.size() || s[n] != ')') break;
        const std::size_t before = Prev(s, p);
        // `f(raise)`, `if (raise)`: the parentheses belong to a call or a statement.
        if (before != std::string::npos && (IsWord(s[before]) || s[before] == '>' || s[before] == ']')) {
            if (!WordEndsAt(s, before, "void") && !WordEndsAt(s, before, "return")) {
                if (s[before] == '>') {
                    // static_cast<void>(raise)
                    const std::size_t lt = MatchingBack(s, before);
                    if (lt == std::string::npos) return false;
                    std::string inner;
                    for (std::size_t i = lt + 1; i < before; ++i)
                        if (!IsSpace(s[i])) inner += s[i];
                    const std::size_t cast = Prev(s, lt);
                    return inner == "void" && cast != std::string::npos &&
                           (WordEndsAt(s, cast, "static_cast") || WordEndsAt(s, cast, "reinterpret_cast"));
                }
                return false;
            }
            if (WordEndsAt(s, before, "void")) return true;  // void(raise)
        }
        start = p;
        end = n + 1;
    }
    const std::size_t p = Prev(s, start);
    // (void)raise, (void) (raise)
    if (p != std::string::npos && s[p] == ')') {
        const std::size_t open = MatchingBack(s, p);
        if (open != std::string::npos) {
            std::string inner;
            for (std::size_t i = open + 1; i < p; ++i)
                if (!IsSpace(s[i])) inner += s[i];
            if (inner == "void") return true;
        }
    }
    // std::ignore = raise
    const bool assigned = p != std::string::npos && s[p] == '=' &&
                          !(p > 0 && std::string_view("=!<>+-*/%&|^").find(s[p - 1]) != std::string_view::npos);
    if (assigned) {
        const std::size_t q = Prev(s, p);
        if (WordEndsAt(s, q, "ignore")) return true;
        // [[maybe_unused]] const bool kept = raise;
        const std::size_t declaration = s.find_last_of(";{}", p);
        const std::size_t from = declaration == std::string::npos ? 0 : declaration;
        if (s.substr(from, p - from).find("maybe_unused") != std::string::npos) return true;
    }
    const std::size_t n = Next(s, end);
    return n < s.size() && s[n] == ';' && StatementStartsBefore(s, start);
}

// R"delim( at `i`, also after an encoding prefix (u8R, LR).
bool RawTextStarts(std::string_view in, std::size_t i) {
    if (in[i] != 'R' || i + 1 >= in.size() || in[i + 1] != '"') return false;
    return i == 0 || !IsWord(in[i - 1]) || in[i - 1] == 'u' || in[i - 1] == 'U' || in[i - 1] == 'L' || in[i - 1] == '8';
}

// The quote at `i` separates digits (1'000), opening no character literal.
bool DigitSeparator(std::string_view in, std::size_t i) {
    const auto digit = [&](std::size_t k) { return std::isxdigit(static_cast<unsigned char>(in[k])) != 0; };
    return i > 0 && i + 1 < in.size() && digit(i - 1) && digit(i + 1);
}

// Whether the raise from `start` is what a lambda handed to a signal's Connect returns:
// a signal's handlers answer nothing, so the answer ends there.
bool ReturnedToASignal(const std::string& s, std::size_t start) {
    const std::size_t ret = Prev(s, start);
    if (!WordEndsAt(s, ret, "return")) return false;
    // The body the return stands in.
    int depth = 0;
    std::size_t body = std::string::npos;
    for (std::size_t i = ret + 1; i-- > 0;) {
        if (s[i] == '}') ++depth;
        if (s[i] == '{' && depth-- == 0) {
            body = i;
            break;
        }
    }
    if (body == std::string::npos) return false;
    // A lambda's: [captures] (parameters) { ... }
    std::size_t q = Prev(s, body);
    if (q != std::string::npos && s[q] == ')') {
        const std::size_t open = MatchingBack(s, q);
        if (open == std::string::npos) return false;
        q = Prev(s, open);
    }
    if (q == std::string::npos || s[q] != ']') return false;
    const std::size_t intro = MatchingBack(s, q);
    if (intro == std::string::npos) return false;
    // The call it is an argument of.
    depth = 0;
    for (std::size_t i = intro; i-- > 0;) {
        if (s[i] == ')' || s[i] == ']' || s[i] == '}') ++depth;
        if (s[i] == '(' || s[i] == '[' || s[i] == '{') {
            if (depth-- > 0) continue;
            return s[i] == '(' && WordEndsAt(s, Prev(s, i), "Connect");
        }
        if (depth == 0 && s[i] == ';') return false;
    }
    return false;
}

}  // namespace

std::string CodeOnly(std::string_view in) {
    std::string out(in);
    std::size_t i = 0;
    const auto blank = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to && k < out.size(); ++k)
            if (out[k] != '\n') out[k] = ' ';
    };
    while (i < in.size()) {
        if (in.compare(i, 2, "//") == 0) {
            std::size_t e = in.find('\n', i);
            if (e == std::string_view::npos) e = in.size();
            blank(i, e);
            i = e;
        } else if (in.compare(i, 2, "/*") == 0) {
            std::size_t e = in.find("*/", i + 2);
            e = e == std::string_view::npos ? in.size() : e + 2;
            blank(i, e);
            i = e;
        } else if (RawTextStarts(in, i)) {
            // R"delim( ... )delim"
            const std::size_t paren = in.find('(', i + 2);
            if (paren == std::string_view::npos) break;
            const std::string close = ")" + std::string(in.substr(i + 2, paren - i - 2)) + "\"";
            std::size_t e = in.find(close, paren);
            e = e == std::string_view::npos ? in.size() : e + close.size();
            blank(i + 2, e - 1);
            i = e;
        } else if (in[i] == '"' || (in[i] == '\'' && !DigitSeparator(in, i))) {
            const char q = in[i];
            std::size_t e = i + 1;
            while (e < in.size() && in[e] != q && in[e] != '\n') e += in[e] == '\\' ? 2 : 1;
            blank(i + 1, e);
            i = e + 1;
        } else {
            ++i;
        }
    }
    return out;
}

void AnswerScan::LearnEventSources(std::string_view source) {
    const std::string s = CodeOnly(source);
    const std::string_view type = "ConnectionPoint";
    for (std::size_t at = s.find(type); at != std::string::npos; at = s.find(type, at + 1)) {
        if (at > 0 && IsWord(s[at - 1])) continue;
        std::size_t i = at + type.size();
        if (i < s.size() && IsWord(s[i])) continue;
        i = Next(s, i);
        while (i < s.size() && (s[i] == '&' || s[i] == '*')) i = Next(s, i + 1);
        std::size_t e = i;
        while (e < s.size() && IsWord(s[e])) ++e;
        if (e == i) continue;
        const std::size_t after = Next(s, e);
        // A member, variable or parameter: `events_{*this};`, `m_events = ...`, `(ConnectionPoint&
        // events)`; not a function (`ConnectionPoint* Events()`).
        if (after < s.size() && std::string_view("{;=,)").find(s[after]) != std::string_view::npos)
            sources_.insert(s.substr(i, e - i));
    }
}

std::vector<Discard> AnswerScan::Find(std::string_view source) const {
    const std::string s = CodeOnly(source);
    std::vector<Discard> found;
    const auto line = [&](std::size_t at) {
        int n = 1;
        for (std::size_t i = 0; i < at; ++i) n += s[i] == '\n';
        return n;
    };
    const auto report = [&](std::size_t start, std::size_t nameAt) {
        std::size_t open = nameAt;
        while (open < s.size() && s[open] != '(') {
            if (s[open] == '<') {
                open = Matching(s, open);
                if (open == std::string::npos) return;
            }
            ++open;
        }
        if (open >= s.size()) return;
        const std::size_t close = Matching(s, open);
        if (close == std::string::npos) return;
        if (!Discarded(s, start, close + 1) && !ReturnedToASignal(s, start)) return;
        std::string text;
        for (std::size_t i = start; i <= close; ++i) {
            if (IsSpace(s[i])) {
                if (!text.empty() && text.back() != ' ') text += ' ';
            } else {
                text += s[i];
            }
        }
        found.push_back({line(start), text});
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (!IsWord(s[i]) || (i > 0 && IsWord(s[i - 1]))) continue;
        std::size_t e = i;
        while (e < s.size() && IsWord(s[e])) ++e;
        const std::string_view word(s.data() + i, e - i);
        std::size_t after = Next(s, e);
        if (after < s.size() && s[after] == '<') {
            const std::size_t close = Matching(s, after);
            if (close != std::string::npos) after = Next(s, close + 1);
        }
        if (after >= s.size() || s[after] != '(') {
            i = e - 1;
            continue;
        }
        if (word == "FireEvent") {
            // Not its declaration: a type or a qualified name ending in a return type before it.
            const std::size_t p = Prev(s, ChainStart(s, i));
            const bool declared = p != std::string::npos &&
                                  (WordEndsAt(s, p, "bool") || WordEndsAt(s, p, "auto") || WordEndsAt(s, p, "void"));
            if (!declared) report(ChainStart(s, i), i);
        } else if (word == "Raise") {
            const std::size_t p = Prev(s, i);
            std::size_t dot = std::string::npos;
            if (p != std::string::npos && s[p] == '.') dot = p;
            if (p != std::string::npos && s[p] == '>' && p > 0 && s[p - 1] == '-') dot = p - 1;
            if (dot != std::string::npos) {
                const std::string receiver = Receiver(s, dot);
                if (receiver == "Events()" || sources_.count(receiver) != 0) report(ChainStart(s, i), i);
            }
        }
        i = e - 1;
    }
    return found;
}

}  // namespace eventanswers
