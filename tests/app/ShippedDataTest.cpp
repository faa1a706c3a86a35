// The data module over the shipped sample data: both files built from data/
// the way the run script builds them, then opened through the module's
// tables, so that a schema that drifts from the stored fields shows here.
#include "app/DMT.h"

#include "framework/Application.h"
#include "framework/FormatSettings.h"
#include "tests/support/TempDir.h"
#include "tests/support/Text.h"
#include "tools/mti/Commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::u;

const std::string kData = std::string(QUORVEL_SOURCE_DIR) + "/data/";

class ShippedData : public testing::Test {
protected:
    void SetUp() override
    {
        FormatSettings = TFormatSettings::German();
        Application.SetMessageBoxHook([this](const std::string &text, const std::string &, int) {
            boxes.push_back(u(text));
            return IDOK;
        });
        std::filesystem::create_directory("Data");
        for (const char *name : {"Telefon", "tarife"}) {
            const std::string file = std::string("Data/") + name + ".mti";
            std::ostringstream out;
            ASSERT_NO_THROW(mti::createTable(file, kData + name + ".schema"));
            ASSERT_NO_THROW(mti::importFile(file, kData + name + ".csv", out));
        }
    }

    void TearDown() override { Application.SetMessageBoxHook({}); }

    testsupport::TempDir dir_;
    testsupport::InFolder inDir_{dir_.path()};
    std::vector<std::string> boxes;
};

TEST_F(ShippedData, TheModuleOpensAndShowsTheSampleFiles)
{
    TDMT module(nullptr);
    EXPECT_TRUE(boxes.empty());
    for (TDidoZazuz *table : {module.MTbGesellschaft, module.MTbMaxID, module.MTbTarife, module.MTbSuchErg})
        ASSERT_NO_THROW(table->Open()) << table->Name();
    // The stored filter "ID = 0" names no company; the checks below look at
    // every line.
    EXPECT_TRUE(module.MTbSuchErg->IsEmpty());
    module.MTbSuchErg->SetFiltered(false);

    // The second line of the sample: 08:00 to 18:00, City, 0.125 on weekdays.
    module.MTbTarife->First();
    module.MTbTarife->Next();
    EXPECT_EQ(u(module.MTbTarifeZeitAnfang->DisplayText()), "08:00");
    EXPECT_EQ(u(module.MTbTarifeZeitEnde->DisplayText()), "18:00");
    EXPECT_EQ(u(module.MTbTarifeTarif->DisplayText()), "0,125 DM");
    EXPECT_EQ(module.MTbTarifeTarifzone->AsString(), "City");
    EXPECT_EQ(module.MTbTarifeTag->AsString(), "WT");
    module.MTbSuchErg->First();
    module.MTbSuchErg->Next();
    EXPECT_EQ(u(module.MTbSuchErgTarif->DisplayText()), "0,1250 DM");
    // A line that runs to midnight ends at 24:00, the end of the day.
    module.MTbTarife->Next();
    EXPECT_EQ(u(module.MTbTarifeZeitEnde->DisplayText()), "24:00");
    EXPECT_EQ(module.MTbTarifeZeitEnde->AsDateTime(), 1.0);

    // Both indexes the program selects are in the files; under TarifIx the
    // search result is ordered cheapest first.
    ASSERT_NO_THROW(module.MTbGesellschaft->SetIndexName("FirmaIx"));
    ASSERT_NO_THROW(module.MTbSuchErg->SetIndexName("TarifIx"));
    double previous = -1;
    int lines = 0;
    for (module.MTbSuchErg->First(); !module.MTbSuchErg->Eof(); module.MTbSuchErg->Next(), ++lines) {
        EXPECT_GE(module.MTbSuchErgTarif->AsFloat(), previous);
        previous = module.MTbSuchErgTarif->AsFloat();
    }
    module.MTbTarife->SetFiltered(false); // every line, not only the current company's
    EXPECT_EQ(lines, module.MTbTarife->RecordCount());

    // The company table shows a long name whole (the search result cuts it).
    const TField &name = module.MTbGesellschaft->FieldByName("Firma");
    size_t longest = 0;
    for (module.MTbGesellschaft->First(); !module.MTbGesellschaft->Eof(); module.MTbGesellschaft->Next())
        longest = std::max(longest, name.AsString().size());
    EXPECT_GT(longest, 50u);
    EXPECT_EQ(module.MTbGesellschaft->FieldByName("Netzvorwahl").Size(), module.MTbSuchErgNetzvorwahl->Size());
}

} // namespace
