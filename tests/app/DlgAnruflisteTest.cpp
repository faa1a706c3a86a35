// The call list window on the hand-worked world of CallLogFixture (its
// prices per call are listed in tests/tariff/CallLogReportTest.cpp): an
// import through the window and the line it leaves, the tables and the chart
// against those figures, the period, removal after a question, a cancelled
// import, Ctrl+C and saving a table as CSV.
#include "app/DlgAnrufliste.h"

#include "app/TextTableView.h"
#include "framework/Application.h"
#include "framework/FormatSettings.h"
#include "tariff/CallLog.h"
#include "tests/support/TempDir.h"
#include "tests/support/Text.h"
#include "tests/tariff/CallLogFixture.h"

#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QHorizontalStackedBarSeries>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using testsupport::u;
using Rows = std::vector<std::vector<std::string>>;

// Runs each test against a live TDlgAnrufliste built on the fixture's tariff world, a German
// number format and two router exports written into a temporary folder. The fixture replaces the
// application's message box and exception reporter with lambdas that record their texts, and the
// dialog's file dialogs with lambdas that return a chosen path, so a test drives the window only
// through clicks, keys and control values. Each test then reads the tables, labels, chart and
// store back and compares them with the hand-worked figures. An import goes through the import
// button, which asks OpenFileName for chosenFile.
const char kBeta[] = "Beta";

class DlgAnruflisteTest : public ::testing::Test {
protected:
    // Temporary folder holding the exports, the Data store and the saved CSV; the relative names
    // used below are resolved against it.
    testsupport::TempDir dir;
    // Declared after dir, so member order builds it from an existing path.
    testsupport::InFolder in{dir.path()};
    // Read by the Lines lambda inside the dialog's sources, so it has to outlive the dialog; being
    // declared before dialog, it is also destroyed after it.
    std::unique_ptr<searchrules::TTariffReader> reader;
    std::unique_ptr<TDlgAnrufliste> dialog;
    std::vector<std::string> asked;   // the questions and messages, UTF-8
    std::vector<std::string> errors;  // what the exception handler showed
    // Returned by the message box hook for every question, so anything asked is refused unless a
    // test sets IDYES first.
    int answer = IDNO;
    // Returned by OpenFileName; setting it before the click is what picks the imported file.
    QString chosenFile;

    void SetUp() override
    {
        // The German format gives the decimal commas the expected texts rely on, such as "0,0600
        // DM".
        FormatSettings = TFormatSettings::German();
        calllogtest::makeTariffWorld();
        // After the fixture: mti's commands put back the hooks they replace.
        Application.SetMessageBoxHook([this](const std::string &text, const std::string &, int) {
            asked.push_back(u(text));
            return answer;
        });
        Application.SetExceptionReporter([this](const std::string &message) { errors.push_back(u(message)); });
        testsupport::writeFile("anrufe.csv", calllogtest::routerExport());
        testsupport::writeFile("aelter.csv", calllogtest::olderRouterExport());
        reader = std::make_unique<searchrules::TTariffReader>(nullptr, "Data/tarife.mti", "Data/Telefon.mti");
        // The zone/day lambda captures this and asks reader again on each pricing instead of
        // handing over lines once.
        TDlgAnrufliste::TSources sources{
            reader->Companies(),
            [this](const std::string &zone, const std::string &day) { return reader->Lines(zone, day); },
            calldata::ReadCallData(), calldata::ReadOwnAreaCode("vexal.ini")};
        dialog = std::make_unique<TDlgAnrufliste>(nullptr, std::move(sources));
        // Replaces the file dialog, so the import button never opens a window and returns at once
        // with chosenFile.
        dialog->OpenFileName = [this](QWidget *, const QString &, const QString &, const QString &) {
            return chosenFile;
        };
        dialog->show();
        QCoreApplication::processEvents(); // the first pricing, queued when shown
    }

    void TearDown() override
    {
        // Destroys the dialog while the hooks still write into this fixture's vectors, and only
        // then clears them so no later Application call reaches a destroyed fixture.
        dialog.reset();
        Application.SetMessageBoxHook({});
        Application.SetExceptionReporter({});
    }

    void importByButton(const char *file)
    {
        // An empty or missing name is passed on unchanged; the refusal test uses "fehlt.csv" to
        // reach the unreadable-file message.
        chosenFile = QString::fromUtf8(file);
        QTest::mouseClick(dialog->BtnImportieren, Qt::LeftButton);
    }

