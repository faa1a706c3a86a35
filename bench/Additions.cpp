/*
 * Measures the Extras menu's work on the window folder's tariff file for one zone and day,
 * comparing the program's reader and pricing with a raw SQLite query. Sides opens both sides;
 * keyOfLine and keyOfImage turn each side's lines into one common tuple, so expectSameLines can
 * compare them value by value before any timing. measureCallCost and measureDayChart then run both
 * sides in alternating order through inTurn and time them. measureCallReal reads the lines once,
 * prices them under generated billing rules and by whole minutes, and requires equal totals where
 * the rule is plain 60/60.
 */
#include "bench/Additions.h"

#include "tariff/DayChart.h"
#include "tariff/TariffReader.h"
#include "tariff/WholeCall.h"
#include "bench/EngineTable.h"
#include "bench/Figures.h"
#include "bench/Image.h"
#include "bench/RawTable.h"
#include "bench/TariffFile.h"
#include "bench/WindowFolder.h"
#include "text/Cp1252.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <tuple>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// Both measurements' zone and day: "City" on weekdays.
constexpr int kZone = 1;
constexpr int kDay = 1;
// 17 * 60 + 30 = 1050, the minute of the day at 17:30.
constexpr int kStartMinute = 17 * 60 + 30;

// A tariff line's values as both sides can say them: the price in
// ten-thousandths, the ID, the window's ends in milliseconds of the day
// count, zone and day in Windows-1252.
using LineKey = std::tuple<int64_t, int32_t, int64_t, int64_t, std::string, std::string>;

// Times are fractions of a day: 0.75 gives 64800000 ms. Rounding to whole milliseconds lets
// doubles that differ only in their last bits compare equal.
int64_t milliseconds(double days) { return std::llround(days * 86400000.0); }

LineKey keyOfLine(const searchrules::TResultLine &line)
{
    return {line.Tarif.value, line.ID, milliseconds(line.ZeitAnfang), milliseconds(line.ZeitEnde), line.Tarifzone,
            line.Tag};
}

std::string textAt(const FieldSlot &field, const unsigned char *image)
{
    const auto *text = reinterpret_cast<const char *>(image + field.offset);
    // A full field need not end in a NUL, so strnlen stops at field.size.
    return std::string(text, strnlen(text, static_cast<size_t>(field.size)));
}

LineKey keyOfImage(const Layout &layout, const unsigned char *image)
{
    const auto &f = layout.fields;
    // The record's price goes through Currency::FromDouble so that it compares as ten-thousandths,
    // like Tarif.value on the reader's side.
    return {Currency::FromDouble(loadDouble(image + f[kTarif].offset)).value, loadInt32(image + f[kId].offset),
            milliseconds(loadDouble(image + f[kZeitAnfang].offset)),
            milliseconds(loadDouble(image + f[kZeitEnde].offset)), textAt(f[kTarifzone], image),
            textAt(f[kTag], image)};
}

std::string describe(const LineKey &key)
{
    // Zone and day are converted to UTF-8 for the message; the key itself keeps them in
    // Windows-1252.
    return "(" + std::to_string(std::get<0>(key)) + ", ID " + std::to_string(std::get<1>(key)) + ", " +
           std::to_string(std::get<2>(key)) + " ms to " + std::to_string(std::get<3>(key)) + " ms, " +
           cp1252::toUtf8(std::get<4>(key)) + ", " + cp1252::toUtf8(std::get<5>(key)) + ")";
}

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
        // NOT INDEXED makes SQLite scan the table instead of using an index. The callers' orderBy
        // values are "rid", "\"Tarif\", rid" and "\"ZeitAnfang\"".
        raw_ = std::make_unique<RawStatement>(db_, "SELECT " + columnList(layout_) +
                                                       " FROM mt_records NOT INDEXED WHERE \"Tarifzone\" = ?1"
                                                       " AND \"Tag\" = ?2 ORDER BY " + orderBy);
        // SQLITE_STATIC means SQLite does not copy the text. zoneUtf8_ is declared before raw_, so
        // it is destroyed after the statement; raw_ is likewise destroyed before db_ closes.
        sqlite3_bind_text(raw_->get(), 1, zoneUtf8_.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(raw_->get(), 2, kTariffDays[kDay], -1, SQLITE_STATIC);
        // One record's bytes, reused for every decoded row.
        image_.resize(layout_.recordSize);
    }

    std::vector<searchrules::TResultLine> readerLines() { return reader.Lines(kTariffZones[kZone], kTariffDays[kDay]); }

    // Raw SQLite's query, every row decoded; answers the number of rows.
    int64_t rawLines() { return decodeAll(layout_, *raw_, image_.data()); }

    // Raw SQLite's rows, in its order, as the reader's lines say them.
    std::vector<LineKey> rawKeys()
    {
        std::vector<LineKey> keys;
        // Stepping to the end and then resetting leaves the statement ready to run again for
        // rawLines; a reset keeps the bound values.
        while (raw_->step()) {
            decodeRow(layout_, raw_->get(), image_.data());
            keys.push_back(keyOfImage(layout_, image_.data()));
        }
        raw_->reset();
        return keys;
    }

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

