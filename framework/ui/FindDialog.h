// TFindDialog: the modeless find dialog.  A text box "Suchen nach:", the
// check boxes "Nur ganzes Wort" and "Groß-/Kleinschreibung", no direction
// choice, and the buttons "Weitersuchen" (the default, enabled while there
// is a text) and "Abbrechen".  "Weitersuchen" runs OnFind through the guard;
// the handler decides whether the dialog closes (CloseDialog).  The window
// stays usable while the dialog is open.  Each control's accessible name is
// its label's text.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TFindDialog : public QDialog {
public:
    explicit TFindDialog(QWidget *parent = nullptr);

    // Windows-1252.
    std::string FindText() const;
    void SetFindText(const std::string &text);
    bool WholeWord() const;
    void SetWholeWord(bool value);
    bool MatchCase() const;
    void SetMatchCase(bool value);

    // Shows the dialog without blocking, its text selected for typing.
    void Execute();
    void CloseDialog();

    std::function<void()> OnFind;

    QLineEdit *TextBox() const { return FText; }
    QCheckBox *WholeWordBox() const { return FWholeWord; }
    QCheckBox *MatchCaseBox() const { return FMatchCase; }
    QPushButton *FindButton() const { return FFind; }
    QPushButton *CancelButton() const { return FCancel; }

private:
    QLineEdit *FText;
    QCheckBox *FWholeWord;
    QCheckBox *FMatchCase;
    QPushButton *FFind;
    QPushButton *FCancel;
};