    // Copies the view's table cell by cell through u, the same way the hooks treat their texts, so
    // a whole table compares against a literal Rows.
    static Rows rows(const TTextTableView &view)
    {
        Rows result;
        for (const auto &row : view.Table().Rows) {
            result.emplace_back();
            for (const std::string &cell : row)
                result.back().push_back(u(cell));
        }
        return result;
    }

    static std::string text(const QLabel *label) { return label->text().toStdString(); }
};

TEST_F(DlgAnruflisteTest, BeforeAnyImportTheTablesAreEmptyAndSaySo)
{
    // No store file yet, so SetUp has not written any call.
    EXPECT_FALSE(std::filesystem::exists("Data/anrufe.mti"));
    EXPECT_EQ(rows(*dialog->TVGespraeche), Rows{});
    EXPECT_EQ(text(dialog->LblErsparnis), "Im Zeitraum gibt es keine Gespräche, die sich berechnen lassen.");
    // Hidden because no shown duration is a rounded whole minute yet.
    EXPECT_TRUE(dialog->LblMinuten->isHidden());
}

TEST_F(DlgAnruflisteTest, AnImportTellsWhatItAddedAndShowsTheFiguresWorkedOutByHand)
{
    importByButton("anrufe.csv");
    EXPECT_EQ(errors, std::vector<std::string>{});
    EXPECT_EQ(text(dialog->LblErgebnis),
              "anrufe.csv: 14 neu, 0 schon vorhanden, 1 nicht lesbar (auf der Seite „Nicht lesbar“)");
    EXPECT_EQ(rows(*dialog->TVNichtLesbar), (Rows{{"12", "Datum „31.02.25 10:00“ gibt es nicht"}}));
    // Rows are ordered by the number of priced calls first and the lower total second, with the
    // per-call cheapest last: Beta 7, Alpha 6, Gamma 3 here, while in April Alpha 0,10 comes
    // before Beta 0,16 at one call each. The last column counts calls without a tariff, so only
    // Beta covers all 7.
    EXPECT_EQ(rows(*dialog->TVGesellschaften), (Rows{{kBeta, "01013", "7", "0:27:00", "1,5700 DM", "0"},
                                                     {"Alpha", "01070", "6", "0:22:00", "0,9900 DM", "1"},
                                                     {"Gamma", "01088", "3", "0:13:00", "0,1600 DM", "4"},
                                                     {"Günstigste je Gespräch", "", "7", "0:27:00", "1,1200 DM", "0"}}));
    // 1,5700 − 1,1200 = 0,4500 DM; Beta is the comparison because it is the cheapest of the
    // companies with no untariffed call. The Netzvorwahl sentence is calls[9] below: dialled
    // through 01013, it cost Beta's 0,08, while Gamma's 0,03 was the cheapest.
    EXPECT_EQ(text(dialog->LblErsparnis),
              "Mit der günstigsten Gesellschaft je Gespräch kosten 7 Gespräche 1,1200 DM. Das sind 0,4500 DM "
              "weniger als mit Beta, der günstigsten Gesellschaft für alle Gespräche. 1 Gespräch mit gewählter "
              "Netzvorwahl kostete 0,0800 DM, günstigstenfalls 0,0300 DM.");
    EXPECT_FALSE(dialog->LblMinuten->isHidden());
    EXPECT_EQ(text(dialog->LblMinuten), "Die Dauern sind zum Teil ganze, aufgerundete Minuten: Für Gesellschaften, "
                                        "die sekundengenau abrechnen, sind die Summen Obergrenzen.");
    // The months add up to the company table: 6 + 1 = 7 calls, 23 + 4 = 27 minutes and 1,0200 +
    // 0,1000 = 1,1200 DM per-call cheapest.
    EXPECT_EQ(rows(*dialog->TVMonate), (Rows{{"03.2025", "6", "0:23:00", kBeta, "1,4100 DM", "1,0200 DM"},
                                             {"04.2025", "1", "0:04:00", "Alpha", "0,1000 DM", "0,1000 DM"}}));
    // Seven unpriced calls, one per kind, alongside the 7 priced ones make the 14 rows of the
    // calls table, which lists both.
    EXPECT_EQ(rows(*dialog->TVNichtBerechnet),
              (Rows{{"Eingehend", "1", "0:12:00"}, {"Gebührenfrei", "1", "0:07:00"}, {"Intern", "1", "0:03:00"},
                    {"Notruf", "1", "0:01:00"}, {"Sonderrufnummer", "1", "0:01:00"}, {"Verpasst", "1", "0:00:00"},
                    {"ohne Tarifzone", "1", "0:02:00"}}));
    const Rows calls = rows(*dialog->TVGespraeche);
    ASSERT_EQ(calls.size(), 14u);
    // The cheapest company and its price fill the last two columns; the empty third cell means no
    // Netzvorwahl was dialled.
    EXPECT_EQ(calls[0], (std::vector<std::string>{"14.03.2025 10:00:00", "06214412345", "", "0:03:00", "Festnetz",
                                                  "City", "Alpha", "0,0600 DM"}));
    EXPECT_EQ(calls[9], (std::vector<std::string>{"17.03.2025 09:00:00", "044198765", "01013", "0:02:00",
                                                  "Festnetz", "Fern", "Gamma", "0,0300 DM"}));
    // A call without a tariff zone keeps its row but leaves type, company and price empty.
    EXPECT_EQ(calls[11], (std::vector<std::string>{"17.03.2025 10:00:00", "0891234567", "", "0:02:00",
                                                   "ohne Tarifzone", "", "", ""}));
}

