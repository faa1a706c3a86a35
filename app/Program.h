// TProgram: the program's start and end around the message loop.  Creating
// it initialises the format settings from the user's locale, the message
// boxes, Qt's own texts in German, the title, the program's folders (portable
// or installed, platform/Folders.h; a folder that cannot be made is told in a
// message box), the data module DMT and the main window (in that order);
// destroying it destroys the window, then the data module.  main() and the
// start-up benchmark run the same sequence through it.
#pragma once

class TFRVexal;

class TProgram {
public:
    // A TQtApplication must exist.
    TProgram();
    ~TProgram();
    TProgram(const TProgram &) = delete;
    TProgram &operator=(const TProgram &) = delete;

    TFRVexal &Window() { return *FWindow; }

private:
    TFRVexal *FWindow = nullptr;
};
