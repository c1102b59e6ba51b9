// No answer of an event raised to a host is thrown away: every raise in the libraries (a
// connection point's, a control's, an engine host's, and every helper around them, found
// by what it does) is read, so that the code after it can stop when the host's handler
// released the object or ended what it works on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/eventanswers/AnswerScan.h"

namespace eventanswers {
namespace {

namespace fs = std::filesystem;

// Collects only the line of each discard, in the order Find reports them, so a case compares where
// discards were found; two discards on one line appear twice, as in {1, 1}.
std::vector<int> LinesOf(const AnswerScan& scan, const std::string& code) {
    std::vector<int> lines;
    for (const Discard& d : scan.Find(code)) lines.push_back(d.line);
    return lines;
}

// A connection point and a control base as the platform declares them.
constexpr const char* kPlatform =
    "class ConnectionPoint {\n public:\n  [[nodiscard]] bool Raise(DispId event, Args& args);\n"
    "  template <class... A> [[nodiscard]] bool Raise(DispId event, A&&... args) { return Raise(event, a); }\n};\n"
    "class Control {\n protected:\n"
    "  template <class... A> [[nodiscard]] bool FireEvent(DispId event, A&&... args) {\n"
    "    const bool kept = events_.Raise(event, std::forward<A>(args)...) && alive_;\n    return kept;\n  }\n"
    "  template <class... A> [[nodiscard]] bool FireEventHeld(DispId event, A&&... args);\n"
    "  [[nodiscard]] bool Windowed() const { return window_ != nullptr; }\n"
    " private:\n  ConnectionPoint events_{*this};\n};\n"
    "template <class... A> bool Control::FireEventHeld(DispId event, A&&... args) {\n"
    "  if (FireEvent(event, args...)) return true;\n  return !LetGo();\n}\n";

// Learns kPlatform first, so Control's FireEvent and FireEventHeld and the connection point's
// Raise are known, then the test's own declarations; the returned scan is what Find and the
// accessors resolve against.
AnswerScan ScanWith(const std::string& declarations) {
    AnswerScan scan;
    scan.LearnEventSources(kPlatform);
    scan.LearnEventSources(declarations);
    return scan;
}

TEST(AnswerScan, FindsEveryWayOfThrowingAnAnswerAway) {
    // Adds m_events as a connection point although its type is written with a namespace; events_
    // is already known from kPlatform.
    const AnswerScan scan = ScanWith("class A { ConnectionPoint events_{*this}; platform::ConnectionPoint m_events; };");
    struct Case {
        const char* name;
        std::string code;
        std::vector<int> lines;  // of the discards found
    };
    const std::vector<Case> cases = {
        {"cast to void", "void f() { (void)FireEvent(3, a); }", {1}},
        {"the held raise cast to void", "void f() { (void)FireEventHeld(3, a); }", {1}},
        {"the held raise as a statement", "void f() {\n FireEventHeld(3);\n}", {2}},
        {"cast to void, spaced over lines", "void f() {\n  ( void )\n    FireEvent (\n 3);\n}", {3}},
        {"static_cast", "void f() { static_cast< void >( FireEvent(3) ); }", {1}},
        {"functional cast", "void f() { void(FireEvent(3)); }", {1}},
        {"cast of a parenthesised raise", "void f() { (void)((FireEvent(3))); }", {1}},
        {"std::ignore", "void f() { std::ignore = FireEvent(3); }", {1}},
        {"a variable kept unused", "void f() {\n [[maybe_unused]] const bool kept =\n  events_.Raise(1);\n}", {3}},
        {"a statement", "void f() { g(); FireEvent(3); }", {1}},
        {"a statement under this->", "void f() { this->FireEvent(3, x(y)); }", {1}},
        {"an explicit template argument", "void f() { FireEvent<int>(3, 1); }", {1}},
        {"a statement under if and else", "void f() {\n if (a) FireEvent(3);\n else FireEvent(4);\n}", {2, 3}},
        {"a case's statement", "void f() { switch (a) { case 1: FireEvent(3); break; } }", {1}},
        {"a connection point's raise", "void f() { events_.Raise(1); m_events . Raise ( 2, x ); }", {1, 1}},
        {"a raise through the accessor", "void f() {\n if (b && b->Events()) b->Events()->Raise(1);\n}", {2}},
        {"a raise cast to void", "void f() { (void)events_.Raise(1); }", {1}},
        {"read by if", "void f() { if (!FireEvent(3)) return; if (events_.Raise(1)) g(); }", {}},
        {"returned", "bool f() { return FireEvent(3); } bool g() { return (events_.Raise(1)); }", {}},
        {"returned from either side of a ?:", "bool f() { return a ? FireEvent(3)\n : events_.Raise(1); }", {}},
        {"a case after a ?:", "void f() { x = a ? 1 : 2; switch (x) { case 1: FireEvent(3); } }", {1}},
        {"kept", "void f() { const bool kept = FireEvent(3) && events_.Raise(1); h(kept); }", {}},
        {"an argument", "void f() { g(FireEvent(3)); EXPECT_TRUE(events_.Raise(1)); }", {}},
        {"in a comment or a text", "// (void)FireEvent(3);\n/* events_.Raise(1); */ auto t = \"FireEvent(3);\";", {}},
        {"in a raw text", "auto t = R\"x((void)FireEvent(3);)x\";", {}},
        {"the declaration", "[[nodiscard]] bool FireEvent(DispId event, A&&... args) { return true; }", {}},
        {"returned to a signal's handler", "C::C() {\n c_ = s.Connect([this] { return FireEvent(3); });\n}", {2}},
        {"returned to a listener's handler", "void f() { s.Connect(w, [&](int v) { g(v); return events_.Raise(1); }); }", {1}},
        {"read inside a signal's handler", "void f() { s.Connect([this] { if (!FireEvent(3)) return; g(); }); }", {}},
        {"returned to a caller that reads it", "bool f() { return engine_.Raise([this] { return FireEvent(3); }); }", {}},
        {"another object's raise", "void f() { (void)engine_.Raise([] { return true; }); signal.Raise(1); }", {}},
        {"a control's answer that raises nothing", "void f() { (void)Windowed(); }", {}},
    };
    // SCOPED_TRACE puts the case's name on any failing EXPECT_EQ, so a failure names which text
    // went wrong.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LinesOf(scan, c.code), c.lines);
    }
}

// An engine raises its events to its host through an interface whose answering members are
// [[nodiscard]] virtual bool; the scan learns them and the names declared of that type.
TEST(AnswerScan, FindsAHostsThrownAwayAnswer) {
    // QuarnSite, ChannelOwner and TofdPPModeHost are answered by controls that raise in their
    // overrides. Shell answers in class through FireEvent and out of class through FireEventHeld,
    // and ModesShell answers out of class. Clock is implemented by Timer through Sleep, which is
    // no raise, so its WaitUntil stays a plain result. The receivers come from E's members and
    // from the parameter host of Modes. CloseLabel is void, so it is never an answer.
    const AnswerScan scan = ScanWith(
        "class QuarnSite {\n public:\n  [[nodiscard]] virtual bool AScanClosed() { return true; }\n"
        "  [[nodiscard]] virtual bool NewMeasurement(std::int32_t) { return true; }\n"
        "  virtual void CloseLabel() {}\n};\n"
        "class ChannelOwner { public: [[nodiscard]] virtual bool ChannelHighestFFT(int channel) = 0; };\n"
        "class TofdPPModeHost { [[nodiscard]] virtual bool MeasFinished() { return true; } };\n"
        "class Clock { [[nodiscard]] virtual bool WaitUntil(int ms) = 0; };\n"
        "class E { QuarnSite& site_; ChannelOwner* owner_ = nullptr; Clock& clock_; };\n"
        "void Modes(TofdPPModeHost& host) {}\n"
        "class Shell : public platform::com::Control, private QuarnSite, private ChannelOwner {\n"
        "  [[nodiscard]] bool AScanClosed() override { return FireEvent(1); }\n"
        "  [[nodiscard]] bool ChannelHighestFFT(int channel) override;\n};\n"
        "bool Shell::ChannelHighestFFT(int channel) { return FireEventHeld(2, channel); }\n"
        "class ModesShell : public Control, TofdPPModeHost { [[nodiscard]] bool MeasFinished() override; };\n"
        "bool ModesShell::MeasFinished() { return FireEvent(3); }\n"
        "class Timer : public Clock { [[nodiscard]] bool WaitUntil(int ms) override { return Sleep(ms); } };\n");
    struct Case {
        const char* name;
        std::string code;
        std::vector<int> lines;  // of the discards found
    };
    // "an interface's member under another interface's name" expects nothing because owner_ is
    // declared a ChannelOwner, which has no AScanClosed: a receiver's declared interface must own
    // the member, not just some interface.
    const std::vector<Case> cases = {
        {"cast to void", "void f() { (void)site_.AScanClosed(); }", {1}},
        {"static_cast through a pointer", "void f() {\n static_cast<void>(owner_->ChannelHighestFFT(i));\n}", {2}},
        {"std::ignore on a parameter", "void f() { std::ignore = host.MeasFinished(); }", {1}},
        {"a variable kept unused", "void f() { [[maybe_unused]] bool b = site_.NewMeasurement(2); }", {1}},
        {"a statement", "void f() { g(); owner_->ChannelHighestFFT(i); }", {1}},
        {"returned to a signal's handler", "void f() { s.Connect([this] { return site_.AScanClosed(); }); }", {1}},
        {"a void member as a statement", "void f() { site_.CloseLabel(); }", {}},
        {"the declaration", "[[nodiscard]] virtual bool AScanClosed() { return true; }", {}},
        {"an implementation", "bool Shell::AScanClosed() { return FireEvent(3); }", {}},
        {"read by if", "void f() { if (!site_.AScanClosed()) return; if (owner_ && !owner_->ChannelHighestFFT(i)) g(); }", {}},
        {"returned", "bool f() { return host.MeasFinished() && site_.NewMeasurement(1); }", {}},
        {"returned from a ?:", "bool f() { return a < 0 ? site_.NewMeasurement(0) : site_.NewMeasurement(1); }", {}},
        {"another receiver's member of that name", "void f() { (void)engine_.AScanClosed(); other->MeasFinished(); }", {}},
        {"an interface's member under another interface's name", "void f() { (void)owner_->AScanClosed(); }", {}},
        {"a result, not a host's answer", "void f() { (void)clock_.WaitUntil(3); }", {}},
    };
    // Same per-case loop as above, against the scan that knows the hosts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LinesOf(scan, c.code), c.lines);
    }
    // The interfaces the controls answer by raising, with all their answering members; not
    // the clock, whose answer is a result.
    EXPECT_EQ(scan.HostAnswers(), (std::map<std::string, std::set<std::string>>{
                                      {"ChannelOwner", {"ChannelHighestFFT"}},
                                      {"QuarnSite", {"AScanClosed", "NewMeasurement"}},
                                      {"TofdPPModeHost", {"MeasFinished"}}}));
}

