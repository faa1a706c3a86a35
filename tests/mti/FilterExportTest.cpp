// mti export --filter: the records a filter text accepts, its options, and
// its failures as the command's error.
#include "tests/mti/RunMti.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using mtitest::runMti;
using mtitest::runOk;

const char kHeader[] = "Nr,Name,Zone,Preis,Menge\r\n";

class FilterExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Four records, Nr 1 to 4. meiser has a null Menge and Schmidt a null Zone and Preis;
        // NameIx orders by Name.
        table = mtitest::makeTable(dir,
                                   "field Nr A\n"
                                   "field Name S 20\n"
                                   "field Zone S 10\n"
                                   "field Preis C\n"
                                   "field Menge I\n"
                                   "index NameIx Name\n",
                                   "Name,Zone,Preis,Menge\n"
                                   "Meier,Nah,0.3,3\n"
                                   "meiser,Fern,0.1,\n"
                                   "Müller,Nah,0.2,1\n"
                                   "Schmidt,,,2\n");
    }

    // The exported lines after the header.
    std::string rows(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--locale", "de_DE", "export", table});
        std::string out = runOk(dir, args);
        // rfind with position 0 returns 0 only when the output starts with the header.
        EXPECT_EQ(out.rfind(kHeader, 0), 0u) << out;
        // sizeof counts the closing NUL, hence minus 1; min keeps substr in range when a short
        // output has already failed the check above.
        return out.substr(std::min(out.size(), sizeof kHeader - 1));
    }

    testsupport::TempDir dir;
    std::string table;
};

