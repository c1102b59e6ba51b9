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

// A `[[nodiscard]] bool` member a class body declares, with its body when it is written there.
struct NodiscardBool {
    std::string name;
    bool isVirtual = false;
    std::size_t bodyOpen = std::string::npos, bodyClose = std::string::npos;
};

// The position of what follows a declaration's parameter list and its qualifiers (`const`,
// `override`, `noexcept(...)`, `final`): the body's brace, or what ends the declaration.
std::size_t PastQualifiers(const std::string& s, std::size_t from) {
    std::size_t i = Next(s, from);
    for (;;) {
        const std::string word = WordAt(s, i);
        if (word != "const" && word != "override" && word != "final" && word != "noexcept") return i;
        i = Next(s, i + word.size());
        if (word == "noexcept" && i < s.size() && s[i] == '(') {
            const std::size_t close = Matching(s, i);
            if (close == std::string::npos) return s.size();
            i = Next(s, close + 1);
        }
    }
}

// The `[[nodiscard]] bool` members, virtual or not, the class body from `open` to `close`
// (its braces) declares itself.
std::vector<NodiscardBool> NodiscardBools(const std::string& s, std::size_t open, std::size_t close) {
    std::vector<NodiscardBool> members;
    int depth = 0;
    for (std::size_t i = open + 1; i < close; ++i) {
        if (s[i] == '{') ++depth;
        if (s[i] == '}') --depth;
        if (depth != 0 || s[i] != '[' || s[i + 1] != '[') continue;
        const std::size_t attributeEnd = Matching(s, i);
        if (attributeEnd == std::string::npos || attributeEnd > close) continue;
        const bool nodiscard = s.substr(i, attributeEnd - i).find("nodiscard") != std::string::npos;
        i = attributeEnd;
        if (!nodiscard) continue;
        NodiscardBool member;
        std::size_t at = Next(s, attributeEnd + 1);
        for (std::string word = WordAt(s, at);
             word == "virtual" || word == "static" || word == "inline" || word == "constexpr" || word == "explicit";
             word = WordAt(s, at)) {
            member.isVirtual = member.isVirtual || word == "virtual";
            at = Next(s, at + word.size());
        }
        if (WordAt(s, at) != "bool") continue;
        const std::size_t nameAt = Next(s, at + 4);
        member.name = WordAt(s, nameAt);
        const std::size_t paren = Next(s, nameAt + member.name.size());
        if (member.name.empty() || paren >= close || s[paren] != '(') continue;
        const std::size_t parenClose = Matching(s, paren);
        if (parenClose == std::string::npos || parenClose > close) continue;
        const std::size_t after = PastQualifiers(s, parenClose + 1);
        if (after < close && s[after] == '{') {
            member.bodyOpen = after;
            member.bodyClose = Matching(s, after);
        }
        members.push_back(std::move(member));
    }
    return members;
}

// The last name of each base in the base list from `from` to `to` (`public platform::com::
// Control, private Site<A, B>` gives Control and Site).
std::vector<std::string> BaseNames(const std::string& s, std::size_t from, std::size_t to) {
    std::vector<std::string> names;
    std::string last;
    int angle = 0;
    for (std::size_t i = from; i <= to; ++i) {
        const char c = i < to ? s[i] : ',';
        if (c == '<') ++angle;
        if (c == '>') --angle;
        if (angle > 0 || c == '>') continue;
        if (c == ',') {
            if (!last.empty()) names.push_back(last);
            last.clear();
        } else if (IsWord(c) && !IsWord(s[i - 1])) {
            const std::string word = WordAt(s, i);
            if (word != "public" && word != "private" && word != "protected" && word != "virtual") last = word;
        }
    }
    return names;
}

