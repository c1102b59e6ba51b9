// The demo's scan recording: a map and a TOFD scan of the virtual plate recorded by the
// imaging controls, created by their ProgIDs, saved as scan files and pictured as PNGs.
//   ScanDemo::Files files = ScanDemo::FilesIn("out");
//   if (!ScanDemo::Record(files, std::cerr)) return 1;
#pragma once

#include <filesystem>
#include <ostream>

namespace host {

class ScanDemo {
public:
    struct Files {
        std::filesystem::path map, tofd, mapPng, tofdPng;
    };
    static Files FilesIn(const std::filesystem::path& folder);
    // Needs a QApplication and the imaging library registered. False, with a reason on
    // `log`, when a control is missing or a file was not written.
    [[nodiscard]] static bool Record(const Files& files, std::ostream& log);
};

}  // namespace host
