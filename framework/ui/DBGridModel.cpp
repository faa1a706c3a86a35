/*
 * The grid's link passes each dataset notification on to a TDBGrid handler, and the table model
 * answers the view by reading the dataset's buffer window. A cell's text comes from cellText,
 * which makes the cell's row the link's active record through TRowReader for the read and then
 * puts the old one back. The model keeps just two counts, FRows and FColumns, which refresh brings
 * in line with the link's RecordCount and the grid's column list. Every other answer reads the
 * grid's columns, options and link directly.
 */
#include "framework/ui/DBGridModel.h"

#include "framework/ui/DBGrid.h"
#include "framework/ui/QtText.h"

#include <QBrush>
#include <QStringList>

// ---- The link ------------------------------------------------------------------------

void TDBGridLink::ActiveChanged() { FGrid.linkActiveChanged(); }
void TDBGridLink::EditingChanged() { FGrid.linkEditingChanged(); }
// A changed field, a changed dataset and a scroll all reach the same grid handler; the changed
// field and the scroll distance are not passed on.
void TDBGridLink::RecordChanged(TField *) { FGrid.linkDataChanged(); }
void TDBGridLink::DataSetChanged() { FGrid.linkDataChanged(); }
void TDBGridLink::DataSetScrolled(int) { FGrid.linkDataChanged(); }
void TDBGridLink::LayoutChanged() { FGrid.linkLayoutChanged(); }
// The dataset asking its controls for pending input means the open cell editor's text must go into
// its field now.
void TDBGridLink::UpdateData() { FGrid.writeEditor(); }

// ---- Cell texts ------------------------------------------------------------------------

namespace {

// Makes one row of the link's view the active record while it is read, and
// puts the old one back however the read ends.
class TRowReader {
public:
    // The old active record is taken before the switch, and the restore runs in the destructor, so
    // a read that throws also puts it back.
    TRowReader(TDataLink &link, int row) : FLink(link), FOld(link.ActiveRecord())
    {
        FLink.SetActiveRecord(row);
    }
    ~TRowReader() { FLink.SetActiveRecord(FOld); }
    TRowReader(const TRowReader &) = delete;
    TRowReader &operator=(const TRowReader &) = delete;

private:
    TDataLink &FLink;
    int FOld;
};

bool isNumeric(TFieldType type)
{
    // Cells of these field types are aligned right by data(); any other type keeps the style's
    // alignment.
    return type == ftInteger || type == ftFloat || type == ftCurrency || type == ftAutoInc;
}

} // namespace

// ---- The model -------------------------------------------------------------------------

TDBGridModel::TDBGridModel(TDBGrid &grid) : QAbstractTableModel(&grid), FGrid(grid) {}

int TDBGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : FRows; }

int TDBGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FColumns;
}

std::string TDBGridModel::cellText(int row, int column, bool display) const
{
    TDBGridLink &link = *FGrid.FLink;
    // A stale index after the window shrank, an inactive link, or a column whose name finds no
    // field all give an empty text rather than a read.
    if (!link.Active() || row < 0 || row >= link.RecordCount() || column < 0 ||
        column >= FGrid.FColumns.Count())
        return {};
    const TField *field = FGrid.FColumns.Items(column).Field();
    if (!field)
        return {};
    // The reader is made only after every check has passed, so the active record is switched only
    // for a real read.
    TRowReader reader(link, row);
    // A value that cannot be shown leaves its cell empty: painting is no
    // place for a message.
    try {
        return display ? field->DisplayText() : field->Text();
    } catch (...) {
        return {};
    }
}

// What a screen reader says for a row: each cell's text after its column's
// title.
QString TDBGridModel::rowSummary(int row) const
{
    QStringList parts;
    // FColumns is what the view was last told and the grid's list may already differ before
    // refresh runs, so both bound the loop.
    for (int column = 0; column < FColumns && column < FGrid.FColumns.Count(); ++column) {
        const std::string text = cellText(row, column, true);
        parts << toQString(FGrid.FColumns.Items(column).Title()) + QStringLiteral(": ") +
                     (text.empty() ? QStringLiteral("leer") : toQString(text));
    }
    return parts.join(QStringLiteral("; "));
}

