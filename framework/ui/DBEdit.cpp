#include "framework/ui/DBEdit.h"

#include "framework/Field.h"
#include "framework/ui/QtText.h"

#include <QKeyEvent>

namespace {

// QLineEdit's own limit: no limit worth the name.
constexpr int unlimited = 32767;

} // namespace

TDBEdit::TDBEdit(QWidget *parent)
    : QLineEdit(parent),
      FControl(
          *this, false, [this](const std::string &text, bool readOnly) { showText(text, readOnly); },
          [this] { return fromQString(text()); })
{
    // Only a person's changes: texts the control shows itself are not edits.
    connect(this, &QLineEdit::textEdited, this, [this] { FControl.Changed(); });
    setReadOnly(true);
}

void TDBEdit::SetDataSource(TDataSource *source) { FControl.Link().SetDataSource(source); }

void TDBEdit::SetDataField(std::string name) { FControl.Link().SetFieldName(std::move(name)); }

void TDBEdit::showText(const std::string &text, bool readOnly)
{
    // One character is one byte of the program's text, so the field's size
    // in bytes is the most a person may type.
    const TField *field = FControl.Field();
    const bool sized = field && field->DataType() == ftString && field->Size() > 0;
    setMaxLength(sized ? field->Size() : unlimited);
    setReadOnly(readOnly);
    const QString shown = toQString(text);
    if (shown != QLineEdit::text())
        setText(shown);
}

void TDBEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && FControl.Escape()) {
        selectAll();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TDBEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    FControl.FocusIn(*event);
}

void TDBEdit::focusOutEvent(QFocusEvent *event)
{
    FControl.FocusOut(*event);
    QLineEdit::focusOutEvent(event);
}
