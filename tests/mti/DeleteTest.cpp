// mti delete: every record of a filtered view, all or none.
#include "tests/mti/RunMti.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using mtitest::recordCount;
using mtitest::runMti;
using mtitest::runOk;
using testsupport::readFile;
using testsupport::writeFile;

// Every field in schema order, Nr included although the imported CSV leaves it out, ended by CRLF
// as export writes it.
const char kHeader[] = "Nr,Name,Zone,Preis\r\n";

class Delete : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The export expectations below show Nr filled 1 to 5 in import order. "Nah" and "nah"
        // differ only in letter case, and Schmidt has a null Zone and Preis, which the filter
        // cases rely on.
        table = mtitest::makeTable(dir,
                                   "field Nr A\n"
                                   "field Name S 20\n"
                                   "field Zone S 10\n"
                                   "field Preis C\n"
                                   "index NameIx Name\n",
                                   "Name,Zone,Preis\n"
                                   "Meier,Nah,0.3\n"
                                   "meiser,Fern,0.1\n"
                                   "Müller,Nah,0.2\n"
                                   "Schmidt,,\n"
                                   "Nahmann,nah,0.5\n");
    }

    mtitest::Result remove(std::vector<std::string> args)
    {
        // Every delete runs under de_DE, so a decimal constant needs a comma ('0,3') and error
        // messages come in German.
        args.insert(args.begin(), {"--locale", "de_DE", "delete", table});
        return runMti(dir, args);
    }

    testsupport::TempDir dir;
    std::string table;
};

TEST_F(Delete, DeletesExactlyTheRecordsTheFilterAccepts)
{
    // 'Nah' leaves out record 5 unless ci is given. 'Mei*' misses "meiser" by letter case, and
    // with nopartial it must equal a whole value, so nothing matches. Preis >= '0,3' OR Zone =
    // NULL takes Meier (0.3), Nahmann (0.5) and Schmidt (null Zone).
    const struct {
        std::vector<std::string> args;
        const char *out;
        const char *left; // the records after the header
    } cases[] = {
        {{"--filter", "Zone = 'Nah'"}, "2 records deleted\n",
         "2,meiser,Fern,0.1\r\n4,Schmidt,,\r\n5,Nahmann,nah,0.5\r\n"},
        {{"--filter", "Zone = 'nah'", "--filter-options", "ci"}, "3 records deleted\n",
         "2,meiser,Fern,0.1\r\n4,Schmidt,,\r\n"},
        {{"--filter", "Name = 'Mei*'"}, "1 record deleted\n",
         "2,meiser,Fern,0.1\r\n3,Müller,Nah,0.2\r\n4,Schmidt,,\r\n5,Nahmann,nah,0.5\r\n"},
        {{"--filter", "Name = 'mei*'", "--filter-options", "ci,nopartial"}, "0 records deleted\n",
         "1,Meier,Nah,0.3\r\n2,meiser,Fern,0.1\r\n3,Müller,Nah,0.2\r\n4,Schmidt,,\r\n5,Nahmann,nah,0.5\r\n"},
        {{"--filter=Preis >= '0,3' OR Zone = NULL"}, "3 records deleted\n",
         "2,meiser,Fern,0.1\r\n3,Müller,Nah,0.2\r\n"},
        {{"--filter", "Nr > 0"}, "5 records deleted\n", ""},
    };
    const std::string original = readFile(table);
    for (const auto &c : cases) {
        // With a single argument the index falls back to 0, so the trace repeats that argument
        // instead of reading past the end.
        SCOPED_TRACE(c.args.front() + " " + c.args[c.args.size() > 1 ? 1 : 0]);
        // Each case starts from the original bytes so that deletions do not add up across cases.
        writeFile(table, original);
        auto result = remove(c.args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, c.out);
        // The records left keep their Nr values; deleting does not renumber.
        EXPECT_EQ(runOk(dir, {"export", table}), kHeader + std::string(c.left));
    }
    // Nothing left to delete the second time.
    writeFile(table, original);
    EXPECT_EQ(remove({"--filter", "Zone = 'Nah'"}).out, "2 records deleted\n");
    EXPECT_EQ(remove({"--filter", "Zone = 'Nah'"}).out, "0 records deleted\n");
    // Five records minus the two Zone = 'Nah' ones.
    EXPECT_EQ(recordCount(dir, table), 3);
}

TEST_F(Delete, AFailingFilterDeletesNothing)
{
    // Taken once and never restored, since every case must leave the file byte for byte as it was.
    const std::string bytes = readFile(table);
    const struct {
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        {{"--filter", "Zone = "}, "Ausdruck erwartet, jedoch leer vorgefunden"},
        {{"--filter", "Ort = 'X'"}, "Das Feld 'Ort' wurde nicht gefunden"},
        {{"--filter", "Preis >= 0.25"}, "'0.25' ist kein gültiger Gleitkommawert"},
        // Fails on the records, not at parsing.
        {{"--filter", "Nr = 'x'"}, "Variante des Typs (String) konnte nicht in Typ (Double) konvertiert werden"},
        // Not "0 records deleted": the error is the expression's, whatever
        // the equality beside it matches.
        {{"--filter", "Nr = 'x' AND Zone = 'Nirgends'"},
         "Variante des Typs (String) konnte nicht in Typ (Double) konvertiert werden"},
        {{"--filter", "Zone = 'Nah' AND Nr = 'x'"},
         "Variante des Typs (String) konnte nicht in Typ (Double) konvertiert werden"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args[1]);
        auto result = remove(c.args);
        // Exit code 1 means the run failed, as against 2 for the usage errors below.
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.lastErrorLine(), c.message);
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(readFile(table) == bytes) << "the file changed";
    }
    EXPECT_EQ(recordCount(dir, table), 5);
}

TEST_F(Delete, WrongArgumentsAreUsageErrors)
{
    // Each list is the whole command line, without --locale. The cases cover: no table or no
    // filter, a filter with no value, an empty value or only blanks, two filters, options without
    // a filter, "partial" as a filter option, --index, and a bare expression.
    const std::vector<std::vector<std::string>> wrong = {
        {"delete"},
        {"delete", table},
        {"delete", table, "--filter"},
        {"delete", table, "--filter", ""},
        {"delete", table, "--filter", "   "},
        {"delete", table, "--filter", "Nr = 1", "--filter", "Nr = 2"},
        {"delete", table, "--filter-options", "ci"},
        {"delete", table, "--filter", "Nr = 1", "--filter-options", "partial"},
        {"delete", table, "--filter", "Nr = 1", "--index", "NameIx"},
        {"delete", table, "Nr = 1"},
    };
    for (const auto &args : wrong) {
        auto result = runMti(dir, args);
        EXPECT_EQ(result.exitCode, 2) << args.back();
        // Every refusal prints the usage text, found here by its "usage: mti create" part.
        EXPECT_NE(result.err.find("usage: mti create"), std::string::npos) << args.back();
        EXPECT_EQ(result.out, "");
    }
    // None of the refused commands changed the table.
    EXPECT_EQ(recordCount(dir, table), 5);
}

TEST_F(Delete, AMissingFileIsRefused)
{
    // A path in the temporary directory where no table was made.
    auto missing = runMti(dir, {"delete", dir.file("none.mti"), "--filter", "Nr = 1"});
    EXPECT_EQ(missing.exitCode, 1);
    // No --locale is given here, and the message comes in English.
    EXPECT_EQ(missing.lastErrorLine(),
              "The table " + dir.file("none.mti") + " cannot be opened - it may be corrupted. Suggest rebuild");
}

} // namespace
