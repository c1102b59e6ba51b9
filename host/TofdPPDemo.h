// The demo's TOFD post-processing: the post-processing control, created by its ProgID,
// reopens the recorded plate, straightens on the back wall, sets the zero line, removes
// the lateral wave, linearises and measures the crack's tips, driven by the mouse as an
// operator would.
//   auto files = TofdPPDemo::FilesIn("out", "out/plate.tfd");
//   if (!TofdPPDemo::Run(files, std::cout, std::cerr)) return 1;
#pragma once

#include <filesystem>
#include <ostream>

namespace host {

class TofdPPDemo {
public:
    struct Files {
        std::filesystem::path scan, beforePng, afterPng;
    };
    static Files FilesIn(const std::filesystem::path& folder, const std::filesystem::path& scan);
    // Needs a QApplication and the imaging library registered. Prints each step's outcome
    // and the measurement on `out` ("crack: L = ...|H=...|dH=..."); false, naming the
    // step on `log`, when the control refuses one or its view does not show it taken.
    [[nodiscard]] static bool Run(const Files& files, std::ostream& out, std::ostream& log);
};

}  // namespace host
