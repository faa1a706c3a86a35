// The call's dialog on lines, billing rules and prefixes given by the test,
// driven with real keys: a number that sets the zone and what to dial, a
// holiday priced at weekend lines, 1:01 minutes billed 60/60, 60/1 and 1/1,
// Ctrl+C, the whole-minute figures of 60/60 billing, reading the lines again
// only for another zone or kind of day, the inputs' bounds, names and order.
#include "app/DlgGespraechskosten.h"

#include "framework/Application.h"
#include "framework/FormatSettings.h"
#include "platform/Profile.h"
#include "tests/support/MachineZone.h"
#include "tests/tariff/Fixture.h"
#include "tests/support/Keys.h"
#include "tests/support/TempDir.h"
#include "tests/support/Text.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace {

using testsupport::press;
using testsupport::type;

using tarifftest::at;
using Rows = std::vector<std::vector<std::string>>;
using Lines = std::vector<std::string>;
using testsupport::u;

constexpr TDateTime kWednesday = 46365;   // 09.12.2026
constexpr TDateTime kChristmasDay = 46381; // 25.12.2026, a Friday

searchrules::TResultLine line(double from, double to, double price, int id, const std::string &firma,
                              const std::string &prefix, const std::string &zone, const std::string &day)
{
    searchrules::TResultLine l = tarifftest::resultLine(from, to, price, id, firma, prefix);
    l.Tarifzone = zone;
    l.Tag = day;
    return l;
}

class CallCostDialog : public testing::Test {
protected:
    void SetUp() override { FormatSettings = TFormatSettings::German(); }

    // City/WT: Alpha three windows, Beta the whole day, Gamma the working
    // day only; City/WE: Alpha and Beta; Mobilfunk on both kinds of day.
    std::vector<searchrules::TResultLine> linesOf(const std::string &zone, const std::string &day)
    {
        asked.push_back(zone + "/" + day);
        const auto l = [&](double from, double to, double price, int id, const char *firma, const char *prefix) {
            return line(from, to, price, id, firma, prefix, zone, day);
        };
        if (zone == "City" && day == "WT")
            return {l(at(8, 0), at(18, 0), 0.125, 1, "Alpha", "01011"), l(0, DayEnd, 0.09, 2, "Beta", "01022"),
                    l(0, at(8, 0), 0.05, 1, "Alpha", "01011"), l(at(8, 0), at(18, 0), 0.02, 3, "Gamma", "01033"),
                    l(at(18, 0), DayEnd, 0.07, 1, "Alpha", "01011")};
        if (zone == "City" && day == "WE")
            return {l(0, DayEnd, 0.04, 1, "Alpha", "01011"), l(0, DayEnd, 0.06, 2, "Beta", "01022")};
        // Nacht, on both kinds of day: Alpha 0,01 before 03:00, 0,10 after.
        if (zone == "Nacht")
            return {l(0, at(3, 0), 0.01, 1, "Alpha", "01011"), l(at(3, 0), DayEnd, 0.10, 1, "Alpha", "01011")};
        if (zone == "Mobilfunk" && day == "WT")
            return {l(0, DayEnd, 0.60, 1, "Alpha", "01011"), l(0, DayEnd, 0.50, 2, "Beta", "01022"),
                    l(0, DayEnd, 0.30, 4, "Delta", "01044")};
        return {};
    }

    // Alpha is billed 60/60 (no row), Beta 1/1, Gamma 60/1, Delta 60/60
    // with a fee and a least price into the mobile networks.
    static calldata::TCallData billing()
    {
        calldata::TCallData data;
        data.Takte = {{2, "", 1, 1, {}, {}}, {3, "", 60, 1, {}, {}}, {4, "Mobilfunk", 60, 60, {390}, {4500}}};
        data.Vorwahlen = {{"0", "Fern"}, {"017", "Mobilfunk"}, {"06251", "City"}};
        return data;
    }

