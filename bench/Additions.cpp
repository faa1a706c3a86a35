#include "bench/Additions.h"

#include "app/DayChart.h"
#include "app/TariffReader.h"
#include "app/WholeCall.h"
#include "bench/EngineTable.h"
#include "bench/Figures.h"
#include "bench/RawTable.h"
#include "bench/TariffFile.h"
#include "bench/WindowFolder.h"
#include "text/Cp1252.h"

#include <chrono>
#include <memory>
#include <stdexcept>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// Both measurements' zone and day: "City" on weekdays.
constexpr int kZone = 1;
constexpr int kDay = 1;
constexpr int kStartMinute = 17 * 60 + 30;

// The two sides on folder's files: the program's reader, and raw SQLite's
// query of every line of the zone and day in the order orderBy names.
class Sides {
public:
    Sides(const std::string &folder, const std::string &orderBy)
        : reader(nullptr, windowTariffPath(folder), windowCompanyPath(folder)),
          db_(windowTariffPath(folder), SQLITE_OPEN_READONLY)
    {
        {
            EngineTable table;
            table.open(windowTariffPath(folder), MT_MODE_READ);
            layout_ = readLayout(table);
            checkTariffLayout(layout_);
        }
        raw_ = std::make_unique<RawStatement>(db_, "SELECT " + columnList(layout_) +
                                                       " FROM mt_records NOT INDEXED WHERE \"Tarifzone\" = ?1"
                                                       " AND \"Tag\" = ?2 ORDER BY " + orderBy);
        sqlite3_bind_text(raw_->get(), 1, zoneUtf8_.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(raw_->get(), 2, kTariffDays[kDay], -1, SQLITE_STATIC);
        image_.resize(layout_.recordSize);
    }

    std::vector<searchrules::TResultLine> readerLines() { return reader.Lines(kTariffZones[kZone], kTariffDays[kDay]); }

    // Raw SQLite's query, every row decoded; answers the number of rows.
    int64_t rawLines() { return decodeAll(layout_, *raw_, image_.data()); }

    searchrules::TTariffReader reader;

private:
    const std::string zoneUtf8_ = cp1252::toUtf8(kTariffZones[kZone]);
    Layout layout_;
    RawDb db_;
    std::unique_ptr<RawStatement> raw_;
    std::vector<unsigned char> image_;
};

void expectSameCount(const char *what, size_t ours, int64_t raw)
{
    if (static_cast<int64_t>(ours) != raw)
        throw std::runtime_error(std::string(what) + ": the reader read " + std::to_string(ours) +
                                 " lines, raw SQLite " + std::to_string(raw));
}

} // namespace

CallCostTimes measureCallCost(const std::string &folder, int minutes, int repeats)
{
    Sides sides(folder, "\"Tarif\", rid");
    CallCostTimes times;
    for (int i = 0; i < repeats; ++i) {
        auto start = Clock::now();
        const std::vector<searchrules::TResultLine> lines = sides.readerLines();
        times.readSeconds.push_back(secondsSince(start));
        const std::vector<wholecall::TOffer> offers = wholecall::PriceCall(lines, kStartMinute, minutes);
        times.callSeconds.push_back(secondsSince(start));

        start = Clock::now();
        const int64_t rows = sides.rawLines();
        times.rawSeconds.push_back(secondsSince(start));

        expectSameCount("call cost", lines.size(), rows);
        if (offers.empty())
            throw std::runtime_error("call cost: no company priced the call");
        times.lines = lines.size();
        times.offers = offers.size();
    }
    return times;
}

DayChartTimes measureDayChart(const std::string &folder, int repeats)
{
    Sides sides(folder, "\"ZeitAnfang\"");
    DayChartTimes times;
    for (int r = 0; r < repeats; ++r) {
        auto start = Clock::now();
        const int64_t rawLines = sides.rawLines();
        times.rawSeconds.push_back(secondsSince(start));

        start = Clock::now();
        const std::vector<searchrules::TResultLine> lines = sides.readerLines();
        const auto read = Clock::now();
        const std::vector<daychart::TStretch> stretches = daychart::Stretches(lines);
        times.oursSeconds.push_back(secondsSince(start));
        times.stretchSeconds.push_back(secondsSince(read));

        expectSameCount("day chart", lines.size(), rawLines);
        if (stretches.empty() || stretches.front().First != 0 || stretches.back().End != searchrules::kMinutesOfDay)
            throw std::runtime_error("day chart: the stretches do not cover the day");
        for (const searchrules::TResultLine &line : lines)
            if (line.Firma.empty())
                throw std::runtime_error("day chart: a line without its company's name");
        times.lines = rawLines;
        times.stretches = static_cast<int>(stretches.size());
    }
    return times;
}

} // namespace bench