TEST_F(DlgAnruflisteTest, TheChartHasABarPerCompanyAndMarksThePerCallCheapest)
{
    importByButton("anrufe.csv");
    // The description reads top to bottom, the reverse of the category order of the sets, which is
    // Gamma, Alpha, Beta, per-call cheapest.
    EXPECT_EQ(dialog->ChartGesellschaften->accessibleDescription().toStdString(),
              "Günstigste je Gespräch: 1,1200 DM; Beta: 1,5700 DM; Alpha: 0,9900 DM; Gamma: 0,1600 DM");
    const auto series = dialog->ChartGesellschaften->chart()->series();
    ASSERT_EQ(series.size(), 1);
    const auto sets = static_cast<QHorizontalStackedBarSeries *>(series[0])->barSets();
    ASSERT_EQ(sets.size(), 3);
    // Bottom to top: Gamma and Alpha miss calls, Beta has them all, the
    // per-call cheapest on top in its own set.
    const auto values = [](const QBarSet *set) {
        std::vector<double> v;
        for (int i = 0; i < set->count(); ++i)
            v.push_back(set->at(i));
        return v;
    };
    EXPECT_EQ(sets[0]->label().toStdString(), "Tarif für alle Gespräche");
    // Only Beta, the company priced for all calls, sits in this set; its 1,57 is at index 2,
    // Beta's category.
    EXPECT_EQ(values(sets[0]), (std::vector<double>{0, 0, 1.57, 0}));
    // Gamma 0,16 and Alpha 0,99, both with untariffed calls, are kept apart from the complete
    // company.
    EXPECT_EQ(values(sets[1]), (std::vector<double>{0.16, 0.99, 0, 0}));
    EXPECT_EQ(sets[2]->label().toStdString(), "Günstigste je Gespräch");
    EXPECT_EQ(values(sets[2]), (std::vector<double>{0, 0, 0, 1.12}));
}

TEST_F(DlgAnruflisteTest, ImportingAgainAndAnOverlappingListKeepsEachCallOnce)
{
    importByButton("anrufe.csv");
    // The second import of the same file finds all 14 already stored and stores none again.
    importByButton("anrufe.csv");
    EXPECT_EQ(text(dialog->LblErgebnis),
              "anrufe.csv: 0 neu, 14 schon vorhanden, 1 nicht lesbar (auf der Seite „Nicht lesbar“)");
    importByButton("aelter.csv");
    // Of the older list's 3 calls only 1 is new; the store grows from 14 to 15.
    EXPECT_EQ(text(dialog->LblErgebnis), "aelter.csv: 1 neu, 2 schon vorhanden, 0 nicht lesbar");
    EXPECT_EQ(rows(*dialog->TVNichtLesbar), Rows{});
    EXPECT_EQ(calllog::ReadCalls().size(), 15u);
    // The new call, Wednesday 19.03. 08:00 to Berlin for a minute: Alpha
    // 0,05, Beta 0,04, Gamma 0,02.
    EXPECT_EQ(rows(*dialog->TVGesellschaften)[0], (std::vector<std::string>{kBeta, "01013", "8", "0:28:00",
                                                                            "1,6100 DM", "0"}));
}

