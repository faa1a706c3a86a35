/*
 * Keeps a TEditMask beside Qt's input mask. SetEditMask installs the mask in Qt's spelling, and
 * Text, SetText and IsComplete translate between the mask's text and Qt's display text. A key
 * first gets a chance to close a group, then a typed space becomes the blank character. Clicks and
 * focus move the cursor to the start of an untouched edit.
 */
#include "framework/ui/MaskEdit.h"

#include "framework/ui/QtText.h"

#include <QKeyEvent>
#include <QMouseEvent>

TMaskEdit::TMaskEdit(QWidget *parent) : QLineEdit(parent) {}

void TMaskEdit::SetEditMask(std::string mask)
{
    // FMask is set first, because setInputMask's text and SetText below both come from it.
    FMask = TEditMask(mask);
    setInputMask(toQString(FMask.QtInputMask()));
    SetText({});
}

std::string TMaskEdit::Text() const
{
    // Qt's text() drops the empty positions; its display text keeps them as
    // the blank character, position for position.
    if (FMask.IsMasked())
        return FMask.TextOf(fromQString(displayText()));
    return fromQString(text());
}

void TMaskEdit::SetText(const std::string &text)
{
    setText(toQString(FMask.EditTextOf(text)));
}

bool TMaskEdit::IsComplete() const
{
    return !FMask.IsMasked() || FMask.IsComplete(fromQString(displayText()));
}

void TMaskEdit::keyPressEvent(QKeyEvent *event)
{
    // Only a single typed character with nothing selected can close a group. A negative answer
    // from CloseGroup leaves the key to the steps below.
    if (FMask.IsMasked() && event->text().size() == 1 && !hasSelectedText()) {
        std::string editText = fromQString(displayText());
        const std::string typed = fromQString(event->text());
        const int next = FMask.CloseGroup(editText, cursorPosition(), typed[0]);
        if (next >= 0) {
            setText(toQString(editText));
            setCursorPosition(next);
            event->accept();
            return;
        }
    }
    // Qt's mask takes the blank character, not a space, for "leave this
    // position empty".
    if (FMask.IsMasked() && event->text() == QLatin1String(" ")) {
        const QString blank(QChar::fromLatin1(FMask.BlankChar()));
        // The copy keeps type, key, modifiers, repeat and count, so only its text differs.
        QKeyEvent asBlank(event->type(), event->key(), event->modifiers(), blank,
                          event->isAutoRepeat(), static_cast<ushort>(event->count()));
        QLineEdit::keyPressEvent(&asBlank);
        event->setAccepted(asBlank.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TMaskEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    // Runs after Qt has placed the cursor for the click, so the move to the start wins.
    toStartWhenUntouched();
}

void TMaskEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    toStartWhenUntouched();
}

void TMaskEdit::toStartWhenUntouched()
{
    if (FMask.IsMasked() && !hasSelectedText() && Text() == FMask.EmptyText())
        setCursorPosition(0);
}
