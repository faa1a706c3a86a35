// startup_probe_bare: a bare Qt window of the main window's client size,
// ending as soon as it is shown; the start-up figure's line for reference
// (a window that draws no text).
#include "bench/ExitWhenShown.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(633, 431);
    window.show();
    bench::ExitWhenShown exitWhenShown(window);
    return app.exec();
}