TEST_F(DlgAnruflisteTest, AFileThatIsNoCallListIsRefusedByNameAndNothingIsStored)
{
    testsupport::writeFile("kein.csv", "Hallo\nWelt\n");
    importByButton("kein.csv");
    ASSERT_EQ(errors.size(), 1u);
    // A file with no call list header goes to the exception reporter and names the file.
    EXPECT_NE(errors[0].find("„kein.csv“ ist keine Anrufliste"), std::string::npos) << errors[0];
    EXPECT_FALSE(std::filesystem::exists("Data/anrufe.mti"));
    // A file that cannot be opened is reported by a message box instead, so it lands in asked and
    // not errors.
    importByButton("fehlt.csv");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Die Anrufliste „fehlt.csv“ lässt sich nicht lesen.");
}

TEST_F(DlgAnruflisteTest, ThePeriodChoosesTheCallsTheTablesCover)
{
    importByButton("anrufe.csv");
    // A month starts at the latest call's: April.
    dialog->CBZeitraum->setCurrentIndex(TDlgAnrufliste::pkMonat);
    // In month mode the date field shows the latest call's day, 30.04.2025, and the label changes
    // with the mode.
    EXPECT_EQ(dialog->DEVon->date(), QDate(2025, 4, 30));
    EXPECT_EQ(text(dialog->LblVon), "&Monat:");
    // Gamma has no tariff for the one April call, so it shows 0 calls and 1 in the last column.
    EXPECT_EQ(rows(*dialog->TVGesellschaften), (Rows{{"Alpha", "01070", "1", "0:04:00", "0,1000 DM", "0"},
                                                     {kBeta, "01013", "1", "0:04:00", "0,1600 DM", "0"},
                                                     {"Gamma", "01088", "0", "0:00:00", "0,0000 DM", "1"},
                                                     {"Günstigste je Gespräch", "", "1", "0:04:00", "0,1000 DM", "0"}}));
    dialog->DEVon->setDate(QDate(2025, 3, 1));
    // Any day of March selects the whole month; these are the March row's 6 calls, 0:23:00, Beta
    // 1,4100 and 1,0200 DM.
    EXPECT_EQ(rows(*dialog->TVGesellschaften), (Rows{{kBeta, "01013", "6", "0:23:00", "1,4100 DM", "0"},
                                                     {"Alpha", "01070", "5", "0:18:00", "0,8900 DM", "1"},
                                                     {"Gamma", "01088", "3", "0:13:00", "0,1600 DM", "3"},
                                                     {"Günstigste je Gespräch", "", "6", "0:23:00", "1,0200 DM", "0"}}));
    // 17. and 18.03.: Gamma has a tariff for both priced calls.
    dialog->CBZeitraum->setCurrentIndex(TDlgAnrufliste::pkVonBis);
    dialog->DEVon->setDate(QDate(2025, 3, 17));
    dialog->DEBis->setDate(QDate(2025, 3, 18));
    EXPECT_EQ(rows(*dialog->TVGesellschaften), (Rows{{"Gamma", "01088", "2", "0:03:00", "0,0500 DM", "0"},
                                                     {kBeta, "01013", "2", "0:03:00", "0,1200 DM", "0"},
                                                     {"Alpha", "01070", "2", "0:03:00", "0,1300 DM", "0"},
                                                     {"Günstigste je Gespräch", "", "2", "0:03:00", "0,0500 DM", "0"}}));
    // Two priced calls plus two unpriced ones fall on those two days.
    EXPECT_EQ(rows(*dialog->TVGespraeche).size(), 4u);
    dialog->CBZeitraum->setCurrentIndex(TDlgAnrufliste::pkJahr);
    dialog->DEVon->setDate(QDate(2024, 6, 1));
    // June 2024 holds no call, which brings back the empty-period text of the first test.
    EXPECT_EQ(rows(*dialog->TVGespraeche), Rows{});
    EXPECT_EQ(text(dialog->LblErsparnis), "Im Zeitraum gibt es keine Gespräche, die sich berechnen lassen.");
    dialog->CBZeitraum->setCurrentIndex(TDlgAnrufliste::pkAlles);
    // The whole store needs no start date, so the field is disabled.
    EXPECT_FALSE(dialog->DEVon->isEnabled());
    EXPECT_EQ(rows(*dialog->TVGespraeche).size(), 14u);
}

