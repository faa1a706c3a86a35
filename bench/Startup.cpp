#include "bench/Startup.h"

#include "bench/Callgrind.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <utility>
#include <stdexcept>

namespace bench {
namespace {

namespace fs = std::filesystem;

// A child that has not ended after this many seconds is killed by its alarm.
constexpr unsigned kPatienceSeconds = 60;
// The same for a probe under valgrind, which runs it some fifty times slower.
constexpr unsigned kCountingPatienceSeconds = 600;

// Runs argv in folder with its output thrown away and waits for it; throws
// unless it exits with 0.
void run(const std::vector<std::string> &argv, const std::string &folder, unsigned patience = kPatienceSeconds)
{
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        // The alarm outlives exec: a probe stuck behind a message box nobody
        // can see dies of it.
        alarm(patience);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            throw std::runtime_error("waitpid failed");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string command;
        for (const std::string &a : argv)
            command += (command.empty() ? "" : " ") + a;
        throw std::runtime_error("'" + command + "' in " + folder +
                                 (WIFSIGNALED(status) ? " died of signal " + std::to_string(WTERMSIG(status))
                                                      : " exited with " + std::to_string(WEXITSTATUS(status))));
    }
}

double timedRun(const std::string &program, const std::string &folder)
{
    const auto start = std::chrono::steady_clock::now();
    run({program}, folder);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

std::string prepareRunFolder(const std::string &folder, const std::string &dataFolder, const std::string &mti,
                             const std::string &programProbe)
{
    const fs::path runDir = folder, data = dataFolder;
    fs::remove_all(runDir);
    fs::create_directories(runDir / "Data");
    for (const char *table : {"Telefon", "tarife"}) {
        const std::string file = (runDir / "Data" / (std::string(table) + ".mti")).string();
        run({mti, "create", file, (data / (std::string(table) + ".schema")).string()}, folder);
        run({mti, "import", file, (data / (std::string(table) + ".csv")).string()}, folder);
    }
    fs::copy_file(data / "vexal.ini", runDir / "vexal.ini");
    fs::copy_file(data / "Liesdas.txt", runDir / "Liesdas.txt");
    const fs::path probe = runDir / fs::path(programProbe).filename();
    fs::copy_file(programProbe, probe);
    return probe.string();
}

StartupTimes measureStartup(const std::string &folder, const StartupProbes &probes, int runs)
{
    StartupTimes times;
    const std::pair<const std::string *, std::vector<double> *> turn[] = {{&probes.program, &times.program},
                                                                          {&probes.plain, &times.plain},
                                                                          {&probes.floor, &times.floor},
                                                                          {&probes.bare, &times.bare}};
    // One start each untimed: the first reads the libraries from disk.
    for (const auto &[probe, seconds] : turn)
        timedRun(*probe, folder);
    for (int i = 0; i < runs; ++i) {
        // Each goes first in every fourth turn: a busy moment of the machine
        // lands on all of them alike.
        for (size_t k = 0; k < std::size(turn); ++k) {
            const auto &[probe, seconds] = turn[(i + k) % std::size(turn)];
            seconds->push_back(timedRun(*probe, folder));
        }
    }
    return times;
}

int64_t countStartupInstructions(const std::string &valgrind, const std::string &folder, const std::string &probe,
                                 const std::string &outFile)
{
    fs::remove(outFile);
    run({valgrind, "--tool=callgrind", "--quiet", "--callgrind-out-file=" + outFile, probe}, folder,
        kCountingPatienceSeconds);
    const int64_t total = readCallgrindTotal(outFile);
    fs::remove(outFile);
    return total;
}

} // namespace bench