// A raise is any [[nodiscard]] bool whose body reads a raise's answer: a control's helpers
// around FireEvent, an engine's around its host, a control's own answer to its engine. It is
// a raise where its class or a class derived from it calls it, not in another class.
TEST(AnswerScan, FindsTheRaisesByWhatTheyDo) {
    // The raises form a chain. RaiseInLoad reads FireEvent's answer, StopROI reads RaiseInLoad's,
    // and Ctl's AScanClosed returns FireEventHeld's. Engine's Close returns its host's answer
    // through site_. Loaded only reads a field, Unrelated's StopROI is a same-named member outside
    // Ctl's classes, and Sub inherits Ctl's raises without declaring any.
    const AnswerScan scan = ScanWith(
        "class QuarnSite { public: [[nodiscard]] virtual bool AScanClosed() { return true; } };\n"
        "class Ctl : public platform::com::Control, private QuarnSite {\n"
        "  template <class... A> [[nodiscard]] bool RaiseInLoad(DispId e, A&&... a) { return loading_ && FireEvent(e, a...); }\n"
        "  [[nodiscard]] bool StopROI();\n  [[nodiscard]] bool AScanClosed() override;\n"
        "  [[nodiscard]] bool Loaded() const { return loaded_; }\n};\n"
        "bool Ctl::StopROI() {\n  if (!RaiseInLoad(4)) return false;\n  return true;\n}\n"
        "bool Ctl::AScanClosed() { return FireEventHeld(5); }\n"
        "class Engine {\n  QuarnSite& site_;\n  [[nodiscard]] bool Close() { return site_.AScanClosed(); }\n};\n"
        "class Unrelated { [[nodiscard]] bool StopROI() { return true; } };\n"
        "class Sub : public Ctl {};\n");
    // Ctl's set holds the members that reach a raise through one or more steps, and not Loaded;
    // Engine's holds only Close.
    EXPECT_EQ(scan.Raises().at("Control"), (std::set<std::string>{"FireEvent", "FireEventHeld"}));
    EXPECT_EQ(scan.Raises().at("Ctl"), (std::set<std::string>{"AScanClosed", "RaiseInLoad", "StopROI"}));
    EXPECT_EQ(scan.Raises().at("Engine"), (std::set<std::string>{"Close"}));
    struct Case {
        const char* name;
        std::string code;
        std::vector<int> lines;  // of the discards found
    };
    const std::vector<Case> cases = {
        {"a control's helper", "void Ctl::F() {\n (void)RaiseInLoad<int>(1, 2);\n this->StopROI();\n}", {2, 3}},
        {"a control's answer to its engine", "void Ctl::F() { std::ignore = AScanClosed(); }", {1}},
        {"in a class derived from it", "void Sub::F() { (void)StopROI(); }", {1}},
        {"an engine's helper", "class Engine { void F() { (void)Close(); } };", {1}},
        {"read", "void Ctl::F() { if (!StopROI() || !RaiseInLoad(1)) return; }", {}},
        {"another class's member of that name", "void Unrelated::F() { (void)StopROI(); }", {}},
        {"an answer that raises nothing", "void Ctl::F() { (void)Loaded(); }", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LinesOf(scan, c.code), c.lines);
    }
}