    void open(TDateTime today, int startMinute, calldata::TCallData data = billing(),
              const std::string &ownAreaCode = "06251", const std::string &areaCodeFile = {},
              const std::string &timeZone = "Europe/Berlin")
    {
        dialog = std::make_unique<TDlgGespraechskosten>(
            nullptr,
            offerlist::TOfferList([this](const std::string &z, const std::string &d) { return linesOf(z, d); },
                                std::move(data), ownAreaCode, timeZone),
            std::vector<std::string>{"City", "Fern", "Mobilfunk", "Nacht"}, "City", today, startMinute, areaCodeFile);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        QApplication::setActiveWindow(dialog.get());
    }

    // Into input as after a Tab to it: a text or number all selected, a
    // date or time with its first part selected; then typed over.
    static void typeInto(QWidget *input, const std::string &keys)
    {
        input->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        // Already in the text box: Ctrl+A, as a person selects its text.
        if (qobject_cast<QLineEdit *>(input))
            press(Qt::Key_A, Qt::ControlModifier);
        type(keys);
    }
    // The call's length by keys: minutes first, then seconds.
    void length(int minutes, int seconds)
    {
        typeInto(dialog->SEdMinuten, std::to_string(minutes));
        typeInto(dialog->SEdSekunden, std::to_string(seconds));
    }

    Rows shown() const
    {
        Rows rows;
        for (int r = 0; r < dialog->Kosten->rowCount(); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < dialog->Kosten->columnCount(); ++c)
                row.push_back(dialog->Kosten->item(r, c)->text().toStdString());
            rows.push_back(std::move(row));
        }
        return rows;
    }
    std::string zone() const { return dialog->CBTarifzone->currentText().toStdString(); }

    std::unique_ptr<TDlgGespraechskosten> dialog;
    Lines asked;
};

TEST_F(CallCostDialog, ANumberSetsTheZoneAndWhatToDial)
{
    open(kWednesday, 10 * 60);
    EXPECT_EQ(QApplication::focusWidget(), dialog->EdRufnummer) << "the number is the first input";
    type("0171 2345678");
    EXPECT_EQ(dialog->LbZoneHinweis->text().toStdString(), "Zone aus der Rufnummer: Mobilfunk");
    EXPECT_EQ(zone(), "Mobilfunk");
    // 10:00 on a Wednesday for a minute: Delta 0,30 + 0,039 fee = 0,339,
    // raised to its 0,45; Beta 60 x 0,50 / 60; Alpha 0,60.
    EXPECT_EQ(shown(), (Rows{{"Delta", "01044", "0104401712345678", "60/60 + 0,0390 DM Einwahl, mind. 0,4500 DM",
                              "0,4500 DM", ""},
                             {"Beta", "01022", "0102201712345678", "1/1", "0,5000 DM", ""},
                             {"Alpha", "01011", "0101101712345678", "60/60", "0,6000 DM", ""}}));

    // A local number: the own area code goes before it, in the zone and in
    // what is dialled.
    typeInto(dialog->EdRufnummer, "123456");
    EXPECT_EQ(dialog->LbZoneHinweis->text().toStdString(), "Zone aus der Rufnummer: City");
    EXPECT_EQ(zone(), "City");
    EXPECT_EQ(shown()[0][2], "0103306251123456");

    // A number no prefix begins leaves the zone to the person and says so;
    // what to dial still carries its digits.
    dialog->CBTarifzone->setFocus();
    press(Qt::Key_Down); // Fern
    typeInto(dialog->EdRufnummer, "Tel. 0171");
    EXPECT_EQ(dialog->LbZoneHinweis->text().toStdString(),
              "Die Rufnummer darf nur Ziffern, ein „+“ am Anfang, Leerzeichen, „/“, „-“ und Klammern enthalten: bitte "
              "die Tarifzone wählen");
    EXPECT_EQ(zone(), "Fern");
    typeInto(dialog->EdRufnummer, "");
    press(Qt::Key_Backspace);
    EXPECT_EQ(dialog->LbZoneHinweis->text().toStdString(), "");
}

