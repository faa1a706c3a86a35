// What the call's dialog shows, without a window: the note on the zone a
// dialled number gives, the kind of day of a date, and one line of texts per
// company (company, dial prefix, what to dial, billing, total, the windows
// used or the gap).  The pricing is callprice's; this unit only reads the
// lines once per zone and kind of day and turns offers into texts.  Texts
// are Windows-1252.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tariff/CallData.h"
#include "tariff/CallPrice.h"
#include "tariff/PhoneNumber.h"
#include "tariff/SearchRules.h"

namespace offerlist {

// The titles of the list's columns, in their order.
const std::vector<std::string> &Titles();

// "Wochenende/Feiertag" for a "WE" date, "Werktag" for a "WT" one.
std::string DayKindText(TDateTime date);

// "60/1", followed by " + 0,0390 DM Einwahl" and ", mind. 0,0500 DM" as
// the rule has them.
std::string BillingText(const callprice::TBillingRule &rule);

// A number as a person types it, read the way it is dialled from Germany
// (phonenumber::Normalise, local numbers after the own area code):
// "+49 171 2345678", "0049 171 2345678" and "0171/234 56 78" are all
// 01712345678.  A call-by-call prefix typed before it is taken off.
struct TDialled {
    // What is dialled after a company's prefix; nothing for a local number
    // while no own area code is known, and for an internal one.
    std::optional<std::string> Digits;
    // The call-by-call prefix typed before the number ("01070"), or empty.
    std::string Vorwahl;
    phonenumber::TNumberKind Kind = phonenumber::TNumberKind::Festnetz;
};
// Nothing when number is no telephone number (a letter, a "+" inside).
std::optional<TDialled> ReadDialled(const std::string &number, const std::string &ownAreaCode);

// The zone a number gives and what the dialog says about it.  An empty
// number: no zone, no note.
struct TNumberZone {
    std::optional<std::string> Tarifzone;
    std::string Note;
    // A local number, and no own area code to read it after.
    bool NeedsAreaCode = false;
};
TNumberZone NumberZone(const std::vector<callprice::TPrefix> &prefixes, const std::string &number,
                       const std::string &ownAreaCode);

// One offer's texts in the order of Titles(): digits are what is dialled
// after the company's prefix (nothing: the prefix alone); the total as
// "1,0800 DM" in the format settings, empty for an incomplete offer.
std::vector<std::string> Columns(const callprice::TOffer &offer, const std::optional<std::string> &digits);

using TRows = std::vector<std::vector<std::string>>;

// Prices calls on one set of billing rules and prefixes.  The lines of the
// zone priced last are kept per kind of day, so a change of the time, the
// length or the date within the same kinds of day reads nothing again.
class TOfferList {
public:
    // timeZone: the zone whose clock the calls follow (TCall::Zeitzone).
    TOfferList(searchrules::TLinesOf linesOf, calldata::TCallData data, std::string ownAreaCode,
               std::string timeZone = civiltime::kDefaultZone);

    TNumberZone ZoneOf(const std::string &number) const;
    // The own area code local numbers are read after from now on.
    void SetOwnAreaCode(std::string ownAreaCode) { FOwnAreaCode = std::move(ownAreaCode); }
    const std::string &TimeZone() const { return FTimeZone; }

    // The companies left out of the list (companyflags::LeftOut: blocked, or
    // not registered where they need it), unless all are shown.
    void SetLeftOut(std::set<int> ids) { FLeftOut = std::move(ids); }
    void SetShowAll(bool all) { FShowAll = all; }
    bool ShowAll() const { return FShowAll; }

    // The list for call, dialled as number (may be empty): complete offers
    // cheapest first, incomplete ones last (callprice::PriceCall's order),
    // without the companies left out.  callprice's refusals.
    TRows Rows(const callprice::TCall &call, const std::string &number);

private:
    searchrules::TLinesOf FLinesOf;
    calldata::TCallData FData;
    std::string FOwnAreaCode;
    std::string FTimeZone;
    std::string FZone;
    std::set<int> FLeftOut;
    bool FShowAll = false;
    std::map<std::string, std::vector<searchrules::TResultLine>> FLines; // by kind of day, of FZone
};

} // namespace offerlist
