/*
 * Prices a call list at every company: Add sorts each call into a priceable one or a not-priced
 * kind, price asks the zone's pricing for every company's offers and adds the complete ones to
 * running company, month and per-call sums, and Result turns those sums into a sorted report.
 * lines and pricing build the search's lines and a zone's pricing once per zone and kinds of day
 * and keep them in maps, so later calls reuse them. SetLeftOut must come before the first Add,
 * since price reads FLeftOut for each call.
 */
#include "tariff/CallLogReport.h"

#include "tariff/PhoneNumber.h"
#include "text/Cp1252.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace calllog {
namespace {

// The "YYYY-MM" key of the start's civil day; as a std::map key it keeps FMonths in time order.
std::string monthOf(TDateTime start)
{
    int64_t day = 0, ms = 0;
    SplitDateTime(start, day, ms);
    const CivilDate date = civilFromDays(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d", date.year, date.month);
    return text;
}

// The first and the last date a call touches, as PriceCall reads its start
// (to the nearest second).
std::pair<TDateTime, TDateTime> datesOf(TDateTime start, int seconds)
{
    int64_t day = 0, ms = 0;
    SplitDateTime(start, day, ms);
    const int64_t first = (ms + 500) / 1000;
    return {static_cast<TDateTime>(day + first / 86400),
            static_cast<TDateTime>(day + (first + std::max(seconds, 1) - 1) / 86400)};
}

// A company missing no call always comes before one with gaps, fewer gaps before more, and ties go
// to searchrules::CheaperFirst on total, then name and ID.
bool cheaper(const TCompanyTotal &a, const TCompanyTotal &b)
{
    if ((a.Missing == 0) != (b.Missing == 0))
        return a.Missing == 0;
    if (a.Missing != b.Missing)
        return a.Missing < b.Missing;
    return searchrules::CheaperFirst(a.Total, a.Firma, a.ID, b.Total, b.Firma, b.ID);
}

} // namespace

std::string StartText(TDateTime start)
{
    int64_t day = 0, ms = 0;
    SplitDateTime(start, day, ms);
    const CivilDate date = civilFromDays(day);
    const int64_t second = (ms + 500) / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.year, date.month, date.day,
                  static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60), static_cast<int>(second % 60));
    return text;
}

TReportBuilder::TReportBuilder(std::map<int, searchrules::TCompany> companies, searchrules::TLinesOf linesOf,
                               calldata::TCallData data, std::string ownAreaCode, bool keepCalls)
    : FCompanies(std::move(companies)), FLinesOf(std::move(linesOf)), FData(std::move(data)),
      FOwnAreaCode(std::move(ownAreaCode)), FKeepCalls(keepCalls)
{
    // Each known company starts with a zero total, so one with no tariff for any call is still
    // listed, with every call missing.
    for (const auto &[id, company] : FCompanies)
        FTotals[id] = TCompanyTotal{id, company.Firma, company.Netzvorwahl, 0, 0, Currency(), 0};
}

// FLinesOf is asked once per zone and kind of day; the returned reference stays valid because
// std::map never moves its elements.
const std::vector<searchrules::TResultLine> &TReportBuilder::lines(const std::string &zone, const std::string &day)
{
    auto found = FLines.find({zone, day});
    if (found == FLines.end())
        found = FLines.emplace(std::make_pair(zone, day), FLinesOf(zone, day)).first;
    return found->second;
}

const callprice::TZonePricing &TReportBuilder::pricing(const std::string &zone, bool weekday, bool weekend)
{
    // Bit 1 stands for weekdays and bit 2 for weekends, so a call from Friday night into Saturday
    // uses key 3 and gets both sets of lines; a kind of day the call does not touch gets the empty
    // static list.
    const std::pair<std::string, int> key{zone, (weekday ? 1 : 0) | (weekend ? 2 : 0)};
    auto found = FPricing.find(key);
    if (found == FPricing.end()) {
        static const std::vector<searchrules::TResultLine> none;
        const auto &weekdayLines = weekday ? lines(zone, callprice::kWeekday) : none;
        const auto &weekendLines = weekend ? lines(zone, callprice::kWeekend) : none;
        found = FPricing.emplace(key, callprice::TZonePricing(weekdayLines, weekendLines, FData.Takte, zone)).first;
    }
    return found->second;
}

// FLast is overwritten by each call, so the returned reference holds only until the next Add.
const TCallLine &TReportBuilder::Add(const TLoggedCall &call)
{
    FLast = TCallLine();
    FLast.Call = call;
    FLast.Art = call.Art;
    // Only an Art that names a priced number kind goes on; the checks run in order, so a call
    // without a zone is counted as kNoZone whatever its length.
    const std::optional<phonenumber::TNumberKind> kind = phonenumber::KindOfText(call.Art);
    if (kind && phonenumber::IsPriced(*kind)) {
        const std::optional<callprice::TPrefix> zone =
            callprice::ZoneOfNumber(FData.Vorwahlen, call.Rufnummer, FOwnAreaCode);
        if (!zone)
            FLast.Art = kNoZone;
        else if (call.Sekunden <= 0)
            FLast.Art = kNotConnected;
        else if (call.Sekunden > callprice::kLongestCall)
            FLast.Art = kTooLong;
        else {
            FLast.Priceable = true;
            FLast.Tarifzone = zone->Tarifzone;
        }
    }
    if (FLast.Priceable) {
        price(FLast);
    } else {
        // Calls not priced are grouped by their Art text, which orders NotPriced by text.
        TKindCount &count = FNotPriced[FLast.Art];
        count.Art = FLast.Art;
        ++count.Calls;
        count.Seconds += call.Sekunden;
    }
    if (FKeepCalls)
        FReport.Calls.push_back(FLast);
    return FLast;
}

