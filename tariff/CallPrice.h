// The real price of one call at each company: the call's date, start to the
// second and length in seconds, on the wall clock of its time zone (so a
// call across the clock change is priced as the clock shows it); each
// company's billing rule (its increments,
// a connection fee, a least price); the kind of day of every date the call
// touches (weekends and the nationwide public holidays are "WE"); and the
// zone a dialled number belongs to.  Plain C++ without a window: the call's
// dialog and the tarif tool use it alike.  The whole-minute price of
// WholeCall.h is its case of 60/60 billing without fee or least price.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tariff/CivilTime.h"
#include "tariff/SearchRules.h"
#include "framework/Convert.h"

namespace callprice {

// ---- The calendar -----------------------------------------------------------

// The two kinds of day the billing knows.
inline constexpr char kWeekday[] = "WT";
inline constexpr char kWeekend[] = "WE";

// Easter Sunday of a Gregorian year (1 to 9999), computed.  EConvertError
// for another year.
TDateTime EasterSunday(int year);

// True on the nationwide public holidays: New Year, Good Friday, Easter
// Monday, 1 May, Ascension, Whit Monday, 3 October, 25 and 26 December (the
// same list for every year).  The time of day does not count.
bool IsHoliday(TDateTime date);

// kWeekend on Saturdays, Sundays and those holidays, else kWeekday.  The time
// of day does not count; EConvertError for a value that is no date of the
// years 1 to 9999.
std::string DayKind(TDateTime date);

// One row of the billing file: the company's increments in seconds (the
// first, then each further one), its fee per call and its least price per
// call.  An empty zone stands for every zone of the company.
struct TBillingRule {
    int ID = 0;
    std::string Tarifzone;
    int ErsterTakt = 60;
    int Folgetakt = 60;
    Currency Einwahl;
    Currency Mindestpreis;
    // The first and last day the row bills (searchrules::ValidOn); 0: open.
    TDateTime GueltigAb = 0;
    TDateTime GueltigBis = 0;
};

// One row of the prefix file: numbers beginning with Vorwahl (digits) are
// calls into Tarifzone.
struct TPrefix {
    std::string Vorwahl;
    std::string Tarifzone;
};

// The rule that bills a company's calls into zone: its row for that zone,
// else its row with an empty zone, else 60/60 without fee or least price.
// With a date, only rows valid on that date count (a call is billed by the
// rule of the day it starts).
TBillingRule BillingOf(const std::vector<TBillingRule> &rules, int id, const std::string &zone,
                       std::optional<TDateTime> date = std::nullopt);

// The zone of a dialled number: the longest prefix that begins it wins.  A
// number without a leading 0 is a local call, read as ownAreaCode followed
// by the number.  Blanks, "/", "-" and "(", ")" inside the number are
// ignored; nothing when no prefix begins it (or it holds other characters).
std::optional<TPrefix> ZoneOfNumber(const std::vector<TPrefix> &prefixes, const std::string &number,
                                    const std::string &ownAreaCode);

// The digits ZoneOfNumber reads for number: the blanks and signs above
// dropped, ownAreaCode (dropped the same way) before a local number.  What a
// person dials after a company's prefix.  Nothing when either holds another
// character, when number holds no digit, or for a local number without an
// own area code.
std::optional<std::string> NumberDigits(const std::string &number, const std::string &ownAreaCode);

// ---- The texts of a billing rule --------------------------------------------

// "60/1": the first and each further increment in seconds.
std::string TaktText(const TBillingRule &rule);
// "+ 0,0390 DM Einwahl" in the format settings; empty without a fee.
std::string EinwahlText(const TBillingRule &rule);
// "mind. 0,0500 DM" in the format settings; empty without a least price.
std::string MindestpreisText(const TBillingRule &rule);

// ---- The price of one call --------------------------------------------------

// The longest call priced, in seconds: ten hours.
inline constexpr int kLongestCall = 36000;

struct TCall {
    // The date and the time of day it starts, read to the nearest second,
    // as the clock of Zeitzone shows them.
    TDateTime Start = 0;
    // How long it lasts, in real seconds.
    int Seconds = 60;
    std::string Tarifzone;
    // The time zone whose clock the call starts by and the tariff windows
    // follow (an IANA name).
    std::string Zeitzone = civiltime::kDefaultZone;
};

// One entry of the list of windows a call used: the window, what was charged
// in it as its caller writes it ("5" minutes, "4:30"), and its kind of day,
// shown before it unless empty.
struct TWindowText {
    std::string Tag;
    TDateTime ZeitAnfang = 0;
    TDateTime ZeitEnde = 0;
    std::string Amount;
};

// "08:00–18:00 × 5, WE 18:00–24:00 × 7" (Windows-1252) for two windows or
// more; empty for one or none, where the total says it all.  The one writer
// of the list, for this price and WholeCall.h's.
std::string WindowsText(const std::vector<TWindowText> &windows);

// A tariff window and the seconds of the call charged in it.  Tag is the
// line's kind of day: one window of the clock may be used on both.
struct TWindowUse {
    TDateTime ZeitAnfang = 0;
    TDateTime ZeitEnde = 0;
    std::string Tag;
    int64_t Seconds = 0;
};

// One company's price for the call.
struct TOffer {
    int ID = 0;
    std::string Firma;
    std::string Netzvorwahl;
    // The rule the call was billed by (BillingOf for the call's zone and
    // start date).
    TBillingRule Billing;
    // False when an increment of the call starts where the company has no
    // line: then GapAt is its date and time of day (to the second),
    // GapLaterDay tells whether that date is after the call's start date,
    // and Total and Windows mean nothing.
    bool Complete = true;
    TDateTime GapAt = 0;
    bool GapLaterDay = false;
    // The sum of the increments, rounded, with the fee and the least price.
    Currency Total;
    // The windows used, in the order the call reaches them.
    std::vector<TWindowUse> Windows;

