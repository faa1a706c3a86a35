// What a whole call costs at each company: every started minute is priced at
// the tariff line that applies at that minute by the search's own rule, a
// price per minute, so a call that crosses the end of a tariff window goes on
// at the next window's price.  A call that runs past midnight goes on with the
// lines of the same kind of day.  The pricing is CallPrice.h's, billed 60/60
// without fee or least price, with the given lines standing for every day.
#pragma once

#include <string>
#include <vector>

#include "tariff/CallPrice.h"
#include "tariff/SearchRules.h"

namespace wholecall {

// The longest call priced, in minutes: ten hours.
inline constexpr int kLongestCall = callprice::kLongestCall / 60;

// A tariff window and the minutes of the call priced in it.
struct TWindowUse {
    TDateTime ZeitAnfang = 0;
    TDateTime ZeitEnde = 0;
    int Minutes = 0;
};

// One company's price for the call.
struct TOffer {
    int ID = 0;
    std::string Firma;
    std::string Netzvorwahl;
    // False when a minute of the call lies in no line of the company: then
    // GapMinute is its minute of the day and Total means nothing.
    bool Complete = true;
    int GapMinute = 0;
    Currency Total;
    // The windows used, in the order the call reaches them.
    std::vector<TWindowUse> Windows;

    // "08:00–18:00 × 5, 18:00–24:00 × 7" when the call used more than one
    // window, else empty.
    std::string WindowsText() const;
    // "Lücke um HH:MM" for an incomplete offer, else empty.
    std::string GapText() const;
};

// The offers of the companies among lines (the tariff lines of one zone and
// kind of day, any order) for a call starting at startMinute (minute of the
// day, 0 to 1439) and lasting minutes started minutes: the complete offers
// cheapest first (equal totals by name, then ID), then the incomplete ones by
// name and ID.  Where two lines of a company apply at the same minute, the
// cheaper one counts, as it heads the search's result.  The lines' days of
// validity do not count here: the caller gives those of its day.
std::vector<TOffer> PriceCall(const std::vector<searchrules::TResultLine> &lines, int startMinute, int minutes);

// A call's offer in whole minutes: the seconds charged in each window cut to
// minutes, the gap to its minute of the day (its date dropped).
TOffer OfferOf(const callprice::TOffer &priced);

} // namespace wholecall
