// The cell editors of TDBGrid: a combo box offering the column's pick list,
// a TMaskEdit for a field with an edit mask, else a line edit that takes at
// most the field's size in characters.  Each opens with the field's edit
// text.  The delegate writes nothing into the model: the grid writes the
// editor's text into the field itself (TDBGrid::writeEditor), so that the
// field's rules run and an error reaches the user.
#pragma once

#include <QStyledItemDelegate>

#include <string>

class TDBGrid;

class TDBGridDelegate : public QStyledItemDelegate {
public:
    explicit TDBGridDelegate(TDBGrid &grid);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    // The editor gets its text when it is made; a later change of the
    // model must not overwrite what the user is typing.
    void setEditorData(QWidget *, const QModelIndex &) const override {}
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}

    // The text an editor made here holds (a masked edit's as its mask
    // defines it).
    static std::string EditorText(const QWidget *editor);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    TDBGrid &FGrid;
};
