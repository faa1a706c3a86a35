/*
 * Lowers the process's soft file-size limit to the given number of bytes and ignores SIGXFSZ,
 * saving both old settings so the destructor can put them back.
 */
#include "tests/support/FileSizeLimit.h"

#include <stdexcept>

namespace testsupport {

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    if (::getrlimit(RLIMIT_FSIZE, &previous_) != 0 || ::sigaction(SIGXFSZ, &ignore, &previousAction_) != 0)
        throw std::runtime_error("the file size limit cannot be read");
    // Only the soft limit changes and the hard limit is kept, so the destructor can raise the soft
    // limit back.
    rlimit limited = previous_;
    limited.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &limited) != 0)
        throw std::runtime_error("the file size limit cannot be set");
}

FileSizeLimit::~FileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    ::sigaction(SIGXFSZ, &previousAction_, nullptr);
}

} // namespace testsupport
