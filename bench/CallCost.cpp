/*
 * Times how long it takes to price a whole call across companies, and times beside it a raw SQLite
 * query of the same lines. Each repetition reads one zone's and day's lines through TTariffReader,
 * prices a call with PriceCall, then runs the prepared raw query to its last row. The two results
 * must agree on the number of lines, and at least one company must get a price.
 */
#include "bench/CallCost.h"

#include "app/TariffReader.h"
#include "app/WholeCall.h"
#include "bench/RawTable.h"
#include "bench/TariffFile.h"
#include "bench/WindowFolder.h"
#include "text/Cp1252.h"

#include <chrono>
#include <stdexcept>

namespace bench {
namespace {

constexpr int kZone = 1; // "City"
constexpr int kDay = 1;  // "WT"
// 17 * 60 + 30 = 1050, the minute of the day for 17:30.
constexpr int kStartMinute = 17 * 60 + 30;

double since(std::chrono::steady_clock::time_point start)
{
    // The elapsed time since start, in seconds, as a double.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

CallCostTimes measureCallCost(const std::string &folder, int minutes, int repeats)
{
    Layout layout;
    {
        // The layout is read in its own block, so the engine table is closed before the reader and
        // the raw connection open the same file.
        EngineTable table;
        table.open(windowTariffPath(folder), MT_MODE_READ);
        layout = readLayout(table);
    }
    searchrules::TTariffReader reader(nullptr, windowTariffPath(folder), windowCompanyPath(folder));
    RawDb db(windowTariffPath(folder), SQLITE_OPEN_READONLY);
    // NOT INDEXED makes SQLite scan the whole table, and rid breaks ties among equal tariffs, so
    // the order is fully fixed.
    RawStatement raw(db, "SELECT " + columnList(layout) +
                             " FROM mt_records NOT INDEXED WHERE \"Tarifzone\" = ?1 AND \"Tag\" = ?2"
                             " ORDER BY \"Tarif\", rid");
    const std::string zone = cp1252::toUtf8(kTariffZones[kZone]);
    // The zone is converted to UTF-8 into a local string and bound with SQLITE_TRANSIENT, which
    // makes SQLite keep its own copy. The day is bound with SQLITE_STATIC from a constant table
    // entry that stays valid.
    sqlite3_bind_text(raw.get(), 1, zone.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(raw.get(), 2, kTariffDays[kDay], -1, SQLITE_STATIC);
    std::vector<unsigned char> image(layout.recordSize);

    CallCostTimes times;
    for (int i = 0; i < repeats; ++i) {
        auto start = std::chrono::steady_clock::now();
        const std::vector<searchrules::TResultLine> lines = reader.Lines(kTariffZones[kZone], kTariffDays[kDay]);
        times.readSeconds.push_back(since(start));
        const std::vector<wholecall::TOffer> offers = wholecall::PriceCall(lines, kStartMinute, minutes);
        // callSeconds is measured from the same start as readSeconds, so it covers reading plus
        // pricing. Pricing alone is the difference between the two.
        times.callSeconds.push_back(since(start));

        start = std::chrono::steady_clock::now();
        const int64_t rows = decodeAll(layout, raw, image.data());
        times.rawSeconds.push_back(since(start));

        if (static_cast<int64_t>(lines.size()) != rows)
            throw std::runtime_error("the reader found " + std::to_string(lines.size()) + " lines, raw SQLite " +
                                     std::to_string(rows));
        if (offers.empty())
            throw std::runtime_error("no company priced the call");
        // Overwritten on every repetition; the last repetition's sizes are kept.
        times.lines = lines.size();
        times.offers = offers.size();
    }
    return times;
}

} // namespace bench
