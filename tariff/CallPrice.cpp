#include "tariff/CallPrice.h"

#include "framework/Exceptions.h"
#include "framework/Format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

namespace callprice {
namespace {

using searchrules::kSecondsOfDay;
using searchrules::TResultLine;

// ---- Calendar on day numbers (days since 1899-12-30) ------------------------

CivilDate easterOf(int year)
{
    // The anonymous Gregorian algorithm (Meeus, Jones, Butcher): the paschal
    // full moon from the Metonic cycle with the century's corrections, then
    // the Sunday after it.
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int monthAndDay = h + l - 7 * m + 114;
    return {year, monthAndDay / 31, monthAndDay % 31 + 1};
}

bool isHoliday(int64_t day)
{
    const CivilDate date = civilFromDays(day);
    const int md = date.month * 100 + date.day;
    if (md == 101 || md == 501 || md == 1003 || md == 1225 || md == 1226)
        return true;
    // Good Friday, Easter Monday, Ascension, Whit Monday.
    const int64_t fromEaster = day - daysFromCivil(easterOf(date.year));
    return fromEaster == -2 || fromEaster == 1 || fromEaster == 39 || fromEaster == 50;
}

bool isWeekend(int64_t day)
{
    // Day 0, 1899-12-30, was a Saturday.
    const int64_t weekday = (day % 7 + 7) % 7;
    return weekday == 0 || weekday == 1 || isHoliday(day);
}

int64_t dayOf(TDateTime date)
{
    int64_t day = 0, milliseconds = 0;
    if (!SplitDateTime(date, day, milliseconds))
        throw EConvertError("Kein g\xFCltiges Datum");
    return day;
}

// ---- Texts ------------------------------------------------------------------

std::string twoDigits(int64_t n)
{
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(n));
    return text;
}

// A time of day as "hh:mm" from its second of the day.
std::string clockText(int secondOfDay)
{
    return twoDigits(secondOfDay / 3600) + ":" + twoDigits(secondOfDay / 60 % 60);
}

// ---- Pricing ----------------------------------------------------------------

// A line with the seconds of the day at which it applies, worked out once.
struct TTimedLine {
    const TResultLine *line;
    searchrules::TSecondRange seconds;
};

// One company's lines for each date the call's clock shows (from the walk's
// firstDate on): those of the date's kind of day valid on it.  Each points
// into the company's lines or, where they have dates of validity, into
// Valid.
struct TCompanyLines {
    const TResultLine *first = nullptr;
    std::vector<const std::vector<TTimedLine> *> byDate;
    std::vector<std::vector<TTimedLine>> valid;
};

// The call as pricing walks it: the date of its start, the clock over its
// real seconds (walls counted from that date's midnight), its length, and
// the kind of each date the clock shows, from the date firstDate days after
// the start's (a clock set back past midnight shows the day before).
struct TWalk {
    int64_t startDay = 0;
    std::vector<civiltime::TClockPiece> clock;
    int64_t seconds = 0;
    int64_t firstDate = 0;
    std::vector<int> kinds; // 0: weekday, 1: weekend; one per date shown
};

int64_t floorDiv(int64_t a, int64_t b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

// The call's start as a day number and the second of that day, rounded to
// the nearest second.  False for a start that is no date.
bool splitStart(const TCall &call, int64_t &day, int &second)
{
    int64_t milliseconds = 0;
    if (!SplitDateTime(call.Start, day, milliseconds))
        return false;
    second = static_cast<int>((milliseconds + 500) / 1000);
    if (second == kSecondsOfDay) {
        second = 0;
        ++day;
    }
    return true;
}

const char kNoStartDate[] = "Der Beginn des Gespr\xE4" "chs ist kein g\xFCltiges Datum.";

TWalk walkOf(const TCall &call)
{
    TWalk walk;
    int startSecond = 0;
    if (!splitStart(call, walk.startDay, startSecond))
        throw Exception(kNoStartDate);
    walk.seconds = std::max<int64_t>(call.Seconds, 0);
    const int64_t midnight = walk.startDay * kSecondsOfDay;
    walk.clock = civiltime::ClockOf(call.Zeitzone, midnight + startSecond, walk.seconds);
    // Every increment starts before the call's end, so at a second of some
    // piece from its first to its last.
    int64_t lowest = startSecond, highest = startSecond;
    for (size_t i = 0; i < walk.clock.size(); ++i) {
        civiltime::TClockPiece &piece = walk.clock[i];
        piece.Wall -= midnight;
        const int64_t end = i + 1 < walk.clock.size() ? walk.clock[i + 1].From : walk.seconds;
        lowest = std::min(lowest, piece.Wall);
        highest = std::max(highest, piece.Wall + std::max<int64_t>(end - piece.From - 1, 0));
    }
    walk.firstDate = floorDiv(lowest, kSecondsOfDay);
    for (int64_t d = walk.firstDate; d <= floorDiv(highest, kSecondsOfDay); ++d)
        walk.kinds.push_back(isWeekend(walk.startDay + d) ? 1 : 0);
    return walk;
}

[[noreturn]] void tooDear(int id)
{
    throw Exception("Der Preis des Gespr\xE4" "chs bei Gesellschaft " + std::to_string(id) + " ist zu gro\xDF.");
}

int64_t ceilDiv(int64_t a, int64_t b)
{
    return (a + b - 1) / b;
}

// The cheapest line that applies at second of the day; at equal prices the
// first.  nullptr: none.
const TTimedLine *lineAt(const std::vector<TTimedLine> &lines, int second)
{
    const TTimedLine *best = nullptr;
    for (const TTimedLine &timed : lines)
        if (timed.seconds.First <= second && second < timed.seconds.End &&
            (!best || timed.line->Tarif < best->line->Tarif))
            best = &timed;
    return best;
}

// The first second after second at which chosen stops being lineAt's answer:
// its end, or the start of a line that would win over it.
int stretchEnd(const std::vector<TTimedLine> &lines, const TTimedLine &chosen, int second)
{
    int end = chosen.seconds.End;
    for (const TTimedLine &other : lines) {
        const bool wins = other.line->Tarif < chosen.line->Tarif ||
                          (other.line->Tarif == chosen.line->Tarif && &other < &chosen);
        if (wins && other.seconds.First > second && other.seconds.First < end &&
            other.seconds.First < other.seconds.End)
            end = other.seconds.First;
    }
    return end;
}

void addWindow(std::vector<TWindowUse> &windows, const TResultLine &line, int64_t seconds)
{
    auto used = std::find_if(windows.begin(), windows.end(), [&](const TWindowUse &w) {
        return w.ZeitAnfang == line.ZeitAnfang && w.ZeitEnde == line.ZeitEnde && w.Tag == line.Tag;
    });
    if (used == windows.end())
        windows.push_back({line.ZeitAnfang, line.ZeitEnde, line.Tag, seconds});
    else
        used->Seconds += seconds;
}

// The offer of one company.  The increments are not visited one by one:
// from an increment's start the company's choice of line holds up to
// stretchEnd, and every increment that starts before that is charged at
// it in one step, so a 1/1 billing costs no more than a 60/60 one.
TOffer priceCompany(const TCompanyLines &company, const TBillingRule &rule, const TWalk &walk)
{
    TOffer offer;
    offer.ID = company.first->ID;
    offer.Firma = company.first->Firma;
    offer.Netzvorwahl = company.first->Netzvorwahl;
    offer.Billing = rule;
    const int64_t first = rule.ErsterTakt;
    const int64_t further = rule.Folgetakt;
    const int64_t count = walk.seconds <= 0 ? 0 : walk.seconds <= first ? 1 : 1 + ceilDiv(walk.seconds - first, further);
    // Ten-thousandths of the currency times seconds.
    int64_t sum = 0;
    size_t piece = 0;
    for (int64_t k = 0; k < count;) {
        const int64_t offset = k == 0 ? 0 : first + (k - 1) * further;
        while (piece + 1 < walk.clock.size() && walk.clock[piece + 1].From <= offset)
            ++piece;
        // The clock's next jump ends a stretch as a line's end does.
        const int64_t pieceEnd = piece + 1 < walk.clock.size() ? walk.clock[piece + 1].From : INT64_MAX;
        const int64_t at = walk.clock[piece].Wall + (offset - walk.clock[piece].From);
        const int64_t date = floorDiv(at, kSecondsOfDay);
        const int second = static_cast<int>(at - date * kSecondsOfDay);
        const std::vector<TTimedLine> &lines = *company.byDate[date - walk.firstDate];
        const TTimedLine *chosen = lineAt(lines, second);
        if (!chosen) {
            offer.Complete = false;
            offer.GapAt = JoinDateTime(walk.startDay + date, second * int64_t{1000});
            offer.GapLaterDay = date > 0;
            offer.Windows.clear();
            return offer;
        }
        // The increments that start before the stretch ends: those up to
        // the last with offset < stretchOffset.
        const int64_t stretchOffset = std::min(pieceEnd, offset + (stretchEnd(lines, *chosen, second) - second));
        const int64_t next = std::min(count, stretchOffset <= first ? 1 : 1 + ceilDiv(stretchOffset - first, further));
        const int64_t charged = (next - k) * further + (k == 0 ? first - further : 0);
        int64_t cost = 0;
        if (__builtin_mul_overflow(chosen->line->Tarif.value, charged, &cost) ||
            __builtin_add_overflow(sum, cost, &sum))
            tooDear(offer.ID);
        addWindow(offer.Windows, *chosen->line, charged);
        k = next;
    }
    // Divided by 60 once, halves away from zero.
    int64_t total = sum >= 0 ? sum / 60 + (sum % 60 >= 30 ? 1 : 0) : -(-(sum / 60) + (-(sum % 60) >= 30 ? 1 : 0));
    if (__builtin_add_overflow(total, rule.Einwahl.value, &total))
        tooDear(offer.ID);
    if (rule.Mindestpreis.value > 0 && total < rule.Mindestpreis.value)
        total = rule.Mindestpreis.value;
    offer.Total.value = total;
    return offer;
}

void checkRule(const TBillingRule &rule)
{
    if (rule.ErsterTakt < 1 || rule.Folgetakt < 1)
        throw Exception("Ung\xFCltige Abrechnung f\xFCr Gesellschaft " + std::to_string(rule.ID) + ": Takt " +
                        TaktText(rule) + " (ein Takt dauert mindestens 1 Sekunde).");
}

// Keeps the characters of a number that count: digits; drops blanks and
// the signs people write between them.  Nothing for any other character.
std::optional<std::string> digitsOf(const std::string &text)
{
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digits += c;
        else if (c != ' ' && c != '/' && c != '-' && c != '(' && c != ')')
            return std::nullopt;
    }
    return digits;
}

} // namespace

