// The price of a whole call at each company, on a small set of lines whose
// totals are worked out by hand in the comments.
#include "tariff/WholeCall.h"

#include "framework/FormatSettings.h"
#include "tests/tariff/Fixture.h"
#include "tests/support/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <set>

namespace {

using tarifftest::at;
using tarifftest::resultLine;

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

// Windows that start and end half a minute past the minute: the search takes
// a minute into a window when the minute is not before its start and before
// its end, so 08:00 still belongs to the window that ends at 08:00:30, and
// 08:00 is a gap for a window that starts at 08:00:30.
TEST(WholeCall, WindowsBetweenWholeMinutesTakeTheMinutesTheSearchGivesThem)
{
    const double half = 30.0 / 86400;
    const std::vector<searchrules::TResultLine> lines = {
        resultLine(at(0, 0), at(8, 0) + half, 0.05, 1, "Alpha"),
        resultLine(at(8, 0) + half, at(18, 0) + half, 0.10, 1, "Alpha"),
        resultLine(at(18, 0) + half, DayEnd, 0.07, 1, "Alpha"),
        resultLine(at(8, 0) + half, at(9, 0), 0.02, 2, "Beta"),
    };
    const struct {
        int start, minutes;
        int64_t alpha;     // Alpha's total in ten-thousandths
        int alphaWindows;  // how many of its windows the call used
        const char *beta;  // Beta's total, or its gap
    } cases[] = {
        // 07:59 and 08:00 at 0.05, 08:01 at 0.10; Beta has no line at 08:00.
        {7 * 60 + 59, 3, 2000, 2, "Lücke um 07:59"},
        {8 * 60, 1, 500, 1, "Lücke um 08:00"},
        // 08:01 to 08:59 lie in Beta's window: 59 x 0.02.
        {8 * 60 + 1, 59, 59 * 1000, 1, "11800"},
        {8 * 60 + 1, 60, 59 * 1000 + 1000, 1, "Lücke um 09:00"},
        // 18:00 still at 0.10, 18:01 at 0.07.
        {18 * 60, 2, 1700, 2, "Lücke um 18:00"},
        // 23:59 at 0.07, then past midnight 00:00 at 0.05.
        {23 * 60 + 59, 2, 1200, 2, "Lücke um 23:59"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " for " + std::to_string(c.minutes));
        const std::vector<wholecall::TOffer> offers = wholecall::PriceCall(lines, c.start, c.minutes);
        ASSERT_EQ(offers.size(), 2u);
        const wholecall::TOffer &alpha = offers[0].ID == 1 ? offers[0] : offers[1];
        const wholecall::TOffer &beta = offers[0].ID == 2 ? offers[0] : offers[1];
        ASSERT_TRUE(alpha.Complete);
        EXPECT_EQ(alpha.Total.value, c.alpha);
        EXPECT_EQ(static_cast<int>(alpha.Windows.size()), c.alphaWindows);
        EXPECT_EQ(testsupport::u(beta.Complete ? std::to_string(beta.Total.value) : beta.GapText()), c.beta);
    }
}

// Random lines (starts and ends between whole minutes, at 24:00, before
// their start) and calls at random starts and lengths: each offer is what a
// plain look at every minute of the call gives, taking at each minute the
// company's cheapest line that the search's rule lets apply.
TEST(WholeCall, RandomCallsAgreeWithEveryMinuteLookedAtAlone)
{
    std::mt19937 random(20260615);
    for (int round = 0; round < 30; ++round) {
        std::vector<searchrules::TResultLine> lines;
        const int count = 1 + static_cast<int>(random() % 25);
        for (int i = 0; i < count; ++i) {
            const double start = tarifftest::randomMoment(random);
            const double end = random() % 6 == 0 ? DayEnd : tarifftest::randomMoment(random, 1441);
            const int id = 1 + static_cast<int>(random() % 4);
            lines.push_back(resultLine(start, end, 0.01 * (1 + random() % 5), id, "Firma " + std::to_string(id)));
        }
        const int startMinute = static_cast<int>(random() % 1440);
        const int minutes = 1 + static_cast<int>(random() % wholecall::kLongestCall);
        SCOPED_TRACE("round " + std::to_string(round));
        const std::vector<wholecall::TOffer> offers = wholecall::PriceCall(lines, startMinute, minutes);

        std::set<int> companies;
        for (const searchrules::TResultLine &l : lines)
            companies.insert(l.ID);
        ASSERT_EQ(offers.size(), companies.size());
        for (const wholecall::TOffer &offer : offers) {
            int64_t total = 0;
            std::optional<int> gap;
            std::vector<std::pair<const searchrules::TResultLine *, int>> used;
            for (int i = 0; i < minutes && !gap; ++i) {
                const int m = (startMinute + i) % 1440;
                const searchrules::TResultLine *best = nullptr;
                for (const searchrules::TResultLine &l : lines)
                    if (l.ID == offer.ID && searchrules::Applies(l.ZeitAnfang, l.ZeitEnde, searchrules::TimeOfMinute(m)) &&
                        (!best || l.Tarif < best->Tarif))
                        best = &l;
                if (!best) {
                    gap = m;
                    break;
                }
                total += best->Tarif.value;
                auto same = std::find_if(used.begin(), used.end(), [&](const auto &u) {
                    return u.first->ZeitAnfang == best->ZeitAnfang && u.first->ZeitEnde == best->ZeitEnde;
                });
                if (same == used.end())
                    used.push_back({best, 1});
                else
                    ++same->second;
            }
            SCOPED_TRACE("company " + std::to_string(offer.ID));
            ASSERT_EQ(offer.Complete, !gap);
            if (gap) {
                EXPECT_EQ(offer.GapMinute, *gap);
                continue;
            }
            EXPECT_EQ(offer.Total.value, total);
            ASSERT_EQ(offer.Windows.size(), used.size());
            for (size_t i = 0; i < used.size(); ++i) {
                EXPECT_EQ(offer.Windows[i].ZeitAnfang, used[i].first->ZeitAnfang);
                EXPECT_EQ(offer.Windows[i].ZeitEnde, used[i].first->ZeitEnde);
                EXPECT_EQ(offer.Windows[i].Minutes, used[i].second);
            }
        }
        // Complete offers first, cheapest first.
        for (size_t i = 1; i < offers.size(); ++i) {
            EXPECT_FALSE(!offers[i - 1].Complete && offers[i].Complete);
            if (offers[i - 1].Complete && offers[i].Complete) {
                EXPECT_LE(offers[i - 1].Total.value, offers[i].Total.value);
            }
        }
    }
}

} // namespace
