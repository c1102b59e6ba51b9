// Finds the places in C++ source text where the answer of an event raised to a host is
// thrown away: cast to void, tied to std::ignore or an unused variable, standing alone as a
// statement, or returned to a signal's handler, which answers nothing. The raises are found
// by what they are, from the declarations and bodies learned: a connection point's
// [[nodiscard]] bool (`events_.Raise`), every [[nodiscard]] bool member whose body reads a
// raise's answer (a control's FireEvent and FireEventHeld, the helpers around them), and
// every [[nodiscard]] virtual bool of an interface an implementation answers by raising (an
// engine's host: `site_.AScanClosed()`).
//   AnswerScan scan;  for (header or source) scan.LearnEventSources(text);
//   for (const Discard& d : scan.Find(source)) report(d.line, d.text);
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace eventanswers {

struct Discard {
    int line = 0;       // 1-based
    std::string text;   // the raise, from its receiver to its closing parenthesis
};

// The text with comments, string and character literals blanked; line breaks stay.
std::string CodeOnly(std::string_view source);

class AnswerScan {
public:
    // Takes what `source` declares and defines: the names declared as connection points
    // (`ConnectionPoint events_`; `Events()` always is one), the classes with their bases and
    // [[nodiscard]] bool members, and the members' bodies.
    void LearnEventSources(std::string_view source);
    const std::set<std::string>& EventSources() const { return sources_; }
    // Class -> its members that raise.
    const std::map<std::string, std::set<std::string>>& Raises() const { return Resolve(), raises_; }
    // Host event interface -> its answering members.
    const std::map<std::string, std::set<std::string>>& HostAnswers() const { return Resolve(), members_; }
    // Receiver name -> the host event interfaces it is declared as.
    const std::map<std::string, std::set<std::string>>& Hosts() const { return Resolve(), hosts_; }

    std::vector<Discard> Find(std::string_view source) const;

private:
    struct ClassSeen {
        std::set<std::string> bases, answering, virtuals;  // answering: its [[nodiscard]] bool members
        bool holdsPoint = false;                            // declares a connection point
    };
    struct Body {
        std::string cls, member, code;
    };

    void Resolve() const;
    bool Raises(const std::string& cls, const std::string& member, int depth = 0) const;
    // Whether `member` of `cls` is a [[nodiscard]] bool of its own or overrides a base's.
    bool Answering(const std::string& cls, const std::string& member, int depth = 0) const;
    // Whether the call of `name` through `receiver` (empty: none) in class `cls` raises.
    bool RaiseAt(const std::string& cls, const std::string& name, const std::string& receiver) const;
    bool AnswersThrough(const std::string& receiver, std::string_view member) const;

    std::set<std::string> sources_;
    std::map<std::string, ClassSeen> classes_;
    std::vector<Body> bodies_;
    std::vector<std::string> files_;

    mutable bool resolved_ = true;
    mutable std::set<std::string> pointRaises_;
    mutable std::map<std::string, std::set<std::string>> raises_;
    mutable std::map<std::string, std::set<std::string>> members_;  // event interface -> its answering members
    mutable std::map<std::string, std::set<std::string>> hosts_;
};

}  // namespace eventanswers
