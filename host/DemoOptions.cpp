/*
 * Reads the demo's command line into DemoOptions. CommandLine::Read first checks the option names
 * and their values; then one pass over the options, in order, enforces which may be combined and
 * fills in the view, presentation, folders, picture, registry and library. A run either records
 * into a folder or shows a live view, never both, and every option but --registry and the folder
 * options counts as live-only. Help comes back as a flag and a refusal as error text, with no
 * options.
 */
#include "host/DemoOptions.h"

#include "host/CommandLine.h"
#include "host/HostPaths.h"

namespace host {
namespace {

DemoParse Fail(std::string text) {
    DemoParse p;
    p.error = std::move(text);
    return p;
}

}  // namespace

DemoParse DemoOptions::Parse(std::span<const std::string_view> args, DisplayAvailable display,
                             const std::filesystem::path& defaultLibrary) {
    using Takes = CommandLine::Takes;
    static constexpr CommandLine::Option kOptions[] = {
        {"--dac", Takes::Nothing},     {"--spectrum", Takes::Nothing},  {"--multi", Takes::Nothing},
        {"--offscreen", Takes::Number}, {"--png", Takes::Text},          {"--registry", Takes::Text},
        {"--library", Takes::Text},    {"--scans", Takes::Text},        {"--review-map", Takes::Text},
        {"--weld", Takes::Text},       {"--tofdpp", Takes::Text}};
    // No operands are allowed, so a bare word, such as a folder without its option, is refused as
    // an unexpected argument.
    const CommandLine line = CommandLine::Read(args, kOptions);
    if (line.help) {
        DemoParse p;
        p.help = true;
        return p;
    }
    if (!line.error.empty()) return Fail(line.error);
    DemoOptions o;
    o.library = defaultLibrary;
    // With no display the run is offscreen from the start, so --png is accepted there without
    // --offscreen.
    bool offscreen = display == DisplayAvailable::No;
    bool pngGiven = false;
    bool libraryGiven = false;
    // A folder run (--scans, --review-map, --weld, --tofdpp) shows no live view: the first
    // folder option and the first option only a live view takes, to refuse the two together.
    const CommandLine::Given* folderRun = nullptr;
    const CommandLine::Given* liveOnly = nullptr;
    for (const auto& given : line.options) {
        const auto& [arg, value] = given;
        const bool isFolderRun = arg == "--scans" || arg == "--review-map" || arg == "--weld" || arg == "--tofdpp";
        // A second folder option must be the same option, or the --scans/--review-map pair, and
        // must name the same folder: --scans out --review-map out is one run, while --weld out
        // --scans out is refused.
        if (isFolderRun && folderRun) {
            // --scans and --review-map record the same way: together they name one folder.
            const auto scans = [](std::string_view a) { return a == "--scans" || a == "--review-map"; };
            if (folderRun->name != arg && !(scans(folderRun->name) && scans(arg)))
                return Fail(std::string(folderRun->name) + " and " + std::string(arg) + " exclude each other");
            if (folderRun->value != value)
                return Fail(std::string(folderRun->name) + " and " + std::string(arg) + " name two folders");
        }
        if (isFolderRun && !folderRun) folderRun = &given;
        if (!isFolderRun && arg != "--registry" && !liveOnly) liveOnly = &given;
        // Both pointers point into line.options, so comparing them tells which came first, and the
        // message names the two in that order: --dac --weld d gives "--dac and --weld exclude each
        // other".
        if (folderRun && liveOnly) {
            const bool liveFirst = liveOnly < folderRun;
            return Fail(std::string((liveFirst ? liveOnly : folderRun)->name) + " and " +
                        std::string((liveFirst ? folderRun : liveOnly)->name) + " exclude each other");
        }
        // Repeating the same view is accepted; a second, different view is refused.
        if (arg == "--dac" || arg == "--spectrum" || arg == "--multi") {
            const DemoView view = arg == "--dac" ? DemoView::Dac : arg == "--spectrum" ? DemoView::Spectrum : DemoView::Multi;
            if (o.view != DemoView::Trace && o.view != view) return Fail("--dac, --spectrum and --multi exclude each other");
            o.view = view;
        } else if (arg == "--offscreen") {
            // --offscreen sets the length of the run and also forces an offscreen presentation,
            // even where a display exists.
            const auto s = ParseSeconds(value, kMaxSeconds);
            if (!s) return Fail("--offscreen takes seconds above 0 and at most 3600, not " + std::string(value));
            o.seconds = *s;
            offscreen = true;
        } else if (value.empty()) {
            return Fail(std::string(arg) + " needs a value");
        } else if (arg == "--png") {
            o.png = value;
            pngGiven = true;
        } else if (arg == "--scans" || arg == "--review-map") {
            o.scans = std::filesystem::path(value);
            // --review-map anywhere keeps reviewMap on, even when --scans comes after it.
            o.reviewMap = o.reviewMap || arg == "--review-map";
        } else if (arg == "--weld") {
            o.weld = std::filesystem::path(value);
        } else if (arg == "--tofdpp") {
            o.tofdpp = std::filesystem::path(value);
        } else if (arg == "--registry") {
            o.registry = std::filesystem::path(value);
        } else {
            o.library = value;
            libraryGiven = true;
        }
    }
    // Checked after the loop, so --png may come before --offscreen.
    if (pngGiven && !offscreen) return Fail("--png is for an offscreen run: add --offscreen SECONDS");
    // The four channels are the multichannel control's, not the A-scan control's.
    if (o.view == DemoView::Multi && libraryGiven) return Fail("--library and --multi exclude each other");
    // The control loads the library by the path registered for it, which must be absolute.
    o.library = std::filesystem::absolute(o.library);
    o.presentation = offscreen ? Presentation::Offscreen : Presentation::Window;
    DemoParse p;
    p.options = std::move(o);
    return p;
}

CommandLine::Usage DemoOptions::Usage() {
    return {"orvex-demo",
            "usage: orvex-demo [--dac | --spectrum | --multi] [--offscreen SECONDS [--png FILE]] [--registry DIR]\n"
            "                  [--library FILE]\n"
            "       orvex-demo (--scans | --review-map | --weld | --tofdpp) DIR [--registry DIR]\n",
            "  Shows the live A-scan of a steel block on the virtual board.\n"
            "  --dac                record a DAC curve on the flaw at three depths and show it\n"
            "  --spectrum           show the spectrum of the echoes, with the -20 dB band marked\n"
            "  --multi              four channels of the multichannel control on four virtual boards\n"
            "  --offscreen SECONDS  run without a window for SECONDS, then write the PNG\n"
            "                       (the default where no display exists, for 3 s)\n"
            "  --png FILE           the picture of an offscreen run (default demo.png)\n"
            "  --registry DIR       the registry store (default the per-user store)\n"
            "  --library FILE       the A-scan control library to register\n"
            "  --scans DIR          instead: record a map and a TOFD scan of a virtual plate with\n"
            "                       the imaging controls, save them and their pictures in DIR\n"
            "  --review-map DIR     as --scans, then reopen the map for review, measure a flaw's\n"
            "                       length and height and save the report pictures in DIR\n"
            "  --weld DIR           instead: build the cross-section of a virtual weld with a flaw\n"
            "                       with the weld control, save the weld scan file and pictures in DIR\n"
            "  --tofdpp DIR         instead: reopen the TOFD scan of DIR (recorded there first when\n"
            "                       missing), straighten on the back wall, set the zero line,\n"
            "                       remove the lateral wave, linearise, measure the crack's depth\n"
            "                       and height, and save the pictures\n"};
}

}  // namespace host
