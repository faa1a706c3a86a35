// The program's entry: the application object, the data module, the main
// window, the message loop; then everything goes in the reverse order.
#include <QLocale>

#include "app/DMT.h"
#include "app/FRVexal.h"
#include "framework/Application.h"
#include "framework/FormatSettings.h"
#include "framework/ui/LocaleSettings.h"
#include "framework/ui/MessageBoxes.h"

int main(int argc, char **argv)
{
    TQtApplication app(argc, argv);
    FormatSettings = FormatSettingsOf(QLocale::system());
    InstallMessageBoxes();
    Application.SetTitle("Quorvel");
    app.setApplicationName("Quorvel");

    // The data module first: the main window's create handler opens its
    // tables.  Both belong to the application object until the loop ends.
    DMT = new TDMT(&Application);
    auto *window = new TFRVexal;
    window->show();
    const int result = app.exec();

    // The window goes first: its history boxes write vexal.ini as they go,
    // and its handlers reach the tables until then.
    delete window;
    delete DMT;
    return result;
}