TDateTime EasterSunday(int year)
{
    if (year < 1 || year > 9999)
        throw EConvertError("Kein g\xFCltiges Jahr: " + std::to_string(year));
    const CivilDate easter = easterOf(year);
    return EncodeDate(easter.year, easter.month, easter.day);
}

bool IsHoliday(TDateTime date)
{
    int64_t day = 0, milliseconds = 0;
    return SplitDateTime(date, day, milliseconds) && isHoliday(day);
}

std::string DayKind(TDateTime date)
{
    return isWeekend(dayOf(date)) ? kWeekend : kWeekday;
}

TBillingRule BillingOf(const std::vector<TBillingRule> &rules, int id, const std::string &zone,
                       std::optional<TDateTime> date)
{
    const TBillingRule *forCompany = nullptr;
    for (const TBillingRule &rule : rules) {
        if (rule.ID != id || (date && !searchrules::ValidOn(rule.GueltigAb, rule.GueltigBis, *date)))
            continue;
        if (!rule.Tarifzone.empty() && rule.Tarifzone == zone)
            return rule;
        if (rule.Tarifzone.empty() && !forCompany)
            forCompany = &rule;
    }
    if (forCompany)
        return *forCompany;
    TBillingRule standard;
    standard.ID = id;
    return standard;
}

