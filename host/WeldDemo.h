// The demo's weld recording: the weld imaging control, created by its ProgID, builds
// the cross-section of a virtual weld with a flaw, saves it as a weld scan file and
// pictures it; an analysing control reopens the file and renders its snapshot picture.
//   WeldDemo::Files files = WeldDemo::FilesIn("out");
//   if (!WeldDemo::Record(files, std::cerr)) return 1;
#pragma once

#include <filesystem>
#include <ostream>

namespace host {

class WeldDemo {
public:
    struct Files {
        std::filesystem::path scan, png, snapshotPng;
    };
    static Files FilesIn(const std::filesystem::path& folder);
    // Needs a QApplication and the weld library registered. False, with a reason on
    // `log`, when the control is missing or a file was not written.
    [[nodiscard]] static bool Record(const Files& files, std::ostream& log);
};

}  // namespace host
