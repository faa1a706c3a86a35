// Checks of the tariff lines that the search relies on: for each company,
// zone and kind of day, the minutes of the day no line covers, lines whose
// windows overlap, lines whose end is not after their start (the search never
// finds them), lines whose ID names no company and prices that are not above
// zero.  Lines with days of validity are judged on the days they are valid:
// gaps in each stretch of days over which the valid lines stay the same
// (the text begins with its days, "ab 01.07.2026: Lücke von ..."), overlaps
// of lines valid on a common day, days between two sets on which no line is
// valid, and lines whose last day lies before their first.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tariff/SearchRules.h"
#include "tariff/TariffReader.h"

namespace tariffcheck {

// One finding, a German line such as
// "Brückentel (ID 1), City, WT: Lücke von 03:00 bis 05:00".
struct TFinding {
    int ID = 0;
    std::string Tarifzone;
    std::string Tag;
    int Minute = 0; // where in the day it lies
    std::string Text;
};

// The findings among lines (every tariff line of the file, any order; their
// Firma and Netzvorwahl are not used) for the companies given as ID and name,
// sorted by company ID, zone, kind of day and time of day.  Gaps and overlaps
// are judged among the lines whose end is after their start, for each
// company, zone and kind of day that has lines.
std::vector<TFinding> Check(const std::vector<searchrules::TResultLine> &lines,
                            const std::map<int, std::string> &companies);

// The findings of the files reader reads: its companies, read once, and
// every line of its tariff file.
std::vector<TFinding> Check(searchrules::TTariffReader &reader);

} // namespace tariffcheck