std::optional<std::string> NumberDigits(const std::string &number, const std::string &ownAreaCode)
{
    std::optional<std::string> digits = digitsOf(number);
    if (!digits || digits->empty())
        return std::nullopt;
    if ((*digits)[0] == '0')
        return digits;
    const std::optional<std::string> area = digitsOf(ownAreaCode);
    if (!area || area->empty())
        return std::nullopt;
    return *area + *digits;
}

std::optional<TPrefix> ZoneOfNumber(const std::vector<TPrefix> &prefixes, const std::string &number,
                                    const std::string &ownAreaCode)
{
    const std::optional<std::string> digits = NumberDigits(number, ownAreaCode);
    if (!digits)
        return std::nullopt;
    const TPrefix *best = nullptr;
    for (const TPrefix &prefix : prefixes) {
        // An empty prefix would begin every number: it is no prefix.
        if (prefix.Vorwahl.empty() || digits->compare(0, prefix.Vorwahl.size(), prefix.Vorwahl) != 0)
            continue;
        if (!best || prefix.Vorwahl.size() > best->Vorwahl.size())
            best = &prefix;
    }
    if (!best)
        return std::nullopt;
    return *best;
}

std::string TaktText(const TBillingRule &rule)
{
    return std::to_string(rule.ErsterTakt) + "/" + std::to_string(rule.Folgetakt);
}

