// Runs a check in a child process, so that a crash it finds fails one test and the suite
// goes on. The check answers its faults, one a line, "" for none; a failure shows them.
//   EXPECT_IN_CHILD(FaultsOfCreation(c));
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace testsupport {

[[noreturn]] inline void ExitWithFaults(const std::string& faults) {
    std::fputs(faults.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(faults.empty() ? 0 : 1);
}

}  // namespace testsupport

#define EXPECT_IN_CHILD(faults) EXPECT_EXIT(testsupport::ExitWithFaults(faults), testing::ExitedWithCode(0), "")
