// The history list of the combo boxes: loading from and saving to a profile
// file section, and the adding rule.
#include "framework/Exceptions.h"
#include "tests/support/Raises.h"
#include "tests/support/TempDir.h"
#include "tests/support/Text.h"
#include "widgets/HistoryList.h"
#include "widgets/IniFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using testsupport::messageOf;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::w;
using testsupport::writeFile;
using List = std::vector<std::string>;

class HistoryListTest : public testing::Test {
protected:
    // Writes content to the fixture's file and loads the section "Tag" from it through the
    // fixture's TIniFile.
    THistoryList loaded(const std::string &content)
    {
        writeFile(ini.FileName(), content);
        THistoryList list;
        list.Load(ini, "Tag");
        return list;
    }

    // A list of n entries "e0" … made by adding, newest first.
    static THistoryList made(int n)
    {
        THistoryList list;
        for (int i = n - 1; i >= 0; --i) {
            std::string entry = "e";
            entry += std::to_string(i);
            list.Add(entry, 100);
        }
        return list;
    }

    TempDir dir;
    TIniFile ini{dir.file("vexal.ini")};
};

TEST_F(HistoryListTest, LoadsNonEmptyValuesInFileOrder)
{
    // The keys are taken in file order (0, 2, 1), not by number, the empty value under 1 is
    // skipped, and the Tarifzone section is not read.
    EXPECT_EQ(loaded("[Tag]\n0=WE\n2=WT\n1=\n[Tarifzone]\n0=City\n").Items(), (List{"WE", "WT"}));
    EXPECT_EQ(loaded("[Andere]\n0=x\n").Items(), List{});
    // The removed file is written again, empty, by loaded, and an empty file loads an empty list.
    std::filesystem::remove(ini.FileName());
    EXPECT_EQ(loaded("").Items(), List{});
}

TEST_F(HistoryListTest, SavingRemovesNumberedKeysBeyondTheListSoTheNextLoadReadsItAsItIs)
{
    // A, empty, B loads as A, B; key 2 must not survive the save as a stale B.
    THistoryList list = loaded("[Tag]\n0=A\n1=\n2=B\n[Tarifzone]\n5=City\n");
    ASSERT_EQ(list.Items(), (List{"A", "B"}));
    // Save writes the keys 0 to size-1 and drops numbered keys beyond them, so the old key 2 is
    // gone.
    list.Save(ini, "Tag");
    EXPECT_EQ(ini.ReadSection("Tag"), (List{"0", "1"}));
    EXPECT_EQ(ini.ReadString("Tarifzone", "5", ""), "City") << "another section is left alone";
    THistoryList again;
    again.Load(ini, "Tag");
    EXPECT_EQ(again.Items(), (List{"A", "B"}));
}

TEST_F(HistoryListTest, SavingKeepsKeysThatAreNotNumbersAndRemovesOtherSpellingsOfNumbers)
{
    // The value under "Name" is loaded as an item too; after the save "Name" stays, the entries go
    // to 0 to 3, and "03" is no longer a key.
    THistoryList list = loaded("[Tag]\nName=N\n0=A\n03=C\n7=D\n");
    ASSERT_EQ(list.Items(), (List{"N", "A", "C", "D"}));
    list.Save(ini, "Tag");
    EXPECT_EQ(ini.ReadSection("Tag"), (List{"Name", "0", "1", "2", "3"}));
    EXPECT_EQ(ini.ReadString("Tag", "3", ""), "D");
}

TEST_F(HistoryListTest, AnEmptyListWritesNothing)
{
    // With nothing to write, the file is not even created.
    THistoryList().Save(ini, "Tag");
    EXPECT_FALSE(std::filesystem::exists(ini.FileName()));
}

TEST_F(HistoryListTest, AddingPutsANewTextFirstAndIgnoresLetterCase)
{
    THistoryList list = loaded("[Tag]\n0=City\n1=\xC3\x84rger Netz\n");
    // An empty text and a text equal to an entry with letter case ignored are refused with false;
    // a new text answers true and goes first.
    EXPECT_FALSE(list.Add("", 20));
    EXPECT_FALSE(list.Add("CITY", 20));
    EXPECT_FALSE(list.Add(w("ärger netz"), 20)) << "umlauts fold too";
    EXPECT_TRUE(list.Add("Fern", 20));
    EXPECT_EQ(list.Items(), (List{"Fern", "City", w("Ärger Netz")}));
}

TEST_F(HistoryListTest, AFullListLosesTheEntryAtItsLimitOnly)
{
    // The entry lost is the one that the new text pushes to index maxItem. With 12 entries and
    // limit 9: neu, e0 … e11 makes 13, e8 at index 9 goes, so 12 remain and e11 is last. Below the
    // limit (8 of 9) nothing goes and the list grows to 9.
    struct Case {
        int entries, maxItem;
        const char *gone; // the entry removed, nullptr: none
        const char *last; // the last entry afterwards
    } cases[] = {
        {8, 9, nullptr, "e7"}, {9, 9, "e8", "e7"}, {12, 9, "e8", "e11"}, // a longer list keeps its length
        {20, 20, "e19", "e18"}, {21, 20, "e19", "e20"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.entries) + " entries, MaxItem " + std::to_string(c.maxItem));
        THistoryList list = made(c.entries);
        ASSERT_TRUE(list.Add("neu", c.maxItem));
        // The length grows by one only in the cases where nothing is removed.
        EXPECT_EQ(list.Items().size(), static_cast<size_t>(c.entries + (c.gone ? 0 : 1)));
        EXPECT_EQ(list.Items().front(), "neu");
        if (c.gone) {
            EXPECT_EQ(std::count(list.Items().begin(), list.Items().end(), c.gone), 0);
        }
        EXPECT_EQ(list.Items().back(), c.last);
    }
}

TEST_F(HistoryListTest, AFileThatCannotBeWrittenRaisesTheIniError)
{
    // The directory "fehlt" does not exist, so the save itself raises the error, whose message
    // names the file.
    TIniFile nowhere(dir.file("fehlt/vexal.ini"));
    EXPECT_EQ(messageOf<EIniFileException>([&] { made(2).Save(nowhere, "Tag"); }),
              "nach " + dir.file("fehlt/vexal.ini") + " kann nicht geschrieben werden");
}

TEST_F(HistoryListTest, SavedInOneUpdateTheListReachesTheFileWhole)
{
    writeFile(ini.FileName(), "[Tag]\n0=WE\n1=WT\n");
    TIniFile update(ini.FileName());
    // BeginUpdate holds the writes back: the file keeps its old content until UpdateFile, and then
    // holds the whole new list.
    update.BeginUpdate();
    made(3).Save(update, "Tag");
    EXPECT_EQ(readFile(ini.FileName()), "[Tag]\n0=WE\n1=WT\n") << "written before UpdateFile";
    update.UpdateFile();
    THistoryList again;
    again.Load(ini, "Tag");
    EXPECT_EQ(again.Items(), made(3).Items());
}

TEST_F(HistoryListTest, AnUpdateThatCannotBeWrittenRaisesTheIniErrorAtItsEnd)
{
    TIniFile nowhere(dir.file("fehlt/vexal.ini"));
    // With an update open, Save raises nothing here; the failure comes only when UpdateFile writes
    // the file.
    nowhere.BeginUpdate();
    made(2).Save(nowhere, "Tag");
    EXPECT_EQ(messageOf<EIniFileException>([&] { nowhere.UpdateFile(); }),
              "nach " + dir.file("fehlt/vexal.ini") + " kann nicht geschrieben werden");
}

} // namespace
