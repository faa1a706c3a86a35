// A disk that fills part-way through a write, without a small disk: while a
// FileSizeLimit lives, no file this process writes grows past the limit.  A
// write that would pass it stores what fits and the next one fails with
// EFBIG (the signal SIGXFSZ, which would end the process, is ignored
// meanwhile).  Files already larger are not touched.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace testsupport {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit previous_{};
    struct sigaction previousAction_ {};
};

} // namespace testsupport
