// mti as a black box: the real executable against table files in a
// temporary folder.
#include "engine/Mt.h"
#include "tests/engine/Fixture.h"
#include "tests/mti/RunMti.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using mtitest::recordCount;
using mtitest::runMti;
using mtitest::runOk;
using testsupport::readFile;
using testsupport::writeFile;

// Tail of the open-failure text; the tests put "The table " and the path in front of it, for a
// file that is not a table and for one that does not exist alike.
const char kCorrupted[] = " cannot be opened - it may be corrupted. Suggest rebuild";

// Each test gets a fresh temporary folder; the helpers write the schema and CSV files there and
// drive the real executable, with runOk used where a command has to succeed and its output is
// wanted.
class MtiCli : public ::testing::Test {
protected:
    // A file in the temporary folder with the given content; answers its path.
    std::string write(const std::string &name, const std::string &content)
    {
        std::string path = dir.file(name);
        writeFile(path, content);
        return path;
    }
    // The schema goes beside the table as name plus ".schema", for example "every.mti.schema",
    // before mti create builds the table from it; the table's path is the answer.
    std::string createTable(const std::string &name, const std::string &schema)
    {
        std::string path = dir.file(name);
        runOk(dir, {"create", path, write(name + ".schema", schema)});
        return path;
    }
    // Every import writes the same import.csv anew, which is enough because each run has read the
    // file before the next write replaces it.
    void import(const std::string &table, const std::string &csv)
    {
        runOk(dir, {"import", table, write("import.csv", csv)});
    }

    testsupport::TempDir dir;
};

// Nine fields, one of each of the letters I, B, C, D, F, R, S, M and L; only the S field carries a
// size, here 11 characters.
const char kEveryType[] = "field Zahl I\n"
                          "field Wahr B\n"
                          "field Betrag C\n"
                          "field Zeit D\n"
                          "field Wert F\n"
                          "field Real R\n"
                          "field Straße S 11\n"
                          "field Notiz M\n"
                          "field Daten L\n";

// Columns in another order and letter case than the table's; every type;
// nulls, quotes, commas, line breaks and umlauts.
const char kEveryTypeCsv[] =
    "Daten,Zahl,Wahr,Betrag,Zeit,Wert,Real,straße,Notiz\n"
    "00FF10,42,TRUE,0.1234,08:30,0.1,2.5,Grüße €,\"Zeile 1\r\nZeile 2, mit \"\"Komma\"\"\"\n"
    ",-2147483648,false,-12,1899-12-29 06:00,1e20,-0.5,\"a,b\",Straße\n"
    ",,,,,,,,\n"
    "\"\",2147483647,FALSE,0,2024-02-29 23:59:59,123456789.123,1e-7,\"\",\"\"\n";

// In the table's order; an empty memo or blob is null to the engine, and an
// empty text is stored as null by the table layer.
const char kEveryTypeExport[] =
    "Zahl,Wahr,Betrag,Zeit,Wert,Real,Straße,Notiz,Daten\r\n"
    "42,TRUE,0.1234,08:30:00,0.1,2.5,Grüße €,\"Zeile 1\r\nZeile 2, mit \"\"Komma\"\"\",00FF10\r\n"
    "-2147483648,FALSE,-12,1899-12-29 06:00:00,1e+20,-0.5,\"a,b\",Straße,\r\n"
    ",,,,,,,,\r\n"
    "2147483647,FALSE,0,2024-02-29 23:59:59,123456789.123,1e-07,,,\r\n";

TEST_F(MtiCli, ImportExportRoundTripOfEveryType)
{
    // The CSV names its columns in another order and letter case ("straße" for "Straße"); the
    // import matches them to the table's fields.
    std::string table = createTable("every.mti", kEveryType);
    auto imported = runMti(dir, {"import", table, write("every.csv", kEveryTypeCsv)});
    EXPECT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(imported.out, "4 records imported\n");
    std::string exported = runOk(dir, {"export", table});
    // The export is normalised: CRLF line ends, columns in table order, TRUE and FALSE in
    // capitals, seconds added to times (08:30 becomes 08:30:00) and exponents written out (1e20 as
    // 1e+20, 1e-7 as 1e-07).
    EXPECT_EQ(exported, kEveryTypeExport);

    // The export reads back into a new table as the same records.
    std::string copy = createTable("copy.mti", kEveryType);
    import(copy, exported);
    // Exporting the copy must give the same bytes, so what export writes is itself a valid import.
    EXPECT_EQ(runOk(dir, {"export", copy}), exported);
}

