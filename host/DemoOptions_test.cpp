/*
 * Tests DemoOptions::Parse, given arguments without the program name and a fixed default library.
 * The cases cover how a display decides between a window and an offscreen run, the defaults for
 * seconds and picture, the path options, the view flags, and the folder runs that exclude each
 * other. They also cover refusals that carry a reason and help overriding everything else. Each
 * case reads only the returned DemoParse: options when taken, error when refused, help when asked.
 */
#include "host/DemoOptions.h"

#include <vector>

#include <gtest/gtest.h>

namespace host {
namespace {

// Passed as the default to every parse. Without --library, options->library must come back equal
// to it.
const std::filesystem::path kLibrary = "/opt/orvex/lib/libvistel.so";

// Takes the vector by value so that brace lists convert; the span Parse sees stays valid for the
// call.
DemoParse ParseOf(std::vector<std::string_view> args, DisplayAvailable display) {
    return DemoOptions::Parse(args, display, kLibrary);
}

// --offscreen forces an offscreen run even with a display and takes its seconds. With no display,
// --png alone is accepted and keeps the default 3 seconds. The picture stays demo.png unless --png
// names another.
TEST(DemoOptionsTest, AWindowWhereADisplayExistsElseAnOffscreenRun) {
    struct Case {
        std::vector<std::string_view> args;
        DisplayAvailable display;
        Presentation presentation;
        double seconds;
        std::filesystem::path png;
    };
    const Case cases[] = {
        {{}, DisplayAvailable::Yes, Presentation::Window, 3.0, "demo.png"},
        {{}, DisplayAvailable::No, Presentation::Offscreen, 3.0, "demo.png"},
        {{"--offscreen", "1.5"}, DisplayAvailable::Yes, Presentation::Offscreen, 1.5, "demo.png"},
        {{"--offscreen", "2", "--png", "out/a.png"}, DisplayAvailable::Yes, Presentation::Offscreen, 2.0, "out/a.png"},
        {{"--png", "b.png"}, DisplayAvailable::No, Presentation::Offscreen, 3.0, "b.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const DemoParse p = ParseOf(c.args, c.display);
        // ASSERT rather than EXPECT: the checks below dereference options, and the refusal's
        // reason is printed.
        ASSERT_TRUE(p.options) << p.error;
        EXPECT_EQ(p.options->presentation, c.presentation);
        EXPECT_DOUBLE_EQ(p.options->seconds, c.seconds);
        EXPECT_EQ(p.options->png, c.png);
        EXPECT_EQ(p.options->library, kLibrary);
        // No --registry leaves registry empty in every case.
        EXPECT_FALSE(p.options->registry);
    }
}

// Only the filename is compared because the absolute prefix depends on the working directory the
// test runs in.
TEST(DemoOptionsTest, RegistryAndLibraryPathsAreTheCallersAndTheLibraryBecomesAbsolute) {
    const DemoParse p = ParseOf({"--registry", "/tmp/reg", "--library", "lib/libvistel.so"}, DisplayAvailable::Yes);
    ASSERT_TRUE(p.options) << p.error;
    EXPECT_EQ(p.options->registry, std::filesystem::path("/tmp/reg"));
    EXPECT_TRUE(p.options->library.is_absolute());
    EXPECT_EQ(p.options->library.filename(), "libvistel.so");
}

TEST(DemoOptionsTest, ScansNameTheFolderOfTheRecording) {
    const DemoParse p = ParseOf({"--scans", "out/scans"}, DisplayAvailable::Yes);
    ASSERT_TRUE(p.options) << p.error;
    EXPECT_EQ(p.options->scans, std::filesystem::path("out/scans"));
    // A folder option without its value is refused, and a plain run leaves scans empty.
    EXPECT_FALSE(ParseOf({"--scans"}, DisplayAvailable::Yes).options);
    EXPECT_FALSE(ParseOf({}, DisplayAvailable::Yes).options->scans);
    EXPECT_FALSE(p.options->reviewMap);
    // --review-map fills scans with its folder and sets reviewMap, so one option asks for the
    // recording and its review.
    const DemoParse review = ParseOf({"--review-map", "out/review"}, DisplayAvailable::Yes);
    ASSERT_TRUE(review.options) << review.error;
    EXPECT_EQ(review.options->scans, std::filesystem::path("out/review"));
    EXPECT_TRUE(review.options->reviewMap);
    EXPECT_EQ(ParseOf({"--weld", "out/weld"}, DisplayAvailable::Yes).options->weld, std::filesystem::path("out/weld"));
    EXPECT_FALSE(ParseOf({"--weld"}, DisplayAvailable::Yes).options);
    EXPECT_EQ(ParseOf({"--tofdpp", "out/pp"}, DisplayAvailable::Yes).options->tofdpp, std::filesystem::path("out/pp"));
    EXPECT_FALSE(ParseOf({"--tofdpp"}, DisplayAvailable::Yes).options);
}

// Every case is refused without help being set. The cases are a missing value, zero, a negative, a
// trailing unit, nan, 4000 above kMaxSeconds, --png without --offscreen while a display exists, an
// empty registry, an unknown option and a bare word.
TEST(DemoOptionsTest, BadArgumentsAreRefusedWithAReason) {
    const std::vector<std::vector<std::string_view>> cases = {
        {"--offscreen"},          {"--offscreen", "0"},   {"--offscreen", "-1"}, {"--offscreen", "2s"},
        {"--offscreen", "nan"},   {"--offscreen", "4000"}, {"--png"},           {"--png", "a.png"},
        {"--registry", ""},       {"--colour", "red"},    {"demo"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        const DemoParse p = ParseOf(args, DisplayAvailable::Yes);
        EXPECT_FALSE(p.options);
        EXPECT_FALSE(p.help);
        EXPECT_FALSE(p.error.empty());
    }
}

// The same view flag twice is taken, and two different view flags are refused.
TEST(DemoOptionsTest, TheViewIsChosenOnce) {
    struct Case {
        std::vector<std::string_view> args;
        std::optional<DemoView> view;  // empty: refused
    };
    const Case cases[] = {
        {{}, DemoView::Trace},
        {{"--dac"}, DemoView::Dac},
        {{"--spectrum", "--offscreen", "1"}, DemoView::Spectrum},
        {{"--dac", "--dac"}, DemoView::Dac},
        {{"--dac", "--spectrum"}, std::nullopt},
    };
    for (const Case& c : cases) {
        // The size stands in for the arguments in the trace, since the cases differ in length.
        SCOPED_TRACE(c.args.size());
        // Without a display every case is offscreen, so the views are parsed as an offscreen run
        // would take them.
        const DemoParse p = ParseOf(c.args, DisplayAvailable::No);
        ASSERT_EQ(p.options.has_value(), c.view.has_value()) << p.error;
        if (c.view) {
            EXPECT_EQ(p.options->view, *c.view);
        }
    }
}

// A folder run shows no live view and runs one recording: what only a live view takes, a
// second folder run or a second folder is refused, named in the order given.
TEST(DemoOptionsTest, OptionsARunCannotHonourTogetherAreRefused) {
    // --registry goes with a folder run, and --scans with --review-map on the same folder is
    // taken. Two different folders, or --weld twice, are refused as naming two folders.
    struct Case {
        std::vector<std::string_view> args;
        std::string_view error;  // empty: taken
    };
    const Case cases[] = {
        {{"--scans", "a", "--registry", "r"}, ""},
        {{"--registry", "r", "--weld", "w"}, ""},
        {{"--scans", "a", "--review-map", "a"}, ""},
        {{"--multi", "--offscreen", "1", "--png", "m.png"}, ""},
        {{"--scans", "a", "--weld", "b"}, "--scans and --weld exclude each other"},
        {{"--tofdpp", "a", "--review-map", "a"}, "--tofdpp and --review-map exclude each other"},
        {{"--dac", "--scans", "a"}, "--dac and --scans exclude each other"},
        {{"--weld", "w", "--multi"}, "--weld and --multi exclude each other"},
        {{"--offscreen", "1", "--tofdpp", "t"}, "--offscreen and --tofdpp exclude each other"},
        {{"--scans", "a", "--png", "a.png"}, "--scans and --png exclude each other"},
        {{"--library", "lib.so", "--weld", "w"}, "--library and --weld exclude each other"},
        {{"--scans", "a", "--review-map", "b"}, "--scans and --review-map name two folders"},
        {{"--weld", "a", "--weld", "b"}, "--weld and --weld name two folders"},
        {{"--multi", "--library", "lib.so"}, "--library and --multi exclude each other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        // The refusal text is compared exactly, so changing a message means changing this table.
        const DemoParse p = ParseOf(c.args, DisplayAvailable::No);
        EXPECT_EQ(p.error, c.error);
        EXPECT_EQ(p.options.has_value(), c.error.empty());
    }
}

// --help after a valid option and before an unknown one still sets help and yields no options.
TEST(DemoOptionsTest, HelpWinsOverEverythingElse) {
    const DemoParse p = ParseOf({"--offscreen", "2", "--help", "--bogus"}, DisplayAvailable::No);
    EXPECT_TRUE(p.help);
    EXPECT_FALSE(p.options);
}

}  // namespace
}  // namespace host
