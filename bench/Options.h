// The options every benchmark takes: where its files go, a small run, and how
// many passes of each side.
#pragma once

#include <functional>
#include <string>

namespace bench {

struct RunOptions {
    std::string data;    // --data DIR: the folder of the generated files
    bool smoke = false;  // --smoke: small files, one pass
    int repetitions = 0; // --repetitions N: passes of each side; 0 is the run's default
};

// Reads the options from argv[first] on.  An argument that is none of them is
// offered to extra (when given), which takes it by returning true.  False for
// an argument nobody takes, a count below 1, or no --data.
bool ParseRunOptions(int argc, char **argv, int first, RunOptions &options,
                     const std::function<bool(const std::string &)> &extra = {});

} // namespace bench
