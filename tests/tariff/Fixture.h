// Table files as the program finds them in its folder: Data/Telefon.mti,
// Data/tarife.mti, Data/takte.mti and Data/vorwahlen.mti with the shipped
// fields and indexes, filled with the rows a test gives.  Paths are relative to the current folder.
#pragma once

#include "tariff/SearchRules.h"
#include "tests/engine/Fixture.h"

#include <random>
#include <string>
#include <vector>

namespace tarifftest {

using Row = std::vector<enginetest::Value>;

// Days of a time of day.
inline double at(int hours, int minutes) { return (hours * 60 + minutes) / 1440.0; }

// A line of the zone "City" on a weekday ("WT") as the search reads it, with
// its company's name and dial prefix.
searchrules::TResultLine resultLine(double from, double to, double price, int id, const std::string &firma,
                                    const std::string &prefix = "");

// A time of day for the oracles' random lines: one of the first minutes
// whole minutes (1441 reaches 24:00), and half the time some seconds into it.
double randomMoment(std::mt19937 &random, int minutes = 1440);

// Companies: ID, Firma, Strasse, PLZ, Stadt, Netzvorwahl (Text stays null).
void makeCompanyFile(const std::vector<Row> &rows);
// Tariff lines: ZeitAnfang, ZeitEnde, Tarifzone, Tarif, Tag, ID.
void makeTariffFile(const std::vector<Row> &rows);
// Billing rules (Data/takte.mti): ID, Tarifzone, ErsterTakt, Folgetakt,
// Einwahl, Mindestpreis.
void makeBillingFile(const std::vector<Row> &rows);
// The same two files with the fields GueltigAb and GueltigBis after those.
void makeDatedTariffFile(const std::vector<Row> &rows);
void makeDatedBillingFile(const std::vector<Row> &rows);
// Dialling prefixes (Data/vorwahlen.mti): Vorwahl, Tarifzone.
void makePrefixFile(const std::vector<Row> &rows);

// The company IDs of every line in Data/tarife.mti, in the file's order,
// read past the program's tables.
std::vector<int> tariffLineIds();
// Every line in Data/tarife.mti, in the file's order, read past the program's
// tables, as "ID Von-Bis Tarifzone Tarif Tag" ("08:00-18:00", the price with
// its two decimals, an empty field as "-"): 2 08:00-18:00 City 0.12 WT.
std::vector<std::string> tariffLines();
// The same for a file with the fields GueltigAb and GueltigBis, each line
// followed by its first and last day ("2024-07-01", an empty one as "-"):
// 2 08:00-18:00 City 0.12 WT 2024-07-01 -.
std::vector<std::string> datedTariffLines();

} // namespace tarifftest
