#include "platform/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

namespace {

// The bytes in a temporary file beside file, on disk; its name, or empty
// (and nothing left) when a step failed.
std::string WriteTemporary(const std::string &file, const std::string &bytes)
{
    std::string temporary = file + ".XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return {};
    bool ok = ::fchmod(fd, 0644) == 0;
    for (size_t written = 0; ok && written < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            written += static_cast<size_t>(n);
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(temporary.c_str());
        return {};
    }
    return temporary;
}

} // namespace

bool ReplaceFile(const std::string &file, const std::string &bytes)
{
    const std::string temporary = WriteTemporary(file, bytes);
    if (temporary.empty())
        return false;
    const bool ok = ::rename(temporary.c_str(), file.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

bool CreateNewFile(const std::string &file, const std::string &bytes)
{
    const std::string temporary = WriteTemporary(file, bytes);
    if (temporary.empty())
        return false;
    // A second name for the complete file; unlike rename, link refuses a
    // name that is taken.
    const bool ok = ::link(temporary.c_str(), file.c_str()) == 0;
    ::unlink(temporary.c_str());
    return ok;
}

} // namespace platform
