/*
 * Gives the application object Qt message boxes and an error reporter, loads Qt's German texts and
 * stops exceptions at the event loop. showMessageBox reads the icon from the flags' high nibble
 * and the buttons from the low nibble. It shows the box modally over the active window and turns
 * the pressed standard button back into an ID. Both the hook and the reporter go through it.
 */
#include "framework/ui/MessageBoxes.h"

#include "framework/Application.h"
#include "framework/ui/QtText.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <QPushButton>

#include <vector>

namespace {

QMessageBox::Icon iconOf(int flags)
{
    switch (flags & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

struct Choice {
    QMessageBox::StandardButton button;
    const char *text;
    int answer;
};

// The buttons of a box, the first being its default, the last what closing
// the box answers.
std::vector<Choice> choicesOf(int flags)
{
    // Any other button value, MB_OK among them, gives a single OK, which is then both the default
    // and the escape button.
    switch (flags & 0x0F) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, "OK", IDOK}, {QMessageBox::Cancel, "Abbrechen", IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, "Ja", IDYES}, {QMessageBox::No, "Nein", IDNO}};
    default:
        return {{QMessageBox::Ok, "OK", IDOK}};
    }
}

int showMessageBox(const std::string &text, const std::string &caption, int flags)
{
    QMessageBox box(QApplication::activeWindow());
    box.setIcon(iconOf(flags));
    box.setWindowTitle(toQString(caption.empty() ? Application.Title() : caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(toQString(text));
    const std::vector<Choice> choices = choicesOf(flags);
    for (const Choice &choice : choices)
        box.addButton(choice.button)->setText(QString::fromUtf8(choice.text));
    box.setDefaultButton(choices.front().button);
    box.setEscapeButton(choices.back().button);
    const int chosen = box.exec();
    for (const Choice &choice : choices) {
        if (chosen == choice.button)
            return choice.answer;
    }
    // A result that matches no choice answers as closing the box does.
    return choices.back().answer;
}

} // namespace

void InstallMessageBoxes()
{
    Application.SetMessageBoxHook(showMessageBox);
    Application.SetExceptionReporter([](const std::string &message) {
        showMessageBox(message, Application.Title(), MB_OK | MB_ICONERROR);
    });
}

QTranslator *InstallGermanQtTexts()
{
    // Parented to the application, which then owns it; a failed load or install deletes it again.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::German, QLocale::Germany), "qtbase", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

TQtApplication::TQtApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TQtApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        Application.HandleException();
        // The event counts as not handled, and the loop carries on with the next one.
        return false;
    }
}
