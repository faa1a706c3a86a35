#include "platform/Shell.h"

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

} // namespace

bool ShellOpen(const std::string &program, const std::string &parameter, const std::string &folder)
{
    const QString dir = QString::fromStdString(folder);
    QString file = QString::fromStdString(parameter);
    QString executable;
    if (program == "notepad.exe") {
        executable = QStandardPaths::findExecutable("xdg-open");
        file = dir.isEmpty() ? file : dir + "/" + file; // the opener may run the file's program elsewhere
    } else if (program == "wordpad.exe") {
        executable = firstTextEditor();
    } else {
        executable = QStandardPaths::findExecutable(QString::fromStdString(program));
    }
    return !executable.isEmpty() && QProcess::startDetached(executable, {file}, dir);
}

} // namespace platform
