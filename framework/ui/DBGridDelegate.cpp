#include "framework/ui/DBGridDelegate.h"

#include "framework/Field.h"
#include "framework/ui/DBGrid.h"
#include "framework/ui/DBGridModel.h"
#include "framework/ui/MaskEdit.h"
#include "framework/ui/QtText.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

namespace {

// Limits typing to a length without cutting a text set as a whole: an item
// picked from a list reaches the field (and its rules) complete, and the
// field keeps what it can.
class TLengthValidator : public QValidator {
public:
    TLengthValidator(int length, QObject *parent) : QValidator(parent), FLength(length) {}
    State validate(QString &text, int &) const override
    {
        return text.size() <= FLength ? Acceptable : Invalid;
    }

private:
    int FLength;
};

int textSize(const TField *field)
{
    return field && field->DataType() == ftString && field->Size() > 0 ? field->Size() : 0;
}

} // namespace

TDBGridDelegate::TDBGridDelegate(TDBGrid &grid) : QStyledItemDelegate(&grid), FGrid(grid) {}

QWidget *TDBGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                       const QModelIndex &index) const
{
    const TColumn &column = FGrid.Columns().Items(index.column());
    const TField *field = column.Field();
    const QString text = toQString(FGrid.FModel->cellText(index.row(), index.column(), false));
    QWidget *editor = nullptr;
    if (!column.PickList().empty()) {
        auto *box = new QComboBox(parent);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        // A typed text stays as typed: a completer would finish "Fern" as a
        // listed "Fernzone", or take a listed item of the same letters in
        // another case on Return.  The list stays offered by the box's
        // drop-down.
        box->setCompleter(nullptr);
        for (const std::string &item : column.PickList())
            box->addItem(toQString(item));
        if (const int size = textSize(field))
            box->lineEdit()->setValidator(new TLengthValidator(size, box));
        box->setCurrentIndex(box->findText(text));
        box->setEditText(text);
        // As in the other editors, a key that opens the editor replaces the text.
        box->lineEdit()->selectAll();
        editor = box;
    } else if (field && !field->EditMask().empty()) {
        auto *edit = new TMaskEdit(parent);
        edit->SetEditMask(field->EditMask());
        edit->SetText(fromQString(text));
        edit->setFrame(false);
        editor = edit;
    } else {
        auto *edit = new QLineEdit(parent);
        if (const int size = textSize(field))
            edit->setMaxLength(size);
        edit->setText(text);
        edit->setFrame(false);
        editor = edit;
    }
    editor->setAccessibleName(toQString(column.Title()));
    FGrid.editorOpened(editor, index.column(), EditorText(editor));
    return editor;
}

std::string TDBGridDelegate::EditorText(const QWidget *editor)
{
    if (const auto *masked = qobject_cast<const TMaskEdit *>(editor))
        return masked->Text();
    if (const auto *box = qobject_cast<const QComboBox *>(editor))
        return fromQString(box->currentText());
    if (const auto *edit = qobject_cast<const QLineEdit *>(editor))
        return fromQString(edit->text());
    return {};
}

// Qt keeps a masked edit open on Return while its mask is not filled, and
// says nothing.  The grid decides instead: an untouched mask clears the
// field, a partly filled one is refused with a message.
bool TDBGridDelegate::eventFilter(QObject *object, QEvent *event)
{
    // Focus that goes to another window (a message box, a menu) has not
    // left the cell, as it has not left an edit: Qt would hand the text over
    // and close the editor, and a text the field refuses would be refused a
    // second time, under the first message.  The editor stays open with it.
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
    }
    auto *masked = qobject_cast<TMaskEdit *>(object);
    if (masked && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit commitData(masked);
            emit closeEditor(masked, QAbstractItemDelegate::SubmitModelCache);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
