/*
 * Finds the running program's folder by reading the /proc/self/exe link, ending it with "/", and
 * answers "./" when the link cannot be read.
 */
#include "platform/Executable.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::string ExecutableFolder()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !self.has_parent_path())
        return "./";
    std::string folder = self.parent_path().string();
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace platform
