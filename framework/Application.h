// The application object: the owner of the program's long-lived components,
// its exception handler and its message boxes.
//
// The exception handler reports a message through a replaceable callback (a
// message box in the program, standard error in tools, a capture in tests)
// and never reports EAbort.  MessageBox goes through a replaceable hook in the
// same way, so that tests can see the warnings a component gives.
#pragma once

#include "framework/Component.h"

#include <exception>
#include <functional>
#include <string>

// The flags of a message box (buttons | icon) and the answers it gives.
constexpr int MB_OK = 0;
constexpr int MB_OKCANCEL = 1;
constexpr int MB_YESNO = 4;
constexpr int MB_ICONERROR = 0x10;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int MB_ICONWARNING = 0x30;
constexpr int MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class TApplication : public TComponent {
public:
    // Texts are Windows-1252.
    using ExceptionReporter = std::function<void(const std::string &message)>;
    using MessageBoxHook =
        std::function<int(const std::string &text, const std::string &caption, int flags)>;

    TApplication();
    ~TApplication() override;

    const std::string &Title() const { return FTitle; }
    void SetTitle(std::string title) { FTitle = std::move(title); }

    // Reports the exception (by default the one being handled): its message
    // for an Exception, what() for another standard exception, a general text
    // for anything else; nothing for EAbort.
    void HandleException(std::exception_ptr error = std::current_exception());
    // Reports one message through the reporter.
    void ShowException(const std::string &message);

    // Replaces the reporter; an empty one restores the default, which writes
    // the message as UTF-8 to standard error.
    void SetExceptionReporter(ExceptionReporter reporter);

    // Shows a message box (flags: buttons | icon) and answers the button
    // chosen.  Without a hook the text goes to standard error and the answer is
    // the cautious one: IDOK for an OK box, IDCANCEL or IDNO otherwise.
    int MessageBox(const std::string &text, const std::string &caption = {}, int flags = MB_OK);
    void SetMessageBoxHook(MessageBoxHook hook);

private:
    std::string FTitle;
    ExceptionReporter FReporter;
    MessageBoxHook FMessageBox;
};

// The program's one application object.
extern TApplication Application;