TEST_F(DlgAnruflisteTest, RemovalAsksFirstAndRemovesOnlyOnYes)
{
    importByButton("anrufe.csv");
    dialog->DEEntfernenVor->setDate(QDate(2025, 3, 17));
    answer = IDNO;
    QTest::mouseClick(dialog->BtnEntfernen, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1u);
    // 14 calls minus the 5 from 17.03. on leaves 9 before that day; the count is worked out before
    // asking.
    EXPECT_EQ(asked[0], "9 Anrufe vor dem 17.03.2025 aus der Anrufliste entfernen? Das lässt sich nicht rückgängig "
                        "machen.");
    // IDNO leaves the store untouched.
    EXPECT_EQ(calllog::ReadCalls().size(), 14u);

    answer = IDYES;
    QTest::mouseClick(dialog->BtnEntfernen, Qt::LeftButton);
    EXPECT_EQ(calllog::ReadCalls().size(), 5u);
    EXPECT_EQ(text(dialog->LblErgebnis), "9 Anrufe vor dem 17.03.2025 entfernt.");
    // Left: 17.03. (Alpha 0,10, Beta 0,08, Gamma 0,03), 30.04. (0,10, 0,16,
    // Gamma none) and 18.03. (0,03, 0,04, 0,02).
    EXPECT_EQ(rows(*dialog->TVGesellschaften), (Rows{{"Alpha", "01070", "3", "0:07:00", "0,2300 DM", "0"},
                                                     {kBeta, "01013", "3", "0:07:00", "0,2800 DM", "0"},
                                                     {"Gamma", "01088", "2", "0:03:00", "0,0500 DM", "1"},
                                                     {"Günstigste je Gespräch", "", "3", "0:07:00", "0,1500 DM", "0"}}));
    // Nothing left before that day: said so, nothing asked.
    QTest::mouseClick(dialog->BtnEntfernen, Qt::LeftButton);
    // With no call to remove the message is shown even though answer is still IDYES.
    EXPECT_EQ(asked.back(), "Vor dem 17.03.2025 ist kein Anruf gespeichert.");

    answer = IDNO;
    QTest::mouseClick(dialog->BtnAlleEntfernen, Qt::LeftButton);
    // The count in the question is the current store, 5 after the earlier removal.
    EXPECT_EQ(asked.back(), "Alle 5 Anrufe aus der Anrufliste entfernen? Das lässt sich nicht rückgängig machen.");
    EXPECT_EQ(calllog::ReadCalls().size(), 5u);
    answer = IDYES;
    QTest::mouseClick(dialog->BtnAlleEntfernen, Qt::LeftButton);
    EXPECT_EQ(calllog::ReadCalls().size(), 0u);
    EXPECT_EQ(text(dialog->LblErgebnis), "5 Anrufe entfernt: Die Anrufliste ist leer.");
    EXPECT_EQ(rows(*dialog->TVGespraeche), Rows{});
}

// A list of 2500 calls, one a minute from 1 January 2025 on.
std::string longExport()
{
    // Day is 1 + i / 1440, hour i / 60 % 24, minute i % 60: i = 1440 gives 02.01.25 00:00 and the
    // last, i = 2499, gives 02.01.25 17:39, so every line has a distinct time.
    std::string text = "Typ;Datum;Name;Rufnummer;Nebenstelle;Eigene Rufnummer;Dauer\n";
    for (int i = 0; i < 2500; ++i) {
        char line[80];
        // Every call is of type 4 with a duration of 0:01, to the same Berlin number.
        std::snprintf(line, sizeof line, "4;%02d.01.25 %02d:%02d;;030 1234567;;4412300;0:01\n", 1 + i / 1440,
                      i / 60 % 24, i % 60);
        text += line;
    }
    return text;
}

