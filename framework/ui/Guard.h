// Runs a piece of a widget's event handling so that an error it raises is
// shown by the application object's exception handler (EAbort silently)
// and never unwinds through Qt's event loop.  Every handler a widget runs on
// behalf of the user goes through it.
#pragma once

#include "framework/Application.h"

template <class F> bool Guarded(F &&step)
{
    try {
        step();
        return true;
    } catch (...) {
        Application.HandleException();
        return false;
    }
}
