// A change of tariff entered ahead: which lines a new set from a day copies
// and ends (a table of hand-worked cases), the change stored in a file with
// the date fields, and the fields added to a file of today's layout first.
#include "tariff/TariffChange.h"

#include "framework/Convert.h"
#include "framework/Exceptions.h"
#include "tests/support/TempDir.h"
#include "tests/tariff/Fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using enginetest::null;

TDateTime date(int year, int month, int day) { return EncodeDate(year, month, day); }

struct SplitCase {
    const char *what;
    TDateTime first, last;
    bool splits;
};

TEST(TariffChange, WhichLinesANewSetFromTheFirstOfJulySplits)
{
    const TDateTime july1 = date(2026, 7, 1);
    const SplitCase cases[] = {
        {"open on both ends", 0, 0, true},
        {"open start, ends after", 0, date(2026, 12, 31), true},
        {"begun before, open end", date(2026, 1, 1), 0, true},
        {"begun the day before", date(2026, 6, 30), 0, true},
        {"ends on the day itself", date(2026, 1, 1), july1, true},
        {"begins on the day itself: already the new set", july1, 0, false},
        {"begins after the day", date(2026, 8, 1), 0, false},
        {"ended the day before", 0, date(2026, 6, 30), false},
        {"never valid (last before first)", date(2026, 6, 1), date(2026, 5, 1), false},
        {"a time of day in the first day counts as that day", date(2026, 7, 1) + 0.75, 0, false},
    };
    for (const SplitCase &c : cases)
        EXPECT_EQ(tariffchange::Splits(c.first, c.last, july1), c.splits) << c.what;
    // A time of day in the new set's date does not move it.
    EXPECT_TRUE(tariffchange::Splits(0, 0, july1 + 0.5));
    EXPECT_FALSE(tariffchange::Splits(july1, 0, july1 + 0.99));
}

class TariffChangeFile : public testing::Test {
protected:
    testsupport::TempDir dir_;
    testsupport::InFolder in_{dir_.path()};
};

TEST_F(TariffChangeFile, TheSetValidOnTheDayIsCopiedFromItAndTheOldOneEndsTheDayBefore)
{
    // Company 1: an old set (to 30 June), the current set (from 1 July, the
    // City line open), and a line announced for 1 October.  Company 2 is left
    // alone.  New set from 1 September.
    tarifftest::makeDatedTariffFile({
        {tarifftest::at(8, 0), tarifftest::at(18, 0), "City", 0.20, "WT", 1, null, date(2026, 6, 30)},
        {tarifftest::at(8, 0), tarifftest::at(18, 0), "City", 0.12, "WT", 1, date(2026, 7, 1), null},
        {tarifftest::at(18, 0), 1.0, "Fern", 0.09, "WE", 1, date(2026, 7, 1), date(2026, 9, 30)},
        {tarifftest::at(0, 0), 1.0, "City", 0.05, "WT", 1, date(2026, 10, 1), null},
        {tarifftest::at(0, 0), 1.0, "City", 0.07, "WT", 2, null, null},
    });
    EXPECT_EQ(tariffchange::EnterChange(1, date(2026, 9, 1) + 0.4), 2);
    const std::vector<std::string> expected = {
        "1 08:00-18:00 City 0.20 WT - 2026-06-30",
        "1 08:00-18:00 City 0.12 WT 2026-07-01 2026-08-31",
        "1 18:00-24:00 Fern 0.09 WE 2026-07-01 2026-08-31",
        "1 00:00-24:00 City 0.05 WT 2026-10-01 -",
        "2 00:00-24:00 City 0.07 WT - -",
        "1 08:00-18:00 City 0.12 WT 2026-09-01 -",
        "1 18:00-24:00 Fern 0.09 WE 2026-09-01 2026-09-30",
    };
    EXPECT_EQ(tarifftest::datedTariffLines(), expected);

    // Entered again for the same day: the new set is there, nothing changes.
    EXPECT_EQ(tariffchange::EnterChange(1, date(2026, 9, 1)), 0);
    EXPECT_EQ(tarifftest::datedTariffLines(), expected);
}

TEST_F(TariffChangeFile, AFileOfTodaysLayoutGetsTheFieldsWholeAndThenTheChange)
{
    tarifftest::makeTariffFile({
        {tarifftest::at(8, 0), tarifftest::at(18, 0), "City", 0.12, "WT", 1},
        {tarifftest::at(0, 0), 1.0, "City", 0.07, "WT", 2},
    });
    EXPECT_FALSE(tariffchange::HasValidityFields());
    EXPECT_THROW(tariffchange::EnterChange(1, date(2026, 9, 1)), EDatabaseError);

    tariffchange::AddValidityFields();
    EXPECT_TRUE(tariffchange::HasValidityFields());
    EXPECT_EQ(tarifftest::datedTariffLines(),
              (std::vector<std::string>{"1 08:00-18:00 City 0.12 WT - -", "2 00:00-24:00 City 0.07 WT - -"}));
    tariffchange::AddValidityFields(); // has them: nothing more
    EXPECT_EQ(tarifftest::datedTariffLines().size(), 2u);

    EXPECT_EQ(tariffchange::EnterChange(1, date(2026, 9, 1)), 1);
    EXPECT_EQ(tarifftest::datedTariffLines(),
              (std::vector<std::string>{"1 08:00-18:00 City 0.12 WT - 2026-08-31", "2 00:00-24:00 City 0.07 WT - -",
                                        "1 08:00-18:00 City 0.12 WT 2026-09-01 -"}));
}

TEST_F(TariffChangeFile, AMissingFileHasNoFieldsAndCannotGetThem)
{
    EXPECT_FALSE(tariffchange::HasValidityFields("Data/fehlt.mti"));
    EXPECT_THROW(tariffchange::AddValidityFields("Data/fehlt.mti"), EDatabaseError);
}

} // namespace
