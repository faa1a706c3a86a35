// What the person's calls would have cost at each company: every outgoing
// call to a line (fixed, mobile, abroad) with a zone is priced at every
// company as the call's dialog prices it (callprice's pricing of the
// search's lines, with the billing rules, dates and holidays; the lines of a
// zone made ready once, a callprice::TZonePricing per zone and kinds of
// day), and the
// figures are summed per company, per month and for the cheapest company of
// each call.  Totals are exact sums of each call's rounded price, so the
// calls add up to them.  Calls that are not priced are counted by their kind.
// Plain structs, for the tool's CSV and a window's tables alike; texts are
// Windows-1252.
#pragma once

#include "tariff/CallData.h"
#include "tariff/CallLogReader.h"
#include "tariff/CallPrice.h"
#include "tariff/TariffReader.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace calllog {

// Why a call is not priced, beside its kind (incoming, emergency, ...).
inline constexpr char kNoZone[] = "ohne Tarifzone";
inline constexpr char kNotConnected[] = "nicht verbunden";
inline constexpr char kTooLong[] = "mehr als 10 Stunden";

// One company's figures over the calls priced.
struct TCompanyTotal {
    int ID = 0;
    std::string Firma;
    std::string Netzvorwahl;
    int Calls = 0;        // the calls it has a tariff for
    int64_t Seconds = 0;  // their length
    Currency Total;       // their prices, summed
    int Missing = 0;      // the calls priced elsewhere it has no tariff for
};

// One call and what it would have cost.
struct TCallLine {
    TLoggedCall Call;
    // The call's kind when it is priced; else its kind or why it is not
    // (kNoZone, kNotConnected, kTooLong).
    std::string Art;
    bool Priceable = false;   // an outgoing call to a line with a zone
    std::string Tarifzone;    // of a priceable call
    bool Priced = false;      // some company has a tariff for it
    int CheapestID = 0;
    std::string CheapestFirma;
    Currency CheapestPrice;
    // The company of its call-by-call prefix (DialledID 0: none, or a prefix
    // no company has), and its price when it has a tariff for the call.
    int DialledID = 0;
    std::optional<Currency> DialledPrice;
};

struct TMonthTotal {
    std::string Month;    // "2025-03"
    int Calls = 0;        // priceable calls
    int64_t Seconds = 0;
    // The company with a tariff for each of them that is cheapest over the
    // month (empty when none has one for all), and its total.
    std::string CheapestFirma;
    Currency CheapestTotal;
    Currency PerCallTotal; // the cheapest company of each call, summed
};

// Calls not priced, per kind or reason.
struct TKindCount {
    std::string Art;
    int Calls = 0;
    int64_t Seconds = 0;
};

struct TReport {
    // Cheapest first: companies with a tariff for every priced call by
    // their total, then those with gaps by how many they miss.
    std::vector<TCompanyTotal> Companies;
    // The cheapest company of each call: Calls and Seconds of the calls
    // some company prices, Total their sum, Missing the calls none prices.
    TCompanyTotal PerCall;
    // What choosing per call saves against the cheapest company for all
    // (nothing when no company has a tariff for every call).
    std::optional<Currency> SavingAgainstCheapest;
    // Against what was really dialled: the calls whose prefix names a
    // company with a tariff for them, at that company and at the cheapest.
    int DialledCalls = 0;
    Currency DialledTotal;
    Currency DialledCheapest;
    std::vector<TMonthTotal> Months; // in order
    std::vector<TCallLine> Calls;    // in the order given, when kept
    std::vector<TKindCount> NotPriced; // by kind, in order of text
    // Some priced call's length came in whole minutes: totals are upper
    // bounds for companies that bill by the second.
    bool WholeMinutes = false;
};

// Builds the report from calls handed in one by one (in order of start for
// sensible months), so a caller can read them from the table or a file as
// it goes, say how far it is and stop.
class TReportBuilder {
public:
    // companies: every company by ID; linesOf: the search's lines of a zone
    // and kind of day (asked once each); keepCalls: whether Calls is filled.
    TReportBuilder(std::map<int, searchrules::TCompany> companies, searchrules::TLinesOf linesOf,
                   calldata::TCallData data, std::string ownAreaCode, bool keepCalls = true);

    // The companies no choice falls on (companyflags::LeftOut): each call's
    // cheapest, the month's cheapest and the saving against the cheapest
    // pass them over; their totals are still listed.  Set before the first
    // call.
    void SetLeftOut(std::set<int> ids) { FLeftOut = std::move(ids); }

    // Prices call.  callprice's Exception for a billing rule that cannot
    // bill (an increment below a second).
    const TCallLine &Add(const TLoggedCall &call);
    TReport Result() const;

private:
    struct TMonth {
        int Calls = 0;
        int64_t Seconds = 0;
        Currency PerCall;
        std::map<int, std::pair<int, Currency>> ByCompany; // ID: calls priced, total
    };
    std::map<int, searchrules::TCompany> FCompanies;
    searchrules::TLinesOf FLinesOf;
    calldata::TCallData FData;
    std::string FOwnAreaCode;
    bool FKeepCalls;
    std::set<int> FLeftOut;
    std::map<std::pair<std::string, std::string>, std::vector<searchrules::TResultLine>> FLines;
    // The zone's lines made ready for pricing, per zone and the kinds of
    // day a call touches (1: weekdays, 2: weekends, 3: both).
    std::map<std::pair<std::string, int>, callprice::TZonePricing> FPricing;
    std::map<int, TCompanyTotal> FTotals;
    int FPriceable = 0;
    TCompanyTotal FPerCall;
    TReport FReport; // the parts summed as calls come
    std::map<std::string, TMonth> FMonths;
    std::map<std::string, TKindCount> FNotPriced;
    TCallLine FLast;

    const std::vector<searchrules::TResultLine> &lines(const std::string &zone, const std::string &day);
    const callprice::TZonePricing &pricing(const std::string &zone, bool weekday, bool weekend);
    void price(TCallLine &line);
};

// "2025-03-14 18:05:00".
std::string StartText(TDateTime start);

} // namespace calllog
