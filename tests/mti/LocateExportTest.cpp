// mti export --locate: the one record a key search makes current, in the
// active order and under the filter, and the errors of its arguments.
#include "tests/mti/RunMti.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using mtitest::runMti;
using mtitest::runOk;

const char kHeader[] = "Nr,Firma,Zone,Preis,Menge\r\n";
const char kBruecke[] = "1,Brücke,Nah,0.3,3\r\n";
const char kBrandneu[] = "2,brandneu,Fern,0.1,1\r\n";
const char kCharly[] = "3,Charly,Nah,0.2,\r\n";
const char kBravo[] = "4,Bravo,Fern,0.2,4\r\n";

class LocateExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        table = mtitest::makeTable(dir,
                                   "field Nr A\n"
                                   "field Firma S 21\n"
                                   "field Zone S 11\n"
                                   "field Preis C\n"
                                   "field Menge I\n"
                                   "index FirmaIx Firma\n",
                                   "Firma,Zone,Preis,Menge\n"
                                   "Brücke,Nah,0.3,3\n"
                                   "brandneu,Fern,0.1,1\n"
                                   "Charly,Nah,0.2,\n"
                                   "Bravo,Fern,0.2,4\n");
    }

    testsupport::TempDir dir;
    std::string table;
};

TEST_F(LocateExport, PrintsTheFirstMatchingRecordOfTheView)
{
    const struct {
        std::vector<std::string> args;
        std::string record; // "" when none matches: the header alone
    } cases[] = {
        {{"--locate", "Nr=3"}, kCharly},
        {{"--locate", "Firma=Bravo"}, kBravo},
        // Whole values, letter case counting, unless the options say otherwise.
        {{"--locate", "Firma=bravo"}, ""},
        {{"--locate", "Firma=Br"}, ""},
        {{"--locate", "Firma=bravo", "--locate-options", "ci"}, kBravo},
        {{"--locate", "Firma=Br", "--locate-options", "partial"}, kBruecke},
        {{"--locate", "Firma=BR", "--locate-options", "partial"}, ""},
        {{"--locate=Firma=bra", "--locate-options=partial,ci"}, kBrandneu},
        // The search follows the active index: bytes order "Bravo" first.
        {{"--index", "FirmaIx", "--locate", "Firma=bra", "--locate-options", "ci,partial"}, kBravo},
        // A prefix is only for text fields; a number compares whole.
        {{"--locate", "Menge=4", "--locate-options", "partial"}, kBravo},
        // Several fields; the price as text in the German form; names trimmed.
        {{"--locate", "Zone;Preis=Fern;0,2"}, kBravo},
        {{"--locate", " Zone ; Preis =Nah;0,2"}, kCharly},
        {{"--locate", "Zone;Preis=Fern;0,3"}, ""},
        // An empty value asks for a null field.
        {{"--locate", "Menge="}, kCharly},
        {{"--locate", "Zone;Menge=Nah;"}, kCharly},
        // Only records of the filtered view are found.
        {{"--locate", "Zone=Nah", "--filter", "Nr > 1"}, kCharly},
        {{"--locate", "Zone=Nah", "--filter", "Nr > 3"}, ""},
        {{"--locate", "Nr=99"}, ""},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = {"--locale", "de_DE", "export", table};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args[1]);
        auto result = runMti(dir, args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, kHeader + c.record);
        EXPECT_EQ(result.err, "");
    }
    // Without --locate every record, as before.
    EXPECT_EQ(runOk(dir, {"export", table}), std::string(kHeader) + kBruecke + kBrandneu + kCharly + kBravo);
}

TEST_F(LocateExport, ASearchTheTableRefusesWritesNothing)
{
    const struct {
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        {{"--locate", "Ort=Nah"}, "Das Feld 'Ort' wurde nicht gefunden"},
        {{"--locate", "Zone;Ort=Nah;x"}, "Das Feld 'Ort' wurde nicht gefunden"},
        {{"--locate", "Preis=billig"}, "Variante des Typs (String) konnte nicht in Typ (Double) konvertiert werden"},
        // The price in the English form is no number under German settings.
        {{"--locate", "Preis=0.2"}, "Variante des Typs (String) konnte nicht in Typ (Double) konvertiert werden"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = {"--locale", "de_DE", "export", table};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args[1]);
        auto result = runMti(dir, args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.lastErrorLine(), c.message);
        EXPECT_EQ(result.out, "");
    }
    // The English form under English settings.
    EXPECT_EQ(runOk(dir, {"--locale", "en_US", "export", table, "--locate", "Preis=0.2"}),
              std::string(kHeader) + kCharly);
}

TEST_F(LocateExport, WrongLocateArgumentsAreUsageErrors)
{
    const std::vector<std::vector<std::string>> wrong = {
        {"--locate"},
        {"--locate", "Nr"},
        {"--locate", "Nr;Zone=1"},
        {"--locate", "Nr=1;Nah"},
        {"--locate", "Nr=1", "--locate", "Nr=2"},
        {"--locate-options", "ci"},
        {"--locate", "Firma=x", "--locate-options", "teilweise"},
        {"--locate", "Firma=x", "--locate-options", "ci,nopartial"},
        {"--locate", "Firma=x", "--locate-options", "ci,ci"},
        {"--locate", "Firma=x", "--locate-options", ""},
        {"--locate", "Firma=x", "--locate-options", "partial,"},
    };
    for (const auto &extra : wrong) {
        std::vector<std::string> args = {"export", table};
        args.insert(args.end(), extra.begin(), extra.end());
        auto result = runMti(dir, args);
        EXPECT_EQ(result.exitCode, 2) << extra.back();
        EXPECT_NE(result.err.find("usage: mti create"), std::string::npos) << extra.back();
        EXPECT_EQ(result.out, "");
    }
}

} // namespace
