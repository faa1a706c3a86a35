#include "bench/WindowSearch.h"

#include "bench/CompanyFile.h"
#include "bench/EngineTable.h"
#include "bench/Image.h"
#include "bench/Memory.h"
#include "bench/Figures.h"
#include "bench/RawTable.h"
#include "bench/SearchWindow.h"
#include "bench/TariffFile.h"
#include "bench/WindowFolder.h"

#include "app/DMT.h"
#include "app/FRVexal.h"
#include "tariff/SearchRules.h"
#include "framework/Application.h"
#include "framework/Exceptions.h"
#include "framework/ui/DBGrid.h"
#include "framework/ui/MaskEdit.h"
#include "framework/ui/QtText.h"
#include "text/Cp1252.h"
#include "widgets/HistComboBox.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;
using Image = std::vector<unsigned char>;

// Result lines the company switch walks down, choosing each in turn.
constexpr int kSwitchLines = 40;

// The search's raw query: every match, cheapest first, equal prices in file
// order as the index keeps them.  Without statistics SQLite would walk the
// price index and look up every line from it, some ten times slower than
// reading the table once and sorting the matches; the baseline is the
// faster plan.
std::string searchSql(const Layout &layout)
{
    return "SELECT " + columnList(layout) +
           " FROM mt_records NOT INDEXED WHERE \"Tarifzone\" = ?1 AND \"Tag\" = ?2 AND \"ZeitAnfang\" <= ?3 AND \"ZeitEnde\" > ?3"
           " ORDER BY \"Tarif\", rid";
}

// The raw side: the tariff file opened read-only beside the window's
// tables, its statements prepared once.
class RawSearch {
public:
    RawSearch(const std::string &path, const Layout &layout)
        : layout_(layout), db_(path, SQLITE_OPEN_READONLY), search_(db_, searchSql(layout)),
          firstLine_(db_, "SELECT " + columnList(layout) + " FROM mt_records WHERE \"ID\" = ?1 ORDER BY rid LIMIT 1"),
          count_(db_, "SELECT count(*) FROM mt_records WHERE \"ID\" = ?1")
    {
    }

    // Runs the search, decoding every match; keeps the first `keep` images.
    std::vector<Image> run(const Search &search, size_t keep)
    {
        const std::string zone = cp1252::toUtf8(kTariffZones[search.zone]);
        sqlite3_bind_text(search_.get(), 1, zone.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(search_.get(), 2, kTariffDays[search.day], -1, SQLITE_STATIC);
        sqlite3_bind_double(search_.get(), 3, searchTime(search));
        std::vector<Image> first;
        Image image(layout_.recordSize);
        while (search_.step()) {
            decodeRow(layout_, search_.get(), image.data());
            if (first.size() < keep)
                first.push_back(image);
        }
        search_.reset();
        return first;
    }

    // The company's first tariff line in file order, and its number of lines.
    Image firstLineOf(int32_t id)
    {
        Image image(layout_.recordSize);
        sqlite3_bind_int(firstLine_.get(), 1, id);
        if (!firstLine_.step())
            throw std::runtime_error("company " + std::to_string(id) + " has no tariff line");
        decodeRow(layout_, firstLine_.get(), image.data());
        firstLine_.reset();
        return image;
    }

    int64_t linesOf(int32_t id)
    {
        sqlite3_bind_int(count_.get(), 1, id);
        count_.step();
        const int64_t n = sqlite3_column_int64(count_.get(), 0);
        count_.reset();
        return n;
    }

private:
    const Layout &layout_;
    RawDb db_;
    RawStatement search_;
    RawStatement firstLine_;
    RawStatement count_;
};

void expectSame(const Layout &layout, const unsigned char *ours, const unsigned char *raw, const std::string &what)
{
    if (!sameRecord(layout, ours, raw))
        throw std::runtime_error(what + " differs:\n  window: " + describeRecord(layout, ours) +
                                 "\n  raw SQLite: " + describeRecord(layout, raw));
}

// The table's current record image.
Image current(TDidoZazuz &table)
{
    Image image(static_cast<size_t>(table.BufferSize()));
    if (!table.CopyActiveRecord(image.data()))
        throw std::runtime_error("the table has no current record");
    return image;
}

// The search's first screen as the window holds it against the raw query's
// first rows: the result table's lines one by one, and the company and dial
// prefix the grid shows on each row.
void checkFirstScreen(Window &window, const Layout &layout, const Search &search, const std::vector<Image> &raw,
                      int screenRows)
{
    const std::string what = std::string("search at ") + search.time + " in zone " +
                             cp1252::toUtf8(kTariffZones[search.zone]) + " on " + kTariffDays[search.day];
    if (raw.size() < static_cast<size_t>(screenRows))
        throw std::runtime_error(what + ": raw SQLite found fewer lines than a screen");
    const QAbstractItemModel *model = window.get().DBGrSuchErg->model();
    if (model->rowCount() != screenRows)
        throw std::runtime_error(what + ": the result grid shows " + std::to_string(model->rowCount()) +
                                 " rows, it has room for " + std::to_string(screenRows));
    for (int row = 0; row < screenRows; ++row) {
        const int32_t id = loadInt32(raw[row].data() + layout.fields[kId].offset);
        char prefix[8];
        std::snprintf(prefix, sizeof prefix, "010%02d", id % 100);
        if (model->data(model->index(row, 2)).toString() != toQString(companyName(id)) ||
            model->data(model->index(row, 1)).toString() != QString(prefix))
            throw std::runtime_error(what + ": row " + std::to_string(row) + " of the result grid shows '" +
                                     model->data(model->index(row, 2)).toString().toStdString() + "', raw SQLite's line is company " +
                                     std::to_string(id));
    }
    TDidoZazuz &result = *DMT->MTbSuchErg;
    result.First();
    for (int row = 0; row < screenRows; ++row, result.Next()) {
        if (result.Eof())
            throw std::runtime_error(what + ": the result ends after " + std::to_string(row) + " lines");
        expectSame(layout, current(result).data(), raw[row].data(), what + ": result line " + std::to_string(row));
    }
    result.First();
    window.checkReported(what);
}

} // namespace