// A number typed in its international form, or after a call-by-call prefix,
// is priced and dialled in its national form.
TEST_F(CallCostDialog, AnInternationalFormOrACallByCallPrefixIsDialledInTheNationalForm)
{
    open(kWednesday, 10 * 60);
    type("+49 171 2345678");
    EXPECT_EQ(dialog->LbZoneHinweis->text().toStdString(), "Zone aus der Rufnummer: Mobilfunk");
    EXPECT_EQ(zone(), "Mobilfunk");
    // As for 0171 2345678 above.
    const Rows national{{"Delta", "01044", "0104401712345678", "60/60 + 0,0390 DM Einwahl, mind. 0,4500 DM",
                         "0,4500 DM", ""},
                        {"Beta", "01022", "0102201712345678", "1/1", "0,5000 DM", ""},
                        {"Alpha", "01011", "0101101712345678", "60/60", "0,6000 DM", ""}};
    EXPECT_EQ(shown(), national);

    dialog->CBTarifzone->setFocus();
    press(Qt::Key_Up); // away from Mobilfunk, which the number chooses again
    typeInto(dialog->EdRufnummer, "01070 0049 171 2345678");
    EXPECT_EQ(dialog->LbZoneHinweis->text().toStdString(),
              "Zone aus der Rufnummer: Mobilfunk (Netzvorwahl 01070 abgetrennt)");
    EXPECT_EQ(zone(), "Mobilfunk");
    EXPECT_EQ(shown(), national);
}

TEST_F(CallCostDialog, ALocalNumberWithoutAnOwnAreaCodeAsksForItAndStoresIt)
{
    testsupport::TempDir dir;
    const std::string ini = dir.file("vexal.ini");
    const std::string settings = "[Tarifzone]\n0=City\n[Tag]\n0=WE\n1=WT\n";
    testsupport::writeFile(ini, settings);
    Lines boxes;
    Application.SetMessageBoxHook([&boxes](const std::string &text, const std::string &caption, int) {
        boxes.push_back(u(caption) + ": " + u(text));
        return 1;
    });
    open(kWednesday, 10 * 60, billing(), "", ini);
    EXPECT_FALSE(dialog->PnlOrtsnetz->isVisible());
    EXPECT_EQ(dialog->EdOrtsnetz->accessibleName(), "Eigene Ortsvorwahl");
    EXPECT_EQ(dialog->BtOrtsnetz->accessibleName(), "Eigene Ortsvorwahl übernehmen");
    // A number with its area code needs none.
    type("06251 123456");
    EXPECT_FALSE(dialog->PnlOrtsnetz->isVisible());
    EXPECT_EQ(zone(), "City");
    dialog->CBTarifzone->setFocus();
    press(Qt::Key_Down); // Fern

    typeInto(dialog->EdRufnummer, "123456");
    EXPECT_TRUE(dialog->PnlOrtsnetz->isVisible());
    EXPECT_EQ(dialog->LbZoneHinweis->text().toStdString(),
              "Ohne eigene Ortsvorwahl (vexal.ini, [Anschluss] Ortsnetz) ist die Zone einer Ortsnummer unbekannt: "
              "bitte die Tarifzone wählen");
    EXPECT_EQ(zone(), "Fern");
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog->EdOrtsnetz) << "the area code comes next";

    // Not an area code: said, and nothing stored.
    type("621");
    press(Qt::Key_Return);
    EXPECT_EQ(boxes, Lines{"Ortsnetz: Das Ortsnetz „621“ ist keine Vorwahl: sie beginnt mit 0 und einer Ziffer von 1 "
                           "bis 9 und besteht nur aus Ziffern, zum Beispiel 06251."});
    EXPECT_EQ(testsupport::readFile(ini), settings);
    EXPECT_TRUE(dialog->PnlOrtsnetz->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), dialog->EdOrtsnetz);

    typeInto(dialog->EdOrtsnetz, " 06251 ");
    press(Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible()) << "Enter takes the area code and leaves the dialog open";
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(platform::GetPrivateProfileString("Anschluss", "Ortsnetz", "keins", ini), "06251");
    EXPECT_EQ(platform::GetPrivateProfileString("Tarifzone", "0", "", ini), "City");
    EXPECT_EQ(platform::GetPrivateProfileString("Tag", "1", "", ini), "WT");
    EXPECT_FALSE(dialog->PnlOrtsnetz->isVisible());
    // Priced with it: the zone from 06251, and 06251 dialled before the
    // number (Gamma at 10:00, City/WT, 0,02 a minute).
    EXPECT_EQ(dialog->LbZoneHinweis->text().toStdString(), "Zone aus der Rufnummer: City");
    EXPECT_EQ(zone(), "City");
    EXPECT_EQ(shown()[0], (Lines{"Gamma", "01033", "0103306251123456", "60/1", "0,0200 DM", ""}));
    Application.SetMessageBoxHook({});
}

