// Makes this process's writes to files fail past a size, as a full disk makes them fail
// (the reason is "File too large"), until it goes; no mount and no privilege needed.
//   testsupport::FileSizeLimit limit(4096);
//   EXPECT_FALSE(canvas.SavePng(file));   // nothing past 4096 bytes reaches a file
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace testsupport {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &handler_);  // the write fails instead of ending the process
        const rlimit limit{bytes, before_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        ::sigaction(SIGXFSZ, &handler_, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before_{};
    struct sigaction handler_ {};
};

}  // namespace testsupport