// Calls everything the code from `from` to `to` calls by name: `visit(start, nameAt, name,
// receiver)`, with `start` where the call's chain begins and `receiver` the name before its
// "." or "->" ("Events()" for the accessor, "this", "?" for another expression), empty for a
// call without one.
template <class Visit>
void ForEachCall(const std::string& s, std::size_t from, std::size_t to, Visit visit) {
    for (std::size_t i = from; i < to; ++i) {
        if (!IsWord(s[i]) || (i > 0 && IsWord(s[i - 1]))) continue;
        std::size_t e = i;
        while (e < s.size() && IsWord(s[e])) ++e;
        const std::string word = s.substr(i, e - i);
        std::size_t after = Next(s, e);
        if (after < s.size() && s[after] == '<') {
            const std::size_t close = Matching(s, after);
            if (close != std::string::npos) after = Next(s, close + 1);
        }
        if (after < s.size() && s[after] == '(' && !std::isdigit(static_cast<unsigned char>(word[0]))) {
            const std::size_t dot = AccessBefore(s, i);
            const std::size_t start = ChainStart(s, i);
            // Not a declaration or definition: no result type before it.
            const std::size_t p = Prev(s, start);
            const bool declared = p != std::string::npos &&
                                  (WordEndsAt(s, p, "bool") || WordEndsAt(s, p, "auto") || WordEndsAt(s, p, "void"));
            std::string receiver;
            if (dot != std::string::npos) {
                receiver = Receiver(s, dot);
                if (receiver.empty()) receiver = "?";
            }
            if (!declared) visit(start, i, word, receiver);
        }
        i = e - 1;
    }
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

namespace {

// Calls `visit(cls, name, open, close)` for each member function defined outside its class
// (`bool Shell::AScanClosed() const {`, `Shell::Shell(...) : a_{x} {`), with its body's braces.
template <class Visit>
void ForEachDefinition(const std::string& s, Visit visit) {
    for (std::size_t at = s.find("::"); at != std::string::npos; at = s.find("::", at + 2)) {
        const std::size_t clsEnd = Prev(s, at);
        if (clsEnd == std::string::npos || !IsWord(s[clsEnd])) continue;
        std::size_t clsStart = clsEnd;
        while (clsStart > 0 && IsWord(s[clsStart - 1])) --clsStart;
        std::size_t nameAt = Next(s, at + 2);
        if (nameAt < s.size() && s[nameAt] == '~') nameAt = Next(s, nameAt + 1);
        const std::string name = WordAt(s, nameAt);
        const std::size_t paren = Next(s, nameAt + name.size());
        if (name.empty() || paren >= s.size() || s[paren] != '(') continue;
        // A call's `a.B::c(` or `x = B::c(` is no definition: a type or a line start is before it.
        const std::size_t before = Prev(s, clsStart);
        if (before != std::string::npos && !IsWord(s[before]) && std::string_view(";{}>&*").find(s[before]) == std::string_view::npos)
            continue;
        const std::size_t parenClose = Matching(s, paren);
        if (parenClose == std::string::npos) continue;
        std::size_t body = PastQualifiers(s, parenClose + 1);
        if (body < s.size() && s[body] == ':' && !(body + 1 < s.size() && s[body + 1] == ':')) {
            // A constructor's initialisers: `a_(x), b_{y}` up to the body.
            body = Next(s, body + 1);
            while (body < s.size() && s[body] != '{') {
                while (body < s.size() && (IsWord(s[body]) || s[body] == ':' || IsSpace(s[body]))) ++body;
                if (body < s.size() && s[body] == '<') body = Matching(s, body) + 1;
                body = Next(s, body);
                if (body >= s.size() || (s[body] != '(' && s[body] != '{')) break;
                const std::size_t close = Matching(s, body);
                if (close == std::string::npos) break;
                body = Next(s, close + 1);
                if (body < s.size() && s[body] == ',') body = Next(s, body + 1);
                else break;
            }
        }
        if (body >= s.size() || s[body] != '{') continue;
        const std::size_t close = Matching(s, body);
        if (close == std::string::npos) continue;
        visit(s.substr(clsStart, clsEnd + 1 - clsStart), name, body, close);
        at = body;
    }
}

// Calls `visit(name, bases, open, close)` for each class or struct body (its braces).
template <class Visit>
void ForEachClass(const std::string& s, Visit visit) {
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
        visit(name, bases ? BaseNames(s, n + 1, open) : std::vector<std::string>{}, open, close);
    }
}

}  // namespace

void AnswerScan::LearnEventSources(std::string_view source) {
    std::string s = CodeOnly(source);
    for (std::string& name : NamesDeclaredAs(s, "ConnectionPoint")) sources_.insert(std::move(name));
    ForEachClass(s, [&](const std::string& name, const std::vector<std::string>& bases, std::size_t open,
                        std::size_t close) {
        ClassSeen& seen = classes_[name];
        seen.bases.insert(bases.begin(), bases.end());
        seen.holdsPoint = seen.holdsPoint || !NamesDeclaredAs(s.substr(open, close - open), "ConnectionPoint").empty();
        for (const NodiscardBool& member : NodiscardBools(s, open, close)) {
            seen.answering.insert(member.name);
            if (member.isVirtual) seen.virtuals.insert(member.name);
            if (member.bodyClose != std::string::npos)
                bodies_.push_back({name, member.name, s.substr(member.bodyOpen, member.bodyClose + 1 - member.bodyOpen)});
        }
    });
    ForEachDefinition(s, [&](const std::string& cls, const std::string& name, std::size_t open, std::size_t close) {
        bodies_.push_back({cls, name, s.substr(open, close + 1 - open)});
    });
    files_.push_back(std::move(s));
    resolved_ = false;
}