void TReportBuilder::price(TCallLine &line)
{
    const TLoggedCall &call = line.Call;
    ++FPriceable;
    // One call whose length came in whole minutes marks the whole report.
    if (!call.Genau)
        FReport.WholeMinutes = true;
    const auto [first, last] = datesOf(call.Beginn, call.Sekunden);
    const std::string firstKind = callprice::DayKind(first), lastKind = callprice::DayKind(last);
    const auto touched = [&](const char *day) { return firstKind == day || lastKind == day; };
    callprice::TCall priced;
    priced.Start = call.Beginn;
    priced.Seconds = call.Sekunden;
    priced.Tarifzone = line.Tarifzone;
    const std::vector<callprice::TOffer> offers =
        pricing(line.Tarifzone, touched(callprice::kWeekday), touched(callprice::kWeekend)).Price(priced);

    // A month counts every priceable call, even one that no company prices.
    TMonth &month = FMonths[monthOf(call.Beginn)];
    ++month.Calls;
    month.Seconds += call.Sekunden;
    for (const callprice::TOffer &offer : offers) {
        if (!offer.Complete)
            continue;
        TCompanyTotal &total = FTotals[offer.ID];
        // An offer from an ID outside the companies given gets a new entry from operator[]; ID 0
        // with an empty name marks that fresh entry, which then takes the offer's name and prefix.
        if (total.ID == 0 && total.Firma.empty()) {
            total.ID = offer.ID;
            total.Firma = offer.Firma;
            total.Netzvorwahl = offer.Netzvorwahl;
        }
        ++total.Calls;
        total.Seconds += call.Sekunden;
        total.Total = Currency{total.Total.value + offer.Total.value};
        auto &[calls, sum] = month.ByCompany[offer.ID];
        ++calls;
        sum = Currency{sum.value + offer.Total.value};
        // The first complete offer whose company is not left out becomes the call's cheapest.
        if (!line.Priced && !FLeftOut.count(offer.ID)) {
            // PriceCall gives the complete offers cheapest first.
            line.Priced = true;
            line.CheapestID = offer.ID;
            line.CheapestFirma = offer.Firma;
            line.CheapestPrice = offer.Total;
        }
    }
    // With several companies on the same prefix, the one with the lowest ID is taken.
    if (!call.Vorwahl.empty())
        for (const auto &[id, company] : FCompanies)
            if (company.Netzvorwahl == call.Vorwahl) {
                line.DialledID = id;
                break;
            }
    if (line.DialledID != 0)
        for (const callprice::TOffer &offer : offers)
            if (offer.ID == line.DialledID && offer.Complete)
                line.DialledPrice = offer.Total;
    if (line.Priced) {
        ++FPerCall.Calls;
        FPerCall.Seconds += call.Sekunden;
        FPerCall.Total = Currency{FPerCall.Total.value + line.CheapestPrice.value};
        month.PerCall = Currency{month.PerCall.value + line.CheapestPrice.value};
        if (line.DialledPrice) {
            ++FReport.DialledCalls;
            FReport.DialledTotal = Currency{FReport.DialledTotal.value + line.DialledPrice->value};
            FReport.DialledCheapest = Currency{FReport.DialledCheapest.value + line.CheapestPrice.value};
        }
    } else {
        ++FPerCall.Missing;
    }
}

TReport TReportBuilder::Result() const
{
    TReport report = FReport;
    for (auto [id, total] : FTotals) {
        // A company's gaps are the priceable calls it gave no complete offer for.
        total.Missing = FPriceable - total.Calls;
        report.Companies.push_back(total);
    }
    std::sort(report.Companies.begin(), report.Companies.end(), cheaper);
    report.PerCall = FPerCall;
    report.PerCall.Firma = cp1252::fromUtf8("Günstigste je Gespräch");
    // The company the saving is measured against is the first in sorted order that is not left
    // out; if it misses any call there is no saving, because the totals would cover different
    // calls.
    const auto cheapest = std::find_if(report.Companies.begin(), report.Companies.end(),
                                       [this](const TCompanyTotal &total) { return !FLeftOut.count(total.ID); });
    if (cheapest != report.Companies.end() && cheapest->Missing == 0)
        report.SavingAgainstCheapest = Currency{cheapest->Total.value - FPerCall.Total.value};
    for (const auto &[name, month] : FMonths) {
        TMonthTotal total{name, month.Calls, month.Seconds, "", Currency(), month.PerCall};
        const TCompanyTotal *best = nullptr;
        TCompanyTotal candidate;
        for (const auto &[id, priced] : month.ByCompany) {
            // Only companies that price every priceable call of the month and are not left out can
            // be its cheapest; candidate keeps a copy of the best so far, and cheaper picks among
            // them.
            if (priced.first != month.Calls || FLeftOut.count(id))
                continue;
            const TCompanyTotal &company = FTotals.at(id);
            TCompanyTotal here{id, company.Firma, company.Netzvorwahl, priced.first, 0, priced.second, 0};
            if (!best || cheaper(here, candidate)) {
                candidate = here;
                best = &candidate;
            }
        }
        if (best) {
            total.CheapestFirma = best->Firma;
            total.CheapestTotal = best->Total;
        }
        report.Months.push_back(total);
    }
    for (const auto &[art, count] : FNotPriced)
        report.NotPriced.push_back(count);
    return report;
}

} // namespace calllog
