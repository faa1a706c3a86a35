// The layout store's rules without a window: how stored column values put
// the columns back, and how the placement section is written.
#include "tests/support/TempDir.h"
#include "widgets/FormStorage.h"
#include "widgets/IniFile.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Stored = std::map<std::string, std::string>;

// The designed columns of the tariff grid.
const std::vector<TStoredColumn> kDesigned = {
    {"ZeitAnfang", 95}, {"ZeitEnde", 114}, {"Tarifzone", 64}, {"Tarif", 78}, {"Tag", 79}};

// Joins each column as "field:width" with single spaces, so a whole restored layout is checked as
// one string and a failing case shows every column at once; the designed list gives "ZeitAnfang:95
// ZeitEnde:114 Tarifzone:64 Tarif:78 Tag:79".
std::string describe(const std::vector<TStoredColumn> &columns)
{
    std::string text;
    for (const TStoredColumn &c : columns)
        text += (text.empty() ? "" : " ") + c.field + ":" + std::to_string(c.width);
    return text;
}

TEST(RestoredColumns, PutTheColumnsWhereTheFileSays)
{
    // Each case maps a field name to its stored "place,width" text; a field left out of the map
    // reads as an empty string through the lookup below.
    struct Case {
        const char *name;
        Stored stored;
        const char *expected;
    } cases[] = {
        {"no file", {}, "ZeitAnfang:95 ZeitEnde:114 Tarifzone:64 Tarif:78 Tag:79"},
        {"Tag to the front, Tarif wider",
         {{"ZeitAnfang", "1,95"}, {"ZeitEnde", "2,114"}, {"Tarifzone", "3,64"}, {"Tarif", "4,120"}, {"Tag", "0,79"}},
         "Tag:79 ZeitAnfang:95 ZeitEnde:114 Tarifzone:64 Tarif:120"},
        {"two claim one place: the first in the designed order moves",
         {{"ZeitAnfang", "1,95"}, {"ZeitEnde", "2,114"}, {"Tarifzone", "3,64"}, {"Tarif", "0,78"}, {"Tag", "0,79"}},
         "Tarif:78 ZeitAnfang:95 ZeitEnde:114 Tarifzone:64 Tag:79"},
        {"letters, one number, blanks",
         {{"ZeitAnfang", "x,50"}, {"ZeitEnde", "1"}, {"Tarifzone", " 2 , y "}, {"Tarif", "3 99"}},
         "ZeitAnfang:50 ZeitEnde:114 Tarifzone:64 Tarif:99 Tag:79"},
        {"a place out of range moves nothing", {{"Tag", "9,79"}, {"ZeitAnfang", "-1,95"}},
         "ZeitAnfang:95 ZeitEnde:114 Tarifzone:64 Tarif:78 Tag:79"},
    };
    // In the "two claim one place" case Tarif and Tag both ask for place 0, and only Tarif, which
    // comes first in the designed order, moves to the front. In the "letters" case each part
    // counts on its own: "x,50" keeps ZeitAnfang's place but takes width 50, a lone "1" changes
    // nothing, and "3 99" still gives Tarif width 99.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The lookup is the only source RestoredColumns reads here, so no file is involved.
        const auto restored = RestoredColumns(kDesigned, [&](const std::string &field) {
            auto it = c.stored.find(field);
            return it == c.stored.end() ? std::string() : it->second;
        });
        EXPECT_EQ(describe(restored), c.expected);
    }
}

TEST(WritePlacement, KeysInTheirOrderWithTheScreenSuffixAndOtherScreensKept)
{
    testsupport::TempDir dir;
    TIniFile ini(dir.file("Form.ini"));
    TPlacement placement;
    placement.pixelsPerInch = 96;
    placement.screenWidth = 1024;
    placement.screenHeight = 768;
    // The four numbers are written back joined by commas in this same order, as the NormPos checks
    // below read them.
    const int norm[4] = {195, 150, 828, 618};
    std::copy(norm, norm + 4, placement.normPos);
    WritePlacement(ini, "TFRVexal", placement, false);
    // Keys come out in the order they are written: each position is written twice, once under a
    // key with the screen size in parentheses and once plain. MinMaxPos is never set in this test
    // and comes out as four -1 values; the false argument becomes Visible "0".
    EXPECT_EQ(ini.ReadSection("TFRVexal"),
              (std::vector<std::string>{"Flags", "ShowCmd", "PixelsPerInch", "MinMaxPos(1024x768)", "MinMaxPos",
                                        "NormPos(1024x768)", "NormPos", "Visible"}));
    EXPECT_EQ(ini.ReadString("TFRVexal", "NormPos(1024x768)", ""), "195,150,828,618");
    EXPECT_EQ(ini.ReadString("TFRVexal", "NormPos", ""), "195,150,828,618");
    EXPECT_EQ(ini.ReadString("TFRVexal", "MinMaxPos", ""), "-1,-1,-1,-1");
    EXPECT_EQ(ini.ReadString("TFRVexal", "Visible", ""), "0");

    // A second screen size adds its own suffixed pair, and the plain keys are not added again, so
    // 8 keys become 10 and the 1024x768 pair keeps its values.
    placement.screenWidth = 1920;
    placement.screenHeight = 1080;
    WritePlacement(ini, "TFRVexal", placement, true);
    const auto keys = ini.ReadSection("TFRVexal");
    EXPECT_EQ(keys.size(), 10u) << "a second pair for the second screen size";
    EXPECT_EQ(ini.ReadString("TFRVexal", "NormPos(1024x768)", ""), "195,150,828,618") << "the old pair stays";
    EXPECT_EQ(ini.ReadString("TFRVexal", "MinMaxPos(1920x1080)", ""), "-1,-1,-1,-1");
    EXPECT_EQ(ini.ReadString("TFRVexal", "Visible", ""), "1");
}

} // namespace
