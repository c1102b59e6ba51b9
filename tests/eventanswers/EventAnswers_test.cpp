// No answer of an event raised to a host is thrown away: every FireEvent and every
// connection point's Raise in the libraries is read, so that the code after it can stop
// when the host's handler released the object or ended what it works on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/eventanswers/AnswerScan.h"

namespace eventanswers {
namespace {

namespace fs = std::filesystem;

std::vector<int> LinesOf(const AnswerScan& scan, const std::string& code) {
    std::vector<int> lines;
    for (const Discard& d : scan.Find(code)) lines.push_back(d.line);
    return lines;
}

AnswerScan ScanWith(const std::string& declarations) {
    AnswerScan scan;
    scan.LearnEventSources(declarations);
    return scan;
}

TEST(AnswerScan, FindsEveryWayOfThrowingAnAnswerAway) {
    const AnswerScan scan = ScanWith("class A { ConnectionPoint events_{*this}; platform::ConnectionPoint m_events; };");
    struct Case {
        const char* name;
        std::string code;
        std::vector<int> lines;  // of the discards found
    };
    const std::vector<Case> cases = {
        {"cast to void", "void f() { (void)FireEvent(3, a); }", {1}},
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LinesOf(scan, c.code), c.lines);
    }
}

// An engine raises its events to its host through an interface whose answering members are
// [[nodiscard]] virtual bool; the scan learns them and the names declared of that type.
TEST(AnswerScan, FindsAHostsThrownAwayAnswer) {
    const AnswerScan scan = ScanWith(
        "class QuarnSite {\n public:\n  [[nodiscard]] virtual bool AScanClosed() { return true; }\n"
        "  [[nodiscard]] virtual bool NewMeasurement(std::int32_t) { return true; }\n"
        "  virtual void CloseLabel() {}\n};\n"
        "class ChannelOwner { public: [[nodiscard]] virtual bool ChannelHighestFFT(int channel) = 0; };\n"
        "class TofdPPModeHost { [[nodiscard]] virtual bool MeasFinished() { return true; } };\n"
        "class Clock { [[nodiscard]] virtual bool WaitUntil(int ms) = 0; };\n"
        "class E { QuarnSite& site_; ChannelOwner* owner_ = nullptr; Clock& clock_; };\n"
        "void Modes(TofdPPModeHost& host) {}\n");
    struct Case {
        const char* name;
        std::string code;
        std::vector<int> lines;  // of the discards found
    };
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LinesOf(scan, c.code), c.lines);
    }
    EXPECT_EQ(scan.AnsweringClasses(), (std::set<std::string>{"ChannelOwner", "Clock", "QuarnSite", "TofdPPModeHost"}));
}

TEST(AnswerScan, KnowsTheConnectionPointsByTheirDeclarations) {
    const AnswerScan scan = ScanWith(
        "class A { platform::ConnectionPoint sink_{*this}; ConnectionPoint* Events() override; };\n"
        "void Fire(ConnectionPoint& points) {}");
    EXPECT_EQ(scan.EventSources(), (std::set<std::string>{"points", "sink_"}));
    EXPECT_EQ(LinesOf(scan, "void f() { sink_.Raise(1); points.Raise(2); Events()->Raise(3); other_.Raise(4); }"),
              (std::vector<int>{1, 1, 1}));
}

// The library code: not the tests, their doubles and harnesses, nor a build folder.
bool IsLibraryCode(const fs::path& relative) {
    const std::string first = relative.begin()->string();
    if (first.rfind("build", 0) == 0 || first.front() == '.') return false;
    for (const char* outside : {"tests", "testsupport", "fuzz", "bench"})
        if (first == outside) return false;
    const std::string name = relative.filename().string();
    return name.find("_test.") == std::string::npos;
}

std::vector<fs::path> Sources() {
    std::vector<fs::path> files;
    const fs::path root(EVENTANSWERS_SOURCE_ROOT);
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path relative = fs::relative(it->path(), root);
        const std::string top = relative.begin()->string();
        if (it->is_directory() && (top.rfind("build", 0) == 0 || top.front() == '.')) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (it->is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(relative);
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string Read(const fs::path& relative) {
    std::ifstream in(fs::path(EVENTANSWERS_SOURCE_ROOT) / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(EventAnswers, NoLibraryCodeThrowsAnEventsAnswerAway) {
    const std::vector<fs::path> files = Sources();
    ASSERT_GT(files.size(), 100u) << "the source tree was not found at " << EVENTANSWERS_SOURCE_ROOT;
    AnswerScan scan;
    for (const fs::path& file : files) scan.LearnEventSources(Read(file));
    ASSERT_TRUE(scan.EventSources().count("events_")) << "no control's connection point was seen";
    for (const char* host : {"site_", "owner_", "host_", "events_"})
        ASSERT_TRUE(scan.Hosts().count(host)) << "no engine's host seen as " << host;
    // A class answering a [[nodiscard]] bool is either a host's event interface the scan
    // knows, or one of these, whose answers are results rather than a host's word.
    std::set<std::string> unknown = scan.AnsweringClasses();
    for (const char* result : {"PictureSurface", "Clock", "VOXTRA"}) unknown.erase(result);
    for (const std::string_view host : HostEventInterfaces()) {
        ASSERT_TRUE(scan.HostAnswers().count(std::string(host))) << "no answering member of " << host << " was seen";
        unknown.erase(std::string(host));
    }
    EXPECT_TRUE(unknown.empty()) << "a class answers a [[nodiscard]] bool the scan does not know: "
                                 << *unknown.begin();
    std::ostringstream found;
    int count = 0;
    for (const fs::path& file : files) {
        if (!IsLibraryCode(file)) continue;
        for (const Discard& d : scan.Find(Read(file))) {
            found << "  " << file.generic_string() << ":" << d.line << ": " << d.text << "\n";
            ++count;
        }
    }
    EXPECT_EQ(count, 0) << "an event's answer thrown away (read it, and stop when it is false):\n" << found.str();
}

// The compiler warns of a raise standing alone only while its answer is marked so.
TEST(EventAnswers, TheRaisesAnswersAreMarkedNotToBeDropped) {
    const std::string control = CodeOnly(Read("platform/com/control/Control.h"));
    EXPECT_NE(control.find("[[nodiscard]] bool FireEvent("), std::string::npos);
    const std::string point = CodeOnly(Read("platform/com/ConnectionPoint.h"));
    EXPECT_NE(point.find("[[nodiscard]] bool Raise(DispId event, Args& args);"), std::string::npos);
    EXPECT_NE(point.find("[[nodiscard]] bool Raise(DispId event, A&&... args)"), std::string::npos);
}

}  // namespace
}  // namespace eventanswers