TEST_F(CallCostDialog, WithAnOwnAreaCodeOrNowhereToStoreOneNoOneIsAsked)
{
    testsupport::TempDir dir;
    const std::string ini = dir.file("vexal.ini");
    testsupport::writeFile(ini, "[Tarifzone]\n0=City\n");
    const struct {
        const char *what;
        const char *ownAreaCode;
        std::string file;
    } cases[] = {{"an own area code", "06251", ini}, {"no file to store one in", "", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open(kWednesday, 10 * 60, billing(), c.ownAreaCode, c.file);
        type("123456");
        EXPECT_FALSE(dialog->PnlOrtsnetz->isVisible());
        EXPECT_EQ(testsupport::readFile(ini), "[Tarifzone]\n0=City\n");
    }
}

TEST_F(CallCostDialog, ANumberNoPrefixKnowsIsSaidSo)
{
    calldata::TCallData data = billing();
    data.Vorwahlen = {{"017", "Mobilfunk"}};
    open(kWednesday, 10 * 60, data);
    type("0621 123");
    EXPECT_EQ(dialog->LbZoneHinweis->text().toStdString(),
              "Keine Tarifzone zu dieser Rufnummer bekannt: bitte die Tarifzone wählen");
    EXPECT_EQ(zone(), "City") << "the zone stays as the person chose it";
    // City/WT at 10:00, one minute, dialled with the number's digits.
    EXPECT_EQ(shown()[0], (Lines{"Gamma", "01033", "010330621123", "60/1", "0,0200 DM", ""}));
}

TEST_F(CallCostDialog, AHolidayIsPricedAtWeekendLines)
{
    open(kWednesday, 10 * 60);
    EXPECT_EQ(dialog->DEdDatum->date(), QDate(2026, 12, 9));
    EXPECT_EQ(dialog->LbTagesart->text().toStdString(), "Werktag");
    // 10:00 for a minute on a weekday: Gamma 0,02, Beta 0,09, Alpha 0,125.
    EXPECT_EQ(shown().size(), 3u);
    EXPECT_EQ(shown()[0][4], "0,0200 DM");

    // Christmas Day, a Friday, typed into the date.
    typeInto(dialog->DEdDatum, "25.12.2026");
    EXPECT_EQ(dialog->DEdDatum->date(), QDate(2026, 12, 25));
    EXPECT_EQ(dialog->LbTagesart->text().toStdString(), "Wochenende/Feiertag");
    // Weekend lines: Alpha 0,04, Beta 60 x 0,06 / 60; Gamma has none.
    EXPECT_EQ(shown(), (Rows{{"Alpha", "01011", "01011", "60/60", "0,0400 DM", ""},
                             {"Beta", "01022", "01022", "1/1", "0,0600 DM", ""}}));
    EXPECT_EQ(asked, (Lines{"City/WT", "City/WE"}));
}

TEST_F(CallCostDialog, OneMinuteAndOneSecondAtEachBilling)
{
    open(kWednesday, 10 * 60);
    length(1, 1);
    // 61 s at 10:00: Gamma 60/1 61 x 0,02 / 60 = 0,020333; Beta 1/1 61 x
    // 0,09 / 60 = 0,0915; Alpha 60/60 two minutes x 0,125.
    EXPECT_EQ(shown(), (Rows{{"Gamma", "01033", "01033", "60/1", "0,0203 DM", ""},
                             {"Beta", "01022", "01022", "1/1", "0,0915 DM", ""},
                             {"Alpha", "01011", "01011", "60/60", "0,2500 DM", ""}}));
    // From 17:59: Alpha's second minute is at 18:00's 0,07 (0,195); Gamma's
    // second increment starts at 18:00, where it has no line.
    typeInto(dialog->TEdBeginn, "17:59");
    EXPECT_EQ(dialog->TEdBeginn->time(), QTime(17, 59));
    EXPECT_EQ(shown(), (Rows{{"Beta", "01022", "01022", "1/1", "0,0915 DM", ""},
                             {"Alpha", "01011", "01011", "60/60", "0,1950 DM", "08:00–18:00 × 1:00, 18:00–24:00 × 1:00"},
                             {"Gamma", "01033", "01033", "60/1", "", "Lücke um 18:00"}}));
}

TEST_F(CallCostDialog, CtrlCCopiesTheSelectedLinesOrAllWithTheTitles)
{
    open(kWednesday, 10 * 60);
    length(1, 1);
    QApplication::clipboard()->clear();
    dialog->TVKosten->setFocus();
    press(Qt::Key_C, Qt::ControlModifier);
    const std::string header = "Firma\tNetzvorwahl\tWahl\tTakt\tGesamt\tZeitfenster\n";
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              header + "Gamma\t01033\t01033\t60/1\t0,0203 DM\t\n"
                       "Beta\t01022\t01022\t1/1\t0,0915 DM\t\n"
                       "Alpha\t01011\t01011\t60/60\t0,2500 DM\t\n");

    // A click on Beta's line, Shift+Down to Alpha's.
    const QRect beta = dialog->TVKosten->visualRect(dialog->Kosten->index(1, 0));
    QTest::mouseClick(dialog->TVKosten->viewport(), Qt::LeftButton, {}, beta.center());
    press(Qt::Key_Down, Qt::ShiftModifier);
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              header + "Beta\t01022\t01022\t1/1\t0,0915 DM\t\n"
                       "Alpha\t01011\t01011\t60/60\t0,2500 DM\t\n");
}

