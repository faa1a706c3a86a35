// Deleting one company's tariff lines the way the program's cascade delete
// does: on a table filtered to "ID = n", delete the current record while the
// record count is greater than 0.
#pragma once

#include "bench/Benchmarks.h"

#include <string>

namespace bench {

// Makes sure config.cascadeTemplate holds the cascade file, building it when
// it is missing, does not fit, or is stored differently from reference (a
// file the engine has just made).  Returns true when it had to be built.
bool ensureCascadeFile(const BenchConfig &config, const std::string &reference);

// Deletes the lines of kCascadeCompany from a fresh copy of the cascade file
// every pass; only the loop is timed.  Fails unless exactly that company's
// lines are gone from the file afterwards.
SidePtr cascadeDelete(const BenchConfig &config);

} // namespace bench
