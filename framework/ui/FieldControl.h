// What the data-bound edit and memo share: the link to one field, and the
// rules by which typing reaches the dataset.
//
//   - The control shows the field's edit text while it has the focus and the
//     field may be changed, and its display text otherwise (a control that
//     wants the edit text always, the memo, says so).
//   - The first change a person makes asks the link for edit state (the data
//     source's AutoEdit decides in browse).  A refused change is undone: the
//     control shows the field again.  Asking happens after the widget took
//     the change, so every way of changing text (keys, paste, drop, undo) is
//     covered; while the dataset enters edit the control keeps what was typed.
//   - Pending input is written into the field with TField::SetText when the
//     dataset asks (before a post, at the browse-mode check) and when the
//     focus leaves the control.  A text the field refuses stays in the
//     control, so nothing typed is lost, and the error is shown.
//   - Esc forgets pending input and shows the field's value again.
#pragma once

#include "framework/DataSource.h"

#include <QFocusEvent>
#include <QWidget>

#include <functional>
#include <string>

class TFieldControl {
public:
    // show: puts a text into the control and makes it read-only or not;
    // input: the control's text as the field should receive it.
    using ShowText = std::function<void(const std::string &text, bool readOnly)>;
    using InputText = std::function<std::string()>;

    TFieldControl(QWidget &control, bool alwaysEditText, ShowText show, InputText input);
    TFieldControl(const TFieldControl &) = delete;
    TFieldControl &operator=(const TFieldControl &) = delete;

    TFieldDataLink &Link() { return FLink; }
    const TFieldDataLink &Link() const { return FLink; }
    TField *Field() const { return FLink.Field(); }

    // The person changed the control's text.
    void Changed();
    // Esc: true when pending input was dropped.
    bool Escape();
    void FocusIn(const QFocusEvent &event);
    void FocusOut(const QFocusEvent &event);

private:
    QWidget &FControl;
    const bool FAlwaysEditText;
    ShowText FShow;
    InputText FInput;
    TFieldDataLink FLink;
    bool FFocused = false;
    // Set while the link asks for edit state: the control keeps its text.
    bool FAsking = false;

    void showField();
};