TEST_F(CallCostDialog, WithoutBillingRulesTheWholeMinuteFiguresStay)
{
    open(kWednesday, 17 * 60 + 55, {});
    length(12, 0);
    // 17:55 for 12 minutes: Beta 12 x 0,09 = 1,08; Alpha 5 x 0,125 + 7 x
    // 0,07 = 1,115; Gamma has no line for 18:00.
    EXPECT_EQ(shown(), (Rows{{"Beta", "01022", "01022", "60/60", "1,0800 DM", ""},
                             {"Alpha", "01011", "01011", "60/60", "1,1150 DM", "08:00–18:00 × 5:00, 18:00–24:00 × 7:00"},
                             {"Gamma", "01033", "01033", "60/60", "", "Lücke um 18:00"}}));
    // 23:58 for 4 minutes goes on past midnight into Thursday, a weekday:
    // Alpha 2 x 0,07 + 2 x 0,05 = 0,24.
    typeInto(dialog->TEdBeginn, "23:58");
    length(4, 0);
    EXPECT_EQ(shown()[0], (Lines{"Alpha", "01011", "01011", "60/60", "0,2400 DM", "18:00–24:00 × 2:00, 00:00–08:00 × 2:00"}));
}

TEST_F(CallCostDialog, ReadsTheLinesAgainOnlyForAnotherZoneOrKindOfDay)
{
    open(kWednesday, 9 * 60);
    typeInto(dialog->TEdBeginn, "10:00");
    length(30, 0);
    typeInto(dialog->DEdDatum, "10.12.2026"); // Thursday, a weekday too
    EXPECT_EQ(asked, (Lines{"City/WT"}));
    dialog->CBTarifzone->setFocus();
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(zone(), "Mobilfunk");
    EXPECT_EQ(asked, (Lines{"City/WT", "Fern/WT", "Mobilfunk/WT"}));
    // A Saturday: its own kind, read once.
    typeInto(dialog->DEdDatum, "12.12.2026");
    typeInto(dialog->TEdBeginn, "11:00");
    EXPECT_EQ(asked.back(), "Mobilfunk/WE");
    EXPECT_EQ(asked.size(), 4u);
    EXPECT_TRUE(shown().empty()) << "no weekend lines, no companies";
    // From 23:50 on Friday for 20 minutes the call touches both kinds.
    typeInto(dialog->DEdDatum, "11.12.2026");
    typeInto(dialog->TEdBeginn, "23:50");
    length(20, 0);
    EXPECT_EQ(asked.size(), 4u) << "both kinds of the zone are kept";
}