std::string EinwahlText(const TBillingRule &rule)
{
    return rule.Einwahl.value == 0 ? std::string() : "+ " + FormatCurr("0.0000 DM", rule.Einwahl) + " Einwahl";
}

std::string MindestpreisText(const TBillingRule &rule)
{
    return rule.Mindestpreis.value <= 0 ? std::string() : "mind. " + FormatCurr("0.0000 DM", rule.Mindestpreis);
}

std::string WindowsText(const std::vector<TWindowText> &windows)
{
    if (windows.size() < 2)
        return {};
    std::string text;
    for (const TWindowText &w : windows) {
        if (!text.empty())
            text += ", ";
        if (!w.Tag.empty())
            text += w.Tag + " ";
        // An en dash and a multiplication sign, in Windows-1252.
        text += searchrules::TimeText(w.ZeitAnfang) + "\x96" + searchrules::TimeText(w.ZeitEnde) + " \xD7 " + w.Amount;
    }
    return text;
}

std::string TOffer::WindowsText() const
{
    const bool bothKinds = std::any_of(Windows.begin(), Windows.end(),
                                       [&](const TWindowUse &w) { return w.Tag != Windows.front().Tag; });
    std::vector<TWindowText> entries;
    for (const TWindowUse &w : Windows)
        entries.push_back({bothKinds ? w.Tag : std::string(), w.ZeitAnfang, w.ZeitEnde,
                           std::to_string(w.Seconds / 60) + ":" + twoDigits(w.Seconds % 60)});
    return callprice::WindowsText(entries);
}

std::string TOffer::GapText() const
{
    if (Complete)
        return {};
    // Not SplitDateTime: a call on 31.12.9999 may find its gap on the day
    // after, beyond the years a date value is read for.
    int64_t day = static_cast<int64_t>(std::trunc(GapAt));
    int64_t second = std::llround(std::fabs(GapAt - static_cast<double>(day)) * kSecondsOfDay);
    if (second >= kSecondsOfDay) {
        second -= kSecondsOfDay;
        ++day;
    }
    std::string text = "L\xFC" "cke um " + clockText(static_cast<int>(second));
    if (GapLaterDay) {
        const CivilDate date = civilFromDays(day);
        text += " am " + twoDigits(date.day) + "." + twoDigits(date.month) + "." + std::to_string(date.year);
    }
    return text;
}

std::string CallFault(const TCall &call)
{
    int64_t day = 0;
    int second = 0;
    if (!splitStart(call, day, second))
        return kNoStartDate;
    if (call.Seconds < 1 || call.Seconds > kLongestCall)
        return "Ein Gespr\xE4" "ch dauert 1 Sekunde bis 10 Stunden (" + std::to_string(kLongestCall) +
               " Sekunden), nicht " + std::to_string(call.Seconds) + " Sekunden.";
    return civiltime::StartFault(call.Zeitzone, day * kSecondsOfDay + second);
}

void CheckCall(const TCall &call)
{
    if (const std::string fault = CallFault(call); !fault.empty())
        throw Exception(fault);
}

std::vector<std::string> DayKinds(const TCall &call)
{
    std::vector<std::string> kinds;
    for (int kind : walkOf(call).kinds) {
        const char *name = kind == 0 ? kWeekday : kWeekend;
        if (std::find(kinds.begin(), kinds.end(), name) == kinds.end())
            kinds.push_back(name);
    }
    return kinds;
}

std::vector<TOffer> PriceCall(const searchrules::TLinesOf &linesOf, const std::vector<TBillingRule> &rules,
                              const TCall &call)
{
    CheckCall(call);
    const std::vector<std::string> kinds = DayKinds(call);
    std::vector<TResultLine> byKind[2];
    for (int kind : {0, 1})
        if (std::find(kinds.begin(), kinds.end(), kind == 0 ? kWeekday : kWeekend) != kinds.end())
            byKind[kind] = linesOf(call.Tarifzone, kind == 0 ? kWeekday : kWeekend);
    return PriceCall(byKind[0], byKind[1], rules, call);
}

std::vector<TOffer> PriceCall(const std::vector<TResultLine> &weekdayLines, const std::vector<TResultLine> &weekendLines,
                              const std::vector<TBillingRule> &rules, const TCall &call)
{
    return TZonePricing(weekdayLines, weekendLines, rules, call.Tarifzone).Price(call);
}

// ---- Pricing many calls into one zone ---------------------------------------