    // "08:00–18:00 × 4:30, 18:00–24:00 × 1:00" (the seconds charged as
    // minutes and seconds) when the call used more than one window, else
    // empty.  When it used both kinds of day each window begins with its
    // Tag: "WT 18:00–24:00 × 2:00, WE 00:00–24:00 × 3:00".
    std::string WindowsText() const;
    // "Lücke um HH:MM" for an incomplete offer, followed by " am
    // TT.MM.JJJJ" when the gap lies on a later date than the start; else
    // empty.
    std::string GapText() const;
};

// Why a call cannot be priced, as a German sentence; empty when it can: a
// start that is no date of the years 1 to 9999, a length outside 1 to
// kLongestCall seconds, an unknown time zone, a start the zone's clock skips
// (civiltime::StartFault).
std::string CallFault(const TCall &call);
// CallFault's refusal as an Exception.
void CheckCall(const TCall &call);

// The kinds of day of the dates the call's clock shows (kWeekday,
// kWeekend), each once, in the order the call reaches them.  Refuses a
// start that is no date or that the zone's clock skips, and an unknown zone.
std::vector<std::string> DayKinds(const TCall &call);

// The offers of every company that has a line in the call's zone on a kind
// of day the call touches, valid on a date it touches (linesOf is asked once for each such kind):
//
// - The call is cut into increments: the first lasts ErsterTakt seconds,
//   each further one Folgetakt, until the length is covered; the last is
//   charged whole.
// - Each increment is priced at the company's line that applies at its
//   start as the zone's clock shows it (the call's start plus the real
//   seconds before the increment, across any jump of the clock;
//   searchrules::SecondsOf: ZeitAnfang <= t < ZeitEnde, to the second)
//   among the lines of the kind of day of that clock's date valid on that
//   date (searchrules::ValidOn: a call across midnight into a day of other
//   lines takes them from midnight); where two apply
//   the cheaper counts, at equal prices the one linesOf gave first.
// - An increment costs Tarif (per minute) × its seconds / 60.  The
//   increments are summed exactly and rounded once to four decimals, halves
//   away from zero; then Einwahl is added, and the total is raised to
//   Mindestpreis when that is above it (a least price of 0 is none).
// - Complete offers come first, cheapest first, equal totals in
//   searchrules::CheaperFirst's order; then the incomplete ones by name and
//   ID.
//
// CheckCall's refusals; an Exception with a German text for a billing rule
// with an increment below one second, or a total beyond the currency's
// range.
std::vector<TOffer> PriceCall(const searchrules::TLinesOf &linesOf, const std::vector<TBillingRule> &rules,
                              const TCall &call);

// The same on lines already read: weekdayLines stand for kWeekday and
// weekendLines for kWeekend (each vector of the call's zone, any order; the
// same vector may stand for both).  Takes the call's length as it is, from 0
// seconds on: whole-call pricing prices calls longer than ten hours here.
std::vector<TOffer> PriceCall(const std::vector<searchrules::TResultLine> &weekdayLines,
                              const std::vector<searchrules::TResultLine> &weekendLines,
                              const std::vector<TBillingRule> &rules, const TCall &call);

// The same lines and rules made ready for pricing many calls into zone:
// the lines grouped by company with their windows in seconds, each
// company's billing rows for the zone.  PriceCall on lines makes one for
// its call; a caller pricing many calls into a zone (the call list) keeps
// one per zone and kinds of day.  It refers to the lines, which must
// outlive it.
class TZonePricing {
public:
    TZonePricing(const std::vector<searchrules::TResultLine> &weekdayLines,
                 const std::vector<searchrules::TResultLine> &weekendLines, const std::vector<TBillingRule> &rules,
                 std::string zone);
    TZonePricing(TZonePricing &&) noexcept;
    TZonePricing &operator=(TZonePricing &&) noexcept;
    ~TZonePricing();

    // PriceCall's offers for call into the zone (its Tarifzone is not read).
    std::vector<TOffer> Price(const TCall &call) const;

    struct TCompany; // one company's lines and rows, as CallPrice.cpp keeps them

private:
    std::string FZone;
    std::vector<TCompany> FCompanies; // by ID
};

} // namespace callprice
