#include "dataset/TableName.h"

#include "engine/Path.h"
#include "text/Cp1252.h"

#include <filesystem>
#include <string_view>
#include <system_error>

bool IsValidTableName(const std::string &name)
{
    size_t dot = name.find_last_of('.');
    size_t separator = name.find_last_of("\\/");
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return false;
    std::string_view extension = std::string_view(name).substr(dot);
    if (!cp1252::equalFolded(extension, ".MTI") && !cp1252::equalFolded(extension, "._MT"))
        return false;
    // The engine's own mapping of names onto this file system.
    std::error_code error;
    return std::filesystem::is_regular_file(mt::resolvePath(name), error);
}

bool TableNameExists(const std::string &name)
{
    std::error_code error;
    return std::filesystem::exists(mt::resolvePath(name), error);
}
