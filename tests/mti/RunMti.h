// Runs the real mti executable (or another tool) as a child process and
// collects what it wrote.
#pragma once

#include "tests/support/TempDir.h"

#include <string>
#include <vector>

namespace mtitest {

struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
    // The last line of standard error, without its line break.
    std::string lastErrorLine() const;
};

// The program at path with args; its output goes through files in dir.
Result runProgram(const std::string &path, const testsupport::TempDir &dir, const std::vector<std::string> &args);

// mti with args; its output goes through files in dir.
Result runMti(const testsupport::TempDir &dir, const std::vector<std::string> &args);

// Runs mti and fails the test unless it exits with 0.
std::string runOk(const testsupport::TempDir &dir, const std::vector<std::string> &args);

// A table t.mti in dir made by mti create from the schema text, and filled by
// mti import from the CSV text unless it is empty; answers its path.
std::string makeTable(const testsupport::TempDir &dir, const std::string &schema,
                      const std::string &csv = {});

// The number after "records: " in mti info's output, -1 when missing.
long recordCount(const testsupport::TempDir &dir, const std::string &table);

} // namespace mtitest
