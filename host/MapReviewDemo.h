// The demo's map review: the recorded map reopened in the map post-processing control,
// a flaw's length and height measured with the mouse as an operator would, and the
// report pictures of the result saved as PNGs.
//   if (!MapReviewDemo::Review(files, std::cout, std::cerr)) return 1;
#pragma once

#include <filesystem>
#include <ostream>

namespace host {

class MapReviewDemo {
public:
    struct Files {
        std::filesystem::path map, viewPng, fullPng;
    };
    static Files FilesIn(const std::filesystem::path& folder);
    // Needs a QApplication, the imaging library registered and the map recorded. The
    // measurements' texts go to `out`; false, with a reason on `log`, on any failure.
    [[nodiscard]] static bool Review(const Files& files, std::ostream& out, std::ostream& log);
};

}  // namespace host
