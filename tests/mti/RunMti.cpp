/*
 * Starts a program as a child process with standard input from /dev/null and standard output and
 * error sent to files in the test's temporary directory, waits for it to end, and reads both files
 * back into a Result. runMti, runOk, makeTable and recordCount are built on runProgram: runOk adds
 * an expectation of exit code 0 and returns the output, makeTable runs mti create and, for
 * non-empty CSV text, mti import, and recordCount reads the count from mti info. Every run writes
 * to its own pair of files.
 */
#include "tests/mti/RunMti.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <sstream>
#include <stdexcept>

extern char **environ;

namespace mtitest {

std::string Result::lastErrorLine() const
{
    // Trailing line breaks are removed first, so "a\nb\n\n" gives "b"; text with no line break
    // comes back whole, and an empty err gives "".
    std::string text = err;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    size_t start = text.rfind('\n');
    return start == std::string::npos ? text : text.substr(start + 1);
}

Result runProgram(const std::string &path, const testsupport::TempDir &dir, const std::vector<std::string> &args)
{
    // Counter shared by every call in the process, so each run gets fresh file names: the third
    // run writes mti-out-3 and mti-err-3.
    static int runs = 0;
    ++runs;
    std::string outFile = dir.file("mti-out-" + std::to_string(runs));
    std::string errFile = dir.file("mti-err-" + std::to_string(runs));

    std::vector<std::string> argv = {path};
    argv.insert(argv.end(), args.begin(), args.end());
    // posix_spawn takes a null-terminated array of mutable char pointers; these point into argv's
    // strings, so argv must stay alive until the spawn call returns.
    std::vector<char *> pointers;
    for (std::string &arg : argv)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input yields end-of-file at once, so a child that reads input cannot hang the test.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    // posix_spawn reports failure through its return value; any nonzero value means no child was
    // started.
    int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + path);

    int status = 0;
    waitpid(pid, &status, 0);
    Result result;
    // A child ended by a signal is given 128 plus the signal number, so signal 9 yields 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = testsupport::readFile(outFile);
    result.err = testsupport::readFile(errFile);
    return result;
}

Result runMti(const testsupport::TempDir &dir, const std::vector<std::string> &args)
{
    return runProgram(MTI_PATH, dir, args);
}

std::string runOk(const testsupport::TempDir &dir, const std::vector<std::string> &args)
{
    Result result = runMti(dir, args);
    std::string command;
    for (const std::string &arg : args)
        command += " " + arg;
    // On a nonzero exit the failure shows the command and the child's standard error, but the test
    // goes on and the output is still returned.
    EXPECT_EQ(result.exitCode, 0) << "mti" << command << "\n" << result.err;
    return result.out;
}

std::string makeTable(const testsupport::TempDir &dir, const std::string &schema, const std::string &csv)
{
    const std::string table = dir.file("t.mti");
    testsupport::writeFile(dir.file("t.schema"), schema);
    runOk(dir, {"create", table, dir.file("t.schema")});
    if (!csv.empty()) {
        testsupport::writeFile(dir.file("t.csv"), csv);
        runOk(dir, {"import", table, dir.file("t.csv")});
    }
    return table;
}

long recordCount(const testsupport::TempDir &dir, const std::string &table)
{
    std::istringstream lines(runOk(dir, {"info", table}));
    std::string line;
    // Only a line that begins with "records: " counts; stol parses what follows its 9 characters
    // and throws if that is not a number.
    while (std::getline(lines, line))
        if (line.rfind("records: ", 0) == 0)
            return std::stol(line.substr(9));
    return -1;
}

} // namespace mtitest
