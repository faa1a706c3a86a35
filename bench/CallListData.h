// The call-list benchmark's data: a router's call list export (the 8-column
// "Anrufliste" CSV) of believable, reproducible calls, the same calls as the
// call table stores them (a CSV for `mti import`), and a tariff set of 40
// companies to price them at, as table files and as lines in memory.
// Call n is always the same call, so the two sides of a pair and the parity
// checks need no state beyond n.
#pragma once

#include "framework/Convert.h"
#include "tariff/CallPrice.h"
#include "tariff/SearchRules.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// The own area code the generated local calls are read after (vexal.ini).
inline constexpr char kOwnAreaCode[] = "06251";

// What kind of calls a list holds: a person's mix (mostly outgoing, some
// incoming, missed and free calls), or outgoing calls to lines with a zone
// only, every one of which is priced.
enum class CallMix { Person, PricedOnly };

struct ListedCall {
    int typ = 4;              // the router's Typ: 4 outgoing, 1 incoming, 2 missed
    TDateTime start = 0;      // civil time, whole minutes
    std::string dialled;      // as the router shows it: "0621 4400123", "+44 20 7946 0123"
    std::string number;       // as the call table stores it: "06214400123"
    std::string prefix;       // the call-by-call prefix dialled before it, "" for none
    int minutes = 0;          // the router's h:mm, whole minutes
    std::string extension;    // Windows-1252
    std::string art;          // the stored kind, Windows-1252 ("Festnetz", "Eingehend", ...)
    const char *zone = nullptr; // the zone of a call that is priced, else null
};

// Call n of a list of the given mix; the starts grow with n, at most 96 a day
// between 07:00 and 23:00, so no two calls are the same call.
ListedCall listedCall(uint64_t n, CallMix mix);

// Writes calls 0..count-1 as a router export, newest first as the router
// lists them: "sep=;", the 8-column header, ISO-8859-1, CRLF.  Written under
// a temporary name and renamed into place.
void writeRouterExport(const std::string &path, int64_t count, CallMix mix);

// The same calls in the same order as `mti export` writes the call table:
// the fields of data/anrufe.schema, UTF-8.
void writeStoredCsv(const std::string &path, int64_t count, CallMix mix);

// ---- The tariff set -----------------------------------------------------------

inline constexpr int kLogCompanies = 40;

// Every tariff line of the set, in the order written to Data/tarife.mti.
std::vector<searchrules::TResultLine> tariffSet();
// The companies' billing rules (Data/takte.mti).
std::vector<callprice::TBillingRule> billingRules();
// The dialling prefixes that zone the generated numbers (Data/vorwahlen.mti).
std::vector<callprice::TPrefix> zonePrefixes();

// The lines of the set by zone and kind of day ("WT", "WE"), in file order:
// what the search hands the report for that zone and day.
std::map<std::pair<std::string, std::string>, std::vector<searchrules::TResultLine>> linesByZoneAndDay();

// Makes folder what the program's folder holds for the tool: vexal.ini with
// the own area code, and Data/tarife.mti, Data/Telefon.mti, Data/takte.mti
// and Data/vorwahlen.mti made by `mti create` from the program's schemas in
// schemaDir and filled by `mti import`.
void writeTariffFolder(const std::string &folder, const std::string &mti, const std::string &schemaDir);

} // namespace bench
