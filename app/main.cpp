// The program's entry: the application object, then the program (data module
// and main window), the message loop, and everything gone in reverse order.
#include "app/FRVexal.h"
#include "app/Program.h"
#include "framework/ui/MessageBoxes.h"

int main(int argc, char **argv)
{
    TQtApplication app(argc, argv);
    TProgram program;
    program.Window().show();
    return app.exec();
}
