// TMaskEdit: a line edit that takes its input through an edit mask (see
// EditMask.h).  Typing is checked by Qt's input mask, spelt in Qt's letters;
// a space typed where a position may stay empty leaves it blank, so that a
// single-digit hour can be typed as a blank and the digit.  Text() answers
// the mask's text: an untouched "!90:00;1;_" reads "  :  ", a blank and
// 8:30 read " 8:30"; so do 8, colon, 3, 0: with '!' in the mask, typing the
// literal that ends a group moves what was typed in it to the group's end.
// While it holds the untouched text, the focus (however it comes) and a
// click put the cursor on the first position, wherever the click lands, so
// that what is typed next fills the mask from its start; a click into a
// typed text places the cursor where it lands.
// Without a mask it is a plain line edit.
#pragma once

#include "framework/ui/EditMask.h"

#include <QLineEdit>

#include <string>

class TMaskEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TMaskEdit(QWidget *parent = nullptr);

    // Sets the mask and empties the edit.
    void SetEditMask(std::string mask);
    const std::string &EditMask() const { return FMask.Mask(); }
    const TEditMask &Mask() const { return FMask; }

    // Windows-1252 texts.  With a mask, SetText places the text in the
    // mask's positions (TEditMask::EditTextOf).
    std::string Text() const;
    void SetText(const std::string &text);
    // The most characters the edit takes without a mask (a mask sets its own
    // length).
    void SetMaxLength(int length) { setMaxLength(length); }
    // Every position the mask requires is filled.
    bool IsComplete() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    TEditMask FMask;

    // Masked, empty and nothing selected: the cursor goes to the start.
    void toStartWhenUntouched();
};
