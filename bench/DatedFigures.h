// What ten dated sets per company cost: the window's search to its first
// screen, and the real price of a call, each on the dated tariff file
// (bench/DatedTariffFile) against the same on the undated one, in turns,
// with "today" fixed to datedToday() on both sides.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

struct DatedSearchTimes {
    int firstScreenRows = 0;            // rows the result grid has room for
    std::vector<double> datedSeconds;   // command to first screen, each search
    std::vector<double> undatedSeconds; // the same searches on the undated file
};

// turns turns, each side first in every other: a main window made afresh on
// the side's folder (made by prepareDatedWindowFolder or prepareWindowFolder;
// it becomes the current folder) with its clock on datedToday(), one
// untimed search, then the ten searches timed.  Every search's first screen
// (the grid's texts, each line's price and company) must be the same on both
// sides, and every dated line must be of today's set; a difference, or an
// error the window reports, throws std::runtime_error.  Needs a
// QApplication.
DatedSearchTimes measureDatedSearch(const std::string &datedFolder, const std::string &undatedFolder, int turns);

struct DatedCallTimes {
    std::vector<double> datedSeconds;   // callprice::PriceCall on the dated lines
    std::vector<double> undatedSeconds; // the same call on the undated lines
    size_t datedLines = 0;              // of the zone and day, every set
    size_t undatedLines = 0;
    size_t offers = 0; // companies priced, the same on both sides
};

// call_real's call (10 minutes from 17:55 in "City" on datedToday(), a
// weekday) under generatedBillingRules(): each folder's lines of the zone
// and day read once through the additions' reader, then priced turns times
// on each side in turns.  Both sides must give the same offers in the same
// order (company, total, complete or not, the windows used), else
// std::runtime_error.
DatedCallTimes measureDatedCall(const std::string &datedFolder, const std::string &undatedFolder, int turns);

} // namespace bench
