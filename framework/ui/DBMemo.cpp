/*
 * A plain-text edit bound to a TFieldControl, which shows the field's text and read-only state
 * through showText and takes the typed text back through input. Line ends are converted in both
 * directions: CR LF becomes LF when shown, and LF becomes CR LF when read. Only a person's edits
 * reach the control as Changed, because text the memo sets itself runs under FShowing.
 */
#include "framework/ui/DBMemo.h"

#include "framework/ui/QtText.h"

#include <QKeyEvent>

TDBMemo::TDBMemo(QWidget *parent)
    : QPlainTextEdit(parent),
      FControl(
          *this, true, [this](const std::string &text, bool readOnly) { showText(text, readOnly); },
          [this] { return input(); })
{
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!FShowing)
            FControl.Changed();
    });
    setReadOnly(true);
    // Tab and Shift+Tab move on, as in every other control of a form; a tab
    // in the notes is typed with Ctrl+Tab.
    setTabChangesFocus(true);
}

void TDBMemo::SetDataSource(TDataSource *source) { FControl.Link().SetDataSource(source); }

void TDBMemo::SetDataField(std::string name) { FControl.Link().SetFieldName(std::move(name)); }

void TDBMemo::showText(const std::string &text, bool readOnly)
{
    QString shown = toQString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setReadOnly(readOnly);
    // An unchanged text is not set again, since setPlainText would clear the undo history.
    if (shown == toPlainText())
        return;
    FShowing = true;
    setPlainText(shown);
    FShowing = false;
}

std::string TDBMemo::input() const
{
    QString text = toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return fromQString(text);
}

void TDBMemo::keyPressEvent(QKeyEvent *event)
{
    // Esc goes to the control first; only a key it does not take reaches the edit.
    if (event->key() == Qt::Key_Escape && FControl.Escape()) {
        event->accept();
        return;
    }
    // Tab moves on (tabChangesFocus); Ctrl+Tab types the tab instead.
    if (event->key() == Qt::Key_Tab && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier &&
        !isReadOnly()) {
        insertPlainText(QStringLiteral("\t"));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TDBMemo::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    FControl.FocusIn(*event);
}

void TDBMemo::focusOutEvent(QFocusEvent *event)
{
    FControl.FocusOut(*event);
    QPlainTextEdit::focusOutEvent(event);
}
