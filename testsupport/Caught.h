// What a scenario found, or the automation error or exception that ended it, as one text
// a test can compare:
//   EXPECT_EQ(testsupport::Caught([&] { return Run(host); }), "ok");
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "platform/com/AutomationError.h"

namespace testsupport {

inline std::string Caught(const std::function<std::string()>& scenario) {
    try {
        return scenario();
    } catch (const platform::AutomationError& e) {
        return "automation error " + std::to_string(e.Number()) + ": " + e.Text();
    } catch (const std::exception& e) {
        return std::string("exception: ") + e.what();
    }
}

}  // namespace testsupport