TEST_F(MtiCli, AutoIncFieldsAreNumberedByTheTable)
{
    // Nr is an A field and is left out of the CSV; numbering goes on across imports, so the third
    // name gets 3.
    std::string table = createTable("auto.mti", "field Nr A\nfield Name S 10\n");
    import(table, "Name\nerste\nzweite\n");
    import(table, "Name\ndritte\n");
    EXPECT_EQ(runOk(dir, {"export", table}), "Nr,Name\r\n1,erste\r\n2,zweite\r\n3,dritte\r\n");
}

TEST_F(MtiCli, EmptyLinesAndHeaderOnly)
{
    std::string pair = createTable("pair.mti", "field A I\nfield B I\n");
    // With two columns the blank lines are skipped, while "3," is a record whose B is null; hence
    // 2 records.
    auto result = runMti(dir, {"import", pair, write("pair.csv", "A,B\r\n1,2\r\n\r\n3,\r\n\r\n")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "2 records imported\n");
    // A header alone, even in another column order, succeeds with 0 records.
    result = runMti(dir, {"import", pair, write("header.csv", "B,A\n")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "0 records imported\n");
    EXPECT_EQ(runOk(dir, {"export", pair}), "A,B\r\n1,2\r\n3,\r\n");

    // With one column an empty line is a null value, and it exports as one.
    std::string single = createTable("single.mti", "field A I\n");
    import(single, "A\n1\n\n3\n");
    // With one column a blank line is a record with a null A, and the export writes it back as a
    // blank line.
    std::string exported = runOk(dir, {"export", single});
    EXPECT_EQ(exported, "A\r\n1\r\n\r\n3\r\n");
    import(single, exported);
    // Three records from the first import plus the three read back from the export make 6.
    EXPECT_EQ(recordCount(dir, single), 6);
}

// ID is required, so a record without it fails when posted; Nr is an AutoInc field that a CSV may
// not name.
const char kTariffs[] = "field Tarif C\n"
                        "field Zone S 6\n"
                        "field Zeit D\n"
                        "field Tag B\n"
                        "field ID I\n"
                        "field Nr A\n"
                        "field Notiz M\n"
                        "attribute ID required TRUE\n";

TEST_F(MtiCli, ImportIsAllOrNothing)
{
    std::string table = createTable("tarife.mti", kTariffs);
    import(table, "ID,Tarif,Zone\n1,0.12,City\n2,0.5,Fern\n");
    // Every failing case below must leave the table's export equal to this snapshot.
    const std::string before = runOk(dir, {"export", table});

    std::string manyGoodLines = "ID,Tarif\n";
    for (int i = 0; i < 500; ++i)
        manyGoodLines += std::to_string(i) + ",0.1\n";
    manyGoodLines += "501,0.1.2\n";

    struct Case {
        std::string csv;
        std::string message;
    };
    std::vector<Case> cases = {
        {"Tarif,Zone,ID\n0.1,City,1\n\"0,12\",City,2\n0.2,Fern,3\n",
         "line 3, field Tarif: '0,12' is not a number"},
        {"Tarif,ID\n0.1,1\n0.12345,2\n", "line 3, field Tarif: '0.12345' has more than four decimals"},
        {"Zone,ID\nCity,1\nAusland,2\n", "line 3, field Zone: 'Ausland' is longer than 5 characters"},
        // Sizes count characters, not UTF-8 bytes: five umlauts fit.
        {"Zone,ID\nÄÖÜäö,1\nÄÖÜäöß,2\n", "line 3, field Zone: 'ÄÖÜäöß' is longer than 5 characters"},
        {"ID\n1\n2147483648\n", "line 3, field ID: '2147483648' is outside the range of a 32-bit integer"},
        {"Zeit,ID\n08:00,1\n2023-02-29 08:00,2\n", "line 3, field Zeit: '2023-02-29 08:00' is not a valid date"},
        {"Zeit,ID\n08:00,1\n8 Uhr,2\n", "line 3, field Zeit: '8 Uhr' is not a date or time"},
        {"Tag,ID\nTRUE,1\nja,2\n", "line 3, field Tag: 'ja' is not TRUE or FALSE"},
        {"Tarif,ID\n0.1,1\n0.2\n", "line 3: 1 value, but the header names 2 fields"},
        {"Tarif,ID\n0.1,1\n0.2,2,3\n", "line 3: 3 values, but the header names 2 fields"},
        // The table layer's required-field check, when the record is posted.
        {"Tarif,ID\n0.1,1\n0.2,\n", "line 3: Feld 'ID' muß einen Wert haben"},
        {"Tarif\n0.1\n", "line 2: Feld 'ID' muß einen Wert haben"},
        {"Tarif,Preis\n0.1,1\n", "line 1: the table has no field named 'Preis'"},
        {"ID,id\n1,2\n", "line 1: the field id is named twice"},
        {"Nr,ID\n1,1\n",
         "line 1, field Nr: an AutoInc field is numbered by the table; leave it out of the CSV file"},
        {"Zone,ID\nCity,1\n\"Fern,2\n", "line 3: a quoted value is not closed"},
        {"Zone,ID\nCity,1\nFe\"rn,2\n", "line 3: a value that holds a quote must be enclosed in quotes"},
        {"Zone,ID\nCity,1\n\xFF,2\n", "line 3, field Zone: the value is not valid UTF-8"},
        // Line numbers count the line breaks inside quoted values.
        {"Notiz,ID\n\"eins\nzwei\",1\nx,y\n", "line 4, field ID: 'y' is not a whole number"},
        {manyGoodLines, "line 502, field Tarif: '0.1.2' is not a number"},
        {"", "the CSV file is empty: its first line must name the fields"},
    };
    // A string built from a char literal stops at its first zero byte, so the zero is appended as
    // a std::string to reach the CSV.
    const std::string zero(1, '\0');
    cases.push_back({"Zone,ID\nCity,1\n\"Fe" + zero + "rn\",2\n", "line 3, field Zone: the value holds a zero byte"});

    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // Each case must fail with exit code 1, print nothing on standard output and give its
        // message as the last error line.
        auto result = runMti(dir, {"import", table, write("bad.csv", c.csv)});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.lastErrorLine(), c.message);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(runOk(dir, {"export", table}), before);
    }
}

