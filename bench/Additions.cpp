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
#include <map>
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

// The billing of the generated rows: increments, fee and least price in
// ten-thousandths.
struct Billing {
    int first;
    int further;
    int64_t fee;
    int64_t least;
};

constexpr Billing kBillings[] = {
    {60, 60, 0, 0},     {60, 60, 0, 0},   {60, 1, 0, 0},      {1, 1, 0, 0},     {30, 30, 0, 0},
    {300, 300, 0, 0},   {60, 60, 390, 0}, {60, 1, 0, 500},    {1, 1, 590, 0},   {30, 30, 200, 1000},
};
constexpr size_t kBillingCount = sizeof kBillings / sizeof kBillings[0];

callprice::TBillingRule billingRule(int id, std::string zone, uint64_t pick)
{
    const Billing &billing = kBillings[pick % kBillingCount];
    callprice::TBillingRule rule;
    rule.ID = id;
    rule.Tarifzone = std::move(zone);
    rule.ErsterTakt = billing.first;
    rule.Folgetakt = billing.further;
    rule.Einwahl.value = billing.fee;
    rule.Mindestpreis.value = billing.least;
    return rule;
}

bool wholeMinutes(const callprice::TBillingRule &rule)
{
    return rule.ErsterTakt == 60 && rule.Folgetakt == 60 && rule.Einwahl.value == 0 && rule.Mindestpreis.value == 0;
}

// The call of call_real: a weekday (Wednesday, 11 March 2026) from 17:55,
// ten minutes, so the windows that end or begin at 18:00 change during it.
constexpr int kRealStartMinute = 17 * 60 + 55;
constexpr int kRealMinutes = 10;

} // namespace

std::vector<callprice::TBillingRule> generatedBillingRules()
{
    std::vector<callprice::TBillingRule> rules;
    for (int id = 1; id <= kCompanyCount; ++id) {
        const uint64_t r = splitMix64(0xB177'0000u + static_cast<uint64_t>(id));
        rules.push_back(billingRule(id, "", r));
        if (id % 3 == 0)
            rules.push_back(billingRule(id, kTariffZones[(r >> 16) % kTariffZones.size()], r >> 24));
    }
    return rules;
}

CallRealTimes measureCallReal(const std::string &folder, int repeats)
{
    // Read once: both sides price the same lines, and reading them is the
    // same work for either, which would only dilute the ratio.
    const std::vector<searchrules::TResultLine> lines = Sides(folder, "rid").readerLines();
    const std::vector<callprice::TBillingRule> rules = generatedBillingRules();
    callprice::TCall call;
    call.Start = EncodeDate(2026, 3, 11) + searchrules::TimeOfMinute(kRealStartMinute);
    call.Seconds = kRealMinutes * 60;
    call.Tarifzone = kTariffZones[kZone];
    if (callprice::DayKind(call.Start) != kTariffDays[kDay])
        throw std::runtime_error("call real: the call's date is no weekday");

    CallRealTimes times;
    times.lines = lines.size();
    times.rules = rules.size();
    for (int r = 0; r < repeats; ++r) {
        auto start = Clock::now();
        const std::vector<callprice::TOffer> real = callprice::PriceCall(lines, lines, rules, call);
        times.realSeconds.push_back(secondsSince(start));

        start = Clock::now();
        const std::vector<wholecall::TOffer> whole = wholecall::PriceCall(lines, kRealStartMinute, kRealMinutes);
        times.wholeSeconds.push_back(secondsSince(start));

        if (real.size() != whole.size() || real.empty())
            throw std::runtime_error("call real: " + std::to_string(real.size()) + " offers under billing rules, " +
                                     std::to_string(whole.size()) + " by whole minutes");
        std::map<int, const wholecall::TOffer *> wholeOf;
        for (const wholecall::TOffer &offer : whole)
            wholeOf[offer.ID] = &offer;
        times.sameAsWhole = 0;
        times.zoneBilled = 0;
        times.changedLines = 0;
        for (const callprice::TOffer &offer : real) {
            const auto other = wholeOf.find(offer.ID);
            if (other == wholeOf.end())
                throw std::runtime_error("call real: company " + std::to_string(offer.ID) +
                                         " is priced under billing rules only");
            // The windows change on the hour, so every increment of any
            // rule here finds a line exactly when the minute it starts in
            // does.
            if (offer.Complete != other->second->Complete)
                throw std::runtime_error("call real: company " + std::to_string(offer.ID) +
                                         " is complete on one side only");
            if (!offer.Billing.Tarifzone.empty())
                ++times.zoneBilled;
            if (offer.Windows.size() > 1)
                ++times.changedLines;
            if (!wholeMinutes(offer.Billing))
                continue;
            ++times.sameAsWhole;
            if (offer.Complete && offer.Total != other->second->Total)
                throw std::runtime_error("call real: company " + std::to_string(offer.ID) +
                                         " costs other than its whole-minute price at 60/60");
        }
        times.offers = real.size();
    }
    if (times.sameAsWhole == 0 || times.sameAsWhole == times.offers || times.zoneBilled == 0 ||
        times.changedLines == 0)
        throw std::runtime_error("call real: the call tests too little: of " + std::to_string(times.offers) +
                                 " companies " + std::to_string(times.sameAsWhole) + " at 60/60, " +
                                 std::to_string(times.zoneBilled) + " billed by the zone's row, " +
                                 std::to_string(times.changedLines) + " changing lines");
    return times;
}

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
