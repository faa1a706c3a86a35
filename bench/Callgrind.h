// What both benchmarks need to count instructions with valgrind's callgrind:
// finding valgrind, and reading the count from callgrind's output.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

// The path of valgrind on PATH, or empty when there is none.
std::string findValgrind();

// The instructions callgrind counted, from the "totals:" line at the end of
// its output file (its "summary:" line is written before the counting
// starts).  Throws std::runtime_error when the file holds no count.
int64_t readCallgrindTotal(const std::string &path);

} // namespace bench
