#include "dataset/TableName.h"

#include "engine/Mt.h"
#include "text/Cp1252.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

// The path the engine reaches for name, from its own mapping of names onto
// this file system; empty when the engine cannot map it.
std::string enginePath(const std::string &name)
{
    std::string path(MT_NAME_BUFFER, '\0');
    int length = MtResolveName(name.c_str(), path.data(), static_cast<int>(path.size()));
    // A folder renamed between the two calls may lengthen the path again.
    while (length >= static_cast<int>(path.size())) {
        path.resize(static_cast<size_t>(length) + 1);
        length = MtResolveName(name.c_str(), path.data(), static_cast<int>(path.size()));
    }
    if (length < 0)
        return {};
    path.resize(static_cast<size_t>(length));
    return path;
}

} // namespace

bool IsValidTableName(const std::string &name)
{
    size_t dot = name.find_last_of('.');
    size_t separator = name.find_last_of("\\/");
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return false;
    std::string_view extension = std::string_view(name).substr(dot);
    if (!cp1252::equalFolded(extension, ".MTI") && !cp1252::equalFolded(extension, "._MT"))
        return false;
    std::error_code error;
    const std::string path = enginePath(name);
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

bool TableNameExists(const std::string &name)
{
    std::error_code error;
    const std::string path = enginePath(name);
    return !path.empty() && std::filesystem::exists(path, error);
}

std::string TablePath(const std::string &name) { return enginePath(name); }
