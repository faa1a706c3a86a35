#include "dataset/TableName.h"

#include "text/Cp1252.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The entry of folder that equals part without regard to ASCII letter case
// (the first in name order), or empty.  The engine matches parts the same way.
std::string findFolded(const fs::path &folder, const std::string &part)
{
    std::error_code error;
    std::string best;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error), end;
         !error && it != end; it.increment(error)) {
        std::string entry = it->path().filename().string();
        if (cp1252::equalFolded(entry, part) && (best.empty() || entry < best))
            best = entry;
    }
    return best;
}

// The path the engine would open for name, or empty when a part is missing.
fs::path resolve(const std::string &name)
{
    std::string utf8 = cp1252::toUtf8(name);
    std::replace(utf8.begin(), utf8.end(), '\\', '/');
    fs::path path = utf8.starts_with('/') ? fs::path("/") : fs::path();
    size_t start = 0;
    while (start <= utf8.size()) {
        size_t end = std::min(utf8.find('/', start), utf8.size());
        std::string part = utf8.substr(start, end - start);
        start = end + 1;
        if (part.empty())
            continue;
        fs::path next = path / part;
        std::error_code error;
        if (part != "." && part != ".." && !fs::exists(next, error)) {
            std::string match = findFolded(path, part);
            if (match.empty())
                return {};
            next = path / match;
        }
        path = next;
    }
    return path;
}

} // namespace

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
    fs::path path = resolve(name);
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}
