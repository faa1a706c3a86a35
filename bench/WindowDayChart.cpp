/*
 * Times two ways of reading one zone and kind of day's tariff lines. One side is the program's
 * reader plus working out the day chart's stretches; the other is raw SQLite reading and decoding
 * the same lines in time order. The file's layout is read once through the engine to build the raw
 * query's column list. Each repeat then runs the raw side first and the program's side second,
 * checks that both read the same number of lines, and checks that the stretches cover the whole
 * day.
 */
#include "bench/WindowDayChart.h"

#include "bench/EngineTable.h"
#include "bench/RawTable.h"
#include "bench/TariffFile.h"
#include "bench/WindowFolder.h"

#include "app/DayChart.h"
#include "app/TariffReader.h"
#include "text/Cp1252.h"

#include <chrono>
#include <stdexcept>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// Seconds from since until now, on the steady clock.
double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The zone and day the chart is drawn for: the largest share of the lines
// (five weekdays in seven).
constexpr int kZone = 1;
// Index 1 is City in kTariffZones and WT in kTariffDays.
constexpr int kDay = 1;

} // namespace

DayChartTimes measureDayChart(const std::string &folder, int repeats)
{
    Layout layout;
    {
        // The engine table closes at the end of the scope, before the reader and the raw
        // connection open the same file.
        EngineTable table;
        table.open(windowTariffPath(folder), MT_MODE_READ);
        layout = readLayout(table);
        checkTariffLayout(layout);
    }
    const std::string zone = kTariffZones[kZone];
    const std::string day = kTariffDays[kDay];

    searchrules::TTariffReader reader(nullptr, windowTariffPath(folder), windowCompanyPath(folder));
    RawDb db(windowTariffPath(folder), SQLITE_OPEN_READONLY);
    RawStatement raw(db, "SELECT " + columnList(layout) +
                             " FROM mt_records WHERE \"Tarifzone\" = ?1 AND \"Tag\" = ?2 ORDER BY \"ZeitAnfang\"");
    // The file keeps text as UTF-8 while the zone names here are Windows-1252, so the bound zone
    // is converted first; SQLITE_TRANSIENT makes SQLite copy both strings.
    const std::string zoneUtf8 = cp1252::toUtf8(zone);
    sqlite3_bind_text(raw.get(), 1, zoneUtf8.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(raw.get(), 2, day.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<unsigned char> image(layout.recordSize);

    DayChartTimes times;
    for (int r = 0; r < repeats; ++r) {
        auto start = Clock::now();
        // Each turn times raw SQLite's read first and the program's read second.
        const int64_t rawLines = decodeAll(layout, raw, image.data());
        times.rawSeconds.push_back(seconds(start));

        start = Clock::now();
        const std::vector<searchrules::TResultLine> lines = reader.Lines(zone, day);
        const auto read = Clock::now();
        // stretchSeconds starts at read, so it measures only the stretches' part of oursSeconds.
        const std::vector<daychart::TStretch> stretches = daychart::Stretches(lines);
        times.oursSeconds.push_back(seconds(start));
        times.stretchSeconds.push_back(seconds(read));

        if (static_cast<int64_t>(lines.size()) != rawLines)
            throw std::runtime_error("day chart: the reader read " + std::to_string(lines.size()) +
                                     " lines, raw SQLite " + std::to_string(rawLines));
        // The first stretch must start at minute 0 and the last must end at kMinutesOfDay.
        if (stretches.empty() || stretches.front().First != 0 || stretches.back().End != daychart::kMinutesOfDay)
            throw std::runtime_error("day chart: the stretches do not cover the day");
        for (const searchrules::TResultLine &line : lines)
            if (line.Firma.empty())
                throw std::runtime_error("day chart: a line without its company's name");
        // Every turn reads the same lines, so the last turn's counts stand for all turns.
        times.lines = rawLines;
        times.stretches = static_cast<int>(stretches.size());
    }
    return times;
}

} // namespace bench
