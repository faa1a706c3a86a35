/*
 * Forks a child, points its standard output into a pipe, optionally sends its standard error to a
 * file and moves it into a folder, execs the given path, then drains the pipe and reaps the child.
 */
#include "bench/Child.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace bench {

ChildOutput runChild(const std::vector<std::string> &argv, const std::string &errorFile, const std::string &folder)
{
    std::vector<char *> args;
    for (const std::string &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);

    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    // Flushing every stdio stream first keeps buffered output from being written twice, once by
    // each process after fork.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        // The pipe's ends are closed only after dup2 has made standard output a copy of the write
        // end, so the copy stays open.
        dup2(fds[1], STDOUT_FILENO);
        if (!errorFile.empty()) {
            int error = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (error < 0 || dup2(error, STDERR_FILENO) < 0)
                _exit(127);
        }
        close(fds[0]);
        close(fds[1]);
        if (!folder.empty() && chdir(folder.c_str()) != 0)
            _exit(127);
        execv(args[0], args.data());
        // An exec that returns has failed, and status 127 makes the parent report the run as not
        // succeeded.
        _exit(127);
    }
    // The parent's write end must be closed, or read would never see end of file while the parent
    // itself still holds it open.
    close(fds[1]);
    ChildOutput result;
    char buffer[256];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        result.output.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        throw std::runtime_error("waiting for " + argv[0] + " failed");
    result.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

} // namespace bench
