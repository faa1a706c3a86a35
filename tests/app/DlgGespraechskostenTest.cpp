// The whole-call dialog on lines given by the test: the list a person reads
// for a call across a window's end and one with a gap, reading the lines
// again only for another zone or day, and the bounds of its inputs.
#include "app/DlgGespraechskosten.h"

#include "framework/FormatSettings.h"
#include "tests/app/Fixture.h"
#include "tests/support/Text.h"

#include <QComboBox>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace {

using apptest::at;
using apptest::resultLine;
using Rows = std::vector<std::vector<std::string>>;

class CallCostDialog : public testing::Test {
protected:
    void SetUp() override { FormatSettings = TFormatSettings::German(); }

    // City/WT: Alpha three windows, Beta the whole day, Gamma the working
    // day only; Fern/WT: Beta alone; nothing else.
    std::vector<searchrules::TResultLine> linesOf(const std::string &zone, const std::string &day)
    {
        asked.push_back(zone + "/" + day);
        if (zone == "City" && day == "WT")
            return {resultLine(at(8, 0), at(18, 0), 0.125, 1, "Alpha", "01011"), resultLine(0, DayEnd, 0.09, 2, "Beta", "01022"),
                    resultLine(0, at(8, 0), 0.05, 1, "Alpha", "01011"), resultLine(at(8, 0), at(18, 0), 0.02, 3, "Gamma", "01033"),
                    resultLine(at(18, 0), DayEnd, 0.07, 1, "Alpha", "01011")};
        if (zone == "Fern" && day == "WT")
            return {resultLine(0, DayEnd, 0.25, 2, "Beta", "01022")};
        return {};
    }

    std::unique_ptr<TDlgGespraechskosten> open(int startMinute)
    {
        return std::make_unique<TDlgGespraechskosten>(
            nullptr, [this](const std::string &z, const std::string &d) { return linesOf(z, d); },
            std::vector<std::string>{"City", "Fern"}, "City", std::vector<std::string>{"WE", "WT"}, "WT",
            startMinute);
    }

    static Rows shown(const TDlgGespraechskosten &dialog)
    {
        Rows rows = dialog.Rows();
        for (auto &row : rows)
            for (auto &text : row)
                text = testsupport::u(text);
        return rows;
    }

    std::vector<std::string> asked;
};

TEST_F(CallCostDialog, ListsEachCompanysTotalCheapestFirstAndAGapLast)
{
    auto dialog = open(17 * 60 + 55);
    dialog->SEdDauer->setValue(12);
    // 17:55 for 12 minutes: Beta 12 x 0,09 = 1,08; Alpha 5 x 0,125 + 7 x
    // 0,07 = 1,115; Gamma has no line for 18:00.
    EXPECT_EQ(shown(*dialog), (Rows{{"Beta", "01022", "1,0800 DM", ""},
                                    {"Alpha", "01011", "1,1150 DM", "08:00–18:00 × 5, 18:00–24:00 × 7"},
                                    {"Gamma", "01033", "", "Lücke um 18:00"}}));
    // 23:58 for 4 minutes goes on past midnight with the same day's lines:
    // Alpha 2 x 0,07 + 2 x 0,05 = 0,24.
    dialog->TEdBeginn->setTime(QTime(23, 58));
    dialog->SEdDauer->setValue(4);
    EXPECT_EQ(shown(*dialog)[0], (std::vector<std::string>{"Alpha", "01011", "0,2400 DM",
                                                           "18:00–24:00 × 2, 00:00–08:00 × 2"}));
}

TEST_F(CallCostDialog, ReadsTheLinesAgainOnlyForAnotherZoneOrDay)
{
    auto dialog = open(9 * 60);
    dialog->TEdBeginn->setTime(QTime(10, 0));
    dialog->SEdDauer->setValue(30);
    EXPECT_EQ(asked, (std::vector<std::string>{"City/WT"}));
    dialog->CBTarifzone->setCurrentText("Fern");
    EXPECT_EQ(asked.back(), "Fern/WT");
    // Fern: Beta 30 x 0,25 = 7,50.
    EXPECT_EQ(shown(*dialog), (Rows{{"Beta", "01022", "7,5000 DM", ""}}));
    dialog->CBTag->setCurrentText("WE");
    EXPECT_EQ(asked.back(), "Fern/WE");
    EXPECT_TRUE(shown(*dialog).empty()) << "no lines, no companies";
}

TEST_F(CallCostDialog, TheLengthStaysBetweenOneAndSixHundredMinutes)
{
    auto dialog = open(0);
    EXPECT_EQ(dialog->SEdDauer->minimum(), 1);
    EXPECT_EQ(dialog->SEdDauer->maximum(), 600);
    dialog->SEdDauer->setValue(10000);
    EXPECT_EQ(dialog->SEdDauer->value(), 600);
    EXPECT_EQ(dialog->TEdBeginn->time(), QTime(0, 0));
    for (QWidget *input : std::initializer_list<QWidget *>{dialog->TEdBeginn, dialog->SEdDauer,
                                                           dialog->CBTarifzone, dialog->CBTag, dialog->TVKosten})
        EXPECT_FALSE(input->accessibleName().isEmpty()) << input->objectName().toStdString();
}

} // namespace
