/*
 * Builds the program's table files under Data with fixed field layouts and indexes from rows a
 * test supplies, and reads Data/tarife.mti back as plain text. Each make function passes its path,
 * field list and index list to makeFile. The read functions open the file read-only and take
 * columns by position, so their column numbers must match the field order in makeTariffFile and
 * makeDatedTariffFile. resultLine and randomMoment build in-memory inputs and touch no file.
 */
#include "tests/tariff/Fixture.h"

#include "framework/Convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace tarifftest {
namespace {

// ASSERT_* returns only from this function, so after a failed create or open no rows are inserted
// and the caller carries on; the test is still marked failed. The folder is made first because the
// path is relative and lies inside Data.
void makeFile(const char *path, const std::vector<enginetest::FieldSpec> &fields,
              const std::vector<enginetest::IndexSpec> &indexes, const std::vector<Row> &rows)
{
    std::filesystem::create_directories("Data");
    ASSERT_EQ(enginetest::createTable(path, fields, indexes), 0) << enginetest::lastCreateError();
    enginetest::Table t;
    ASSERT_EQ(t.open(path), MT_OPEN_OK);
    for (const Row &row : rows)
        t.insert(row);
}

} // namespace

// Tarifzone and Tag are fixed, so each line matches zone City on a weekday; Currency::FromDouble
// turns 0.05 into the Currency that the day chart test shows as 500.
searchrules::TResultLine resultLine(double from, double to, double price, int id, const std::string &firma,
                                    const std::string &prefix)
{
    searchrules::TResultLine line;
    line.ZeitAnfang = from;
    line.ZeitEnde = to;
    line.Tarif = Currency::FromDouble(price);
    line.ID = id;
    line.Firma = firma;
    line.Netzvorwahl = prefix;
    line.Tarifzone = "City";
    line.Tag = "WT";
    return line;
}

double randomMoment(std::mt19937 &random, int minutes)
{
    // A whole minute drawn below minutes, so minutes = 1441 can give 1440/1440 = 1.0, which is
    // 24:00; then, on a coin flip, 0 to 59 seconds at 1/86400 of a day each.
    const double second = 1.0 / 86400;
    return static_cast<double>(random() % static_cast<unsigned>(minutes)) / 1440 +
           (random() % 2 ? (random() % 60) * second : 0);
}

void makeCompanyFile(const std::vector<Row> &rows)
{
    // Index specs name field positions: FirmaIx on field 1 (Firma), IdIx on field 0 (ID).
    makeFile("Data/Telefon.mti",
             {{"ID", 'I', 0}, {"Firma", 'S', 81}, {"Strasse", 'S', 41}, {"PLZ", 'S', 6}, {"Stadt", 'S', 33},
              {"Netzvorwahl", 'S', 7}, {"Text", 'M', 0}},
             {{"FirmaIx", {1}, false}, {"IdIx", {0}, false}}, rows);
}

void makeTariffFile(const std::vector<Row> &rows)
{
    // TarifIx on field 3 (Tarif) and IdIx on field 5 (ID); tariffLines reads these same positions
    // back.
    makeFile("Data/tarife.mti",
             {{"ZeitAnfang", 'D', 0}, {"ZeitEnde", 'D', 0}, {"Tarifzone", 'S', 13}, {"Tarif", 'C', 0},
              {"Tag", 'S', 11}, {"ID", 'I', 0}},
             {{"TarifIx", {3}, false}, {"IdIx", {5}, false}}, rows);
}

void makeBillingFile(const std::vector<Row> &rows)
{
    // IdIx is keyed on two fields, ID and then Tarifzone.
    makeFile("Data/takte.mti",
             {{"ID", 'I', 0}, {"Tarifzone", 'S', 13}, {"ErsterTakt", 'I', 0}, {"Folgetakt", 'I', 0},
              {"Einwahl", 'C', 0}, {"Mindestpreis", 'C', 0}},
             {{"IdIx", {0, 1}, false}}, rows);
}

void makeDatedTariffFile(const std::vector<Row> &rows)
{
    // The first six fields match makeTariffFile, so tariffLines still reads positions 0 to 5; the
    // validity days follow at 6 and 7.
    makeFile("Data/tarife.mti",
             {{"ZeitAnfang", 'D', 0}, {"ZeitEnde", 'D', 0}, {"Tarifzone", 'S', 13}, {"Tarif", 'C', 0},
              {"Tag", 'S', 11}, {"ID", 'I', 0}, {"GueltigAb", 'D', 0}, {"GueltigBis", 'D', 0}},
             {{"TarifIx", {3}, false}, {"IdIx", {5}, false}}, rows);
}