struct TZonePricing::TCompany {
    int ID = 0;
    // The company's lines of each kind of day (0: weekday, 1: weekend), in
    // the order given.
    std::vector<TTimedLine> lines[2];
    // Whether some of them have dates of validity: then each call picks the
    // ones valid on its dates.
    bool dated[2] = {false, false};
    // Its billing rows that may bill the zone, in the order given.
    std::vector<TBillingRule> rules;
};

namespace {

// company's lines for each date of walk into lines; false when it has none.
// first is the first line given that is valid on a date of its kind.
bool linesOfDates(const TZonePricing::TCompany &company, const TWalk &walk, TCompanyLines &lines)
{
    const size_t dates = walk.kinds.size();
    const auto dateOf = [&](size_t d) {
        return static_cast<TDateTime>(walk.startDay + walk.firstDate + static_cast<int64_t>(d));
    };
    lines.first = nullptr;
    for (int kind : {0, 1})
        for (const TTimedLine &timed : company.lines[kind])
            for (size_t d = 0; d < dates && !lines.first; ++d)
                if (walk.kinds[d] == kind && searchrules::ValidOn(timed.line->GueltigAb, timed.line->GueltigBis, dateOf(d)))
                    lines.first = timed.line;
    if (!lines.first)
        return false;
    lines.byDate.assign(dates, nullptr);
    lines.valid.resize(dates);
    for (size_t d = 0; d < dates; ++d) {
        const int kind = walk.kinds[d];
        if (!company.dated[kind]) {
            lines.byDate[d] = &company.lines[kind];
            continue;
        }
        std::vector<TTimedLine> &valid = lines.valid[d];
        valid.clear();
        for (const TTimedLine &timed : company.lines[kind])
            if (searchrules::ValidOn(timed.line->GueltigAb, timed.line->GueltigBis, dateOf(d)))
                valid.push_back(timed);
        lines.byDate[d] = &valid;
    }
    return true;
}

} // namespace

TZonePricing::TZonePricing(const std::vector<TResultLine> &weekdayLines, const std::vector<TResultLine> &weekendLines,
                           const std::vector<TBillingRule> &rules, std::string zone)
    : FZone(std::move(zone))
{
    std::map<int, TCompany> companies;
    for (int kind : {0, 1}) {
        for (const TResultLine &line : kind == 0 ? weekdayLines : weekendLines) {
            TCompany &company = companies[line.ID];
            company.ID = line.ID;
            company.lines[kind].push_back({&line, searchrules::SecondsOf(line.ZeitAnfang, line.ZeitEnde)});
            if (line.GueltigAb != 0 || line.GueltigBis != 0)
                company.dated[kind] = true;
        }
    }
    for (const TBillingRule &rule : rules) {
        const auto company = companies.find(rule.ID);
        if (company != companies.end() && (rule.Tarifzone.empty() || rule.Tarifzone == FZone))
            company->second.rules.push_back(rule);
    }
    FCompanies.reserve(companies.size());
    for (auto &[id, company] : companies)
        FCompanies.push_back(std::move(company));
}

TZonePricing::TZonePricing(TZonePricing &&) noexcept = default;
TZonePricing &TZonePricing::operator=(TZonePricing &&) noexcept = default;
TZonePricing::~TZonePricing() = default;

std::vector<TOffer> TZonePricing::Price(const TCall &call) const
{
    const TWalk walk = walkOf(call);
    std::vector<TOffer> offers;
    offers.reserve(FCompanies.size());
    TCompanyLines lines;
    for (const TCompany &company : FCompanies) {
        if (!linesOfDates(company, walk, lines))
            continue;
        // Its rows for the zone are all BillingOf needs to choose from.
        const TBillingRule rule = BillingOf(company.rules, company.ID, FZone, static_cast<TDateTime>(walk.startDay));
        checkRule(rule);
        offers.push_back(priceCompany(lines, rule, walk));
    }
    // Sorted by their places, and each offer moved once: an offer is large.
    std::vector<size_t> order(offers.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t i, size_t j) {
        const TOffer &a = offers[i], &b = offers[j];
        if (a.Complete != b.Complete)
            return a.Complete;
        // An incomplete offer has no total: those go by name and ID alone.
        const Currency totalA = a.Complete ? a.Total : Currency{};
        const Currency totalB = b.Complete ? b.Total : Currency{};
        return searchrules::CheaperFirst(totalA, a.Firma, a.ID, totalB, b.Firma, b.ID);
    });
    std::vector<TOffer> sorted;
    sorted.reserve(offers.size());
    for (size_t i : order)
        sorted.push_back(std::move(offers[i]));
    return sorted;
}

} // namespace callprice