// The reader's lines against raw SQLite's rows, value by value, in the same
// order (ordered) or as the same lines in any order; and every line carries
// its company's name.
void expectSameLines(const char *what, const std::vector<searchrules::TResultLine> &lines,
                     std::vector<LineKey> raw, bool ordered)
{
    // Checking the counts first lets the loop below index raw[i] for every i.
    expectSameCount(what, lines.size(), static_cast<int64_t>(raw.size()));
    std::vector<LineKey> ours;
    ours.reserve(lines.size());
    for (const searchrules::TResultLine &line : lines) {
        if (line.Firma.empty())
            throw std::runtime_error(std::string(what) + ": a line without its company's name");
        ours.push_back(keyOfLine(line));
    }
    // Sorting both sides' tuples makes the same lines compare equal in any order, and duplicates
    // still have to match count for count.
    if (!ordered) {
        std::sort(ours.begin(), ours.end());
        std::sort(raw.begin(), raw.end());
    }
    for (size_t i = 0; i < ours.size(); ++i)
        if (ours[i] != raw[i])
            throw std::runtime_error(std::string(what) + ": line " + std::to_string(i) + " of the reader is " +
                                     describe(ours[i]) + ", raw SQLite's " + describe(raw[i]));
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
// Ten rows; billingRule chooses among them by pick % 10.
constexpr size_t kBillingCount = sizeof kBillings / sizeof kBillings[0];

callprice::TBillingRule billingRule(int id, std::string zone, uint64_t pick)
{
    // For example, pick 23 chooses kBillings[3], which is {1, 1, 0, 0}.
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

// Only such a rule must give exactly the whole-minute price, so only these companies have their
// totals compared.
bool wholeMinutes(const callprice::TBillingRule &rule)
{
    return rule.ErsterTakt == 60 && rule.Folgetakt == 60 && rule.Einwahl.value == 0 && rule.Mindestpreis.value == 0;
}

// The call of call_real: a weekday (Wednesday, 11 March 2026) from 17:55,
// ten minutes, so the windows that end or begin at 18:00 change during it.
constexpr int kRealStartMinute = 17 * 60 + 55;
// The call runs from 17:55 (minute 1075) to 18:05, so it crosses the hour.
constexpr int kRealMinutes = 10;

} // namespace

std::vector<callprice::TBillingRule> generatedBillingRules()
{
    std::vector<callprice::TBillingRule> rules;
    for (int id = 1; id <= kCompanyCount; ++id) {
        // The seed depends only on id, so every run produces the same rules.
        const uint64_t r = splitMix64(0xB177'0000u + static_cast<uint64_t>(id));
        // A row with an empty zone applies to every zone.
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
    // The call's date must fall on the kind of day the lines were read for, or both sides would
    // price the wrong lines.
    if (callprice::DayKind(call.Start) != kTariffDays[kDay])
        throw std::runtime_error("call real: the call's date is no weekday");

    CallRealTimes times;
    times.lines = lines.size();
    times.rules = rules.size();
    for (int r = 0; r < repeats; ++r) {
        std::vector<callprice::TOffer> real;
        std::vector<wholecall::TOffer> whole;
        inTurn(
            r,
            [&] {
                const auto start = Clock::now();
                real = callprice::PriceCall(lines, lines, rules, call);
                times.realSeconds.push_back(secondsSince(start));
            },
            [&] {
                const auto start = Clock::now();
                whole = wholecall::PriceCall(lines, kRealStartMinute, kRealMinutes);
                times.wholeSeconds.push_back(secondsSince(start));
            });

        // Zero offers would make every check below pass without testing anything, so it fails too.
        if (real.size() != whole.size() || real.empty())
            throw std::runtime_error("call real: " + std::to_string(real.size()) + " offers under billing rules, " +
                                     std::to_string(whole.size()) + " by whole minutes");
        std::map<int, const wholecall::TOffer *> wholeOf;
        for (const wholecall::TOffer &offer : whole)
            wholeOf[offer.ID] = &offer;
        // The counters are reset each repetition; since every repetition prices the same call, the
        // last one's counts stand.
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
            // Incomplete offers have no comparable total, so only their completeness, checked
            // above, has to match.
            if (offer.Complete && offer.Total != other->second->Total)
                throw std::runtime_error("call real: company " + std::to_string(offer.ID) +
                                         " costs other than its whole-minute price at 60/60");
        }
        times.offers = real.size();
    }
    // The call must mix plain and non-plain rules, zone rows and line changes; otherwise agreement
    // would prove little.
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
    // Ordered by price and then by rid, which the ordered comparison below requires the reader to
    // reproduce.
    Sides sides(folder, "\"Tarif\", rid");
    CallCostTimes times;
    // Before any timing: the same lines in the same order on both sides.
    size_t expected = 0;
    {
        const std::vector<searchrules::TResultLine> checked = sides.readerLines();
        expectSameLines("call cost", checked, sides.rawKeys(), true);
        expected = checked.size();
    }
    // In turns, each side first in every other turn.
    for (int i = 0; i < repeats; ++i) {
        std::vector<searchrules::TResultLine> lines;
        std::vector<wholecall::TOffer> offers;
        auto ours = [&] {
            const auto start = Clock::now();
            lines = sides.readerLines();
            times.readSeconds.push_back(secondsSince(start));
            // callSeconds is measured from the same start, so it includes the reading time.
            offers = wholecall::PriceCall(lines, kStartMinute, minutes);
            times.callSeconds.push_back(secondsSince(start));
        };
        auto raw = [&] {
            const auto start = Clock::now();
            const int64_t rows = sides.rawLines();
            times.rawSeconds.push_back(secondsSince(start));
            // The count is checked after the time is recorded, so the check is not measured.
            expectSameCount("call cost", expected, rows);
        };
        inTurn(i, ours, raw);

        // The reader's count is checked each turn as well, since only raw SQLite's count is
        // checked inside its timing.
        expectSameCount("call cost", lines.size(), static_cast<int64_t>(expected));
        if (offers.empty())
            throw std::runtime_error("call cost: no company priced the call");
        // These are overwritten every turn; all turns read the same lines.
        times.lines = lines.size();
        times.offers = offers.size();
    }
    return times;
}

DayChartTimes measureDayChart(const std::string &folder, int repeats)
{
    Sides sides(folder, "\"ZeitAnfang\"");
    DayChartTimes times;
    // Before any timing: the same lines on both sides, each in its own order.
    expectSameLines("day chart", sides.readerLines(), sides.rawKeys(), false);
    for (int r = 0; r < repeats; ++r) {
        int64_t rawLines = 0;
        std::vector<searchrules::TResultLine> lines;
        std::vector<daychart::TStretch> stretches;
        auto raw = [&] {
            const auto start = Clock::now();
            rawLines = sides.rawLines();
            times.rawSeconds.push_back(secondsSince(start));
        };
        auto ours = [&] {
            const auto start = Clock::now();
            lines = sides.readerLines();
            // This second timestamp splits the reader's time from the time spent building the
            // stretches.
            const auto read = Clock::now();
            stretches = daychart::Stretches(lines);
            times.oursSeconds.push_back(secondsSince(start));
            times.stretchSeconds.push_back(secondsSince(read));
        };
        inTurn(r, raw, ours);

        expectSameCount("day chart", lines.size(), rawLines);
        // The stretches must begin at minute 0 and end at kMinutesOfDay.
        if (stretches.empty() || stretches.front().First != 0 || stretches.back().End != searchrules::kMinutesOfDay)
            throw std::runtime_error("day chart: the stretches do not cover the day");
        for (const searchrules::TResultLine &line : lines)
            if (line.Firma.empty())
                throw std::runtime_error("day chart: a line without its company's name");
        // Equal to lines.size(), as checked above.
        times.lines = rawLines;
        times.stretches = static_cast<int>(stretches.size());
    }
    return times;
}

} // namespace bench
