// The price of a whole call at every company, as the program's call-cost
// dialog works it out: every line of one zone and day read through the
// additions' reader, then the call priced minute by minute.  Beside it, in
// the same run, raw SQLite's query of the same lines cheapest first.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

struct CallCostTimes {
    std::vector<double> callSeconds; // reader and pricing, each repetition
    std::vector<double> readSeconds; // the reader's part of it
    std::vector<double> rawSeconds;  // the raw query read to its last row
    size_t lines = 0;                // of the zone and day
    size_t offers = 0;               // companies priced
};

// Prices a call of minutes minutes from 17:30 in the zone "City" on a
// weekday over the files of folder (made by prepareWindowFolder), repeats
// times.  Throws std::runtime_error when the reader and raw SQLite see a
// different number of lines or another cheapest line.
CallCostTimes measureCallCost(const std::string &folder, int minutes, int repeats);

} // namespace bench
