// The day's cheapest: for the tariff lines of one zone and kind of day, which
// company is cheapest at each minute of the day, as stretches of minutes.
// A minute belongs to the cheapest line that applies at it by the search's
// own rule (searchrules::Applies at searchrules::TimeOfMinute), so the chart
// shows at every minute the company that heads the search's result for it.
#pragma once

#include <string>
#include <vector>

#include "tariff/SearchRules.h"

namespace daychart {

// Minutes [First, End) of the day at one company's price, or a gap where no
// line applies (Covered false; then ID, Firma and Tarif mean nothing).
struct TStretch {
    int First = 0;
    int End = 0;
    bool Covered = false;
    int ID = 0;
    std::string Firma;
    Currency Tarif;
};

// The stretches of the day for lines (any order) from minute 0 to 1440, in
// order, without overlap: neighbouring minutes of the same company at the
// same price are one stretch, and so are neighbouring minutes no line
// covers.  Where several lines apply at a minute the cheapest counts; at
// equal prices the one searchrules::CheaperFirst names first.
std::vector<TStretch> Stretches(const std::vector<searchrules::TResultLine> &lines);

// A minute of the day (0 to 1440) as "hh:mm"; 1440, the day's end, reads
// "24:00".
std::string MinuteText(int minute);

// What the chart tells of a covered stretch: "hh:mm–hh:mm, Firma, 0,0000 DM"
// with the price in the format settings' number format (Windows-1252).  A
// company without a name is named by its ID.
std::string StretchText(const TStretch &stretch);

// The whole day as a screen reader tells the chart: each stretch in order,
// a covered one as StretchText, a gap as "hh:mm–hh:mm, kein Tarif", joined
// with "; " (Windows-1252).
std::string DayText(const std::vector<TStretch> &stretches);

// The name a company's stretches go under: its name, or "ID n" without one.
std::string CompanyText(const TStretch &stretch);

} // namespace daychart
