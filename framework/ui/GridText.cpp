#include "framework/ui/GridText.h"

#include "framework/Field.h"
#include "text/Cp1252.h"
#include "text/Csv.h"

#include <utility>

namespace {

// Moves the dataset for a read and puts everything back however the read
// ends: the current record, the scroll events, the controls.
class TQuietReading {
public:
    explicit TQuietReading(TDataSet &set)
        : FSet(set), FBefore(std::exchange(set.BeforeScroll, nullptr)),
          FAfter(std::exchange(set.AfterScroll, nullptr)), FCurrent(set.NewBookmark())
    {
        FSet.DisableControls();
    }
    ~TQuietReading()
    {
        // Going back to a record that was current a moment ago; should it
        // fail all the same, the dataset stays where the read left it rather
        // than an error escaping from here.
        try {
            FSet.GotoBookmark(FCurrent);
        } catch (...) {
        }
        FSet.EnableControls();
        FSet.BeforeScroll = std::move(FBefore);
        FSet.AfterScroll = std::move(FAfter);
    }
    TQuietReading(const TQuietReading &) = delete;
    TQuietReading &operator=(const TQuietReading &) = delete;

private:
    TDataSet &FSet;
    TDataSet::TDataSetNotifyEvent FBefore, FAfter;
    TBookmark FCurrent;
};

std::vector<std::string> currentCells(const TDataSet &set, const std::vector<TGridTextColumn> &columns)
{
    std::vector<std::string> cells;
    cells.reserve(columns.size());
    for (const TGridTextColumn &column : columns) {
        const TField *field = set.FindField(column.FieldName);
        cells.push_back(field ? field->DisplayText() : std::string());
    }
    return cells;
}

std::string tabLine(const std::vector<std::string> &cells)
{
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i)
            line += '\t';
        for (char c : cells[i])
            line += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
    }
    return line + '\n';
}

} // namespace

TGridRows ReadGridRows(TDataSet &dataSet, const std::vector<TGridTextColumn> &columns,
                       const TBookmark &first, int count)
{
    TGridRows rows;
    if (!dataSet.Active() || dataSet.IsEmpty() || count == 0)
        return rows;
    // The current record alone needs no move, and the grid's rows stay
    // where they are.
    const bool currentOnly =
        dataSet.State() != dsBrowse ||
        (count == 1 && !first.empty() && dataSet.SameBookmark(first, dataSet.NewBookmark()) == 0);
    if (currentOnly) {
        rows.push_back(currentCells(dataSet, columns));
        return rows;
    }
    TQuietReading reading(dataSet);
    if (first.empty())
        dataSet.First();
    else
        dataSet.GotoBookmark(first);
    for (int read = 0; (count < 0 || read < count) && !dataSet.Eof(); ++read) {
        rows.push_back(currentCells(dataSet, columns));
        dataSet.Next();
    }
    return rows;
}

std::string GridTabText(const std::vector<TGridTextColumn> &columns, const TGridRows &rows)
{
    std::vector<std::string> titles;
    for (const TGridTextColumn &column : columns)
        titles.push_back(column.Title);
    std::string text = tabLine(titles);
    for (const auto &row : rows)
        text += tabLine(row);
    return text;
}

std::string GridCsvText(const std::vector<TGridTextColumn> &columns, const TGridRows &rows)
{
    std::vector<std::optional<std::string>> values;
    for (const TGridTextColumn &column : columns)
        values.emplace_back(cp1252::toUtf8(column.Title));
    std::string text = csv::line(values);
    for (const auto &row : rows) {
        values.clear();
        for (const std::string &cell : row)
            values.emplace_back(cp1252::toUtf8(cell));
        text += csv::line(values);
    }
    return text;
}
