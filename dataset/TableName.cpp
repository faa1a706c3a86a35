#include "dataset/TableName.h"

#include "engine/Path.h"

#include <filesystem>
#include <system_error>

bool IsValidTableName(const std::string &name)
{
    size_t dot = name.find_last_of('.');
    size_t separator = name.find_last_of("\\/");
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return false;
    std::string extension = name.substr(dot);
    for (char &c : extension)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    if (extension != ".MTI" && extension != "._MT")
        return false;
    // The engine's own mapping of names onto this file system.
    std::error_code error;
    return std::filesystem::is_regular_file(mt::resolvePath(name), error);
}
