/*
 * Finds an executable valgrind along PATH and reads the instruction total from a callgrind output
 * file.
 */
#include "bench/Callgrind.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace bench {

namespace fs = std::filesystem;

std::string findValgrind()
{
    const char *path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    std::string dir;
    // Entries are tried in PATH order and the first executable valgrind wins; an unset PATH or no
    // hit gives the empty string.
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty())
            continue;
        const std::string candidate = (fs::path(dir) / "valgrind").string();
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

int64_t readCallgrindTotal(const std::string &path)
{
    std::ifstream in(path);
    std::string line;
    int64_t total = 0;
    // The last "totals:" line wins, read from just past its seven-character prefix; no such line,
    // or a count of 0 or less, throws.
    while (std::getline(in, line))
        if (line.rfind("totals:", 0) == 0)
            total = std::strtoll(line.c_str() + 7, nullptr, 10);
    if (total <= 0)
        throw std::runtime_error("callgrind's output " + path + " holds no count of instructions");
    return total;
}

} // namespace bench
