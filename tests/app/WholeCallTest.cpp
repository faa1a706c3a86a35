// The price of a whole call at each company, on a small set of lines whose
// totals are worked out by hand in the comments.
#include "app/WholeCall.h"

#include "framework/FormatSettings.h"
#include "tests/app/Fixture.h"
#include "tests/support/Text.h"

#include <gtest/gtest.h>

namespace {

using apptest::at;
using apptest::resultLine;

// Alpha has three windows, Beta one for the whole day and a cheaper hour at
// noon, Gamma only the working day.
const std::vector<searchrules::TResultLine> kLines = {
    resultLine(at(8, 0), at(18, 0), 0.125, 1, "Alpha", "01011"),
    resultLine(at(0, 0), DayEnd, 0.09, 2, "Beta", "01022"),
    resultLine(at(0, 0), at(8, 0), 0.05, 1, "Alpha", "01011"),
    resultLine(at(8, 0), at(18, 0), 0.02, 3, "Gamma", "01033"),
    resultLine(at(18, 0), DayEnd, 0.07, 1, "Alpha", "01011"),
    resultLine(at(12, 0), at(13, 0), 0.01, 2, "Beta", "01022"),
};

// "Firma total windows-or-gap" per offer, in the order given.
std::vector<std::string> offers(int startMinute, int minutes)
{
    std::vector<std::string> shown;
    for (const wholecall::TOffer &o : wholecall::PriceCall(kLines, startMinute, minutes)) {
        std::vector<std::string> parts = {o.Firma, o.Netzvorwahl};
        if (o.Complete)
            parts.push_back(std::to_string(o.Total.value));
        parts.push_back(o.Complete ? o.WindowsText() : o.GapText());
        std::string text;
        for (const std::string &part : parts)
            if (!part.empty())
                text.append(text.empty() ? "" : " ").append(part);
        shown.push_back(testsupport::u(text));
    }
    return shown;
}

TEST(WholeCall, EachStartedMinuteIsPricedAtTheLineOfThatMinute)
{
    FormatSettings = TFormatSettings::German();
    using Offers = std::vector<std::string>;
    // 09:00 for 10 minutes, inside one window: Gamma 10 x 0.02, Beta 10 x
    // 0.09, Alpha 10 x 0.125.  One window: no list of windows.
    EXPECT_EQ(offers(9 * 60, 10), (Offers{"Gamma 01033 2000", "Beta 01022 9000", "Alpha 01011 12500"}));
    // 17:55 for 12 minutes: Alpha 5 x 0.125 + 7 x 0.07 = 1.115, Beta 12 x
    // 0.09 = 1.08; Gamma has no line for 18:00 and comes last.
    EXPECT_EQ(offers(17 * 60 + 55, 12),
              (Offers{"Beta 01022 10800", "Alpha 01011 11150 08:00–18:00 × 5, 18:00–24:00 × 7",
                      "Gamma 01033 Lücke um 18:00"}));
    // 23:58 for 4 minutes runs past midnight on the same kind of day: Alpha 2
    // x 0.07 + 2 x 0.05 = 0.24, Beta 4 x 0.09 = 0.36.
    EXPECT_EQ(offers(23 * 60 + 58, 4),
              (Offers{"Alpha 01011 2400 18:00–24:00 × 2, 00:00–08:00 × 2", "Beta 01022 3600",
                      "Gamma 01033 Lücke um 23:58"}));
    // 11:59 for 3 minutes: Beta's noon hour is cheaper than its whole-day
    // line and counts where both apply: 0.09 + 2 x 0.01 = 0.11.  Gamma 3 x
    // 0.02 = 0.06, Alpha 3 x 0.125 = 0.375.
    EXPECT_EQ(offers(11 * 60 + 59, 3),
              (Offers{"Gamma 01033 600", "Beta 01022 1100 00:00–24:00 × 1, 12:00–13:00 × 2", "Alpha 01011 3750"}));
}

TEST(WholeCall, ACallLongerThanADayComesBackToTheSameWindows)
{
    // From 00:00 for 1450 minutes Alpha uses 08:00-18:00 600 minutes, 18:00-24:00
    // 360 and 00:00-08:00 480 + 10: 600 x 0.125 + 360 x 0.07 + 490 x 0.05 = 124.7.
    const auto all = wholecall::PriceCall(kLines, 0, 1450);
    const auto alpha = std::find_if(all.begin(), all.end(), [](const auto &o) { return o.ID == 1; });
    ASSERT_NE(alpha, all.end());
    EXPECT_EQ(alpha->Total.value, 1247000);
    ASSERT_EQ(alpha->Windows.size(), 3u);
    EXPECT_EQ(alpha->Windows[0].Minutes, 490);
    EXPECT_TRUE(wholecall::PriceCall({}, 0, 10).empty()) << "no lines, no companies";
}

} // namespace
