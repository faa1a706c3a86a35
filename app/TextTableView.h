// TTextTableView: a read-only table of texts (calllist::TTextTable) as the
// call list window shows its figures.  Like the grids, Ctrl+C copies the
// selected rows (the current one when none is selected) with the titles,
// cells separated by tabs; the context menu offers "Kopieren" and
// "Als CSV speichern…", whose saving the window does (CsvAction).
#pragma once

#include <QTableView>

#include "app/CallListText.h"

class QAction;
class QStandardItemModel;

class TTextTableView : public QTableView {
    Q_OBJECT

public:
    explicit TTextTableView(QWidget *parent = nullptr);

    void SetTable(calllist::TTextTable table);
    const calllist::TTextTable &Table() const { return FTable; }

    // The selected rows as Ctrl+C puts them on the clipboard.
    std::string SelectedText() const;
    // Every row as "Als CSV speichern…" writes it.
    std::string CsvText() const;

    QAction *CopyAction = nullptr;
    QAction *CsvAction = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    calllist::TTextTable FTable;
    QStandardItemModel *FModel = nullptr;

    void copy();
};