QVariant TDBGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= FRows || index.column() >= FColumns ||
        index.column() >= FGrid.FColumns.Count())
        return {};
    const TColumn &column = FGrid.FColumns.Items(index.column());
    switch (role) {
    case Qt::DisplayRole: return toQString(cellText(index.row(), index.column(), true));
    case Qt::EditRole: return toQString(cellText(index.row(), index.column(), false));
    // A cell is read as its text, then as the line it belongs to.
    case Qt::AccessibleDescriptionRole: return rowSummary(index.row());
    case Qt::BackgroundRole:
        // Without a column color the role falls through to an empty QVariant, leaving the view's
        // own background.
        if (column.Color())
            return QBrush(*column.Color());
        break;
    case Qt::TextAlignmentRole:
        if (const TField *field = column.Field(); field && isNumeric(field->DataType()))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        break;
    default: break;
    }
    return {};
}

QVariant TDBGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A row's header is read as its row; its mark means nothing spoken.
    if (role == Qt::AccessibleTextRole && orientation == Qt::Vertical && section >= 0 && section < FRows)
        return rowSummary(section);
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= FGrid.FColumns.Count())
            return {};
        return toQString(FGrid.FColumns.Items(section).Title());
    }
    // The row header marks the current record: browsing, being edited, new.
    const TDBGridLink &link = *FGrid.FLink;
    // Only the link's active record gets a mark: with ten rows in the window and the active record
    // at row 3, section 3 is marked and the other nine get an empty string.
    if (!link.Active() || section != link.ActiveRecord())
        return QString();
    switch (link.DataSource()->State()) {
    case dsEdit: return QStringLiteral("I");
    case dsInsert: return QStringLiteral("*");
    default: return QStringLiteral("\u25B6");
    }
}

Qt::ItemFlags TDBGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A cell is editable only with dgEditing set, a link that is not read-only, a column that
    // exists and a field that allows changes.
    if ((FGrid.FOptions & dgEditing) && !FGrid.FLink->ReadOnly() &&
        index.column() < FGrid.FColumns.Count()) {
        const TField *field = FGrid.FColumns.Items(index.column()).Field();
        if (field && field->CanModify())
            flags |= Qt::ItemIsEditable;
    }
    return flags;
}

void TDBGridModel::refresh()
{
    // An inactive link counts as zero rows, so every row is removed from the view.
    const int rows = FGrid.FLink->Active() ? FGrid.FLink->RecordCount() : 0;
    const int columns = FGrid.FColumns.Count();
    // Rows are compared with the count the view last saw: a window growing from 5 to 8 rows
    // reports rows 5 to 7 inserted, one shrinking from 8 to 5 reports rows 5 to 7 removed, and a
    // changed column count resets the whole model.
    if (columns != FColumns) {
        // An open editor may belong to a column that no longer exists, so it is discarded before
        // the reset.
        FGrid.discardEditor();
        beginResetModel();
        FRows = rows;
        FColumns = columns;
        endResetModel();
    } else if (rows > FRows) {
        beginInsertRows(QModelIndex(), FRows, rows - 1);
        FRows = rows;
        endInsertRows();
    } else if (rows < FRows) {
        beginRemoveRows(QModelIndex(), rows, FRows - 1);
        FRows = rows;
        endRemoveRows();
    }
    // Contents are announced in full even when the counts are unchanged, since after a scroll the
    // same rows show other records.
    if (FRows > 0 && FColumns > 0)
        emit dataChanged(index(0, 0), index(FRows - 1, FColumns - 1));
    if (FColumns > 0)
        emit headerDataChanged(Qt::Horizontal, 0, FColumns - 1);
    if (FRows > 0)
        emit headerDataChanged(Qt::Vertical, 0, FRows - 1);
}
