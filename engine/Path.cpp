#include "engine/Path.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "text/Cp1252.h"

namespace fs = std::filesystem;

namespace mt {
namespace {

// The entry of folder that part (Windows-1252) names: of the entries equal to
// it without regard to letter case, the first in byte order of the names.
// The name as written has no say, so every spelling reaches the same entry
// even where a copy left several that differ in case only.  Empty when none
// matches.  A folder that cannot be listed answers the name as written if
// that exists.
std::string findEntry(const fs::path &folder, const std::string &part)
{
    const fs::path dir = folder.empty() ? fs::path(".") : folder;
    std::error_code error;
    std::string first;
    fs::directory_iterator it(dir, error);
    if (error) {
        std::string written = cp1252::toUtf8(part);
        return fs::exists(dir / written, error) ? written : std::string();
    }
    for (fs::directory_iterator end; !error && it != end; it.increment(error)) {
        std::string entry = it->path().filename().string();
        // Compared as Windows-1252, the rule callers' names follow; a name
        // that Windows-1252 cannot spell is no caller's name.
        std::string text = cp1252::fromUtf8(entry);
        if (cp1252::toUtf8(text) == entry && cp1252::equalFolded(text, part) && (first.empty() || entry < first))
            first = entry;
    }
    return first;
}

} // namespace

std::string resolvePath(const std::string &name)
{
    std::string text = name;
    std::replace(text.begin(), text.end(), '\\', '/');

    std::vector<std::string> parts;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }

    fs::path path = (!text.empty() && text[0] == '/') ? fs::path("/") : fs::path();
    bool resolving = true;
    for (const std::string &part : parts) {
        std::string entry;
        if (resolving && part != "." && part != "..") {
            entry = findEntry(path, part);
            resolving = !entry.empty();
        }
        path /= entry.empty() ? cp1252::toUtf8(part) : entry;
    }
    return path.string();
}

} // namespace mt
