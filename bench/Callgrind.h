// Finding valgrind and reading what its callgrind tool counted, for the
// instruction figures beside the benchmark times.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

// The path of valgrind on PATH, or empty when there is none.
std::string findValgrind();

// The instructions callgrind counted, from the "totals:" line at the end of
// its output (its "summary:" line is written before the counting starts).
// Throws std::runtime_error when the file holds no count.
int64_t readCallgrindTotal(const std::string &path);

} // namespace bench
