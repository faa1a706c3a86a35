// Which companies count: the four flags of the company file, read from a
// file without them as all false, added to a file whole (records, blob
// content, attributes and indexes kept) or not at all, and stored beside
// another writing table of the same process.
#include "tariff/CompanyFlags.h"

#include "dataset/AddFields.h"
#include "dataset/DidoZazuz.h"
#include "framework/Application.h"
#include "framework/Exceptions.h"
#include "tests/support/TempDir.h"
#include "tests/support/Text.h"
#include "tools/mti/Commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

using companyflags::TCompanyFlags;
using testsupport::u;

const std::string kData = std::string(QUORVEL_SOURCE_DIR) + "/data/";

class CompanyFlags : public testing::Test {
protected:
    void SetUp() override
    {
        Application.SetMessageBoxHook([](const std::string &text, const std::string &, int) {
            ADD_FAILURE() << "message box: " << u(text);
            return IDOK;
        });
        std::filesystem::create_directory("Data");
        // Today's company file: the shipped layout, a memo with two lines,
        // a record deleted, so the file's own order has a gap.
        mti::createTable("Data/Telefon.mti", kData + "Telefon.schema");
        testsupport::writeFile("companies.csv", "ID,Firma,Strasse,PLZ,Stadt,Netzvorwahl,Text\r\n"
                                                "1,Zeta Tel,Weg 1,12345,Berlin,01070,\"erste Zeile\r\nzweite\"\r\n"
                                                "2,Alpha,,,,01013,\r\n"
                                                "3,Weg,,,,01099,\r\n"
                                                "4,\xC3\x9C" "bersee,,,,01088,Notiz\r\n");
        std::ostringstream out;
        mti::importFile("Data/Telefon.mti", "companies.csv", out);
        mti::deleteRecords("Data/Telefon.mti", {std::string("ID = 3"), false, false}, out);
    }
    void TearDown() override { Application.SetMessageBoxHook({}); }

    static std::string exported(const std::optional<std::string> &index = std::nullopt)
    {
        std::ostringstream out;
        mti::ExportOptions options;
        options.index = index;
        mti::exportTable("Data/Telefon.mti", options, out);
        return out.str();
    }
    static std::string info()
    {
        std::ostringstream out;
        mti::showInfo("Data/Telefon.mti", out);
        return out.str();
    }

    testsupport::TempDir dir_;
    testsupport::InFolder inDir_{dir_.path()};
};

TEST(CompanyFlagsRule, ABlockedCompanyAndAMissingRegistrationDoNotCount)
{
    const struct {
        TCompanyFlags flags;
        bool counts;
        const char *mark;
    } cases[] = {
        {{false, false, false, false}, true, ""},
        {{false, false, false, true}, true, ""},
        {{true, false, false, false}, false, "gesperrt"},
        {{false, true, false, false}, false, "nicht angemeldet"},
        {{false, true, true, false}, true, ""},
        {{false, false, true, false}, true, ""},
        {{true, true, true, true}, false, "gesperrt"},
        {{true, true, false, false}, false, "gesperrt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.flags.Gesperrt) + std::to_string(c.flags.AnmeldungNoetig) +
                     std::to_string(c.flags.Angemeldet));
        EXPECT_EQ(companyflags::Counts(c.flags), c.counts);
        EXPECT_EQ(companyflags::LeftOutText(c.flags), c.mark);
    }
}

// Today's file keeps working unchanged: every company reads as counting, and
// reading changes no byte.
TEST_F(CompanyFlags, AFileWithoutTheFieldsReadsAsAllFalseAndStaysAsItIs)
{
    const auto before = testsupport::snapshot("Data");
    const std::map<int, TCompanyFlags> flags = companyflags::ReadCompanyFlags();
    EXPECT_EQ(flags, (std::map<int, TCompanyFlags>{{1, {}}, {2, {}}, {4, {}}}));
    EXPECT_TRUE(companyflags::LeftOut(flags).empty());
    EXPECT_FALSE(companyflags::HasFlagFields());
    EXPECT_EQ(testsupport::snapshot("Data"), before);
    EXPECT_TRUE(companyflags::ReadCompanyFlags("Data/fehlt.mti").empty());
}

TEST_F(CompanyFlags, AddingTheFieldsKeepsEveryRecordAttributeAndIndex)
{
    const std::string byName = exported(std::string("FirmaIx"));
    // The index orders by the stored text's bytes: "Ü" after "Z".
    EXPECT_EQ(byName, "ID,Firma,Strasse,PLZ,Stadt,Netzvorwahl,Text\r\n"
                      "2,Alpha,,,,01013,\r\n"
                      "1,Zeta Tel,Weg 1,12345,Berlin,01070,\"erste Zeile\r\nzweite\"\r\n"
                      "4,\xC3\x9C" "bersee,,,,01088,Notiz\r\n");
    companyflags::AddFlagFields();
    EXPECT_TRUE(companyflags::HasFlagFields());
    // The same records in the same orders, the new fields empty after them.
    EXPECT_EQ(exported(std::string("FirmaIx")),
              "ID,Firma,Strasse,PLZ,Stadt,Netzvorwahl,Text,Gesperrt,AnmeldungNoetig,Angemeldet,Tarifansage\r\n"
              "2,Alpha,,,,01013,,,,,\r\n"
              "1,Zeta Tel,Weg 1,12345,Berlin,01070,\"erste Zeile\r\nzweite\",,,,\r\n"
              "4,\xC3\x9C" "bersee,,,,01088,Notiz,,,,\r\n");
    EXPECT_EQ(exported(std::string("IdIx")),
              "ID,Firma,Strasse,PLZ,Stadt,Netzvorwahl,Text,Gesperrt,AnmeldungNoetig,Angemeldet,Tarifansage\r\n"
              "1,Zeta Tel,Weg 1,12345,Berlin,01070,\"erste Zeile\r\nzweite\",,,,\r\n"
              "2,Alpha,,,,01013,,,,,\r\n"
              "4,\xC3\x9C" "bersee,,,,01088,Notiz,,,,\r\n");
    // The file's own order ends with the largest ID, as the new-company rule
    // needs.
    EXPECT_EQ(exported(), exported(std::string("IdIx")));
    const std::string described = info();
    EXPECT_NE(described.find("FirmaIx"), std::string::npos) << described;
    EXPECT_NE(described.find("IdIx"), std::string::npos) << described;
    EXPECT_NE(described.find("Tarifansage"), std::string::npos) << described;
    std::ostringstream check;
    mti::checkTable("Data/Telefon.mti", check);
    EXPECT_EQ(check.str(), "ok\n");
    // Nothing is left beside it.
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator("Data"))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Telefon.mti"});
    // A second time changes nothing.
    const auto before = testsupport::snapshot("Data");
    companyflags::AddFlagFields();
    EXPECT_EQ(testsupport::snapshot("Data"), before);
}

