// The menu Extras' work on the window's files: the price of a whole call at
// every company and the day chart's data, each for one zone and kind of day,
// through the program's own reader, beside raw SQLite's query of the same
// lines, in turns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct CallCostTimes {
    std::vector<double> callSeconds; // reader and pricing, each repetition
    std::vector<double> readSeconds; // the reader's part of it
    std::vector<double> rawSeconds;  // the same lines cheapest first, read to the last row
    size_t lines = 0;                // of the zone and day
    size_t offers = 0;               // companies priced
};

// Prices a call of minutes minutes from 17:30 in the zone "City" on a
// weekday over the files of folder (made by prepareWindowFolder), repeats
// times.  Throws std::runtime_error when the reader and raw SQLite see a
// different number of lines or no company is priced.
CallCostTimes measureCallCost(const std::string &folder, int minutes, int repeats);

struct DayChartTimes {
    int64_t lines = 0;                  // the zone and day's lines, as both sides read them
    int stretches = 0;                  // the chart's stretches over the day
    std::vector<double> oursSeconds;    // reader and stretches
    std::vector<double> stretchSeconds; // the stretches' part of oursSeconds
    std::vector<double> rawSeconds;     // the same lines in time order
};

// The chart's data for "City" on weekdays (the largest share of the lines,
// five weekdays in seven), repeats times each side.  Throws
// std::runtime_error when the two sides read different numbers of lines, a
// line lacks its company's name or the stretches do not cover the day from
// 00:00 to 24:00.
DayChartTimes measureDayChart(const std::string &folder, int repeats);

} // namespace bench
