// The demo host's command line: a window where a display exists, else an offscreen
// run of a few seconds that leaves a PNG of the window; registry and library paths.
//   DemoParse p = DemoOptions::Parse(args, DisplayAvailable::No, defaultLibrary);
//   if (p.options && p.options->presentation == Presentation::Offscreen) ...
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/CommandLine.h"

namespace host {

enum class DisplayAvailable { No, Yes };
enum class Presentation { Window, Offscreen };
// What the demo shows: the live trace, a DAC curve recorded on the flaw at three
// depths, the spectrum of the echoes, or four channels of the multichannel control.
enum class DemoView { Trace, Dac, Spectrum, Multi };

struct DemoParse;

struct DemoOptions {
    static constexpr double kDefaultSeconds = 3.0;
    static constexpr double kMaxSeconds = 3600.0;

    Presentation presentation = Presentation::Window;
    DemoView view = DemoView::Trace;
    double seconds = kDefaultSeconds;               // of an offscreen run
    std::filesystem::path png = "demo.png";         // written by an offscreen run
    std::optional<std::filesystem::path> registry;  // empty: the per-user store
    std::filesystem::path library;                  // the control library to register
    // Set: record a map and a TOFD scan of the virtual plate into this folder instead.
    std::optional<std::filesystem::path> scans;
    // Set: build the cross-section of a virtual weld with a flaw into this folder instead.
    std::optional<std::filesystem::path> weld;
    // With scans: then reopen the map for review, measure and picture it there too.
    bool reviewMap = false;
    // Set: post-process the TOFD scan of this folder instead.
    std::optional<std::filesystem::path> tofdpp;

    // `args` without the program name. Without a display the run is offscreen.
    [[nodiscard]] static DemoParse Parse(std::span<const std::string_view> args, DisplayAvailable display,
                           const std::filesystem::path& defaultLibrary);
    static CommandLine::Usage Usage();
};

struct DemoParse {
    std::optional<DemoOptions> options;  // empty after an error or a help request
    std::string error;
    bool help = false;
};

}  // namespace host
