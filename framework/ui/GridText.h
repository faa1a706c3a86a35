// The lines of a grid as text, without a widget: what Ctrl+C puts on the
// clipboard and what "Als CSV speichern…" writes.  A grid hands over its
// columns as it shows them (titles and fields, in the shown order) and which
// records it wants; the records are read through the dataset.
#pragma once

#include "framework/DataSet.h"

#include <optional>
#include <string>
#include <vector>

// A column as a grid shows it.  Texts are Windows-1252.
struct TGridTextColumn {
    std::string Title;
    std::string FieldName; // no field of that name: the column's cells are empty
};

// The cells of the records the grid asked for: each record's display texts
// (TField::DisplayText, as the grid shows them), one per column.
using TGridRows = std::vector<std::vector<std::string>>;

// Reads count records in the dataset's order, starting at the record of
// first (from the first record when first is empty; all records to the end
// when count is negative).  Reading moves the dataset, so it runs with the
// controls disabled and without BeforeScroll and AfterScroll, and puts the
// current record back afterwards: the program's scroll rules never see it.
// The window is then fetched anew around the current record, so a grid may
// show it on another row.  The current record alone is read without moving.
// A dataset that is not browsing (a record being edited or inserted) gives
// only its current record, read where it stands: moving would post it.
TGridRows ReadGridRows(TDataSet &dataSet, const std::vector<TGridTextColumn> &columns,
                       const TBookmark &first, int count);

// A header line of the titles, then one line per record, cells separated by
// tabs, each line ending in "\n".  A tab or line break inside a text becomes
// a blank, so that the lines and cells keep their shape.
std::string GridTabText(const std::vector<TGridTextColumn> &columns, const TGridRows &rows);

// The header and the records as CSV (text/Csv.h), UTF-8, lines ending in CRLF.
std::string GridCsvText(const std::vector<TGridTextColumn> &columns, const TGridRows &rows);
