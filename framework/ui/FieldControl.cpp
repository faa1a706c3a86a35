/*
 * Wires one widget to a field data link through the two callbacks it is given. The link's events
 * call showField, which picks the edit or display text and the read-only state. The widget's own
 * events call Changed, Escape, FocusIn and FocusOut. FAsking and FFocused are the state shared
 * between the two directions.
 */
#include "framework/ui/FieldControl.h"

#include "framework/Field.h"
#include "framework/ui/Guard.h"

namespace {

// Focus that moves to a popup (a context menu) or to another window (a
// message box) has not left the control: its input stays pending.
bool leavesControl(const QFocusEvent &event)
{
    return event.reason() != Qt::PopupFocusReason && event.reason() != Qt::ActiveWindowFocusReason;
}

} // namespace

TFieldControl::TFieldControl(QWidget &control, bool alwaysEditText, ShowText show,
                             InputText input)
    : FControl(control), FAlwaysEditText(alwaysEditText), FShow(std::move(show)),
      FInput(std::move(input))
{
    FLink.OnDataChange = [this](TFieldDataLink &) { showField(); };
    FLink.OnEditingChange = [this](TFieldDataLink &) {
        // With pending input, showing the field again would throw away what was typed.
        if (!FLink.Modified())
            showField();
    };
    // The field receives the control's text through the input callback; SetText may raise, and
    // each caller decides what follows.
    FLink.OnUpdateData = [this](TFieldDataLink &link) { link.Field()->SetText(FInput()); };
    FLink.OnFocus = [this](TFieldDataLink &) { FControl.setFocus(Qt::OtherFocusReason); };
}

void TFieldControl::showField()
{
    // While Changed asks for edit state, the dataset's notifications are ignored, so the text just
    // typed is not overwritten.
    if (FAsking)
        return;
    const TField *field = FLink.Field();
    if (!field) {
        FShow({}, true);
        return;
    }
    const bool canModify = FLink.CanModify();
    // The edit text is shown only while the control is focused and the field may be changed,
    // unless the control always wants it.
    const bool editText = FAlwaysEditText || (FFocused && canModify);
    FShow(editText ? field->Text() : field->DisplayText(), !canModify);
}

void TFieldControl::Changed()
{
    if (!FLink.Editing()) {
        bool editing = false;
        FAsking = true;
        // editing stays false unless Edit answers true, so any other outcome undoes the change.
        Guarded([&] { editing = FLink.Edit(); });
        FAsking = false;
        if (!editing) {
            FLink.Reset();
            return;
        }
    }
    FLink.SetModified();
}

bool TFieldControl::Escape()
{
    if (!FLink.Modified())
        return false;
    FLink.Reset();
    return true;
}

void TFieldControl::FocusIn(const QFocusEvent &)
{
    FFocused = true;
    if (!FLink.Modified())
        showField();
}

void TFieldControl::FocusOut(const QFocusEvent &event)
{
    if (!leavesControl(event))
        return;
    FFocused = false;
    // On failure the typed text stays, still pending, for the person to mend.
    if (Guarded([this] { FLink.UpdateRecord(); }))
        showField();
}
