// Instructions per operation of one side of a pair, counted by valgrind's
// callgrind in a child process: a figure a busy machine does not move.
//
// The child (this program, started under valgrind with instrumentation off)
// sets the side up, runs one pass to warm what the timed passes find warm,
// and counts only a second pass, between CALLGRIND_START_INSTRUMENTATION and
// CALLGRIND_STOP_INSTRUMENTATION.  A counted pass does fewer operations than
// a timed one (instructionConfig), so that counting every pair stays within
// a few minutes.
#pragma once

#include "bench/Benchmarks.h"
#include "bench/Callgrind.h"

#include <string>

namespace bench {

// The lines of the file a whole-file pass is counted on: the first lines of
// the generated data, the same as the tariff file's first lines.
inline constexpr int64_t kCountedLines = 50000;

// config as the child counts pair on it: a whole-file pass on the file of
// the first kCountedLines lines (when the tariff file holds more), fewer
// lookups, searches and inserts; the files described.
BenchConfig instructionConfig(BenchConfig config, const Pair &pair);

struct InstructionCount {
    double ours = 0; // instructions per operation
    double raw = 0;
    int64_t oursOperations = 0; // operations of the counted pass
    int64_t rawOperations = 0;
};

// Counts both sides of pair, each in a child started from self under
// valgrind; childOptions are the options the child needs to find the same
// files (--data DIR, --smoke).  Throws std::runtime_error when a child fails
// or its count cannot be read.
InstructionCount countInstructions(const std::string &valgrind, const std::string &self,
                                   const std::vector<std::string> &childOptions, const std::string &outFile,
                                   const Pair &pair);

// The child's part: counts one pass of one side and prints
// "instructions-child OPERATIONS".  config comes from instructionConfig.
int instructionsChild(const BenchConfig &config, const Pair &pair, bool ours);

} // namespace bench
