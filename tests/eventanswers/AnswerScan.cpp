#include "tests/eventanswers/AnswerScan.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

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

// Whether the ':' at `colon` is the second half of a `?:` in the statement it stands in.
bool ConditionalBefore(const std::string& s, std::size_t colon) {
    int depth = 0;
    for (std::size_t i = colon; i-- > 0;) {
        const char c = s[i];
        if (c == ')' || c == ']') ++depth;
        if (c == '(' || c == '[') {
            if (depth-- == 0) return false;
        }
        if (depth == 0 && (c == ';' || c == '{' || c == '}')) return false;
        if (depth == 0 && c == '?') return true;
    }
    return false;
}

// Whether the statement or expression context before `start` begins a statement.
bool StatementStartsBefore(const std::string& s, std::size_t start) {
    const std::size_t p = Prev(s, start);
    if (p == std::string::npos) return true;
    const char c = s[p];
    if (c == ';' || c == '{' || c == '}') return true;
    if (c == ':') return !(p > 0 && s[p - 1] == ':') && !ConditionalBefore(s, p);  // a label or a case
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

// The word starting at `at`, or empty.
std::string WordAt(const std::string& s, std::size_t at) {
    std::size_t e = at;
    while (e < s.size() && IsWord(s[e])) ++e;
    return s.substr(at, e - at);
}

// The position of the '.', or of the '-' of "->", just before the name at `at`, or npos.
std::size_t AccessBefore(const std::string& s, std::size_t at) {
    const std::size_t p = Prev(s, at);
    if (p == std::string::npos) return p;
    if (s[p] == '.') return p;
    if (s[p] == '>' && p > 0 && s[p - 1] == '-') return p - 1;
    return std::string::npos;
}

// The names of the members, variables and parameters declared as `type`, `type&` or `type*`
// (`events_{*this};`, `m_events = ...`, `(QuarnSite& site)`); not a function's
// (`ConnectionPoint* Events()`) nor a cast's (`static_cast<QuarnSite&>(*this)`).
std::vector<std::string> NamesDeclaredAs(const std::string& s, std::string_view type) {
    std::vector<std::string> names;
    for (std::size_t at = s.find(type); at != std::string::npos; at = s.find(type, at + 1)) {
        if (at > 0 && IsWord(s[at - 1])) continue;
        std::size_t i = at + type.size();
        if (i < s.size() && IsWord(s[i])) continue;
        i = Next(s, i);
        while (i < s.size() && (s[i] == '&' || s[i] == '*')) i = Next(s, i + 1);
        const std::string name = WordAt(s, i);
        if (name.empty()) continue;
        const std::size_t after = Next(s, i + name.size());
        if (after < s.size() && std::string_view("{;=,)").find(s[after]) != std::string_view::npos)
            names.push_back(name);
    }
    return names;
}

// The names of the `[[nodiscard]] virtual bool` members the class body from `open` to
// `close` (its braces) declares itself.
std::set<std::string> AnsweringMembers(const std::string& s, std::size_t open, std::size_t close) {
    std::set<std::string> members;
    int depth = 0;
    for (std::size_t i = open + 1; i < close; ++i) {
        if (s[i] == '{') ++depth;
        if (s[i] == '}') --depth;
        if (depth != 0 || !IsWord(s[i]) || IsWord(s[i - 1])) continue;
        const std::string word = WordAt(s, i);
        const std::size_t at = i;
        i += word.size() - 1;
        if (word != "virtual") continue;
        const std::size_t attribute = Prev(s, at);
        if (attribute == std::string::npos || s[attribute] != ']') continue;
        const std::size_t from = MatchingBack(s, attribute);
        if (from == std::string::npos || s.substr(from, attribute - from).find("nodiscard") == std::string::npos)
            continue;
        const std::size_t result = Next(s, at + word.size());
        if (WordAt(s, result) != "bool") continue;
        const std::size_t nameAt = Next(s, result + 4);
        const std::string name = WordAt(s, nameAt);
        const std::size_t paren = Next(s, nameAt + name.size());
        if (!name.empty() && paren < s.size() && s[paren] == '(') members.insert(name);
    }
    return members;
}

}  // namespace

// The interfaces through which an engine raises its events to its host or asks it whether
// it may go on: their bool is the host's word, and the caller stops when it is false. Other
// classes answer a [[nodiscard]] bool too (a picture saved, a wait met, a channel's boards
// taken over), but that is a result, not a host's word, so these are named, not found.
std::span<const std::string_view> HostEventInterfaces() {
    static constexpr std::string_view names[] = {"QuarnSite", "TofdPPModeHost", "TofdPPEvents", "FMapPPModeHost",
                                                 "ChannelOwner"};
    return names;
}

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
    for (std::string& name : NamesDeclaredAs(s, "ConnectionPoint")) sources_.insert(std::move(name));
    const std::span<const std::string_view> interfaces = HostEventInterfaces();
    for (const std::string_view type : interfaces)
        for (std::string& name : NamesDeclaredAs(s, type)) hosts_[name].insert(std::string(type));
    // class Name [final] [: bases] { ... }
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (!IsWord(s[i]) || (i > 0 && IsWord(s[i - 1]))) continue;
        const std::string keyword = WordAt(s, i);
        i += keyword.size() - 1;
        if (keyword != "class" && keyword != "struct") continue;
        const std::size_t at = Next(s, i + 1);
        const std::string name = WordAt(s, at);
        if (name.empty()) continue;
        std::size_t n = Next(s, at + name.size());
        if (WordAt(s, n) == "final") n = Next(s, n + 5);
        const bool bases = n + 1 < s.size() && s[n] == ':' && s[n + 1] != ':';
        if (n >= s.size() || (s[n] != '{' && !bases)) continue;
        const std::size_t open = s.find('{', n);
        const std::size_t close = open == std::string::npos ? open : Matching(s, open);
        if (close == std::string::npos) continue;
        const std::set<std::string> members = AnsweringMembers(s, open, close);
        if (members.empty()) continue;
        answering_.insert(name);
        if (std::find(interfaces.begin(), interfaces.end(), name) != interfaces.end())
            members_[name].insert(members.begin(), members.end());
    }
}

bool AnswerScan::AnswersThrough(const std::string& receiver, std::string_view member) const {
    const auto host = hosts_.find(receiver);
    if (host == hosts_.end()) return false;
    for (const std::string& type : host->second) {
        const auto members = members_.find(type);
        if (members != members_.end() && members->second.count(std::string(member)) != 0) return true;
    }
    return false;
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
        } else if (const std::size_t dot = AccessBefore(s, i); dot != std::string::npos) {
            // events_.Raise(...), site_.AScanClosed(), owner_->ChannelHighestFFT(...)
            const std::string receiver = Receiver(s, dot);
            const bool raise = word == "Raise" && (receiver == "Events()" || sources_.count(receiver) != 0);
            if (raise || AnswersThrough(receiver, word)) report(ChainStart(s, i), i);
        }
        i = e - 1;
    }
    return found;
}

}  // namespace eventanswers
