// mti import through the table layer: defaults for the fields the CSV file
// leaves out, and the layer's limits and required fields refusing a record
// with its own message, the file left exactly as it was.
#include "tests/mti/RunMti.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using mtitest::recordCount;
using mtitest::runMti;
using mtitest::runOk;
using testsupport::readFile;
using testsupport::writeFile;

// Tag and Aktiv get defaults; Tarif is limited to 0,01 through 5, written with the German comma;
// ID is required and limited to 1 through 999. Per the message below, the size 11 of Zone allows
// 10 characters.
const char kSchema[] = "field Nr A\n"
                       "field Zone S 11\n"
                       "field Tarif C\n"
                       "field Tag S 11\n"
                       "field ID I\n"
                       "field Aktiv B\n"
                       "attribute Tag default WT\n"
                       "attribute Aktiv default TRUE\n"
                       "attribute Tarif min 0,01\n"
                       "attribute Tarif max 5\n"
                       "attribute ID required TRUE\n"
                       "attribute ID min 1\n"
                       "attribute ID max 999\n";

class ImportRules : public ::testing::Test {
protected:
    std::string createTable(const std::string &schema)
    {
        // A table with this schema and no records yet.
        return mtitest::makeTable(dir, schema);
    }
    mtitest::Result import(const std::string &table, const std::string &csv)
    {
        // Each import overwrites the same CSV file before running.
        writeFile(dir.file("import.csv"), csv);
        return runMti(dir, {"--locale", "de_DE", "import", table, dir.file("import.csv")});
    }

    testsupport::TempDir dir;
};

TEST_F(ImportRules, FieldsTheHeaderLeavesOutGetTheirDefaults)
{
    std::string table = createTable(kSchema);
    // Tag and Aktiv are left out and become WT and TRUE. Tarif is written with a dot in the file
    // even under de_DE, and the export shows 0.05.
    auto result = import(table, "Zone,Tarif,ID\nCity,0.05,1\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "1 record imported\n");
    // A named field with an empty value is null, not its default.
    result = import(table, "Zone,Tag,ID,Aktiv\nFern,,2,FALSE\nOrt,Sa,3,\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(runOk(dir, {"export", table}), "Nr,Zone,Tarif,Tag,ID,Aktiv\r\n"
                                             "1,City,0.05,WT,1,TRUE\r\n"
                                             "2,Fern,,,2,FALSE\r\n"
                                             "3,Ort,,Sa,3,\r\n");
}

TEST_F(ImportRules, ARefusedRecordLeavesTheFileAsItWas)
{
    std::string table = createTable(kSchema);
    // Two records to start from, which every refused import must leave alone.
    ASSERT_EQ(import(table, "Zone,Tarif,ID\nCity,0.05,1\nFern,0.1,2\n").exitCode, 0);
    // Both the raw bytes and the export are kept, to show a refused import changes neither the
    // data nor the file.
    const std::string bytes = readFile(table);
    const std::string before = runOk(dir, {"export", table});

    // In most cases a good record comes before the bad one, and it is not kept either: the whole
    // import is refused. Values from the file are quoted back in German form, 0.001 as 0,001.
    const struct {
        const char *csv;
        const char *message;
    } cases[] = {
        {"Tarif,ID\n1,3\n0.001,4\n",
         "line 3, field Tarif: 0,001 ist kein gültiger Wert für Feld 'Tarif'. Der erlaubte Bereich ist 0,01 bis 5"},
        {"Tarif,ID\n1,3\n5.5,4\n",
         "line 3, field Tarif: 5,5 ist kein gültiger Wert für Feld 'Tarif'. Der erlaubte Bereich ist 0,01 bis 5"},
        {"ID\n3\n0\n", "line 3, field ID: 0 ist kein gültiger Wert für Feld 'ID'. Der erlaubte Bereich ist 1 bis 999"},
        {"ID\n3\n1000\n",
         "line 3, field ID: 1000 ist kein gültiger Wert für Feld 'ID'. Der erlaubte Bereich ist 1 bis 999"},
        // The limits themselves are allowed.
        {"Tarif,ID\n0.01,1\n5,999\n0.009,3\n",
         "line 4, field Tarif: 0,009 ist kein gültiger Wert für Feld 'Tarif'. Der erlaubte Bereich ist 0,01 bis 5"},
        {"Zone,ID\nCity,3\nFern,\n", "line 3: Feld 'ID' muß einen Wert haben"},
        {"Zone\nCity\n", "line 2: Feld 'ID' muß einen Wert haben"},
        // A text the field would cut is refused whole.
        {"Zone,ID\nCity,3\nAusland Fern,4\n", "line 3, field Zone: 'Ausland Fern' is longer than 10 characters"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        auto result = import(table, c.csv);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.lastErrorLine(), c.message);
        EXPECT_EQ(result.out, "");
        // Still the two records from before; nothing from a refused file was added.
        EXPECT_EQ(recordCount(dir, table), 2);
        EXPECT_EQ(runOk(dir, {"export", table}), before);
        EXPECT_TRUE(readFile(table) == bytes) << "the file changed";
    }
}

TEST_F(ImportRules, ADefaultThatDoesNotConvertRefusesEveryRecord)
{
    // The default 'ja' is no boolean the field accepts.
    std::string table = createTable("field Name S 11\nfield Aktiv B\nattribute Aktiv default ja\n");
    auto result = import(table, "Name\nx\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.lastErrorLine(), "line 2: 'ja' is not valid data for a boolean field.");
    // Not even the first record was stored.
    EXPECT_EQ(recordCount(dir, table), 0);
    // Naming the field does not help: the blank record fails before.
    EXPECT_EQ(import(table, "Name,Aktiv\nx,TRUE\n").lastErrorLine(),
              "line 2: 'ja' is not valid data for a boolean field.");
}

TEST_F(ImportRules, AMemoTakesPartInTheRequiredCheck)
{
    // Notiz is a memo field and required.
    std::string table = createTable("field Name S 11\nfield Notiz M\nattribute Notiz required TRUE\n");
    // A quoted memo with an inner line break is accepted as a value.
    auto result = import(table, "Name,Notiz\nx,\"Zeile 1\nZeile 2\"\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // An empty value, a quoted empty value and a missing column each fail the required check.
    // Here, unlike a null, a quoted empty value still counts as having no value.
    for (const char *csv : {"Name,Notiz\ny,\n", "Name,Notiz\ny,\"\"\n", "Name\ny\n"}) {
        result = import(table, csv);
        EXPECT_EQ(result.exitCode, 1) << csv;
        EXPECT_EQ(result.lastErrorLine(), "line 2: Feld 'Notiz' muß einen Wert haben") << csv;
    }
    // Export writes the memo quoted, keeps its inner LF, and ends the line with CRLF.
    EXPECT_EQ(runOk(dir, {"export", table}), "Name,Notiz\r\nx,\"Zeile 1\nZeile 2\"\r\n");
}

} // namespace
