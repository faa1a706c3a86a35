// The inner parts of TDBGrid: the data link through which it hears the
// dataset, and the table model that shows the link's rows.  The model holds
// no data of its own: each cell is read from the dataset's buffer window by
// making its row the active record for the moment of the read.
#pragma once

#include "framework/DataSource.h"

#include <QAbstractTableModel>

#include <string>

class TDBGrid;

class TDBGridLink : public TDataLink {
public:
    explicit TDBGridLink(TDBGrid &grid) : FGrid(grid) {}

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void RecordChanged(TField *field) override;
    void DataSetChanged() override;
    void DataSetScrolled(int distance) override;
    void LayoutChanged() override;
    void UpdateData() override;

private:
    TDBGrid &FGrid;
};

class TDBGridModel : public QAbstractTableModel {
public:
    explicit TDBGridModel(TDBGrid &grid);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Takes the link's rows and the grid's columns as they are now and tells
    // the view what changed: rows added or removed at the end, every cell's
    // content, and the titles and row marks.
    void refresh();
    // The display or edit text of the cell's field in that row; "" where
    // there is none.
    std::string cellText(int row, int column, bool display) const;
    // The row as a screen reader hears it: "Title: text" of each column,
    // joined with "; ", "leer" for an empty cell.  It is the row header's
    // Qt::AccessibleTextRole and each cell's Qt::AccessibleDescriptionRole
    // (a cell's name stays its own text).
    QString rowSummary(int row) const;

private:
    TDBGrid &FGrid;
    int FRows = 0;
    int FColumns = 0;
};