TEST_F(CallCostDialog, TheLengthRunsFromOneSecondToTenHours)
{
    open(kWednesday, 0);
    EXPECT_EQ(dialog->SEdMinuten->value(), 1);
    EXPECT_EQ(dialog->SEdSekunden->value(), 0);
    // No minutes: at least one second.
    typeInto(dialog->SEdMinuten, "0");
    EXPECT_EQ(dialog->SEdSekunden->value(), 1);
    typeInto(dialog->SEdSekunden, "0");
    EXPECT_EQ(dialog->SEdSekunden->value(), 1);
    // One second at 00:00 on a weekday: Alpha 60/60 a minute at 0,05; Beta
    // 1/1 one second at 0,09: 0,0015.
    EXPECT_EQ(shown()[0], (Lines{"Beta", "01022", "01022", "1/1", "0,0015 DM", ""}));
    // Ten hours and no more.
    typeInto(dialog->SEdSekunden, "30");
    typeInto(dialog->SEdMinuten, "600");
    EXPECT_EQ(dialog->SEdMinuten->value(), 600);
    EXPECT_EQ(dialog->SEdSekunden->value(), 0);
    typeInto(dialog->SEdMinuten, "601");
    EXPECT_LE(dialog->SEdMinuten->value(), 600);
}

// What the dialog reports through the application object (a message box in
// the program) while it lives.
class Reported {
public:
    Reported()
    {
        Application.SetExceptionReporter([this](const std::string &message) { messages.push_back(u(message)); });
    }
    ~Reported() { Application.SetExceptionReporter({}); }
    Lines messages;
};

// The start is read on the clock of the offer list's time zone, whatever
// the machine's is; a start the clock skips is said beside it.
TEST_F(CallCostDialog, ACallAcrossTheClockChangeIsPricedAsTheWallClockShows)
{
    for (const char *machine : testsupport::kMachineZones) {
        SCOPED_TRACE(std::string("machine in ") + machine);
        const testsupport::MachineZone machineZone(machine);
        const Reported reported;
        // Sunday 31 March 2024, 01:30, two hours in zone Nacht (Alpha 60/60):
        // the clock shows 01:30-02:00 (30 x 0,01) and 03:00-04:30 (90 x
        // 0,10): 9,30.
        open(EncodeDate(2024, 3, 31), 90);
        typeInto(dialog->CBTarifzone, "Nacht");
        length(120, 0);
        ASSERT_EQ(zone(), "Nacht");
        EXPECT_EQ(shown(), (Rows{{"Alpha", "01011", "01011", "60/60", "9,3000 DM",
                                  "00:00–03:00 × 30:00, 03:00–24:00 × 90:00"}}));
        EXPECT_EQ(dialog->LbBeginnHinweis->text().toStdString(), "");
        // 02:30 is not on that night's clock: said beside it, no list, no box.
        typeInto(dialog->TEdBeginn, "0230");
        EXPECT_EQ(dialog->LbBeginnHinweis->text().toStdString(),
                  "Die Uhrzeit 02:30 gibt es am 31.03.2024 nicht: die Uhr springt von 02:00 auf 03:00.");
        EXPECT_EQ(shown(), Rows{});
        // Sunday 27 October 2024, 02:30 is the earlier one: an hour shows
        // 02:30-03:00 and 02:00-02:30 again, 60 x 0,01.
        typeInto(dialog->DEdDatum, "27102024");
        length(60, 0);
        EXPECT_EQ(dialog->DEdDatum->date(), QDate(2024, 10, 27));
        EXPECT_EQ(dialog->TEdBeginn->time(), QTime(2, 30));
        EXPECT_EQ(dialog->LbBeginnHinweis->text().toStdString(), "");
        EXPECT_EQ(shown(), (Rows{{"Alpha", "01011", "01011", "60/60", "0,6000 DM", ""}}));
        EXPECT_EQ(reported.messages, Lines{});
    }
}

