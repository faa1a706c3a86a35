#include "platform/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <utility>

namespace platform {

namespace {

TSyncFunction &syncFunction()
{
    static TSyncFunction sync;
    return sync;
}

int syncFd(int fd) { return syncFunction() ? syncFunction()(fd) : ::fsync(fd); }

// The file a write of path lands in: a symbolic link is followed to its
// target (which need not exist yet), so that the link stays a link.
std::string followLinks(std::string path)
{
    // As many links as the system itself follows before it gives up.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0 || static_cast<size_t>(n) >= target.size())
            return path;
        target.resize(static_cast<size_t>(n));
        path = target[0] == '/' ? target : (std::filesystem::path(path).parent_path() / target).string();
    }
    return path;
}

std::string folderOf(const std::string &file)
{
    const std::string folder = std::filesystem::path(file).parent_path().string();
    return folder.empty() ? "." : folder;
}

// After a rename or link the folder holds the new name only in memory until
// it is flushed too.  A file system that cannot flush a folder says EINVAL;
// it has nothing to flush.
bool syncFolder(const std::string &file)
{
    const int fd = ::open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = syncFd(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

// A new file beside file under a name no one has, open for writing and not
// handed on to programs this one starts.  With mode 0666 the person's umask
// takes off what it takes off any new file.
int openTemporary(const std::string &file, std::string &temporary)
{
    thread_local std::mt19937 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(random()));
        temporary = file + suffix;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The bytes in a temporary file beside file, on disk, with the mode file has
// (the umask's for a new file); its name, or empty (and nothing left) when a
// step failed.
std::string WriteTemporary(const std::string &file, const std::string &bytes)
{
    std::string temporary;
    const int fd = openTemporary(file, temporary);
    if (fd < 0)
        return {};
    struct stat old {};
    bool ok = ::stat(file.c_str(), &old) != 0 || ::fchmod(fd, old.st_mode & 07777) == 0;
    for (size_t written = 0; ok && written < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            written += static_cast<size_t>(n);
    }
    ok = ok && syncFd(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(temporary.c_str());
        return {};
    }
    return temporary;
}

} // namespace

TSyncFunction SetSyncFunction(TSyncFunction sync) { return std::exchange(syncFunction(), std::move(sync)); }

bool ReplaceFile(const std::string &file, const std::string &bytes)
{
    const std::string target = followLinks(file);
    const std::string temporary = WriteTemporary(target, bytes);
    if (temporary.empty())
        return false;
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return syncFolder(target);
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
    return ok && syncFolder(file);
}

} // namespace platform