TEST_F(DlgAnruflisteTest, ACancelledImportStoresNothingAndNoSecondImportStartsMeanwhile)
{
    importByButton("anrufe.csv");
    testsupport::writeFile("lang.csv", longExport());
    bool busyMeanwhile = false;
    // At the first progress the person tries another import, then presses
    // "Abbrechen".
    QTimer::singleShot(0, dialog.get(), [&] {
        busyMeanwhile = dialog->Busy();
        // Had this nested import run, aelter.csv would have added its 1 new call and the store
        // would hold 15, not 14.
        importByButton("aelter.csv");
        auto *progress = dialog->findChild<QProgressDialog *>("DlgFortschritt");
        // This ASSERT returns only from the lambda; the outer test then fails on the
        // cancelled-import expectations.
        ASSERT_NE(progress, nullptr);
        for (QPushButton *button : progress->findChildren<QPushButton *>())
            if (button->text() == "Abbrechen")
                button->click();
    });
    importByButton("lang.csv");
    EXPECT_TRUE(busyMeanwhile);
    EXPECT_EQ(text(dialog->LblErgebnis), "Der Import von „lang.csv“ wurde abgebrochen: nichts gespeichert.");
    // Nothing of the 2500 calls is kept, not even those read before the cancel.
    EXPECT_EQ(calllog::ReadCalls().size(), 14u);
    EXPECT_FALSE(dialog->Busy());
    // Not cancelled, the same file is stored whole.
    importByButton("lang.csv");
    EXPECT_EQ(text(dialog->LblErgebnis), "lang.csv: 2500 neu, 0 schon vorhanden, 0 nicht lesbar");
    // 14 + 2500 = 2514, none of the new calls overlapping the first list.
    EXPECT_EQ(calllog::ReadCalls().size(), 2514u);
}

TEST_F(DlgAnruflisteTest, CtrlCCopiesTheSelectedRowsAndTheCsvButtonSavesTheShownTable)
{
    importByButton("anrufe.csv");
    TTextTableView &companies = *dialog->TVGesellschaften;
    companies.setFocus();
    // Row 1 is Alpha in the import's order; the copy starts with the header line and separates
    // cells by tabs.
    companies.selectRow(1);
    QApplication::clipboard()->clear();
    QTest::keyClick(&companies, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              "Gesellschaft\tNetzvorwahl\tGespräche\tDauer\tGesamt\tOhne Tarif\n"
              "Alpha\t01070\t6\t0:22:00\t0,9900 DM\t1\n");

    const std::string file = dir.file("monate.csv");
    QString suggested;
    // Also records the suggested name, which comes from the current tab.
    dialog->SaveFileName = [&](QWidget *, const QString &, const QString &name, const QString &) {
        suggested = name;
        return QString::fromStdString(file);
    };
    dialog->TabsAnrufliste->setCurrentWidget(dialog->TVMonate);
    QTest::mouseClick(dialog->BtnCsv, Qt::LeftButton);
    EXPECT_EQ(suggested.toStdString(), "Monate.csv");
    // The CSV uses commas and CRLF, so cells that contain a decimal comma are quoted.
    EXPECT_EQ(testsupport::readFile(file),
              "Monat,Gespräche,Dauer,Günstigste Gesellschaft,Gesamt,Günstigste je Gespräch\r\n"
              "03.2025,6,0:23:00,Beta,\"1,4100 DM\",\"1,0200 DM\"\r\n"
              "04.2025,1,0:04:00,Alpha,\"0,1000 DM\",\"0,1000 DM\"\r\n");
    // The chart has no rows to save.
    dialog->TabsAnrufliste->setCurrentWidget(dialog->ChartGesellschaften);
    // The button follows the current tab and is disabled on the chart.
    EXPECT_FALSE(dialog->BtnCsv->isEnabled());
}

TEST_F(DlgAnruflisteTest, EveryControlHasTheNameAPersonReadsForIt)
{
    const std::vector<std::pair<QWidget *, const char *>> controls = {
        {dialog->BtnImportieren, "Importieren…"}, {dialog->CBZeitraum, "Zeitraum"},
        {dialog->DEVon, "Von"}, {dialog->DEBis, "Bis"}, {dialog->TabsAnrufliste, "Auswertung"},
        {dialog->TVGesellschaften, "Gesellschaften"}, {dialog->ChartGesellschaften, "Gesamtkosten je Gesellschaft"},
        {dialog->TVMonate, "Monate"}, {dialog->TVGespraeche, "Gespräche"},
        {dialog->TVNichtBerechnet, "Nicht berechnet"}, {dialog->TVNichtLesbar, "Nicht lesbar"},
        {dialog->BtnCsv, "Als CSV speichern…"}, {dialog->DEEntfernenVor, "Anrufe vor dem"},
        {dialog->BtnEntfernen, "Anrufe vor dem Tag entfernen…"}, {dialog->BtnAlleEntfernen, "Alle Anrufe entfernen…"},
        {dialog->BtnSchliessen, "Schließen"}};
    for (const auto &[control, name] : controls)
        EXPECT_EQ(control->accessibleName().toStdString(), name) << control->objectName().toStdString();
}

} // namespace