TEST_F(MtiCli, ExitCodesAndUsage)
{
    std::string table = createTable("t.mti", "field A I\n");
    // Each of these is a usage error with exit code 2: missing or extra arguments, an unknown
    // command, an option without its value or given twice, and an unknown locale.
    const std::vector<std::vector<std::string>> wrongUsage = {
        {},
        {"frobnicate"},
        {"create", table},
        {"create", table, "a", "b"},
        {"import", table},
        {"export"},
        {"export", table, "--index"},
        {"export", table, "--sorted"},
        {"export", table, "--index", "A", "--index", "B"},
        {"info"},
        {"check", table, table},
        {"export", table, "--locale"},
        {"export", table, "--locale", "xx_XX"},
        {"--locale=de_DE", "export", table, "--locale", "en_US"},
    };
    for (const auto &args : wrongUsage) {
        auto result = runMti(dir, args);
        EXPECT_EQ(result.exitCode, 2) << (args.empty() ? "" : args[0]);
        EXPECT_NE(result.err.find("usage: mti create FILE SCHEMA"), std::string::npos);
        EXPECT_EQ(result.out, "");
    }
    auto help = runMti(dir, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Asked for, the usage goes to standard output with exit code 0; rfind at position 0 checks
    // that the output starts with it.
    EXPECT_EQ(help.out.rfind("usage: mti create FILE SCHEMA", 0), 0u);

    EXPECT_EQ(runMti(dir, {"info", table}).exitCode, 0);
    // A failure while running, such as a missing CSV, is exit code 1, not a usage error, and
    // carries the system's error text.
    auto failed = runMti(dir, {"import", table, dir.file("missing.csv")});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.lastErrorLine(), "cannot read " + dir.file("missing.csv") + ": No such file or directory");
}

TEST_F(MtiCli, CreateNeverOverwrites)
{
    std::string schema = write("s.schema", "field A I\n");
    std::string text = write("notes.mti", "keep me\n");
    // An existing file that is not a table is refused all the same and keeps its content.
    auto result = runMti(dir, {"create", text, schema});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.lastErrorLine(), text + " already exists; mti create never overwrites a file");
    EXPECT_EQ(readFile(text), "keep me\n");

    std::string table = createTable("t.mti", "field A I\n");
    import(table, "A\n1\n2\n");
    // An existing table is not replaced either; its two records remain.
    EXPECT_EQ(runMti(dir, {"create", table, schema}).exitCode, 1);
    EXPECT_EQ(recordCount(dir, table), 2);
}

