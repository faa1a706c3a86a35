/*
 * Defines the program's one application object and how it reports. HandleException rethrows the
 * stored exception to choose a text by its kind and hands it to ShowException, which calls the
 * reporter if one is set and otherwise writes to standard error. MessageBox works the same way
 * with its hook, and without one it answers by the box's buttons.
 */
#include "framework/Application.h"

#include "framework/Exceptions.h"
#include "framework/Messages.h"
#include "text/Cp1252.h"

#include <cstdio>

TApplication Application;

namespace {

void writeToStandardError(const std::string &message)
{
    // Messages are Windows-1252, so they are converted before being written, and each gets its own
    // line.
    std::string line = cp1252::toUtf8(message);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

} // namespace

TApplication::TApplication() = default;
TApplication::~TApplication() = default;

void TApplication::HandleException(std::exception_ptr error)
{
    if (!error)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const EAbort &) {
        // The silent abort: the operation is over and nothing is shown.
    } catch (const Exception &e) {
        ShowException(e.Message());
    } catch (const std::exception &e) {
        ShowException(e.what());
    } catch (...) {
        ShowException(Messages().unknownError);
    }
}

void TApplication::ShowException(const std::string &message)
{
    if (FReporter)
        FReporter(message);
    else
        writeToStandardError(message);
}

void TApplication::SetExceptionReporter(ExceptionReporter reporter) { FReporter = std::move(reporter); }

int TApplication::MessageBox(const std::string &text, const std::string &caption, int flags)
{
    if (FMessageBox)
        return FMessageBox(text, caption, flags);
    writeToStandardError(caption.empty() ? text : caption + ": " + text);
    // The low four bits select the buttons and the icon bits are masked off; for example MB_YESNO
    // | MB_ICONQUESTION is 0x24, which masks to 4 and answers IDNO.
    switch (flags & 0x0F) {
    case MB_OKCANCEL:
        return IDCANCEL;
    case MB_YESNO:
        return IDNO;
    default:
        return IDOK;
    }
}

void TApplication::SetMessageBoxHook(MessageBoxHook hook) { FMessageBox = std::move(hook); }
