// The call list window's texts without a widget: the tables of the figures
// (what the tabs show, what Ctrl+C copies and "Als CSV speichern…" writes),
// the lines under them and the line an import leaves.  Texts are
// Windows-1252; dates and amounts follow the program's format settings.
#pragma once

#include "framework/ui/GridText.h"
#include "tariff/CallLog.h"
#include "tariff/CallLogReport.h"

#include <string>
#include <vector>

namespace calllist {

// A table as a grid shows it: titles, then one line of cells per row.
struct TTextTable {
    std::vector<TGridTextColumn> Columns;
    TGridRows Rows;
};

// The companies cheapest first, then the cheapest company of each call.
TTextTable CompanyTable(const calllog::TReport &report);
TTextTable MonthTable(const calllog::TReport &report);
// Every call of the period, priced or with why it is not.
TTextTable CallTable(const calllog::TReport &report);
// The calls not priced, counted per kind.
TTextTable NotPricedTable(const calllog::TReport &report);
// The lines an import could not read.
TTextTable RefusedTable(const std::vector<calllog::TRefusedLine> &refused);

// "0:03:00", "12:00:05": hours, minutes and seconds.
std::string DurationText(int64_t seconds);
// "0,0600 DM", as the call dialog shows a price.
std::string AmountText(Currency amount);

// What choosing the company per call comes to: its total, the saving
// against the cheapest company for all and against what was dialled.
std::string SavingText(const calllog::TReport &report);
// The warning that totals are upper bounds, when some duration came in
// whole minutes; empty otherwise.
std::string WholeMinutesText(const calllog::TReport &report);
// "anrufe.csv: 12 neu, 3 schon vorhanden, 1 nicht lesbar" and, when lines
// were refused, where to find them.
std::string ImportText(const std::string &fileName, const calllog::TImportResult &result);

} // namespace calllist