TEST(AnswerScan, KnowsTheConnectionPointsByTheirDeclarations) {
    const AnswerScan scan = ScanWith(
        "class A { platform::ConnectionPoint sink_{*this}; ConnectionPoint* Events() override; };\n"
        "void Fire(ConnectionPoint& points) {}");
    EXPECT_EQ(scan.EventSources(), (std::set<std::string>{"events_", "points", "sink_"}));
    EXPECT_EQ(LinesOf(scan, "void f() { sink_.Raise(1); points.Raise(2); Events()->Raise(3); other_.Raise(4); }"),
              (std::vector<int>{1, 1, 1}));
}

// The library code: not the tests, their doubles and harnesses, nor a build folder.
bool IsLibraryCode(const fs::path& relative) {
    // Judges by the first component of the path. rfind with position 0 tests for a prefix, so
    // "build" also excludes folders such as "build-debug", and a leading dot excludes hidden
    // folders.
    const std::string first = relative.begin()->string();
    if (first.rfind("build", 0) == 0 || first.front() == '.') return false;
    for (const char* outside : {"tests", "testsupport", "fuzz", "bench"})
        if (first == outside) return false;
    // Files named with "_test." are excluded wherever they lie, not only under the excluded top
    // folders.
    const std::string name = relative.filename().string();
    return name.find("_test.") == std::string::npos;
}

