// Finds the places in C++ source text where the answer of an event raised to a host is
// thrown away: a control's FireEvent, a connection point's Raise or a call to an engine's
// host through its event interface (`site_.AScanClosed()`), cast to void, tied to
// std::ignore or an unused variable, standing alone as a statement, or returned to a
// signal's handler, which answers nothing.
//   AnswerScan scan;  scan.LearnEventSources(header);
//   for (const Discard& d : scan.Find(source)) report(d.line, d.text);
#pragma once

#include <map>
#include <set>
#include <span>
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

// The names of the interfaces an engine's host answers its events through.
std::span<const std::string_view> HostEventInterfaces();

class AnswerScan {
public:
    // Takes the names of the connection points `code` declares (`ConnectionPoint events_`),
    // so that their raises are known by their receivers; `Events()` always is one. Takes
    // too the answering members of the host event interfaces it declares and the names it
    // declares of that type (`QuarnSite& site_`, `ChannelOwner* owner_`).
    void LearnEventSources(std::string_view source);
    const std::set<std::string>& EventSources() const { return sources_; }
    // Every class seen that declares a [[nodiscard]] virtual bool, event interface or not.
    const std::set<std::string>& AnsweringClasses() const { return answering_; }
    // Host event interface -> its answering members.
    const std::map<std::string, std::set<std::string>>& HostAnswers() const { return members_; }
    // Receiver name -> the host event interfaces it is declared as.
    const std::map<std::string, std::set<std::string>>& Hosts() const { return hosts_; }

    std::vector<Discard> Find(std::string_view source) const;

private:
    bool AnswersThrough(const std::string& receiver, std::string_view member) const;

    std::set<std::string> sources_;
    std::set<std::string> answering_;
    std::map<std::string, std::set<std::string>> members_;  // event interface -> its answering members
    std::map<std::string, std::set<std::string>> hosts_;
};

}  // namespace eventanswers
