#include "platform/Shell.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char **environ;

namespace platform {
namespace {

// Graphical text editors of the common desktops, the most widespread first.
const char *const kTextEditors[] = {"gedit", "gnome-text-editor", "kate", "kwrite", "mousepad", "pluma",
                                    "xed", "featherpad", "leafpad", "geany", "xedit"};

QString firstTextEditor()
{
    for (const char *editor : kTextEditors) {
        QString path = QStandardPaths::findExecutable(editor);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

// Runs the opener on file in dir and waits up to wait for its verdict: exit
// status 0 means it found a program.  One that has not ended by then runs
// the program it found in its own process (the generic opener does so); it
// counts as found and is left to end on its own, even after this program
// ends.  So that nobody has to wait for it later, it runs as a shell's
// background job whose exit status comes back through a pipe; the shell
// itself ends at once.
bool openerFound(const QString &opener, const QString &file, const QString &dir, std::chrono::milliseconds wait)
{
    int status[2];
    if (pipe(status) != 0)
        return false;
    fcntl(status[0], F_SETFD, FD_CLOEXEC);
    // The job writes the opener's status to descriptor 3; the opener and
    // what it starts do not hold it.
    static const char script[] = "cd -- \"$2\" || exit 1; (\"$0\" \"$1\" 3>&-; echo $? >&3) &";
    const QByteArray program = opener.toLocal8Bit(), path = file.toLocal8Bit(), folder = dir.toLocal8Bit();
    const char *argv[] = {"sh", "-c", script, program.constData(), path.constData(),
                          folder.isEmpty() ? "." : folder.constData(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (status[1] != 3) {
        posix_spawn_file_actions_adddup2(&actions, status[1], 3);
        posix_spawn_file_actions_addclose(&actions, status[1]);
    }
    pid_t shell = 0;
    const bool spawned =
        posix_spawn(&shell, "/bin/sh", &actions, nullptr, const_cast<char *const *>(argv), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(status[1]);
    if (spawned)
        while (waitpid(shell, nullptr, 0) < 0 && errno == EINTR) {
        }
    bool found = false;
    pollfd ready{status[0], POLLIN, 0};
    int polled = 0;
    while (spawned && (polled = poll(&ready, 1, static_cast<int>(wait.count()))) < 0 && errno == EINTR) {
    }
    if (polled == 0) {
        found = true; // still running: it runs the program itself
    } else if (polled > 0) {
        char text[16] = {};
        const ssize_t got = read(status[0], text, sizeof text - 1);
        found = got > 0 && text[0] == '0'; // "$?" has no leading zeros
    }
    close(status[0]);
    return found;
}

} // namespace

bool ShellOpen(const std::string &program, const std::string &parameter, const std::string &folder,
               std::chrono::milliseconds openerWait)
{
    const QString dir = QString::fromStdString(folder);
    const QString file = QString::fromStdString(parameter);
    if (program == "notepad.exe") {
        const QString opener = QStandardPaths::findExecutable("xdg-open");
        // The opener may run the file's program elsewhere: it gets the whole path.
        return !opener.isEmpty() && openerFound(opener, dir.isEmpty() ? file : dir + "/" + file, dir, openerWait);
    }
    const QString executable = program == "wordpad.exe" ? firstTextEditor()
                                                        : QStandardPaths::findExecutable(QString::fromStdString(program));
    return !executable.isEmpty() && QProcess::startDetached(executable, {file}, dir);
}

} // namespace platform
