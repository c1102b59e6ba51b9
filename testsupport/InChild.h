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

// The child starts afresh rather than as a fork: a thread of an earlier test may hold a
// lock the fork would keep for ever.
#define EXPECT_IN_CHILD(faults)                                                      \
    do {                                                                             \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                             \
        EXPECT_EXIT(testsupport::ExitWithFaults(faults), ::testing::ExitedWithCode(0), ""); \
    } while (false)
