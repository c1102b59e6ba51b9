// The size of a measurement's numbered label: its text plus 4 pixels each way. The
// post-processing controls lay their labels out with it.
#pragma once

namespace controls::scanimage {

struct LabelSize {
    int width = 0;
    int height = 0;
};

}  // namespace controls::scanimage