void makeDatedBillingFile(const std::vector<Row> &rows)
{
    makeFile("Data/takte.mti",
             {{"ID", 'I', 0}, {"Tarifzone", 'S', 13}, {"ErsterTakt", 'I', 0}, {"Folgetakt", 'I', 0},
              {"Einwahl", 'C', 0}, {"Mindestpreis", 'C', 0}, {"GueltigAb", 'D', 0}, {"GueltigBis", 'D', 0}},
             {{"IdIx", {0, 1}, false}}, rows);
}

void makePrefixFile(const std::vector<Row> &rows)
{
    makeFile("Data/vorwahlen.mti", {{"Vorwahl", 'S', 17}, {"Tarifzone", 'S', 13}}, {{"VorwahlIx", {0}, false}},
             rows);
}

std::vector<int> tariffLineIds()
{
    enginetest::Table t;
    EXPECT_EQ(t.open("Data/tarife.mti", MT_MODE_READ), MT_OPEN_OK);
    std::vector<int> ids;
    // Column 5 is ID in both tariff layouts.
    for (const enginetest::Value &v : t.column(5))
        ids.push_back(static_cast<int>(v.i));
    return ids;
}

std::vector<std::string> tariffLines()
{
    enginetest::Table t;
    EXPECT_EQ(t.open("Data/tarife.mti", MT_MODE_READ), MT_OPEN_OK);
    const auto time = [](const enginetest::Value &v) {
        if (v.kind == enginetest::Value::Null)
            return std::string("-");
        // Times are fractions of a day; rounding to whole minutes absorbs float error, e.g.
        // 480/1440 gives 480, shown as 08:00, and 1.0 gives 1440, shown as 24:00. Seconds round to
        // the nearest minute.
        const long minutes = std::lround(v.d * 1440);
        char text[48];
        std::snprintf(text, sizeof text, "%02ld:%02ld", minutes / 60, minutes % 60);
        return std::string(text);
    };
    const auto text = [](const enginetest::Value &v) {
        return v.kind == enginetest::Value::Null || v.s.empty() ? std::string("-") : v.s;
    };
    const auto price = [](const enginetest::Value &v) {
        if (v.kind == enginetest::Value::Null)
            return std::string("-");
        char digits[32];
        // The Currency field is read as a double and printed with two decimals, e.g. 0.12.
        std::snprintf(digits, sizeof digits, "%.2f", v.d);
        return std::string(digits);
    };
    const std::vector<enginetest::Value> from = t.column(0), to = t.column(1), zone = t.column(2),
                                         tariff = t.column(3), day = t.column(4), id = t.column(5);
    std::vector<std::string> lines;
    // The row count comes from the ID column; each of the six columns is indexed by the same i.
    for (size_t i = 0; i < id.size(); ++i)
        lines.push_back((id[i].kind == enginetest::Value::Null ? std::string("-") : std::to_string(id[i].i)) +
                        " " + time(from[i]) + "-" + time(to[i]) + " " + text(zone[i]) + " " +
                        price(tariff[i]) + " " + text(day[i]));
    return lines;
}

std::vector<std::string> datedTariffLines()
{
    // Starts from the six-field text, then reopens the file to read columns 6 and 7; the loop
    // stops at the shorter of the two lists.
    std::vector<std::string> lines = tariffLines();
    enginetest::Table t;
    EXPECT_EQ(t.open("Data/tarife.mti", MT_MODE_READ), MT_OPEN_OK);
    const auto day = [](const enginetest::Value &v) {
        if (v.kind == enginetest::Value::Null)
            return std::string("-");
        int year = 0, month = 0, dayOfMonth = 0;
        // Dates are day serials that DecodeDate splits into year, month and day of month.
        DecodeDate(v.d, year, month, dayOfMonth);
        char text[48];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, dayOfMonth);
        return std::string(text);
    };
    const std::vector<enginetest::Value> from = t.column(6), to = t.column(7);
    for (size_t i = 0; i < lines.size() && i < from.size(); ++i) {
        lines[i].append(" ").append(day(from[i]));
        lines[i].append(" ").append(day(to[i]));
    }
    return lines;
}

} // namespace tarifftest
