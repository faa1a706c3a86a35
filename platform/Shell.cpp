#include "platform/Shell.h"

#include <QCoreApplication>
#include <QObject>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>

#include <fcntl.h>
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

// Tells started the opener's verdict once: the status its job writes into
// the pipe (0: it found a program), or found when the wait ends first.  It
// lives on the event loop, so the window goes on while the opener decides,
// and deletes itself after telling; one still waiting when the application
// ends goes with it, untold.
class OpenerWatch : public QObject {
public:
    OpenerWatch(int status, std::chrono::milliseconds wait, TShellStarted started)
        : QObject(QCoreApplication::instance()), FStatus(status), FStarted(std::move(started)),
          FReady(status, QSocketNotifier::Read, this)
    {
        connect(&FReady, &QSocketNotifier::activated, this, [this] { tell(statusRead()); });
        // Still running: it runs the program itself.
        QTimer::singleShot(wait, this, [this] { tell(true); });
    }
    ~OpenerWatch() override { close(FStatus); }

private:
    int FStatus;
    TShellStarted FStarted;
    QSocketNotifier FReady;

    bool statusRead() const
    {
        char text[16] = {};
        ssize_t got;
        while ((got = read(FStatus, text, sizeof text - 1)) < 0 && errno == EINTR) {
        }
        return got > 0 && text[0] == '0'; // "$?" has no leading zeros; nothing: the job never ran
    }

    void tell(bool found)
    {
        if (!FStarted)
            return;
        FReady.setEnabled(false);
        const TShellStarted started = std::move(FStarted);
        FStarted = nullptr;
        deleteLater();
        started(found);
    }
};

// Tells started from the event loop, as the opener's verdict comes.
void tellLater(TShellStarted started, bool found)
{
    QTimer::singleShot(0, QCoreApplication::instance(), [started = std::move(started), found] { started(found); });
}

// Runs the opener on file in dir and watches for its verdict.  An opener
// that runs on runs the program it found in its own process (the generic
// opener does so); it is left to end on its own, even after this program
// ends.  So that nobody has to wait for it later, it runs as a shell's
// background job whose exit status comes back through a pipe; the shell
// itself ends at once.
void openOpener(const QString &opener, const QString &file, const QString &dir, std::chrono::milliseconds wait,
                const char *shellPath, TShellStarted started)
{
    int status[2];
    if (pipe(status) != 0) {
        tellLater(std::move(started), false);
        return;
    }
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
        posix_spawn(&shell, shellPath, &actions, nullptr, const_cast<char *const *>(argv), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(status[1]);
    if (!spawned) {
        close(status[0]);
        tellLater(std::move(started), false);
        return;
    }
    // The shell only starts the job and ends: this wait is short.
    while (waitpid(shell, nullptr, 0) < 0 && errno == EINTR) {
    }
    new OpenerWatch(status[0], wait, std::move(started));
}

} // namespace

void ShellOpen(const std::string &program, const std::string &parameter, const std::string &folder,
               TShellStarted started, std::chrono::milliseconds openerWait, const char *shell)
{
    const QString dir = QString::fromStdString(folder);
    const QString file = QString::fromStdString(parameter);
    if (program == "notepad.exe") {
        const QString opener = QStandardPaths::findExecutable("xdg-open");
        if (opener.isEmpty())
            return tellLater(std::move(started), false);
        // The opener may run the file's program elsewhere: it gets the whole path.
        return openOpener(opener, dir.isEmpty() ? file : dir + "/" + file, dir, openerWait, shell,
                          std::move(started));
    }
    const QString executable = program == "wordpad.exe" ? firstTextEditor()
                                                        : QStandardPaths::findExecutable(QString::fromStdString(program));
    tellLater(std::move(started), !executable.isEmpty() && QProcess::startDetached(executable, {file}, dir));
}

} // namespace platform