// A zone the zone data does not know names itself beside the start, and
// prices nothing.
TEST_F(CallCostDialog, AnUnknownTimeZoneIsSaidAndPricesNothing)
{
    const Reported reported;
    open(kWednesday, 10 * 60, billing(), "06251", {}, "Europe/Nirgendwo");
    EXPECT_EQ(dialog->LbBeginnHinweis->text().toStdString(),
              "Die Zeitzone „Europe/Nirgendwo“ ist unbekannt: in vexal.ini, Abschnitt [Anschluss], gehört zu "
              "„Zeitzone“ ein Name wie „Europe/Berlin“.");
    EXPECT_EQ(shown(), Rows{});
    EXPECT_EQ(reported.messages, Lines{});
}

// The last date the date box takes: a call past its midnight goes on into
// Saturday 1 January 10000, New Year, at weekend lines, as tarif call
// prices it, without an error.
TEST_F(CallCostDialog, ACallPastMidnightOfTheLastDateIsPricedCalmly)
{
    const Reported reported;
    open(EncodeDate(9999, 12, 31), 23 * 60 + 30);
    length(60, 0);
    EXPECT_EQ(dialog->LbTagesart->text().toStdString(), "Werktag");
    // Alpha 60/60: 30 x 0,07 + 30 x 0,04 = 3,30; Beta 1/1: 1800 s x 0,09 /
    // 60 + 1800 s x 0,06 / 60 = 2,70 + 1,80 = 4,50; Gamma has no line at
    // 23:30.
    EXPECT_EQ(shown(), (Rows{{"Alpha", "01011", "01011", "60/60", "3,3000 DM",
                              "WT 18:00–24:00 × 30:00, WE 00:00–24:00 × 30:00"},
                             {"Beta", "01022", "01022", "1/1", "4,5000 DM",
                              "WT 00:00–24:00 × 30:00, WE 00:00–24:00 × 30:00"},
                             {"Gamma", "01033", "01033", "60/1", "", "Lücke um 23:30"}}));
    EXPECT_EQ(reported.messages, Lines{});
}

TEST_F(CallCostDialog, EveryControlIsNamedAndTabGoesInReadingOrder)
{
    open(kWednesday, 0);
    Lines names, order;
    for (QWidget *w = QApplication::focusWidget(); order.size() < 12; w = QApplication::focusWidget()) {
        order.push_back(w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName().toStdString());
        names.push_back(w->accessibleName().toStdString());
        press(Qt::Key_Tab);
    }
    // Tab goes through the parts of the date and the time first, as Qt's
    // date and time boxes do.
    EXPECT_EQ(order, (Lines{"EdRufnummer", "DEdDatum", "DEdDatum", "DEdDatum", "TEdBeginn", "TEdBeginn", "SEdMinuten",
                            "SEdSekunden", "CBTarifzone", "CkAlle", "TVKosten", "QPushButton"}));
    EXPECT_EQ(names, (Lines{"Rufnummer", "Datum", "Datum", "Datum", "Beginn", "Beginn", "Dauer, Minuten",
                            "Dauer, Sekunden", "Tarifzone", "Alle Gesellschaften zeigen",
                            "Gesprächskosten je Gesellschaft", "Schließen"}));
    QStringList titles;
    for (int c = 0; c < dialog->Kosten->columnCount(); ++c)
        titles.append(dialog->Kosten->horizontalHeaderItem(c)->text());
    EXPECT_EQ(titles.join(",").toStdString(), "Firma,Netzvorwahl,Wahl,Takt,Gesamt,Zeitfenster");
}

} // namespace
