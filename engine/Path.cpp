#include "engine/Path.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "text/Cp1252.h"

namespace fs = std::filesystem;

namespace mt {
namespace {

// The first entry of folder, in name order, that equals part without regard to
// ASCII case, or empty.
std::string findFolded(const fs::path &folder, const std::string &part)
{
    std::error_code error;
    std::string first;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error), end; !error && it != end;
         it.increment(error)) {
        std::string entry = it->path().filename().string();
        if (cp1252::equalFolded(entry, part) && (first.empty() || entry < first))
            first = entry;
    }
    return first;
}

} // namespace

std::string resolvePath(const std::string &name)
{
    std::string utf8 = cp1252::toUtf8(name);
    std::replace(utf8.begin(), utf8.end(), '\\', '/');

    std::vector<std::string> parts;
    for (size_t start = 0; start <= utf8.size();) {
        size_t end = utf8.find('/', start);
        if (end == std::string::npos)
            end = utf8.size();
        if (end > start)
            parts.push_back(utf8.substr(start, end - start));
        start = end + 1;
    }

    fs::path path = (!utf8.empty() && utf8[0] == '/') ? fs::path("/") : fs::path();
    bool resolving = true;
    for (const std::string &part : parts) {
        fs::path next = path / part;
        std::error_code error;
        if (resolving && part != "." && part != ".." && !fs::exists(next, error)) {
            std::string match = findFolded(path, part);
            if (match.empty())
                resolving = false;
            else
                next = path / match;
        }
        path = next;
    }
    return path.string();
}

} // namespace mt
