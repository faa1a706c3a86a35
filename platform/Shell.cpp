#include "platform/Shell.h"

#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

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

// Runs the opener and waits up to wait for its verdict.  One that has not
// ended by then is running the program it found in its own process (the
// generic opener does so); it is left to end on its own and counts as found.
bool openerFound(const QString &opener, const QString &file, const QString &dir, std::chrono::milliseconds wait)
{
    auto *process = new QProcess;
    process->setProgram(opener);
    process->setArguments({file});
    process->setWorkingDirectory(dir);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    process->closeWriteChannel();
    if (process->waitForFinished(static_cast<int>(wait.count()))) {
        const bool found = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        delete process;
        return found;
    }
    // Deleting a QProcess ends its program: this one goes when it ends.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return true;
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
