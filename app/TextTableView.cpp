/*
 * Shows a calllist::TTextTable read-only through a QStandardItemModel it owns, and keeps the table
 * itself so that copying and CSV work from its strings rather than from the model. SetTable
 * replaces both at once, so model row n is always FTable.Rows[n]. SelectedText gathers the
 * selected rows, or else the current one, and formats them with GridTabText; copy puts that text
 * on the clipboard, from both CopyAction's shortcut and keyPressEvent. CsvAction is only added to
 * the context menu here: nothing in this file connects its triggered signal.
 */
#include "app/TextTableView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>

#include <set>

#include "framework/ui/QtText.h"

TTextTableView::TTextTableView(QWidget *parent) : QTableView(parent)
{
    // Parented to the view, so the model is deleted with it.
    FModel = new QStandardItemModel(this);
    setModel(FModel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setTabKeyNavigation(false); // Tab leaves the table, as in the main window
    verticalHeader()->hide();
    // Rows are the font's height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(true);

    CopyAction = new QAction(QStringLiteral("Kopieren"), this);
    CopyAction->setShortcut(QKeySequence::Copy);
    // A widget shortcut fires only while the table has focus, so Ctrl+C elsewhere in the window
    // does not copy the table.
    CopyAction->setShortcutContext(Qt::WidgetShortcut);
    connect(CopyAction, &QAction::triggered, this, &TTextTableView::copy);
    CsvAction = new QAction(QString::fromUtf8("Als CSV speichern…"), this);
    addAction(CopyAction);
    addAction(CsvAction);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TTextTableView::SetTable(calllist::TTextTable table)
{
    FTable = std::move(table);
    // clear() drops headers and rows alike; the titles are set again below from the new table's
    // columns.
    FModel->clear();
    QStringList titles;
    for (const TGridTextColumn &column : FTable.Columns)
        titles << toQString(column.Title);
    FModel->setHorizontalHeaderLabels(titles);
    for (const auto &row : FTable.Rows) {
        QList<QStandardItem *> items;
        for (const std::string &cell : row)
            items << new QStandardItem(toQString(cell));
        FModel->appendRow(items);
    }
    resizeColumnsToContents();
    // A current row means Ctrl+C copies that row even before anything is selected; an empty table
    // gets none.
    if (!FTable.Rows.empty())
        setCurrentIndex(FModel->index(0, 0));
}

std::string TTextTableView::SelectedText() const
{
    // selectedIndexes() gives one index per cell, so a selected row of four columns yields four
    // indexes; the set keeps each row once and in ascending order, whatever order they were
    // clicked in.
    std::set<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedIndexes())
        rows.insert(index.row());
    if (rows.empty() && currentIndex().isValid())
        rows.insert(currentIndex().row());
    TGridRows selected;
    for (int row : rows)
        selected.push_back(FTable.Rows[static_cast<size_t>(row)]);
    // With neither a selection nor a current row, GridTabText gets the titles and an empty row
    // list.
    return GridTabText(FTable.Columns, selected);
}

// Every row, regardless of the selection.
std::string TTextTableView::CsvText() const { return GridCsvText(FTable.Columns, FTable.Rows); }

void TTextTableView::copy() { QApplication::clipboard()->setText(toQString(SelectedText())); }

// The view's own copy would take the current cell alone.
void TTextTableView::keyPressEvent(QKeyEvent *event)
{
    // Handled before QTableView sees it; accepting the event stops it from propagating to the
    // parent.
    if (event->matches(QKeySequence::Copy)) {
        copy();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