// Walks the tree named by EVENTANSWERS_SOURCE_ROOT and keeps .cpp and .h files as paths relative
// to it, tests included, because learning needs every declaration even where Find is not run.
std::vector<fs::path> Sources() {
    std::vector<fs::path> files;
    const fs::path root(EVENTANSWERS_SOURCE_ROOT);
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path relative = fs::relative(it->path(), root);
        const std::string top = relative.begin()->string();
        // Only a top folder is tested; pruning it with disable_recursion_pending means nothing
        // below a build or dot folder is ever visited.
        if (it->is_directory() && (top.rfind("build", 0) == 0 || top.front() == '.')) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (it->is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(relative);
    }
    // Sorting makes the learning order and the order of the reported discards the same from run to
    // run.
    std::sort(files.begin(), files.end());
    return files;
}

// Reads the whole file in binary mode, so its line breaks reach the scan unchanged and reported
// lines match the file's.
std::string Read(const fs::path& relative) {
    std::ifstream in(fs::path(EVENTANSWERS_SOURCE_ROOT) / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Two passes are needed: every file is learned first, so a raise declared in any header is known,
// and only then is library code searched.
TEST(EventAnswers, NoLibraryCodeThrowsAnEventsAnswerAway) {
    const std::vector<fs::path> files = Sources();
    // Fewer than 101 files means the root was wrong, and an empty scan would otherwise find no
    // discards and pass.
    ASSERT_GT(files.size(), 100u) << "the source tree was not found at " << EVENTANSWERS_SOURCE_ROOT;
    AnswerScan scan;
    for (const fs::path& file : files) scan.LearnEventSources(Read(file));
    // These asserts show that learning found what the final expectation relies on; without them, a
    // scan that learned nothing would report zero discards.
    ASSERT_TRUE(scan.EventSources().count("events_")) << "no control's connection point was seen";
    // What the scan found in the tree, not a list: the control base's raises, and each
    // engine's host that a control answers by raising, seen through the names declared of it.
    ASSERT_TRUE(scan.Raises().count("Control")) << "no raise of the control base was seen";
    EXPECT_TRUE(scan.Raises().at("Control").count("FireEvent"));
    EXPECT_TRUE(scan.Raises().at("Control").count("FireEventHeld"));
    // Each of these receiver names must have been learned as declared of a host event interface
    // somewhere in the tree.
    for (const char* host : {"site_", "owner_", "host_", "events_"})
        ASSERT_TRUE(scan.Hosts().count(host)) << "no engine's host seen as " << host;
    std::ostringstream found;
    int count = 0;
    for (const fs::path& file : files) {
        if (!IsLibraryCode(file)) continue;
        for (const Discard& d : scan.Find(Read(file))) {
            found << "  " << file.generic_string() << ":" << d.line << ": " << d.text << "\n";
            ++count;
        }
    }
    // Every discard is collected before the expectation, so one run lists each file, line and
    // raise to be changed.
    EXPECT_EQ(count, 0) << "an event's answer thrown away (read it, and stop when it is false):\n" << found.str();
}

// The compiler warns of a raise standing alone only while its answer is marked so.
TEST(EventAnswers, TheRaisesAnswersAreMarkedNotToBeDropped) {
    // CodeOnly blanks comments and literals, so a commented-out or quoted declaration cannot
    // satisfy the exact-spelling search.
    const std::string control = CodeOnly(Read("platform/com/control/Control.h"));
    EXPECT_NE(control.find("[[nodiscard]] bool FireEvent("), std::string::npos);
    const std::string point = CodeOnly(Read("platform/com/ConnectionPoint.h"));
    EXPECT_NE(point.find("[[nodiscard]] bool Raise(DispId event, Args& args);"), std::string::npos);
    EXPECT_NE(point.find("[[nodiscard]] bool Raise(DispId event, A&&... args)"), std::string::npos);
}

}  // namespace
}  // namespace eventanswers
