// The files a call's real price is read from, beside the tariff and company
// files: the billing rules (Data/takte.mti), the dialling prefixes
// (Data/vorwahlen.mti), the own area code and the time zone (vexal.ini,
// section "Anschluss", keys "Ortsnetz" and "Zeitzone").  All three are optional: a table file that is not there
// reads as no rows (every company billed 60/60, no zone from a number), a
// missing area code as empty.  A table file that is there but cannot be read
// as such a table raises EDatabaseError with a German message naming it.
//
// The tables are read read-only through the table layer, in the file's own
// order; file names are engine names (Windows-1252, relative to the current
// folder), the INI path one of this file system.
#pragma once

#include <string>
#include <vector>

#include "tariff/CallPrice.h"

namespace calldata {

inline constexpr const char *kBillingFile = "Data/takte.mti";
inline constexpr const char *kPrefixFile = "Data/vorwahlen.mti";

// The rows as they are stored: a field without a value reads as 0 or empty.
std::vector<callprice::TBillingRule> ReadBillingRules(const std::string &file = kBillingFile);
std::vector<callprice::TPrefix> ReadPrefixes(const std::string &file = kPrefixFile);

// "Ortsnetz" in section "Anschluss" of the INI file at iniPath, without the
// blanks around it; empty when the file, the section or the key is missing,
// and when what the key holds is no area code (IsOwnAreaCode): a value the
// person could not type in is no own area code to price calls with.
std::string ReadOwnAreaCode(const std::string &iniPath);

// "Zeitzone" in section "Anschluss" of the INI file at iniPath: the IANA
// name of the time zone whose clock calls and tariff windows follow, without
// the blanks around it; civiltime::kDefaultZone when the file, the section
// or the key is missing or empty.  Not checked here: pricing refuses a zone
// the zone data does not know.
std::string ReadTimeZone(const std::string &iniPath);

// What keeps rows from pricing a call, one German line each (Windows-1252),
// in the rows' order; empty when there is nothing: an increment shorter than
// a second, a fee or least price below zero, two rows for one company and
// zone; a prefix that is empty or holds more than digits, a prefix without a
// zone, a prefix given twice.
// How those lines name a row: "Gesellschaft 5, Zone „City“" (or ", alle
// Zonen" for an empty zone) and "Vorwahl „0621“", in Windows-1252.
std::string BillingRowText(const callprice::TBillingRule &rule);
std::string PrefixRowText(const callprice::TPrefix &prefix);

std::vector<std::string> BillingRuleFaults(const std::vector<callprice::TBillingRule> &rules);
std::vector<std::string> PrefixFaults(const std::vector<callprice::TPrefix> &prefixes);

// The faults of one row, with others the file's further rows (a row being
// changed not among them): the faults above for that row alone.
std::vector<std::string> BillingRuleFaults(const callprice::TBillingRule &rule,
                                           const std::vector<callprice::TBillingRule> &others);
std::vector<std::string> PrefixFaults(const callprice::TPrefix &prefix, const std::vector<callprice::TPrefix> &others);

// Creates the file empty, with the fields, limits, defaults and index that
// data/takte.schema and data/vorwahlen.schema declare (mti's schemas of the
// shipped files); never over an existing file.  EDatabaseError with a German
// message naming the file when the engine refuses.
void CreateBillingFile(const std::string &file = kBillingFile);
void CreatePrefixFile(const std::string &file = kPrefixFile);

// The one rule for an own area code, wherever one is typed or read: digits
// only, a 0 and then a digit from 1 to 9 ("0621"), blanks around it aside.
// "0" alone would make a local number a long-distance one, "00" an
// international one.
bool IsOwnAreaCode(const std::string &code);
// What is wrong with code as the own area code (Windows-1252), empty when it
// is fine: empty (no area code) or IsOwnAreaCode.
std::string OwnAreaCodeFault(const std::string &code);
// Stores code, without the blanks around it, as "Ortsnetz" in section
// "Anschluss" of the INI file at iniPath; the file's other keys and sections
// stay as they are.  An empty code removes the key.  Exception "nach <path>
// kann nicht geschrieben werden" when the file cannot be written; it is then
// unchanged.
void WriteOwnAreaCode(const std::string &iniPath, const std::string &code);

// Both tables, read for pricing calls.
struct TCallData {
    std::vector<callprice::TBillingRule> Takte;
    std::vector<callprice::TPrefix> Vorwahlen;
};

// As ReadBillingRules and ReadPrefixes; the first fault of a file's rows
// raises EDatabaseError naming the file, so no call is priced on rows that
// cannot be meant.
std::vector<callprice::TBillingRule> ReadCheckedBillingRules(const std::string &file = kBillingFile);
std::vector<callprice::TPrefix> ReadCheckedPrefixes(const std::string &file = kPrefixFile);
TCallData ReadCallData(const std::string &billingFile = kBillingFile, const std::string &prefixFile = kPrefixFile);

} // namespace calldata
