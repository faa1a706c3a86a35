/*
 * Keeps a window's placement and one data-bound grid's column order and widths in a profile file,
 * and can fix the window's size. Save writes the placement under the class-name section, then
 * replaces the grid's section with one "position,width" value per field key. Restore reads those
 * values back through RestoredColumns and applies them by moving and resizing the grid's columns.
 * FRestored and FSaved order the passes: nothing is saved before a Restore, and Destroyed saves
 * only when no save has run since the last Restore.
 */
#include "widgets/FormStorage.h"

#include <QLayout>
#include <QWidget>

#include <algorithm>
#include <charconv>

#include "framework/Application.h"
#include "framework/DataSource.h"
#include "framework/ui/DBGrid.h"
#include "framework/ui/QtText.h"
#include "platform/Screen.h"
#include "widgets/IniFile.h"

namespace {

// The words of a value, split at blanks and commas.
std::vector<std::string> words(const std::string &value)
{
    std::vector<std::string> out;
    std::string word;
    // The extra comma ends the last word, so "3, 120" gives {"3", "120"}; runs of separators yield
    // no empty words.
    for (char c : value + ",") {
        if (c == ' ' || c == ',') {
            if (!word.empty())
                out.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return out;
}

// The word as a whole number; fallback when it is none.
int numberOr(const std::vector<std::string> &all, size_t i, int fallback)
{
    if (i >= all.size())
        return fallback;
    const std::string &w = all[i];
    int value = 0;
    // A leading '+' is skipped because from_chars rejects it; w is never empty, since words drops
    // empty words.
    const char *first = w.data() + (w[0] == '+' ? 1 : 0);
    auto [end, error] = std::from_chars(first, w.data() + w.size(), value);
    // The whole word must parse: "12px" or "" give the fallback, and "-5" gives -5.
    return error == std::errc() && end == w.data() + w.size() ? value : fallback;
}

// Whole numbers separated by commas ("%d,%d,...").
std::string joined(std::initializer_list<int> values)
{
    std::string text;
    for (int value : values) {
        if (!text.empty())
            text += ',';
        text += std::to_string(value);
    }
    return text;
}

std::string four(const int values[4]) { return joined({values[0], values[1], values[2], values[3]}); }

TPlacement placementOf(const QWidget &window)
{
    TPlacement p;
    p.showCmd = window.isMinimized() ? 2 : window.isMaximized() ? 3 : 1;
    const platform::ScreenMetrics screen = platform::ScreenOf(window);
    p.pixelsPerInch = screen.pixelsPerInch;
    p.screenWidth = screen.width;
    p.screenHeight = screen.height;
    const QRect frame = window.frameGeometry();
    // The frame becomes left, top, right, bottom, with right and bottom as left plus width and top
    // plus height.
    const int norm[4] = {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
    std::copy(norm, norm + 4, p.normPos);
    return p;
}

} // namespace

std::vector<TStoredColumn> RestoredColumns(const std::vector<TStoredColumn> &columns,
                                           const std::function<std::string(const std::string &field)> &valueOf)
{
    struct Wanted {
        TStoredColumn column;
        int target;
    };
    std::vector<Wanted> wanted;
    for (size_t i = 0; i < columns.size(); ++i) {
        // A field with no stored value reads as empty, so it keeps its position i and its present
        // width.
        const std::vector<std::string> parts = words(valueOf(columns[i].field));
        TStoredColumn column = columns[i];
        column.width = numberOr(parts, 1, column.width);
        wanted.push_back({column, numberOr(parts, 0, static_cast<int>(i))});
    }
    std::vector<TStoredColumn> order;
    for (const Wanted &w : wanted)
        order.push_back(w.column);
    // Example: A "2,50", B "0,40", C "1,30" give targets A=2, B=0, C=1; p=0 moves B to the front
    // (B,A,C), p=1 moves C (B,C,A), and p=2 finds A already in place.
    for (int p = 0; p < static_cast<int>(order.size()); ++p) {
        auto first = std::find_if(wanted.begin(), wanted.end(), [p](const Wanted &w) { return w.target == p; });
        if (first == wanted.end())
            continue;
        auto at = std::find_if(order.begin(), order.end(),
                               [&](const TStoredColumn &c) { return c.field == first->column.field; });
        // The column is copied before erase, because erase invalidates at.
        TStoredColumn moving = *at;
        order.erase(at);
        order.insert(order.begin() + p, moving);
    }
    return order;
}

void WritePlacement(TIniFile &ini, const std::string &section, const TPlacement &placement, bool visible)
{
    std::string suffix = "(";
    suffix += std::to_string(placement.screenWidth);
    suffix += 'x';
    suffix += std::to_string(placement.screenHeight);
    suffix += ')';
    ini.WriteString(section, "Flags", std::to_string(placement.flags));
    ini.WriteString(section, "ShowCmd", std::to_string(placement.showCmd));
    ini.WriteString(section, "PixelsPerInch", std::to_string(placement.pixelsPerInch));
    ini.WriteString(section, "MinMaxPos" + suffix, four(placement.minMaxPos));
    ini.WriteString(section, "MinMaxPos", four(placement.minMaxPos));
    ini.WriteString(section, "NormPos" + suffix, four(placement.normPos));
    ini.WriteString(section, "NormPos", four(placement.normPos));
    ini.WriteString(section, "Visible", visible ? "1" : "0");
}

TFormStorage::TFormStorage(QWidget &window, std::string className, TDBGrid &grid)
    : FWindow(window), FClassName(std::move(className)), FGrid(grid)
{
}

// Class name "TFRVexal" with grid object name "Grid1" gives the section "TFRVexalGrid1", and
// columnKey gives keys such as "Grid1.Name".
std::string TFormStorage::gridSection() const { return FClassName + fromQString(FGrid.objectName()); }

std::string TFormStorage::columnKey(const std::string &field) const
{
    return fromQString(FGrid.objectName()) + "." + field;
}

void TFormStorage::Restore()
{
    try {
        if (!FIniFileName.empty() && !FGrid.objectName().isEmpty() && FGrid.DataSource() &&
            FGrid.DataSource()->DataSet()) {
            const TIniFile ini(FIniFileName);
            TDBGridColumns &columns = FGrid.Columns();
            std::vector<TStoredColumn> current;
            for (int i = 0; i < columns.Count(); ++i)
                current.push_back({columns.Items(i).FieldName(), columns.Items(i).Width()});
            const std::vector<TStoredColumn> restored = RestoredColumns(
                current, [&](const std::string &field) { return ini.ReadString(gridSection(), columnKey(field), ""); });
            // Painting stays off while the columns move one at a time; the catch turns it back on
            // if a step throws.
            FGrid.setUpdatesEnabled(false);
            for (int p = 0; p < static_cast<int>(restored.size()); ++p) {
                // Positions before p are already settled, so the search starts at p.
                for (int i = p; i < columns.Count(); ++i)
                    if (columns.Items(i).FieldName() == restored[static_cast<size_t>(p)].field) {
                        columns.Move(i, p);
                        break;
                    }
                columns.Items(p).SetWidth(restored[static_cast<size_t>(p)].width);
            }
            FGrid.setUpdatesEnabled(true);
        }
        // This is set even when no file or grid applies, so later saves still write the placement.
        FRestored = true;
        FSaved = false;
    } catch (...) {
        FGrid.setUpdatesEnabled(true);
        Application.HandleException();
    }
}

void TFormStorage::Save() { save(false); }

void TFormStorage::Destroyed()
{
    // Only the first save after a Restore runs; a Save that threw still set FSaved, so it is not
    // repeated here.
    if (!FSaved)
        save(true);
}

void TFormStorage::save(bool destroying)
{
    // Returning here leaves FSaved unset, so a later call can still save.
    if (!FRestored || FIniFileName.empty())
        return;
    // A pass that failed is not tried again as the window goes: it would
    // fail the same way.
    FSaved = true;
    // The pass goes to the file as a whole: a pass cut off half way
    // leaves the file as it was.
    TIniFile ini(FIniFileName);
    ini.BeginUpdate();
    WritePlacement(ini, FClassName, placementOf(FWindow), destroying);
    if (!FGrid.objectName().isEmpty() && FGrid.DataSource() && FGrid.DataSource()->DataSet()) {
        // Clearing first drops keys of fields the grid no longer shows.
        ini.EraseSection(gridSection());
        const TDBGridColumns &columns = FGrid.Columns();
        for (int i = 0; i < columns.Count(); ++i)
            ini.WriteString(gridSection(), columnKey(columns.Items(i).FieldName()),
                            joined({i, columns.Items(i).Width()}));
    }
    ini.UpdateFile();
}

void TFormStorage::PreventResize()
{
    // The maximise button is removed in both cases, with or without a layout.
    FWindow.setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    // With a layout the window's size follows its content, so the layout
    // holds it; without one its present size is the one it keeps.
    if (FWindow.layout())
        FWindow.layout()->setSizeConstraint(QLayout::SetFixedSize);
    else
        FWindow.setFixedSize(FWindow.size());
}