TEST_F(FilterExport, OnlyAcceptedRecordsInTheChosenOrder)
{
    // Under 'Menge < 2' the null Menge of meiser counts as below 2. Under NOT (Zone = 'Nah')
    // Schmidt's null Zone is accepted. With ci and nopartial, 'MEIER*' still matches Meier,
    // because the text before the asterisk must then equal the whole value. Through NameIx the
    // order is Meier, Müller, Schmidt, meiser.
    const struct {
        std::vector<std::string> args;
        const char *rows;
    } cases[] = {
        {{"--filter", "Zone = 'Nah'"}, "1,Meier,Nah,0.3,3\r\n3,Müller,Nah,0.2,1\r\n"},
        {{"--filter=Name = 'Müller'"}, "3,Müller,Nah,0.2,1\r\n"},
        {{"--filter", "Menge < 2"}, "2,meiser,Fern,0.1,\r\n3,Müller,Nah,0.2,1\r\n"},
        {{"--filter", "Preis >= '0,25' OR Zone = NULL"}, "1,Meier,Nah,0.3,3\r\n4,Schmidt,,,2\r\n"},
        {{"--filter", "Name = 'Mei*'"}, "1,Meier,Nah,0.3,3\r\n"},
        {{"--filter", "Name = 'mei*'", "--filter-options", "ci"}, "1,Meier,Nah,0.3,3\r\n2,meiser,Fern,0.1,\r\n"},
        {{"--filter", "Name = 'Mei*'", "--filter-options", "nopartial"}, ""},
        {{"--filter", "Name = 'MEIER*'", "--filter-options=ci,nopartial"}, "1,Meier,Nah,0.3,3\r\n"},
        // The index compares bytes: capitals before small letters.
        {{"--filter", "NOT (Zone = 'Nah')", "--index", "NameIx"}, "4,Schmidt,,,2\r\n2,meiser,Fern,0.1,\r\n"},
        {{"--index", "NameIx", "--filter", "Nr > 1"},
         "3,Müller,Nah,0.2,1\r\n4,Schmidt,,,2\r\n2,meiser,Fern,0.1,\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(rows(c.args), c.rows);
    }
}

TEST_F(FilterExport, FilterErrorsEndTheCommandWithTheirMessage)
{
    const struct {
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        {{"--filter", "Zone = "}, "Ausdruck erwartet, jedoch leer vorgefunden"},
        {{"--filter", "Zone = 'Nah' Menge"}, "Filterausdruck fehlerhaft abgeschlossen"},
        {{"--filter", "Menge = 'viel'"}, "'viel' ist kein gültiger Integerwert"},
        {{"--filter", "Preis >= 0.25"}, "'0.25' ist kein gültiger Gleitkommawert"},
        {{"--filter", "Ort = 'X'"}, "Das Feld 'Ort' wurde nicht gefunden"},
        // Fails on every record, not at parsing: shown once, then the end.
        {{"--filter", "Nr = 'x'"}, "Variante des Typs (String) konnte nicht in Typ (Double) konvertiert werden"},
        // Also beside an equality no record meets.
        {{"--filter", "Nr = 'x' AND Menge = 999"},
         "Variante des Typs (String) konnte nicht in Typ (Double) konvertiert werden"},
        {{"--filter", "Zone = 'Nirgends' AND Nr = 'x'"},
         "Variante des Typs (String) konnte nicht in Typ (Double) konvertiert werden"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.back());
        // Built here rather than through rows, because these runs fail and their exit code and
        // error text are what is checked.
        std::vector<std::string> args = {"--locale", "de_DE", "export", table};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto result = runMti(dir, args);
        EXPECT_EQ(result.exitCode, 1);
        // find, not equality: the last error line need only contain the message.
        EXPECT_NE(result.lastErrorLine().find(c.message), std::string::npos) << result.err;
        // Equal first and last positions mean the message is printed once, not once per record.
        EXPECT_EQ(result.err.find(c.message), result.err.rfind(c.message)) << "shown once: " << result.err;
        // No record reached the output before the failure.
        EXPECT_EQ(result.out.find("Meier"), std::string::npos);
    }
    // The locale decides the decimal separator of a constant.
    auto english = runMti(dir, {"--locale", "en_US", "export", table, "--filter", "Preis >= '0,25'"});
    // en_US takes a dot as the separator, so '0,25' fails here, while '0.25' below selects only
    // Meier, priced 0.3.
    EXPECT_EQ(english.exitCode, 1);
    EXPECT_EQ(english.lastErrorLine(), "'0,25' ist kein gültiger Gleitkommawert");
    EXPECT_EQ(runOk(dir, {"--locale", "en_US", "export", table, "--filter", "Preis >= '0.25'"}),
              std::string(kHeader) + "1,Meier,Nah,0.3,3\r\n");
}

// A filter a program builds from a list of numbers: 5000 terms joined by OR,
// or by AND.
TEST_F(FilterExport, ALongChainOfTermsSelectsItsRecords)
{
    // 5000 terms, counted down from 5002 with 2 and 4 left out, so only records 1 and 3 match.
    // Every term for a number above 4 matches no record.
    std::string chain;
    for (int nr = 5002; nr >= 1; --nr)
        if (nr != 2 && nr != 4)
            chain += (chain.empty() ? "Nr = " : " OR Nr = ") + std::to_string(nr);
    EXPECT_EQ(rows({"--filter", chain}), "1,Meier,Nah,0.3,3\r\n3,Müller,Nah,0.2,1\r\n");
    chain.clear();
    // 4999 terms that shut out records 1 and 3. Each term ends in " AND ", so the final term
    // closes the chain, and every record has a name, so that term holds for all.
    for (int nr = 1; nr <= 5001; ++nr)
        if (nr != 2 && nr != 4)
            chain += "Nr <> " + std::to_string(nr) + " AND ";
    chain += "Name <> NULL";
    EXPECT_EQ(rows({"--filter", chain}), "2,meiser,Fern,0.1,\r\n4,Schmidt,,,2\r\n");
}

TEST_F(FilterExport, WrongFilterArgumentsAreUsageErrors)
{
    // Only the exit code and empty output are checked. The cases are a filter without a value, two
    // filters, options without a filter, an unknown option, and an empty option list or one ending
    // in a comma.
    const std::vector<std::vector<std::string>> wrong = {
        {"export", table, "--filter"},
        {"export", table, "--filter", "A = 1", "--filter", "A = 2"},
        {"export", table, "--filter-options", "ci"},
        {"export", table, "--filter", "Nr = 1", "--filter-options", "ci,teilweise"},
        {"export", table, "--filter", "Nr = 1", "--filter-options", ""},
        {"export", table, "--filter", "Nr = 1", "--filter-options", "ci,"},
    };
    for (const auto &args : wrong) {
        auto result = runMti(dir, args);
        EXPECT_EQ(result.exitCode, 2) << args.back();
        EXPECT_EQ(result.out, "");
    }
}

} // namespace
