// The menu Extras' work on the window's files: the price of a whole call at
// every company and the day chart's data, each for one zone and kind of day,
// through the program's own reader, beside raw SQLite's query of the same
// lines, in turns; and the real price of a call under billing rules beside
// the whole-minute price of the same call on the same lines.
#pragma once

#include "tariff/CallPrice.h"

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
// times in turns with raw SQLite's query, each side first in every other
// turn.  Throws std::runtime_error when the reader and raw SQLite give other
// lines (checked value by value and in order before the timing, counted at
// every turn), a line lacks its company's name, or no company is priced.
CallCostTimes measureCallCost(const std::string &folder, int minutes, int repeats);

struct DayChartTimes {
    int64_t lines = 0;                  // the zone and day's lines, as both sides read them
    int stretches = 0;                  // the chart's stretches over the day
    std::vector<double> oursSeconds;    // reader and stretches
    std::vector<double> stretchSeconds; // the stretches' part of oursSeconds
    std::vector<double> rawSeconds;     // the same lines in time order
};

// The chart's data for "City" on weekdays (the largest share of the lines,
// five weekdays in seven), repeats times each side in turns, each side first
// in every other turn.  Throws std::runtime_error when the two sides read
// other lines (checked value by value before the timing, counted at every
// turn), a line lacks its company's name or the stretches do not cover the
// day from 00:00 to 24:00.
DayChartTimes measureDayChart(const std::string &folder, int repeats);

struct CallRealTimes {
    std::vector<double> realSeconds;  // callprice::PriceCall with the billing rules
    std::vector<double> wholeSeconds; // wholecall::PriceCall, 60/60, on the same lines
    size_t lines = 0;                 // of the zone and day, read once
    size_t rules = 0;                 // billing rows, every company has one
    size_t offers = 0;                // companies priced, the same on both sides
    size_t sameAsWhole = 0;           // companies billed 60/60 without fee or least price
    size_t zoneBilled = 0;            // companies billed by their row for the zone
    size_t changedLines = 0;          // companies whose line changed during the call
};

// The generated billing rows for companies 1..kCompanyCount: every company
// has a row for every zone, a mix of 60/60, 60/1, 1/1, 30/30 and 300/300, some
// with a fee or a least price; every third company also has a row of its
// own for one zone, some of them for "City".  Always the same rows.
std::vector<callprice::TBillingRule> generatedBillingRules();

// A 10-minute call from 17:55 on a weekday in "City" (the lines' windows
// change on the hour, so many companies change lines during it): the zone's
// weekday lines read once, then priced under generatedBillingRules() and by
// the whole-minute pricing in turns, repeats times each.  Throws
// std::runtime_error when the two sides price different companies, a company
// is complete on one side only, or one billed 60/60 without fee or least
// price costs other than its whole-minute price; and when the call tests too
// little: no company at 60/60 or every one, none billed by the zone's row,
// none changing lines.
CallRealTimes measureCallReal(const std::string &folder, int repeats);

} // namespace bench
