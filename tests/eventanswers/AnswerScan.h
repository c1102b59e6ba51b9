// Finds the places in C++ source text where the answer of an event raised to a host is
// thrown away: a control's FireEvent or a connection point's Raise, cast to void, tied to
// std::ignore or an unused variable, standing alone as a statement, or returned to a
// signal's handler, which answers nothing.
//   AnswerScan scan;  scan.LearnEventSources(header);
//   for (const Discard& d : scan.Find(source)) report(d.line, d.text);
#pragma once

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
    // Takes the names of the connection points `code` declares (`ConnectionPoint events_`),
    // so that their raises are known by their receivers; `Events()` always is one.
    void LearnEventSources(std::string_view source);
    const std::set<std::string>& EventSources() const { return sources_; }

    std::vector<Discard> Find(std::string_view source) const;

private:
    std::set<std::string> sources_;
};

}  // namespace eventanswers
