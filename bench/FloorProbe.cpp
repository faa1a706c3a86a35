// startup_probe_floor: the least a Qt window with text costs, in the
// program's German settings (format settings, default locale and Qt's own
// texts in German as the program installs them): one label with German text
// and one empty table view in a window of the main window's client size,
// ending as soon as it is shown.  The baseline of the start-up figure; a
// window that shows text cannot start faster than this.
#include "bench/ExitWhenShown.h"
#include "framework/FormatSettings.h"
#include "framework/ui/LocaleSettings.h"
#include "framework/ui/MessageBoxes.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    FormatSettings = FormatSettingsOf(german);
    InstallGermanQtTexts();
    QWidget window;
    window.resize(633, 431);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QString::fromUtf8("Günstigster Tarif für Ihr Gespräch")));
    layout->addWidget(new QTableView, 1);
    window.show();
    bench::ExitWhenShown exitWhenShown(window);
    return app.exec();
}
