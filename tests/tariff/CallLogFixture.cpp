/*
 * Builds the tariff world the tariff reader and report tests load, on disk in the current folder,
 * and returns router call lists as raw strings. Each table goes from CSV text through the mti tool
 * into Data/<name>.mti, using the schema of the same name under the source tree's data folder, and
 * an ini file then gives the own area code. makeTariffWorld writes relative paths only, so callers
 * run it inside a scratch folder.
 */
#include "tests/tariff/CallLogFixture.h"

#include "tests/support/TempDir.h"
#include "tools/mti/Commands.h"

#include <filesystem>
#include <sstream>

namespace calllogtest {
namespace {

// The CSV is written next to Data, an empty table is made from the schema, and the CSV is imported
// into it; the import's report goes into a stream that is dropped.
void table(const std::string &name, const std::string &csv)
{
    const std::string data = std::string(QUORVEL_SOURCE_DIR) + "/data/";
    // Does nothing when Data already exists, so each of the four tables can call it.
    std::filesystem::create_directories("Data");
    testsupport::writeFile(name + ".csv", csv);
    mti::createTable("Data/" + name + ".mti", data + name + ".schema");
    std::ostringstream out;
    mti::importFile("Data/" + name + ".mti", name + ".csv", out);
    // Only the .mti table stays behind, so the folder holds just what the program reads.
    std::filesystem::remove(name + ".csv");
}

} // namespace

void makeTariffWorld()
{
    // Netzvorwahl is the prefix matched when a call is dialled through a company, and the IDs 1 to
    // 3 link each company to its rows in tarife and takte.
    table("Telefon", "ID,Firma,Strasse,PLZ,Stadt,Netzvorwahl,Text\n"
                     "1,Alpha,,,,01070,\n"
                     "2,Beta,,,,01013,\n"
                     "3,Gamma,,,,01088,\n");
    // Rows of one company, zone and day (WT or WE) split 00:00 to 24:00; Gamma (3) has only Fern
    // on WT, so its weekend and other zones stay unpriced.
    table("tarife", "ZeitAnfang,ZeitEnde,Tarifzone,Tarif,Tag,ID\n"
                    "00:00,24:00,City,0.02,WT,1\n"
                    "00:00,24:00,City,0.01,WE,1\n"
                    "00:00,08:00,Fern,0.03,WT,1\n"
                    "08:00,18:00,Fern,0.05,WT,1\n"
                    "18:00,24:00,Fern,0.03,WT,1\n"
                    "00:00,24:00,Fern,0.02,WE,1\n"
                    "00:00,24:00,Mobil,0.20,WT,1\n"
                    "00:00,24:00,Mobil,0.20,WE,1\n"
                    "00:00,24:00,City,0.03,WT,2\n"
                    "00:00,24:00,City,0.03,WE,2\n"
                    "00:00,24:00,Fern,0.04,WT,2\n"
                    "00:00,24:00,Fern,0.04,WE,2\n"
                    "00:00,24:00,Mobil,0.15,WT,2\n"
                    "00:00,24:00,Mobil,0.15,WE,2\n"
                    "00:00,24:00,Ausland,0.10,WT,2\n"
                    "00:00,24:00,Ausland,0.10,WE,2\n"
                    "00:00,24:00,Fern,0.01,WT,3\n");
    // Company 1 has no row here. Beta bills per second, and Gamma bills per minute plus 0,01 a
    // call, so C2 costs Gamma 10 × 0,01 + 0,01 = 0,11.
    table("takte", "ID,Tarifzone,ErsterTakt,Folgetakt,Einwahl,Mindestpreis\n"
                   "2,,1,1,0,0\n"
                   "3,,60,60,0.01,0\n");
    // With 0621 as the own area code, a local number such as 4412345 is dialled as 06214412345 and
    // falls in City.
    table("vorwahlen", "Vorwahl,Tarifzone\n"
                       "0621,City\n"
                       "030,Fern\n"
                       "0441,Fern\n"
                       "0171,Mobil\n"
                       "0044,Ausland\n");
    testsupport::writeFile("vexal.ini", "[Anschluss]\nOrtsnetz=0621\n");
}

// The export holds one case each: incoming (1), missed (2), free, emergency, internal and special
// numbers, the impossible 31.02.25, a call through Beta's 01013, one through 01099 that no company
// has, and one at 23:58 that runs into 1 May.
std::string routerExport()
{
    // ISO-8859-1: \xFC is ü, \xF6 ö.
    return "sep=;\r\n"
           "Typ;Datum;Name;Rufnummer;Landes-/Ortsnetzbereich;Nebenstelle;Eigene Rufnummer;Dauer\r\n"
           "4;14.03.25 10:00;M\xFCller;4412345;Mannheim;K\xFC" "che;Internet: 4412300;0:03\r\n"
           "4;14.03.25 19:00;;030 1234567;Berlin;K\xFC" "che;Internet: 4412300;0:10\r\n"
           "4;15.03.25 11:00;;0171 2345678;Mobilfunk;K\xFC" "che;Internet: 4412300;0:02\r\n"
           "4;15.03.25 12:00;Smith;+44 20 7946 0958;Gro\xDF" "britannien;K\xFC" "che;Internet: 4412300;0:05\r\n"
           "4;16.03.25 12:00;;0800 1234567;;K\xFC" "che;Internet: 4412300;0:07\r\n"
           "4;16.03.25 12:10;;110;;K\xFC" "che;Internet: 4412300;0:01\r\n"
           "4;16.03.25 12:20;;**610;;K\xFC" "che;Internet: 4412300;0:03\r\n"
           "1;16.03.25 13:00;J\xF6rg;0171 2345678;Mobilfunk;K\xFC" "che;Internet: 4412300;0:12\r\n"
           "2;16.03.25 14:00;;030 999999;Berlin;;Internet: 4412300;0:00\r\n"
           "4;31.02.25 10:00;;030 1234567;Berlin;K\xFC" "che;Internet: 4412300;0:01\r\n"
           "4;17.03.25 09:00;Oma;01013 0441 98765;Oldenburg;B\xFCro;Internet: 4412300;0:02\r\n"
           "4;30.04.25 23:58;;030 1234567;Berlin;B\xFCro;Internet: 4412300;0:04\r\n"
           "4;17.03.25 09:30;;0137 1234567;;B\xFCro;Internet: 4412300;0:01\r\n"
           "4;17.03.25 10:00;;089 1234567;M\xFCnchen;B\xFCro;Internet: 4412300;0:02\r\n"
           "4;18.03.25 20:00;;01099 030 1234567;Berlin;B\xFCro;Internet: 4412300;0:01\r\n";
}

// There is no sep line and no Landes-/Ortsnetzbereich column, and Eigene Rufnummer has no
// "Internet: " before it.
std::string olderRouterExport()
{
    return "Typ;Datum;Name;Rufnummer;Nebenstelle;Eigene Rufnummer;Dauer\r\n"
           "4;14.03.25 10:00;M\xFCller;4412345;K\xFC" "che;4412300;0:03\r\n"
           "4;14.03.25 19:00;;030 1234567;K\xFC" "che;4412300;0:10\r\n"
           "4;19.03.25 08:00;;030 1234567;K\xFC" "che;4412300;0:01\r\n";
}

} // namespace calllogtest
