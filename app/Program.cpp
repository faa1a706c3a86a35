#include "app/Program.h"

#include <QApplication>
#include <QLocale>

#include <string>
#include <vector>

#include "app/DMT.h"
#include "app/FRVexal.h"
#include "framework/Application.h"
#include "framework/FormatSettings.h"
#include "framework/ui/LocaleSettings.h"
#include "framework/ui/MessageBoxes.h"
#include "platform/Executable.h"
#include "platform/Folders.h"
#include "text/Cp1252.h"

TProgram::TProgram()
{
    FormatSettings = FormatSettingsOf(QLocale::system());
    InstallMessageBoxes();
    InstallGermanQtTexts();
    Application.SetTitle("Quorvel");
    // The program's names name its folders in the installed form.
    platform::SetProgramNames();
    const platform::TProgramFolders folders = platform::ProgramFolders(platform::ExecutableFolder());
    // Before the data module: in the installed form its tables are named
    // relative to the user's data folder, which this makes current.
    const std::vector<std::string> problems = platform::PrepareFolders(folders);
    if (!problems.empty()) {
        std::string text;
        for (const std::string &line : problems)
            text += (text.empty() ? "" : "\n") + line;
        Application.MessageBox(cp1252::fromUtf8(text));
    }
    // The installed desktop entry's id: the desktop shows its name and icon
    // for the window.
    QGuiApplication::setDesktopFileName("de.quorvel.Quorvel");
    // Every window's icon, and the program's in the task bar.
    QApplication::setWindowIcon(ProgramIcon());
    // The data module first: the main window's create handler opens its
    // tables.  The module belongs to the application object.
    DMT = new TDMT(&Application);
    FWindow = new TFRVexal(nullptr, folders.Settings);
    FWindow->ReadMeFolder = folders.ReadMe;
}

TProgram::~TProgram()
{
    // The window goes first: its history boxes write vexal.ini as they go,
    // and its handlers reach the tables until then.
    delete FWindow;
    delete DMT;
}
