// The window benchmark's dated tariff data: the generated tariff lines of
// bench/TariffFile, each in kDatedSets sets valid one after the other, so
// that every company has kDatedSets times its lines and the days of
// validity (GueltigAb, GueltigBis) decide which count.  The set valid on
// kDatedToday holds exactly the undated file's lines; the others the same
// lines at other prices.
#pragma once

#include "framework/Convert.h"

#include <cstdint>
#include <string>

namespace bench {

inline constexpr int kDatedSets = 10;

// The day the dated figures take as today, fixed so that every run finds
// the same set: Wednesday, 11 March 2026.
TDateTime datedToday();

// The days of set k (0 to kDatedSets-1): set k runs through the calendar
// month k months after October 2025, from its first to its last day; the
// last set has no last day.  Set kDatedTodaysSet holds datedToday().
struct DatedSet {
    TDateTime first = 0;
    TDateTime last = 0; // 0: open
};
DatedSet datedSet(int k);
inline constexpr int kDatedTodaysSet = 5;

// Creates the dated file of lines undated lines (lines * kDatedSets records):
// the tariff fields and indexes of createTariffFile, then GueltigAb and
// GueltigBis (type D).  The sets follow each other in the file, oldest
// first, as a person's file grows when a new set is entered; set
// kDatedTodaysSet holds line n exactly as createTariffFile does, every other
// set the same line at a price drawn afresh.  Built under a temporary name
// and renamed into place when complete.
void createDatedTariffFile(const std::string &path, int64_t lines);

// Makes sure path holds the dated file of lines undated lines, building it
// when it is missing, does not fit, or is stored differently from a dated
// file the engine makes now.  Returns true when it had to be built.
bool ensureDatedTariffFile(const std::string &path, int64_t lines);

// Prepares folder as prepareWindowFolder does, with the dated tariff file
// in the place of the undated one.  Returns true when it had to be built.
bool prepareDatedWindowFolder(const std::string &folder, int64_t lines);

} // namespace bench