// What a raise is follows from what it does: a connection point's [[nodiscard]] bool raises
// to the host's sinks; a class's [[nodiscard]] bool member whose body reads a raise's answer
// raises itself (a control's FireEvent, FireEventHeld and the helpers around them); and an
// interface whose [[nodiscard]] virtual bool an implementation answers by raising is an
// engine's host, whose every such member is a raise through any name declared of its type.
void AnswerScan::Resolve() const {
    if (resolved_) return;
    resolved_ = true;
    raises_.clear();
    members_.clear();
    hosts_.clear();
    const auto point = classes_.find("ConnectionPoint");
    pointRaises_ = point == classes_.end() ? std::set<std::string>{} : point->second.answering;
    for (bool grew = true; grew;) {
        grew = false;
        for (const Body& body : bodies_) {
            const auto cls = classes_.find(body.cls);
            if (cls == classes_.end() || !Answering(body.cls, body.member) || raises_[body.cls].count(body.member))
                continue;
            bool reads = false;
            ForEachCall(body.code, 0, body.code.size(), [&](std::size_t, std::size_t, const std::string& name,
                                                             const std::string& receiver) {
                reads = reads || RaiseAt(body.cls, name, receiver);
            });
            if (reads) grew = raises_[body.cls].insert(body.member).second || grew;
        }
        for (const auto& [name, seen] : classes_) {
            const auto raising = raises_.find(name);
            if (raising == raises_.end()) continue;
            for (const std::string& base : seen.bases) {
                const auto b = classes_.find(base);
                if (b == classes_.end() || members_.count(base)) continue;
                const std::set<std::string>& virtuals = b->second.virtuals;
                if (std::none_of(virtuals.begin(), virtuals.end(), [&](const std::string& m) { return raising->second.count(m); }))
                    continue;
                members_[base] = virtuals;
                for (const std::string& file : files_)
                    for (std::string& receiver : NamesDeclaredAs(file, base)) hosts_[receiver].insert(base);
                grew = true;
            }
        }
    }
}

bool AnswerScan::Raises(const std::string& cls, const std::string& member, int depth) const {
    const auto own = raises_.find(cls);
    if (own != raises_.end() && own->second.count(member)) return true;
    const auto seen = classes_.find(cls);
    if (seen == classes_.end() || depth > 16) return false;
    for (const std::string& base : seen->second.bases)
        if (Raises(base, member, depth + 1)) return true;
    return false;
}

bool AnswerScan::Answering(const std::string& cls, const std::string& member, int depth) const {
    const auto seen = classes_.find(cls);
    if (seen == classes_.end() || depth > 16) return false;
    // An override of a base's [[nodiscard]] virtual answers through the base, marked or not.
    if (depth == 0 ? seen->second.answering.count(member) != 0 : seen->second.virtuals.count(member) != 0) return true;
    for (const std::string& base : seen->second.bases)
        if (Answering(base, member, depth + 1)) return true;
    return false;
}

bool AnswerScan::RaiseAt(const std::string& cls, const std::string& name, const std::string& receiver) const {
    if (receiver.empty() || receiver == "this") {
        if (classes_.count(cls)) return Raises(cls, name);
        // Outside any class seen: a raise of a class that holds a connection point (the
        // control base's), as a lambda there can call it.
        return std::any_of(raises_.begin(), raises_.end(), [&](const auto& r) {
            const auto seen = classes_.find(r.first);
            return seen != classes_.end() && seen->second.holdsPoint && r.second.count(name) != 0;
        });
    }
    if ((receiver == "Events()" || sources_.count(receiver)) && pointRaises_.count(name)) return true;
    return AnswersThrough(receiver, name);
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
    Resolve();
    const std::string s = CodeOnly(source);
    // The class each stretch of code belongs to: class bodies and members defined outside.
    struct Scope {
        std::size_t open, close;
        std::string cls;
    };
    std::vector<Scope> scopes;
    ForEachClass(s, [&](const std::string& name, const std::vector<std::string>&, std::size_t open, std::size_t close) {
        scopes.push_back({open, close, name});
    });
    ForEachDefinition(s, [&](const std::string& cls, const std::string&, std::size_t open, std::size_t close) {
        scopes.push_back({open, close, cls});
    });
    const auto classAt = [&](std::size_t at) {
        const Scope* inner = nullptr;
        for (const Scope& scope : scopes)
            if (scope.open < at && at < scope.close && (!inner || scope.close - scope.open < inner->close - inner->open))
                inner = &scope;
        return inner ? inner->cls : std::string();
    };
    std::vector<Discard> found;
    const auto line = [&](std::size_t at) {
        int n = 1;
        for (std::size_t i = 0; i < at; ++i) n += s[i] == '\n';
        return n;
    };
    ForEachCall(s, 0, s.size(), [&](std::size_t start, std::size_t nameAt, const std::string& name,
                                     const std::string& receiver) {
        if (!RaiseAt(classAt(nameAt), name, receiver)) return;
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
    });
    return found;
}

}  // namespace eventanswers
