#include "app/Program.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLocale>

#include "app/DMT.h"
#include "app/FRVexal.h"
#include "framework/Application.h"
#include "framework/FormatSettings.h"
#include "framework/ui/LocaleSettings.h"
#include "framework/ui/MessageBoxes.h"

TProgram::TProgram()
{
    FormatSettings = FormatSettingsOf(QLocale::system());
    InstallMessageBoxes();
    InstallGermanQtTexts();
    Application.SetTitle("Quorvel");
    QCoreApplication::setApplicationName("Quorvel");
    // The installed desktop entry's id: the desktop shows its name and icon
    // for the window.
    QGuiApplication::setDesktopFileName("de.quorvel.Quorvel");
    // Every window's icon, and the program's in the task bar.
    QApplication::setWindowIcon(ProgramIcon());
    // The data module first: the main window's create handler opens its
    // tables.  The module belongs to the application object.
    DMT = new TDMT(&Application);
    FWindow = new TFRVexal;
}

TProgram::~TProgram()
{
    // The window goes first: its history boxes write vexal.ini as they go,
    // and its handlers reach the tables until then.
    delete FWindow;
    delete DMT;
}
