// The real price of one call at each company: the call's date, start to the
// second and length in seconds; each company's billing rule (its increments,
// a connection fee, a least price); the kind of day of every date the call
// touches (weekends and the nationwide public holidays are "WE"); and the
// zone a dialled number belongs to.  Plain C++ without a window: the call's
// dialog and the tarif tool use it alike.  The whole-minute price of
// WholeCall.h is its case of 60/60 billing without fee or least price.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/SearchRules.h"
#include "framework/Convert.h"

namespace callprice {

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
};

// One row of the prefix file: numbers beginning with Vorwahl (digits) are
// calls into Tarifzone.
struct TPrefix {
    std::string Vorwahl;
    std::string Tarifzone;
};

// The rule that bills a company's calls into zone: its row for that zone,
// else its row with an empty zone, else 60/60 without fee or least price.
TBillingRule BillingOf(const std::vector<TBillingRule> &rules, int id, const std::string &zone);

// The zone of a dialled number: the longest prefix that begins it wins.  A
// number without a leading 0 is a local call, read as ownAreaCode followed
// by the number.  Blanks, "/", "-" and "(", ")" inside the number are
// ignored; nothing when no prefix begins it (or it holds other characters).
std::optional<TPrefix> ZoneOfNumber(const std::vector<TPrefix> &prefixes, const std::string &number,
                                    const std::string &ownAreaCode);

} // namespace callprice
