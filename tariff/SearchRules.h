// The tariff search without a window: the filter text the search table gets,
// the time the search looks for, the day chosen when the user chose none,
// which tariff lines apply at that time, the search table's fields, opening
// it ordered by price and reading its lines.  The main window's handlers
// (TarifeClick, MTbSuchErgFilterRecord) apply these to its boxes, and the
// tarif tool to its command line, so both find the same lines.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dataset/DidoZazuz.h"
#include "framework/Convert.h"
#include "framework/Fields.h"

namespace searchrules {

// The filter text of a search: " Tarifzone = 'ZONE' AND Tag = 'DAY'".  A quote
// inside either text is doubled, so the filter language reads it as part of
// the text: a zone named O'Neil finds exactly its own lines.
std::string FilterText(const std::string &zone, const std::string &day);

// The time box's text as a time of day (blanks before a number are skipped);
// false when it names none: no hour digits, an hour above 23, minutes above 59.
bool TryTimeOfDay(const std::string &text, TDateTime &time);

// The text the time box holds once a search starts: its own when it names a
// time, else the time of day of now as "hh:mm".  The untouched box reads
// "  :  " and so also gets now.
std::string StartTimeText(const std::string &text, TDateTime now);

// The day box's item when the user chose none, by position: 0 (the weekend
// entry) when today's long day name is exactly "Samstag" or "Sonntag", else
// 1 (the weekday entry).  Under another language no name matches.
int DefaultDayIndex(const std::string &weekdayName);

// A tariff line applies at time when its window holds it: the start minute
// belongs to the window, the end minute does not.  A line whose end is not
// after its start never applies, so an end of 00:00 is never reached; an end
// of 24:00 (DayEnd) takes in 23:59, the last minute a search can name.
bool Applies(TDateTime start, TDateTime end, TDateTime time);

// The days a tariff line or billing row is valid: from its first to its
// last day, both counted, either open when it is 0 (a date field without a
// value; a file without the two fields holds none).  Only the date of each
// value counts, not a time of day.  A last day before the first is valid on
// no day.
bool ValidOn(TDateTime first, TDateTime last, TDateTime date);

// Whether some day is valid for both [firstA, lastA] and [firstB, lastB]
// (ValidOn's days, 0 open).
bool ValidTogether(TDateTime firstA, TDateTime lastA, TDateTime firstB, TDateTime lastB);

// The time of day the time box gives for a minute of the day (0 to 1439).
TDateTime TimeOfMinute(int minute);

inline constexpr int kMinutesOfDay = 1440;

// The time of day of a second of the day (0 to 86399), to the second.  For a
// whole minute it is exactly TimeOfMinute's value.
TDateTime TimeOfSecond(int second);

inline constexpr int kSecondsOfDay = 86400;

// The seconds [First, End) of the day at which a line from start to end
// applies, second by second as Applies decides it at TimeOfSecond (First ==
// End when none): a time given to the second applies as the search's time
// of the same value would.  Found without testing every second.
struct TSecondRange {
    int First = 0;
    int End = 0;
};
TSecondRange SecondsOf(TDateTime start, TDateTime end);

// The minutes [First, End) of the day at which a line from start to end
// applies, minute by minute as Applies decides it (First == End when none):
// the seconds of SecondsOf that begin a minute.
struct TMinuteRange {
    int First = 0;
    int End = 0;
};
TMinuteRange MinutesOf(TDateTime start, TDateTime end);

// Which of two companies' prices is named first: the lower price, at equal
// prices the company's name (Windows-1252 byte order), then its ID.  The
// whole call's offers are listed in this order, and the day's chart gives a
// minute to the first company in it.
bool CheaperFirst(Currency priceA, const std::string &firmaA, int idA, Currency priceB, const std::string &firmaB,
                  int idB);

// A line's time as "hh:mm"; the end of the day (1.0) reads "24:00".
std::string TimeText(TDateTime time);

// The search's test of the current line of a search table: its window holds
// time.  The filter-record rule of a search table calls this with the time
// of the search, read when the line is tested.
// With a date, also: the line is valid on it (ValidOn), where the table has
// the fields GueltigAb and GueltigBis (a file without them: every day).
bool Accepts(TDataSet &line, TDateTime time, std::optional<TDateTime> date = std::nullopt);

// How many characters of the company's dial prefix and name a result line
// shows (the company file holds more).
inline constexpr int kNetzvorwahlSize = 6;
inline constexpr int kFirmaSize = 50;

// The stored fields of a search table, in their order.
struct TSearchFields {
    TCurrencyField *Tarif = nullptr;
    TStringField *Netzvorwahl = nullptr; // lookup, kNetzvorwahlSize characters
    TIntegerField *ID = nullptr;
    TStringField *Firma = nullptr;       // lookup, kFirmaSize characters
    TDateTimeField *ZeitAnfang = nullptr;
    TDateTimeField *ZeitEnde = nullptr;
    TStringField *Tarifzone = nullptr;
    TStringField *Tag = nullptr;
};

// Gives the (closed) table the stored fields of a search table, owned by
// owner and named after the table: the tariff line's fields and the company's
// dial prefix and name, looked up by ID in companies.  firma, when given, is
// the (unbound) field object that becomes the company's name, a kind of
// text field that shows more than the name, say; else a plain one is made.
TSearchFields AddSearchFields(TComponent *owner, TDidoZazuz &table, TDidoZazuz &companies,
                              TStringField *firma = nullptr);

// Runs a search on a search table: closes it (the previous result goes),
// gives it the filter text for zone and day, opens it and orders it by price
// (index "TarifIx"), on the cheapest line.  The table's filter-record rule
// decides which times apply.  On a file with days of validity the table
// gets the fields GueltigAb and GueltigBis (owned by the table's owner, in
// no grid's columns) the first time, so that the rule can read them.
void Open(TDidoZazuz &table, const std::string &zone, const std::string &day);

// One line of a search's result, with its company's dial prefix and name as
// the search table shows them (empty when no company has the line's ID).
struct TResultLine {
    Currency Tarif;
    std::string Netzvorwahl;
    int ID = 0;
    std::string Firma;
    TDateTime ZeitAnfang = 0;
    TDateTime ZeitEnde = 0;
    std::string Tarifzone;
    std::string Tag;
    // The first and last day of validity (ValidOn); 0: open.
    TDateTime GueltigAb = 0;
    TDateTime GueltigBis = 0;
};

// The lines of lines valid on date (ValidOn), in their order.
std::vector<TResultLine> LinesValidOn(const std::vector<TResultLine> &lines, TDateTime date);

// Where a dialog gets its lines: every tariff line of a zone and kind of
// day, whatever its time and its days of validity.
using TLinesOf = std::function<std::vector<TResultLine>(const std::string &zone, const std::string &day)>;

// The lines of an open search table, from its first to its last, in the
// table's order; the table is left on its first line.
std::vector<TResultLine> ReadLines(TDidoZazuz &table);

} // namespace searchrules