WindowTimes measureWindow(const std::string &folder, int repeats)
{
    std::filesystem::current_path(folder);
    Layout layout;
    {
        EngineTable table;
        table.open(windowTariffPath(folder), MT_MODE_READ);
        layout = readLayout(table);
        checkTariffLayout(layout);
    }

    WindowTimes times;
    Window window(folder);
    times.residentAfterStart = residentBytes();
    times.firstScreenRows = window.get().DBGrSuchErg->VisibleRowCount();
    if (times.firstScreenRows < 1)
        throw std::runtime_error("the result grid has no room for a row");

    // Ten searches: the memory figure.
    for (const Search &search : kSearches)
        times.searchSeconds.push_back(window.search(search, times.firstScreenRows));
    times.residentAfterSearches = residentBytes();

    // Each search again beside its raw query, taking turns.
    RawSearch raw(windowTariffPath(folder), layout);
    for (int r = 0; r < repeats; ++r)
        for (const Search &search : kSearches) {
            auto start = Clock::now();
            raw.run(search, 0);
            times.rawSeconds.push_back(secondsSince(start));
            times.searchSeconds.push_back(window.search(search, times.firstScreenRows));
        }

    // Both sides found the same lines.
    std::vector<Image> firstLines;
    for (const Search &search : kSearches) {
        firstLines = raw.run(search, kSwitchLines + 1);
        window.search(search, times.firstScreenRows);
        checkFirstScreen(window, layout, search, firstLines, times.firstScreenRows);
    }

    // Down the last search's result line by line; a line of another company
    // than the one before is a switch.
    const int tariffScreen = window.get().DBGrTarife->VisibleRowCount();
    window.get().DBGrSuchErg->setFocus();
    for (int line = 1; line <= kSwitchLines; ++line) {
        const int32_t id = loadInt32(firstLines[line].data() + layout.fields[kId].offset);
        const int32_t before = loadInt32(firstLines[line - 1].data() + layout.fields[kId].offset);
        const int rows = static_cast<int>(std::min<int64_t>(tariffScreen, raw.linesOf(id)));
        const double took = window.nextLine(id, rows);
        const std::string what = "result line " + std::to_string(line);
        expectSame(layout, current(*DMT->MTbSuchErg).data(), firstLines[line].data(), what);
        expectSame(layout, current(*DMT->MTbTarife).data(), raw.firstLineOf(id).data(),
                   what + ": the first tariff line of its company");
        if (id != before)
            times.switchSeconds.push_back(took);
    }
    if (times.switchSeconds.empty())
        throw std::runtime_error("the result lines walked belong to one company");
    return times;
}

} // namespace bench