TEST_F(MtiCli, CreateRefusesABadSchemaAndLeavesNoFile)
{
    std::string table = dir.file("t.mti");
    auto result = runMti(dir, {"create", table, write("bad.schema", "field A I\nfield B S\n")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.lastErrorLine(), "schema line 2: the S field 'B' needs its size");
    EXPECT_FALSE(std::filesystem::exists(table));

    result = runMti(dir, {"create", table, dir.file("none.schema")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.lastErrorLine(), "cannot read " + dir.file("none.schema") + ": No such file or directory");
    EXPECT_FALSE(std::filesystem::exists(table));
}

TEST_F(MtiCli, InfoListsTheStructure)
{
    std::string table = createTable("t.mti", "field Nr A\n"
                                             "field Name S 21\n"
                                             "field Preis C\n"
                                             "attribute Name required TRUE\n"
                                             "attribute Preis default 0,5\n"
                                             "attribute Preis min 0\n"
                                             "index NameIx Name nocase\n"
                                             "index Both Preis;Name\n");
    import(table, "Name,Preis\nA,1\nB,2\nC,\n");
    // Info adds the stored size of fields given without one (A as 4, C as 8) and repeats
    // attributes and indexes as they were written, then the record count.
    EXPECT_EQ(runOk(dir, {"info", table}), "field Nr A 4\n"
                                           "field Name S 21\n"
                                           "field Preis C 8\n"
                                           "attribute Name required TRUE\n"
                                           "attribute Preis default 0,5\n"
                                           "attribute Preis min 0\n"
                                           "index NameIx Name nocase\n"
                                           "index Both Preis;Name\n"
                                           "records: 3\n");
}

TEST_F(MtiCli, ExportFollowsAnIndex)
{
    std::string table = createTable("t.mti", "field Name S 21\nfield Wert I\n"
                                             "index NameIx Name\nindex NoCaseIx Name nocase\n"
                                             "index WertIx Wert\n");
    import(table, "Name,Wert\ncherry,3\nBanana,1\napple,2\nBanana,0\n");
    // Without an index the records come in the order they were imported.
    EXPECT_EQ(runOk(dir, {"export", table}), "Name,Wert\r\ncherry,3\r\nBanana,1\r\napple,2\r\nBanana,0\r\n");
    // Equal keys keep the order of insertion.
    EXPECT_EQ(runOk(dir, {"export", table, "--index", "NameIx"}),
              "Name,Wert\r\nBanana,1\r\nBanana,0\r\napple,2\r\ncherry,3\r\n");
    // The index name is looked up ignoring case, and NoCaseIx puts "apple" first.
    EXPECT_EQ(runOk(dir, {"export", table, "--index", "nocaseix"}),
              "Name,Wert\r\napple,2\r\nBanana,1\r\nBanana,0\r\ncherry,3\r\n");
    // The option also takes the form --index=NAME; WertIx sorts by value, 0 to 3.
    EXPECT_EQ(runOk(dir, {"export", table, "--index=WertIx"}),
              "Name,Wert\r\nBanana,0\r\nBanana,1\r\napple,2\r\ncherry,3\r\n");

    auto result = runMti(dir, {"export", table, "--index", "Nope"});
    EXPECT_EQ(result.exitCode, 1);
    // An unknown index is a runtime failure (exit code 1) with the table layer's own message, and
    // nothing is exported.
    EXPECT_EQ(result.lastErrorLine(), "Index name Nope not found.");
    EXPECT_EQ(result.out, "");
}

TEST_F(MtiCli, ExportTakesALocaleAnywhere)
{
    std::string table = createTable("t.mti", "field Name S 21\nfield Preis C\nindex PreisIx Preis\n"
                                             "attribute Preis min 0,5\nattribute Preis max 100\n");
    import(table, "Name,Preis\nb,2.5\na,0.75\n");
    const std::string byPrice = "Name,Preis\r\na,0.75\r\nb,2.5\r\n";
    // The locale option may come before the command, after the table or at the end, and in the
    // forms de_DE, en_US.UTF-8 and en; the output is the same in each case.
    for (const auto &args : std::vector<std::vector<std::string>>{
             {"--locale", "de_DE", "export", table, "--index", "PreisIx"},
             {"export", table, "--locale=en_US.UTF-8", "--index", "PreisIx"},
             {"export", table, "--index", "PreisIx", "--locale", "en"}}) {
        EXPECT_EQ(runOk(dir, args), byPrice) << args[1];
    }
    // An unknown locale name counts as wrong usage, exit code 2.
    auto unknown = runMti(dir, {"--locale", "xx_XX", "export", table});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("unknown locale 'xx_XX'"), std::string::npos) << unknown.err;
}

TEST_F(MtiCli, OpenFailuresPrintTheTableLayerTexts)
{
    std::string garbage = write("garbage.mti", "this is not a table file\n");
    std::string missing = dir.file("missing.mti");
    std::string csv = write("a.csv", "A\n1\n");
    // A file that is not a table and a missing file give the same message for info, export and
    // import; the first keeps its content and the second is not created.
    for (const std::string &file : {garbage, missing}) {
        for (const auto &args : std::vector<std::vector<std::string>>{
                 {"info", file}, {"export", file}, {"import", file, csv}}) {
            auto result = runMti(dir, args);
            EXPECT_EQ(result.exitCode, 1) << args[0] << " " << file;
            EXPECT_EQ(result.lastErrorLine(), "The table " + file + kCorrupted) << args[0];
        }
    }
    EXPECT_EQ(readFile(garbage), "this is not a table file\n");
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(MtiCli, AFileOpenForWritingElsewhereIsRefusedForImport)
{
    std::string table = createTable("t.mti", "field A I\n");
    import(table, "A\n1\n");
    std::string csv = write("more.csv", "A\n2\n");
    {
        // This test process holds the file for writing; mti is another process.
        MtHandle holder = MtCreate(nullptr);
        // This process holds the table open for writing while mti runs as a separate process.
        ASSERT_EQ(MtOpenTable(holder, table.c_str(), MT_MODE_WRITE), MT_OPEN_OK);
        auto result = runMti(dir, {"import", table, csv});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.lastErrorLine(), "The table " + table + " cannot be opened for exclusive use");
        // Reading beside a writer is allowed.
        EXPECT_EQ(runOk(dir, {"export", table}), "A\r\n1\r\n");
        // Destroying the handle releases the table, so the import after it goes through.
        MtDestroy(holder);
    }
    import(table, "A\n2\n");
    EXPECT_EQ(runOk(dir, {"export", table}), "A\r\n1\r\n2\r\n");
}

TEST_F(MtiCli, CheckSaysOkOrWhatIsWrong)
{
    // 2000 records make the table larger than 16384 bytes, leaving room for a page in the middle
    // to overwrite.
    std::string rows = "Name,Wert\n";
    for (int i = 0; i < 2000; ++i)
        rows += "Name " + std::to_string(i) + "," + std::to_string(i * 7) + "\n";
    const std::string schema = "field Name S 41\nfield Wert I\nindex WertIx Wert\n";

    std::string good = createTable("good.mti", schema);
    import(good, rows);
    auto result = runMti(dir, {"check", good});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "ok\n");

    // Damaged storage: a page in the middle overwritten.
    std::string broken = createTable("broken.mti", schema);
    import(broken, rows);
    {
        auto size = std::filesystem::file_size(broken);
        ASSERT_GT(size, 16384u);
        std::fstream file(broken, std::ios::in | std::ios::out | std::ios::binary);
        // Half the size rounded down to a multiple of 4096: a 100000-byte file gives 50000 / 4096
        // = 12, so the write starts at 49152.
        file.seekp(static_cast<std::streamoff>(size / 2 / 4096 * 4096));
        file << std::string(4096, '\x5A');
    }
    // Damaged metadata: the storage of the index is gone.
    std::string lost = createTable("lost.mti", schema);
    import(lost, rows);
    // The SQL index underneath the table's index is dropped directly, bypassing mti.
    enginetest::runSql(lost, "DROP INDEX mt_index_1");
    // A stored value the field cannot carry.
    std::string misfit = createTable("misfit.mti", schema);
    import(misfit, rows);
    // Text is stored in the integer field Wert of one record.
    enginetest::runSql(misfit, "UPDATE mt_records SET Wert = 'sieben' WHERE rid = 7");
    // Not a table file at all.
    std::string garbage = write("garbage.mti", "no table\n");

    // Check must report every file with exit code 1, nothing on standard output, a last line that
    // names the file and says more than a path, and it must not change the file.
    for (const std::string &file : {broken, lost, misfit, garbage}) {
        SCOPED_TRACE(file);
        std::string before = readFile(file);
        result = runMti(dir, {"check", file});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        std::string last = result.lastErrorLine();
        EXPECT_NE(last.find(file), std::string::npos) << last;
        EXPECT_GT(last.size(), file.size() + 20) << "says little about what is wrong: " << last;
        EXPECT_EQ(readFile(file), before);
    }
}

} // namespace
