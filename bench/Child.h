// Runs a program of the benchmarks in a child process of its own and hands
// back what it wrote to standard output.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct ChildOutput {
    bool succeeded = false; // exited by itself with status 0
    std::string output;     // its standard output; standard error stays ours
};

// Starts argv[0] with arguments argv (argv[0] a path, not looked up in PATH)
// and waits for it.  With errorFile its standard error goes into that file,
// so that it is no terminal; with folder it runs in that folder.  Throws
// std::runtime_error when it cannot be started.
ChildOutput runChild(const std::vector<std::string> &argv, const std::string &errorFile = {},
                     const std::string &folder = {});

} // namespace bench
