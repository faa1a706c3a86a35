// A small world for the call list's figures, worked out by hand: three
// companies, their lines in four zones, their billing rules, the prefixes
// and the own area code 0621, made in the current folder as the program
// finds them; and a router export of calls of every kind into it.
#pragma once

#include <string>

namespace calllogtest {

// Data/Telefon.mti, Data/tarife.mti, Data/takte.mti, Data/vorwahlen.mti
// (made by mti from CSV text with the shipped schemas) and vexal.ini:
//
//   1 Alpha 01070  60/60        City WT 0,02 WE 0,01; Fern WT 00-08 0,03,
//                               08-18 0,05, 18-24 0,03, WE 0,02; Mobil 0,20
//   2 Beta  01013  1/1          City 0,03; Fern 0,04; Mobil 0,15; Ausland 0,10
//                               (each on WT and WE)
//   3 Gamma 01088  60/60 + 0,01 Fern WT 0,01 (nothing on WE)
//
//   prefixes 0621 City, 030 Fern, 0441 Fern, 0171 Mobil, 0044 Ausland
void makeTariffWorld();

// The router export (ISO-8859-1, CRLF, "sep=;", the 8-column header of
// newer firmware); every call in it is listed with its prices in
// CallLogReportTest.cpp.
std::string routerExport();
// Its first outgoing calls again under the older 7-column header, with
// one call more.
std::string olderRouterExport();

} // namespace calllogtest
