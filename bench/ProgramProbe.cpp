// startup_probe_program: the program's start exactly as its entry runs it,
// ending as soon as the main window is shown.  window_bench times it from a
// run folder, as a whole process.
#include "app/FRVexal.h"
#include "app/Program.h"
#include "bench/ExitWhenShown.h"
#include "framework/ui/MessageBoxes.h"

int main(int argc, char **argv)
{
    TQtApplication app(argc, argv);
    TProgram program;
    program.Window().show();
    bench::ExitWhenShown exitWhenShown(program.Window());
    return app.exec();
}
