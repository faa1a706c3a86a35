// The program's message boxes and its event-loop guard.
//
// InstallMessageBoxes() gives the application object its Qt side:
//   - the message-box hook: a QMessageBox with German buttons ("OK",
//     "Abbrechen", "Ja", "Nein" as the flags ask), the caption given or else
//     the application's title, the icon the flags name; it answers IDOK,
//     IDCANCEL, IDYES or IDNO, and closing the box answers as its cautious
//     button does (Abbrechen, Nein);
//   - the exception reporter: a box with the error's text, an error icon and
//     the application's title as caption.  EAbort never gets this far.
// Texts are shown as plain text: a message is never read as markup.
//
// InstallGermanQtTexts() has Qt's own texts (file dialogs, the context menus
// of edits, standard buttons) spoken in German, as the program's are, from
// the translations of the Qt installation.  It answers the installed
// translator (the application owns it), nullptr when the translations were
// not found: then Qt's English stays.
//
// TQtApplication is the QApplication of the program: an exception that an
// event handler lets through ends at notify(), which hands it to the
// application object's exception handler, and the event loop goes on.
// Handlers that the components run go through Guarded(); this is the last
// line behind them.
#pragma once

#include <QApplication>

void InstallMessageBoxes();
class QTranslator;
QTranslator *InstallGermanQtTexts();

class TQtApplication : public QApplication {
public:
    TQtApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
