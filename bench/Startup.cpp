#include "bench/Startup.h"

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

// Runs argv in folder with its output thrown away and waits for it; throws
// unless it exits with 0.
void run(const std::vector<std::string> &argv, const std::string &folder)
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
        alarm(kPatienceSeconds);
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

StartupTimes measureStartup(const std::string &folder, const std::string &program, const std::string &floor,
                            const std::string &bare, int runs)
{
    // One start each untimed: the first reads the libraries from disk.
    timedRun(program, folder);
    timedRun(floor, folder);
    timedRun(bare, folder);
    StartupTimes times;
    const std::pair<const std::string *, std::vector<double> *> probes[] = {
        {&program, &times.program}, {&floor, &times.floor}, {&bare, &times.bare}};
    for (int i = 0; i < runs; ++i) {
        // Each goes first in every third turn: a busy moment of the machine
        // lands on all of them alike.
        for (size_t k = 0; k < std::size(probes); ++k) {
            const auto &[probe, seconds] = probes[(i + k) % std::size(probes)];
            seconds->push_back(timedRun(*probe, folder));
        }
    }
    return times;
}

} // namespace bench