// The attributes of the old fields stay with them in the copy.
TEST_F(CompanyFlags, TheOldFieldsKeepTheirAttributes)
{
    mti::createTable("Data/Takte.mti", kData + "takte.schema");
    std::ostringstream before, after;
    mti::showInfo("Data/Takte.mti", before);
    ASSERT_EQ(AddFieldsToTableFile("Data/Takte.mti", {{"Neu", 'I', 0, false, "", ""}}), "");
    mti::showInfo("Data/Takte.mti", after);
    std::string expected = before.str();
    EXPECT_NE(after.str(), expected);
    // Every line that described the file describes it still.
    std::istringstream lines(expected);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("Datens") == std::string::npos && line.find("records") == std::string::npos) {
            EXPECT_NE(after.str().find(line), std::string::npos) << line << "\n" << after.str();
        }
    }
}

// A failure on the way leaves the old file byte for byte, and no copy.
TEST_F(CompanyFlags, AFailureMidwayLeavesTheOldFile)
{
    const auto before = testsupport::snapshot("Data");
    const struct {
        const char *what;
        std::vector<TNewTableField> fields;
    } cases[] = {
        // The first record cannot be stored in the copy: it has no value.
        {"required", {{"Gesperrt", 'B', 0, false, "", ""}, {"Pflicht", 'I', 0, true, "", ""}}},
        {"twice", {{"firma", 'S', 10, false, "", ""}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(AddFieldsToTableFile("Data/Telefon.mti", c.fields), "");
        EXPECT_EQ(testsupport::snapshot("Data"), before);
    }
    EXPECT_EQ(exported(), "ID,Firma,Strasse,PLZ,Stadt,Netzvorwahl,Text\r\n"
                          "1,Zeta Tel,Weg 1,12345,Berlin,01070,\"erste Zeile\r\nzweite\"\r\n"
                          "2,Alpha,,,,01013,\r\n"
                          "4,\xC3\x9C" "bersee,,,,01088,Notiz\r\n");
}

// While a table has the file open the rename would leave it on a file
// nobody reads again: the file is refused, unchanged.
TEST_F(CompanyFlags, AFileStillOpenIsRefusedUnchanged)
{
    TDidoZazuz open(nullptr);
    open.SetTableName("Data/Telefon.mti");
    open.SetReadOnly(true);
    open.Open();
    const auto before = testsupport::snapshot("Data");
    EXPECT_NE(AddFieldsToTableFile("Data/Telefon.mti", {{"Gesperrt", 'B', 0, false, "", ""}}), "");
    EXPECT_EQ(testsupport::snapshot("Data"), before);
    open.Close();
    EXPECT_FALSE(companyflags::HasFlagFields());
}

// Stored through a table of its own while another table of the process
// holds the file open for writing, as the main window does: that table sees
// the flags at its next read.
TEST_F(CompanyFlags, FlagsStoredBesideAWritingTableAreSeenByIt)
{
    companyflags::AddFlagFields();
    TDidoZazuz companies(nullptr);
    companies.SetTableName("Data\\Telefon.mti");
    companies.Open();
    ASSERT_TRUE(companies.LocateKey("ID", TVariant(2), 0));
    companyflags::WriteCompanyFlags(2, {true, false, false, true});
    companyflags::WriteCompanyFlags(4, {false, true, false, false});
    companies.RefreshData();
    EXPECT_EQ(companies.FieldByName("ID").AsInteger(), 2);
    EXPECT_TRUE(companies.FieldByName("Gesperrt").AsBoolean());
    EXPECT_TRUE(companies.FieldByName("Tarifansage").AsBoolean());
    EXPECT_EQ(companyflags::ReadCompanyFlags(), (std::map<int, TCompanyFlags>{
                                                    {1, {}}, {2, {true, false, false, true}}, {4, {false, true, false, false}}}));
    EXPECT_EQ(companyflags::LeftOut(companyflags::ReadCompanyFlags()), (std::set<int>{2, 4}));
    // The registration made: the company counts again.
    companyflags::WriteCompanyFlags(4, {false, true, true, false});
    EXPECT_EQ(companyflags::LeftOut(companyflags::ReadCompanyFlags()), (std::set<int>{2}));
    try {
        companyflags::WriteCompanyFlags(3, {true, false, false, false});
        ADD_FAILURE() << "a company that is gone";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(u(e.Message()), "Die Gesellschaft 3 ist nicht mehr da.");
    }
}

} // namespace
