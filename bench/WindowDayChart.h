// The day chart's data for one zone and kind of day: every line of it read
// through the program's own reader (companies' names included) and the
// day's cheapest stretches worked out, beside raw SQLite's query of the
// same lines in time order, taking turns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct DayChartTimes {
    int64_t lines = 0;              // the zone and day's lines, as both sides read them
    int stretches = 0;              // the chart's stretches over the day
    std::vector<double> oursSeconds;
    std::vector<double> stretchSeconds; // the stretches' part of oursSeconds
    std::vector<double> rawSeconds;
};

// Runs on folder (made by prepareWindowFolder), repeats times each side.
// Throws std::runtime_error when the two sides read different numbers of
// lines or the stretches do not cover the day from 00:00 to 24:00.
DayChartTimes measureDayChart(const std::string &folder, int repeats);

} // namespace bench
