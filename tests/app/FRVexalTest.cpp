// The main window on the offscreen platform, over table files and a vexal.ini
// made by the test: the search as the user runs it, choosing result lines,
// the company commands, the find dialog, the read-me command, the font rule,
// the start with missing files, and what assistive tools read.
#include "tariff/CallData.h"
#include "app/DMT.h"
#include "app/DlgAbrechnung.h"
#include "app/DlgAnrufliste.h"
#include "app/DlgGespraechskosten.h"
#include "app/DlgTagesverlauf.h"
#include "app/DlgTarifePruefen.h"
#include "app/FRVexal.h"
#include "tariff/CompanyFlags.h"
#include "tariff/SearchRules.h"

#include "framework/Application.h"
#include "framework/Format.h"
#include "framework/FormatSettings.h"
#include "framework/ui/DBEdit.h"
#include "framework/ui/DBGrid.h"
#include "framework/ui/DBMemo.h"
#include "framework/ui/DBNavigator.h"
#include "framework/ui/FindDialog.h"
#include "framework/ui/MaskEdit.h"
#include "framework/ui/QtText.h"
#include "framework/ui/SpeedButton.h"
#include "dataset/DidoZazuz.h"
#include "app/TextTableView.h"
#include "platform/Screen.h"
#include "tests/tariff/CallLogFixture.h"
#include "tests/tariff/Fixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Keys.h"
#include "tests/support/TempDir.h"
#include "tests/support/Text.h"
#include "text/Cp1252.h"
#include "widgets/HistComboBox.h"
#include "widgets/IniFile.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QIcon>
#include <QScreen>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTimeEdit>
#include <QDateEdit>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>
#include <tuple>

namespace {

using testsupport::press;
using testsupport::type;

using tarifftest::at;
using testsupport::u;
using testsupport::w;
using Lines = std::vector<std::string>;

const char *kVexalIni = "[Tarifzone]\n0=City\n1=Fern\n2=O'Neil\n[Tag]\n0=WE\n1=WT\n";

// Days as date-time values (days since 30 December 1899).
constexpr TDateTime kWednesday = 45455; // 12 June 2024
constexpr TDateTime kSaturday = 45458;  // 15 June 2024
constexpr TDateTime kSunday = 45459;    // 16 June 2024

class MainWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        FormatSettings = TFormatSettings::German();
        Application.SetMessageBoxHook([this](const std::string &text, const std::string &caption, int) {
            boxes.push_back(u(caption) + ": " + u(text));
            return answer;
        });
        Application.SetExceptionReporter([this](const std::string &message) { reported.push_back(u(message)); });
    }

    void TearDown() override
    {
        close();
        Application.SetMessageBoxHook({});
        Application.SetExceptionReporter({});
    }

    // The sample: three companies (in name order Anton, Billig, Übersee) and
    // their lines in the zones City and O'Neil.
    void makeFiles(const char *vexal = kVexalIni)
    {
        tarifftest::makeCompanyFile({{1, "Billig Fon", "Weg 1", "10115", "Berlin", "01011"},
                                  {2, "Anton Tel", "Gasse 2", "20095", "Hamburg", "01022"},
                                  {3, w("Übersee Tel"), "Kai 3", "28195", "Bremen", "01033"}});
        tarifftest::makeTariffFile({
            {at(8, 0), at(18, 0), "City", 0.10, "WT", 1},
            {at(0, 0), at(8, 0), "City", 0.05, "WT", 1},
            {at(8, 0), at(18, 0), "City", 0.08, "WT", 2},
            {at(18, 0), at(23, 59), "City", 0.03, "WT", 3},
            {at(0, 0), at(23, 59), "City", 0.06, "WE", 3},
            {at(0, 0), at(23, 59), "O'Neil", 0.02, "WT", 2},
            {at(0, 0), at(23, 59), "O", 0.01, "WT", 1},
        });
        testsupport::writeFile(dir.file("vexal.ini"), vexal);
    }

    // settings: the folder of vexal.ini and Form.ini; the test's folder
    // when empty.
    void open(const std::string &settings = {})
    {
        DMT = new TDMT(nullptr);
        window = new TFRVexal(nullptr, settings.empty() ? dir.path().string() + "/" : settings);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QApplication::setActiveWindow(window);
    }

    void close()
    {
        delete window;
        window = nullptr;
        delete DMT;
    }

    // A search for the zone and day at position zone and day of their boxes.
    void search(const std::string &time, int zone = 0, int day = 1)
    {
        window->MEdZeit->SetText(time);
        window->HCBTarifzonen->setCurrentIndex(zone);
        window->HCBTag->setCurrentIndex(day);
        window->Tarife->trigger();
    }

    // The result grid's lines as "company price", as the grid shows them.
    Lines result() const
    {
        Lines lines;
        const QAbstractItemModel *model = window->DBGrSuchErg->model();
        for (int r = 0; r < model->rowCount(); ++r)
            lines.push_back(model->data(model->index(r, 2)).toString().toStdString() + " " +
                            model->data(model->index(r, 0)).toString().toStdString());
        return lines;
    }

    std::string company() const { return window->DBEdFirma->text().toStdString(); }

    // The tariff grid as a person uses it: keys go where the focus is, the
    // first to the grid, the rest to the cell editor it opens.
    void toTariffCell(int column) { testsupport::toCell(window->DBGrTarife, column); }
    std::string tariffCell(int row, int column) const
    {
        const QAbstractItemModel *model = window->DBGrTarife->model();
        return model->data(model->index(row, column)).toString().toStdString();
    }
    // The names in the test's folder.
    std::set<std::string> names() const
    {
        std::set<std::string> found;
        for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
            found.insert(entry.path().filename().string());
        return found;
    }
    static std::vector<int> lineIds() { return tarifftest::tariffLineIds(); }
    static long lines(int id)
    {
        const std::vector<int> ids = lineIds();
        return std::count(ids.begin(), ids.end(), id);
    }

    testsupport::TempDir dir;
    testsupport::InFolder inDir{dir.path()};
    TFRVexal *window = nullptr;
    std::vector<std::string> boxes, reported;
    int answer = IDOK;
};

TEST_F(MainWindowTest, TheSearchFindsTheLinesOfTheTimeCheapestFirst)
{
    makeFiles();
    open();
    struct Case {
        const char *time;
        Lines lines;
    } cases[] = {
        {"08:00", {"Anton Tel 0,0800 DM", "Billig Fon 0,1000 DM"}},
        {"17:59", {"Anton Tel 0,0800 DM", "Billig Fon 0,1000 DM"}},
        {"18:00", {"Übersee Tel 0,0300 DM"}},
        {"07:59", {"Billig Fon 0,0500 DM"}},
        {" 8:30", {"Anton Tel 0,0800 DM", "Billig Fon 0,1000 DM"}}, // a blank for the first hour digit
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.time);
        search(c.time);
        EXPECT_EQ(result(), c.lines);
        EXPECT_EQ(window->MEdZeit->Text(), c.time);
    }
    EXPECT_EQ(boxes, Lines{});
    EXPECT_EQ(reported, Lines{});
}

TEST_F(MainWindowTest, CtrlTRunsTheSearchAndTheCheapestLinesCompanyIsShown)
{
    makeFiles();
    open();
    window->MEdZeit->SetText("09:00");
    window->HCBTag->setCurrentIndex(1);
    QTest::keyClick(window, Qt::Key_T, Qt::ControlModifier);
    ASSERT_EQ(result().size(), 2u);
    EXPECT_EQ(company(), "Anton Tel");
    EXPECT_EQ(window->DBEdNetzvorwahl->text(), "01022");
}

TEST_F(MainWindowTest, ChoosingAResultLineShowsItsCompanyAndAnEmptyResultLeavesIt)
{
    makeFiles();
    open();
    search("09:00");
    window->DBGrSuchErg->setFocus();
    QTest::keyClick(window->DBGrSuchErg, Qt::Key_Down);
    EXPECT_EQ(company(), "Billig Fon");
    // The tariff grid shows that company's lines, and only those.
    const QAbstractItemModel *lines = window->DBGrTarife->model();
    Lines prices;
    for (int r = 0; r < lines->rowCount(); ++r)
        prices.push_back(lines->data(lines->index(r, 3)).toString().toStdString());
    std::sort(prices.begin(), prices.end());
    EXPECT_EQ(prices, (Lines{"0,01 DM", "0,05 DM", "0,10 DM"}));
    search("09:00", 1); // Fern: no lines
    EXPECT_EQ(result(), Lines{});
    EXPECT_EQ(company(), "Billig Fon");
}

// ---- Copy and save ----------------------------------------------------------------------------

TEST_F(MainWindowTest, CtrlCInTheResultGridCopiesTheSelectedLinesAndLeavesTheCompanyAlone)
{
    makeFiles();
    open();
    search("09:00");
    TDBGrid *grid = window->DBGrSuchErg;
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(company(), "Billig Fon");
    // Reading the lines must not move the company table.
    int companyScrolls = 0;
    auto rule = DMT->MTbGesellschaft->AfterScroll;
    DMT->MTbGesellschaft->AfterScroll = [&](TDataSet &d) {
        ++companyScrolls;
        rule(d);
    };
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              "Tarif\tNVW\tGes.\n0,0800 DM\t01022\tAnton Tel\n0,1000 DM\t01011\tBillig Fon\n");
    DMT->MTbGesellschaft->AfterScroll = rule;
    EXPECT_EQ(companyScrolls, 0);
    EXPECT_EQ(company(), "Billig Fon");
    EXPECT_EQ(DMT->MTbSuchErg->FieldByName("ID").AsInteger(), 1);
    EXPECT_EQ(reported, Lines{});
}

TEST_F(MainWindowTest, CtrlCInTheTariffGridCopiesItsLinesUnderItsTitles)
{
    makeFiles();
    open();
    search("09:00"); // Anton Tel: two lines
    TDBGrid *grid = window->DBGrTarife;
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    // The cells as the grid shows them: times "hh:mm", prices "0.00## DM".
    const std::string header = "Von\tBis\tTarifzone\tTarif\tTag\n";
    const std::string city = "08:00\t18:00\tCity\t0,08 DM\tWT\n";
    const std::string oNeil = "00:00\t23:59\tO'Neil\t0,02 DM\tWT\n";
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), header + city);
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), header + city + oNeil);
    EXPECT_EQ(company(), "Anton Tel");
}

TEST_F(MainWindowTest, TheResultIsSavedAsCsvFromTheResultGridsContextMenuOnly)
{
    makeFiles();
    open();
    search("09:00");
    EXPECT_EQ(window->DBGrSuchErg->contextMenuPolicy(), Qt::ActionsContextMenu);
    ASSERT_EQ(window->DBGrSuchErg->actions().size(), 1);
    EXPECT_EQ(window->DBGrSuchErg->actions()[0]->text().toStdString(), "Als CSV speichern…");
    EXPECT_TRUE(window->DBGrTarife->actions().isEmpty());
    EXPECT_EQ(window->DBGrTarife->contextMenuPolicy(), Qt::DefaultContextMenu);

    QString suggested;
    QString answer;
    window->SaveFileName = [&](QWidget *, const QString &, const QString &offered, const QString &) {
        suggested = offered;
        return answer;
    };
    // The user gives up: nothing is written.
    window->SuchErgCsv->trigger();
    EXPECT_EQ(suggested.toStdString(), "Suchergebnis.csv");
    EXPECT_FALSE(std::filesystem::exists(dir.file("Ergebnis.csv")));

    answer = QString::fromStdString(dir.file("Ergebnis.csv"));
    window->SuchErgCsv->trigger();
    EXPECT_EQ(testsupport::readFile(dir.file("Ergebnis.csv")),
              "Tarif,NVW,Ges.\r\n\"0,0800 DM\",01022,Anton Tel\r\n\"0,1000 DM\",01011,Billig Fon\r\n");
    // Every line of the result, whatever is selected; UTF-8.
    search("18:00");
    window->SuchErgCsv->trigger();
    EXPECT_EQ(testsupport::readFile(dir.file("Ergebnis.csv")), "Tarif,NVW,Ges.\r\n\"0,0300 DM\",01033,Übersee Tel\r\n");
    EXPECT_EQ(company(), "Übersee Tel");
    EXPECT_EQ(boxes, Lines{});
    EXPECT_EQ(reported, Lines{});
}

TEST_F(MainWindowTest, ASaveThatFailsSaysSoAndLeavesNothingBehind)
{
    makeFiles();
    open();
    search("09:00");
    // A folder of that name: the file cannot take its place.
    std::filesystem::create_directory(dir.path() / "Ergebnis.csv");
    const std::set<std::string> before = names();
    window->SaveFileName = [&](QWidget *, const QString &, const QString &, const QString &) {
        return QString::fromStdString(dir.file("Ergebnis.csv"));
    };
    window->SuchErgCsv->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Speichern fehlgeschlagen: Das Suchergebnis konnte nicht in der Datei „" +
                            dir.file("Ergebnis.csv") + "“ gespeichert werden.");
    EXPECT_EQ(names(), before);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "Ergebnis.csv"));
    EXPECT_EQ(reported, Lines{});
}

TEST_F(MainWindowTest, ASaveOverAFileLeavesTheNewBytesOrTheOldOnesNeverHalf)
{
    makeFiles();
    open();
    search("09:00");
    const std::string file = dir.file("Ergebnis.csv");
    const std::string old = "eine ältere Datei, länger als das Suchergebnis, die es ganz ersetzt\r\n"
                            "zweite Zeile\r\n";
    const std::string fresh = "Tarif,NVW,Ges.\r\n\"0,0800 DM\",01022,Anton Tel\r\n\"0,1000 DM\",01011,Billig Fon\r\n";
    window->SaveFileName = [&](QWidget *, const QString &, const QString &, const QString &) {
        return QString::fromStdString(file);
    };
    // The disk fills after 40 bytes of the new file: the old one stays whole.
    testsupport::writeFile(file, old);
    const std::set<std::string> files = names();
    {
        const testsupport::FileSizeLimit limit(40);
        window->SuchErgCsv->trigger();
    }
    EXPECT_EQ(testsupport::readFile(file), old);
    EXPECT_EQ(names(), files) << "no temporary file left";
    EXPECT_EQ(boxes, Lines{"Speichern fehlgeschlagen: Das Suchergebnis konnte nicht in der Datei „" + file +
                           "“ gespeichert werden."});

    // With room, the new bytes replace the old ones, nothing of them left.
    boxes.clear();
    window->SuchErgCsv->trigger();
    EXPECT_EQ(testsupport::readFile(file), fresh);
    EXPECT_EQ(names(), files);
    EXPECT_EQ(boxes, Lines{});
    EXPECT_EQ(reported, Lines{});
}

TEST_F(MainWindowTest, AnUntouchedOrInvalidTimeBecomesTheClocksTimeSilently)
{
    makeFiles();
    open();
    window->Clock = [] { return kWednesday + at(9, 5) + 59.0 / 86400; }; // 09:05:59
    for (const char *text : {"  :  ", "25:00", "12:75", "  :30"}) {
        SCOPED_TRACE(text);
        search(text);
        EXPECT_EQ(window->MEdZeit->Text(), "09:05") << "hours and minutes, the seconds dropped";
        EXPECT_EQ(result(), (Lines{"Anton Tel 0,0800 DM", "Billig Fon 0,1000 DM"}));
    }
    window->Clock = [] { return kWednesday + at(7, 30); };
    search("  :  ");
    EXPECT_EQ(window->MEdZeit->Text(), "07:30");
    EXPECT_EQ(result(), (Lines{"Billig Fon 0,0500 DM"}));
    EXPECT_EQ(boxes, Lines{});
    EXPECT_EQ(reported, Lines{});
}

TEST_F(MainWindowTest, ATimeBoxThatNamesNoTimeWhileTheResultIsReadRejectsLinesSilently)
{
    makeFiles();
    open();
    search("09:00");
    ASSERT_EQ(result().size(), 2u);
    // The user is half-way through typing a new time; the result is read on.
    window->MEdZeit->SetText("1 :  ");
    DMT->MTbSuchErg->Last();
    DMT->MTbSuchErg->First();
    EXPECT_TRUE(DMT->MTbSuchErg->IsEmpty());
    EXPECT_EQ(boxes, Lines{});
    EXPECT_EQ(reported, Lines{});
    // The next search starts with a time again.
    window->MEdZeit->SetText("09:00");
    window->Tarife->trigger();
    EXPECT_EQ(result().size(), 2u);
}

TEST_F(MainWindowTest, WithNothingChosenTheBoxesTakeTheirDefaults)
{
    makeFiles();
    // The day box holds WE (0) and WT (1): a weekend day takes the first.
    const struct {
        TDateTime day;
        const char *name, *expected;
    } cases[] = {{kSaturday, "Saturday", "WE"}, {kSunday, "Sunday", "WE"}, {kWednesday, "Wednesday", "WT"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open();
        window->Clock = [&c] { return c.day + at(9, 0); };
        ASSERT_EQ(window->HCBTarifzonen->currentIndex(), -1);
        ASSERT_EQ(window->HCBTag->currentIndex(), -1);
        window->MEdZeit->SetText("09:00");
        window->Tarife->trigger();
        EXPECT_EQ(window->HCBTarifzonen->currentText().toStdString(), "City");
        EXPECT_EQ(window->HCBTag->currentText().toStdString(), c.expected);
        // A choice the user made is kept, whatever the day.
        window->HCBTag->setCurrentIndex(c.expected == std::string("WE") ? 1 : 0);
        const QString chosen = window->HCBTag->currentText();
        window->Tarife->trigger();
        EXPECT_EQ(window->HCBTag->currentText(), chosen);
        close();
    }
}

TEST_F(MainWindowTest, WithOneDayInTheListAWeekdayLeavesTheDayEmpty)
{
    makeFiles("[Tarifzone]\n0=City\n[Tag]\n0=WE\n");
    open();
    window->Clock = [] { return kWednesday + at(9, 0); };
    window->MEdZeit->SetText("09:00");
    window->Tarife->trigger();
    EXPECT_EQ(window->HCBTag->currentIndex(), -1);
    EXPECT_EQ(result(), Lines{}) << "only lines with an empty day could match";
    window->Clock = [] { return kSunday + at(9, 0); };
    window->Tarife->trigger();
    EXPECT_EQ(window->HCBTag->currentText().toStdString(), "WE");
    EXPECT_EQ(result(), Lines{"Übersee Tel 0,0600 DM"});
}

TEST_F(MainWindowTest, AQuoteInAZoneNameFindsExactlyItsLines)
{
    makeFiles();
    open();
    search("09:00", 2);
    EXPECT_EQ(window->HCBTarifzonen->currentText().toStdString(), "O'Neil");
    EXPECT_EQ(result(), Lines{"Anton Tel 0,0200 DM"});
    EXPECT_EQ(reported, Lines{});
}

TEST_F(MainWindowTest, F3DeletesAtOnceAndTheNavigatorAsksFirst)
{
    makeFiles();
    open();
    TDataSet &companies = *DMT->MTbGesellschaft;
    ASSERT_EQ(company(), "Anton Tel");
    window->Lschen1->trigger();
    EXPECT_EQ(boxes, Lines{});
    EXPECT_EQ(company(), "Billig Fon");

    answer = IDCANCEL;
    window->DBNvVexal->Button(nbDelete)->click();
    EXPECT_EQ(boxes, Lines{"Bestätigung: Datensatz löschen?"});
    EXPECT_EQ(company(), "Billig Fon");
    answer = IDOK;
    window->DBNvVexal->Button(nbDelete)->click();
    EXPECT_EQ(company(), "Übersee Tel");
    companies.First();
    EXPECT_EQ(companies.RecordCount(), 1);
}

TEST_F(MainWindowTest, DeletingACompanyTakesItsLinesAskingOnlyTheNavigatorsQuestion)
{
    makeFiles();
    open();
    DMT->MTbGesellschaft->LocateKey("Firma", std::string("Billig Fon"), 0);
    ASSERT_EQ(lines(1), 3);
    window->Lschen1->trigger();
    EXPECT_EQ(boxes, Lines{});
    EXPECT_EQ(lines(1), 0);
    DMT->MTbGesellschaft->First();

    ASSERT_EQ(company(), "Anton Tel");
    ASSERT_EQ(lines(2), 2);
    window->DBNvVexal->Button(nbDelete)->click();
    EXPECT_EQ(boxes, Lines{"Bestätigung: Datensatz löschen?"});
    EXPECT_EQ(lines(2), 0);
    EXPECT_EQ(lineIds(), (std::vector<int>{3, 3}));
    EXPECT_EQ(reported, Lines{});
}

TEST_F(MainWindowTest, InsertInTheTariffGridWhileTheCompanyIsBrowsedDoesNothing)
{
    makeFiles();
    open();
    const int before = DMT->MTbTarife->RecordCount();
    toTariffCell(3);
    press(Qt::Key_Insert);
    type("5");
    EXPECT_EQ(DMT->MTbTarife->State(), dsBrowse);
    EXPECT_EQ(DMT->MTbTarife->RecordCount(), before);
    EXPECT_EQ(boxes, Lines{});
    EXPECT_EQ(reported, Lines{});
}

TEST_F(MainWindowTest, EditingACompanyLetsTheGridTakeLinesAndSavingEndsIt)
{
    makeFiles();
    open();
    ASSERT_EQ(company(), "Anton Tel");
    QTest::keyClick(window, Qt::Key_F4);
    EXPECT_TRUE(window->Speichern1->isEnabled());
    EXPECT_TRUE(window->Abbrechen1->isEnabled());
    // A new line: a night window up to midnight, typed through the masks.
    toTariffCell(0);
    press(Qt::Key_Insert);
    ASSERT_EQ(DMT->MTbTarife->State(), dsInsert);
    type("1800");
    press(Qt::Key_Tab);
    toTariffCell(1);
    type("2400");
    press(Qt::Key_Return);
    toTariffCell(2);
    type("City");
    press(Qt::Key_Return);
    toTariffCell(3);
    type("0,03");
    press(Qt::Key_Return);
    toTariffCell(4);
    type("WT");
    press(Qt::Key_Return);
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(DMT->MTbGesellschaft->State(), dsBrowse);
    EXPECT_EQ(DMT->MTbTarife->State(), dsBrowse);
    EXPECT_FALSE(window->Speichern1->isEnabled());
    EXPECT_FALSE(window->Abbrechen1->isEnabled());
    EXPECT_EQ(lines(2), 3);
    EXPECT_EQ(reported, Lines{});

    // Found at the day's last minute, where a line that ends at 23:59 is not.
    search("23:59");
    EXPECT_EQ(result(), (Lines{"Anton Tel 0,0300 DM"}));
    DMT->MTbGesellschaft->LocateKey("ID", 2, 0);
    Lines ends;
    for (int r = 0; r < window->DBGrTarife->model()->rowCount(); ++r)
        ends.push_back(tariffCell(r, 0) + "-" + tariffCell(r, 1));
    std::sort(ends.begin(), ends.end());
    EXPECT_EQ(ends, (Lines{"00:00-23:59", "08:00-18:00", "18:00-24:00"}));
}

TEST_F(MainWindowTest, ANewZoneNameTypedIntoTheGridJoinsTheBoxAndThePickListOnce)
{
    makeFiles();
    open();
    window->HCBTarifzonen->setCurrentIndex(1);
    QTest::keyClick(window, Qt::Key_F4);
    toTariffCell(2);
    type("Regio 50");
    press(Qt::Key_Return);
    EXPECT_EQ(DMT->MTbTarifeTarifzone->AsString(), "Regio 50");
    const Lines expected{"Regio 50", "City", "Fern", "O'Neil"};
    EXPECT_EQ(window->HCBTarifzonen->History().Items(), expected);
    EXPECT_EQ(window->HCBTarifzonen->count(), 4);
    EXPECT_EQ(window->HCBTarifzonen->currentIndex(), -1);
    EXPECT_EQ(window->DBGrTarife->Columns().FindByField("Tarifzone")->PickList(), expected);
    EXPECT_EQ(QApplication::focusWidget(), window->DBGrTarife);

    // Again in other letter case, on the next line: no second entry.
    press(Qt::Key_Down);
    toTariffCell(2);
    type("REGIO 50");
    press(Qt::Key_Return);
    EXPECT_EQ(DMT->MTbTarifeTarifzone->AsString(), "Regio 50") << "as the list spells it";
    EXPECT_EQ(window->HCBTarifzonen->History().Items(), expected);
    EXPECT_EQ(window->DBGrTarife->Columns().FindByField("Tarifzone")->PickList(), expected);
    window->Speichern1->trigger();
    EXPECT_EQ(reported, Lines{});
}

TEST_F(MainWindowTest, ANewZoneNameInAFullListTakesThePlaceOfTheTwentiethEntry)
{
    for (int length : {20, 22}) {
        SCOPED_TRACE(length);
        std::string ini = "[Tarifzone]\n";
        Lines zones;
        for (int i = 0; i < length; ++i) {
            zones.push_back("Zone " + std::to_string(i));
            ini += std::to_string(i) + "=" + zones.back() + "\n";
        }
        std::filesystem::remove_all("Data");
        makeFiles((ini + "[Tag]\n0=WE\n1=WT\n").c_str());
        open();
        QTest::keyClick(window, Qt::Key_F4);
        DMT->MTbTarife->Edit();
        DMT->MTbTarifeTarifzone->SetText("Neu");
        zones.erase(zones.begin() + 19);
        zones.insert(zones.begin(), "Neu");
        EXPECT_EQ(window->HCBTarifzonen->History().Items(), zones);
        EXPECT_EQ(window->DBGrTarife->Columns().FindByField("Tarifzone")->PickList(), zones);
        DMT->MTbGesellschaft->Cancel();
        close();
    }
}

// vexal.ini holds more than the two lists: the own area code, and whatever a
// person wrote into it.  Writing the lists at the close leaves all of it, and
// a second close with nothing new leaves the file as the first wrote it.
TEST_F(MainWindowTest, WritingTheListsKeepsTheFilesOtherSectionsAndComments)
{
    makeFiles("; Listen der Suche\n[Tarifzone]\n0=City\n1=Fern\n[Tag]\n0=WE\n1=WT\n"
              "; eigene Vorwahl\n[Anschluss]\nOrtsnetz=06251\n[Eigenes]\nNotiz=bleibt\n");
    open();
    window->AddToHistory(TFRVexal::THistoryBox::Tarifzonen, "Neu");
    close();
    const std::string written = testsupport::readFile(dir.file("vexal.ini"));
    Lines lines;
    std::istringstream text(written);
    for (std::string line; std::getline(text, line);)
        if (!line.empty())
            lines.push_back(line);
    EXPECT_EQ(lines, (Lines{"; Listen der Suche", "[Tarifzone]", "0=Neu", "1=City", "2=Fern", "[Tag]", "0=WE",
                            "1=WT", "; eigene Vorwahl", "[Anschluss]", "Ortsnetz=06251", "[Eigenes]",
                            "Notiz=bleibt"}));
    open();
    close();
    EXPECT_EQ(testsupport::readFile(dir.file("vexal.ini")), written);
}

// ---- Keys: the shortcuts, Tab and the first focus -------------------------------------------

// A company's field as stored in the company file, read by a table of its own.
std::string storedCompanyField(int id, const char *field)
{
    TDidoZazuz table(nullptr);
    table.SetTableName("Data/Telefon.mti");
    table.SetReadOnly(true);
    table.Open();
    EXPECT_TRUE(table.LocateKey("ID", id, 0)) << id;
    return table.FieldByName(field).AsString();
}

TEST_F(MainWindowTest, WhileBrowsingCtrlSAndCtrlAAreTheEditorsAndStoreNothing)
{
    makeFiles();
    open();
    EXPECT_FALSE(window->Speichern1->isEnabled());
    EXPECT_FALSE(window->Abbrechen1->isEnabled());
    EXPECT_EQ(window->Speichern1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(window->Abbrechen1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    // Ctrl+A selects the whole text of the field the cursor is in; the
    // company stays browsed, as stored.
    window->DBEdFirma->setFocus();
    press(Qt::Key_End);
    press(Qt::Key_S, Qt::ControlModifier);
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(window->DBEdFirma->selectedText().toStdString(), "Anton Tel");
    EXPECT_EQ(DMT->MTbGesellschaft->State(), dsBrowse);
    EXPECT_EQ(storedCompanyField(2, "Firma"), "Anton Tel");
    window->MEdZeit->setFocus();
    type("0930");
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(window->MEdZeit->selectedText().toStdString(), "09:30");
    EXPECT_EQ(boxes, Lines{});
    EXPECT_EQ(reported, Lines{});
}

// While a company is edited, its save and cancel keys reach the menu from
// every editor of the window: the company's edits, the memo, the time box
// and a cell of the tariff grid.
TEST_F(MainWindowTest, CtrlSAndCtrlAReachTheMenuFromEveryEditorWhileACompanyIsEdited)
{
    makeFiles();
    open();
    ASSERT_EQ(company(), "Anton Tel");
    struct Case {
        const char *editor;
        Qt::Key key;
        const char *firma; // stored afterwards
    } cases[] = {
        {"DBEdFirma", Qt::Key_A, "Anton Tel"},   {"DBMmText", Qt::Key_A, "Anton Tel"},
        {"MEdZeit", Qt::Key_A, "Anton Tel"},     {"DBGrTarife", Qt::Key_A, "Anton Tel"},
        {"DBEdFirma", Qt::Key_S, "Anton Neu"},   {"DBMmText", Qt::Key_S, "Anton Neu"},
        {"MEdZeit", Qt::Key_S, "Anton Neu"},     {"DBGrTarife", Qt::Key_S, "Anton Neu"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.editor) + (c.key == Qt::Key_S ? " Ctrl+S" : " Ctrl+A"));
        window->DBEdFirma->setFocus();
        press(Qt::Key_F4);
        ASSERT_EQ(DMT->MTbGesellschaft->State(), dsEdit);
        // The name changed in its edit, the notes in the memo, a price in a
        // cell still open; then the key from the editor named.
        press(Qt::Key_End);
        press(Qt::Key_Backspace);
        press(Qt::Key_Backspace);
        press(Qt::Key_Backspace);
        type("Neu");
        window->DBMmText->setFocus();
        type("Notiz");
        if (std::string(c.editor) == "DBGrTarife") {
            toTariffCell(3);
            type("9");
            ASSERT_NE(QApplication::focusWidget(), window->DBGrTarife) << "a cell editor is open";
        } else {
            window->findChild<QWidget *>(c.editor)->setFocus();
        }
        press(c.key, Qt::ControlModifier);
        EXPECT_EQ(DMT->MTbGesellschaft->State(), dsBrowse);
        EXPECT_FALSE(window->Speichern1->isEnabled());
        EXPECT_FALSE(window->Abbrechen1->isEnabled());
        EXPECT_EQ(storedCompanyField(2, "Firma"), c.firma);
        EXPECT_EQ(storedCompanyField(2, "Text"), c.key == Qt::Key_S ? "Notiz" : "");
        // Back to the name as it was, for the next case.
        if (c.key == Qt::Key_S) {
            DMT->MTbGesellschaft->Edit();
            DMT->MTbGesellschaft->FieldByName("Firma").SetAsString("Anton Tel");
            DMT->MTbGesellschaft->FieldByName("Text").SetAsString("");
            DMT->MTbGesellschaft->Post();
        }
    }
    EXPECT_EQ(boxes, Lines{});
    EXPECT_EQ(reported, Lines{});
}

// F2, F3, F4 and Ctrl+T reach their menu items from inside an edit too.
TEST_F(MainWindowTest, TheFunctionKeysAndCtrlTReachTheMenuFromInsideAnEdit)
{
    makeFiles();
    open();
    window->HCBTarifzonen->setCurrentIndex(0);
    window->HCBTag->setCurrentIndex(1);
    window->MEdZeit->setFocus();
    type("0900");
    press(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(result(), (Lines{"Anton Tel 0,0800 DM", "Billig Fon 0,1000 DM"}));

    window->DBEdStrasse->setFocus();
    press(Qt::Key_F4);
    EXPECT_EQ(DMT->MTbGesellschaft->State(), dsEdit);
    press(Qt::Key_A, Qt::ControlModifier);
    window->DBMmText->setFocus();
    press(Qt::Key_F2);
    EXPECT_EQ(DMT->MTbGesellschaft->State(), dsInsert);
    EXPECT_EQ(DMT->MTbGesellschaft->FieldByName("ID").AsInteger(), 4);
    press(Qt::Key_A, Qt::ControlModifier);

    ASSERT_EQ(company(), "Anton Tel");
    window->DBEdFirma->setFocus();
    press(Qt::Key_F3);
    EXPECT_EQ(company(), "Billig Fon");
    EXPECT_EQ(lines(2), 0);
    EXPECT_EQ(boxes, Lines{});
    EXPECT_EQ(reported, Lines{});
}

// Tab walks every input once, from the time box on, and Shift+Tab walks
// back; no button of the speed bar is on the way, and the time box has the
// focus at start.
TEST_F(MainWindowTest, TabWalksTheInputsOnceEachFromTheTimeBox)
{
    makeFiles();
    open();
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->objectName().toStdString(), "MEdZeit");
    const Lines order{"MEdZeit", "HCBTarifzonen", "HCBTag", "DBEdFirma", "DBEdStrasse", "DBEdPLZ",
                      "DBEdStadt", "DBEdNetzvorwahl", "DBMmText", "DBGrSuchErg", "DBGrTarife", "MEdZeit"};
    // While a company is edited too: the memo lets Tab go then as well.
    for (bool editing : {false, true}) {
        SCOPED_TRACE(editing ? "editing" : "browsing");
        if (editing)
            window->Bearbeiten1->trigger();
        window->MEdZeit->setFocus();
        Lines forth{"MEdZeit"}, back{"MEdZeit"};
        for (size_t i = 1; i < order.size(); ++i) {
            press(Qt::Key_Tab);
            forth.push_back(QApplication::focusWidget()->objectName().toStdString());
        }
        for (size_t i = 1; i < order.size(); ++i) {
            press(Qt::Key_Backtab, Qt::ShiftModifier);
            back.push_back(QApplication::focusWidget()->objectName().toStdString());
        }
        EXPECT_EQ(forth, order);
        EXPECT_EQ(back, Lines(order.rbegin(), order.rend()));
    }
    window->Speichern1->trigger();
    EXPECT_EQ(storedCompanyField(2, "Text"), "") << "no tab typed into the notes";
    // A tab is typed into the notes with Ctrl+Tab.
    window->Bearbeiten1->trigger();
    window->DBMmText->setFocus();
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), window->DBMmText);
    EXPECT_EQ(window->DBMmText->toPlainText().toStdString(), "\t");
    window->Abbrechen1->trigger();
    for (TNavigateBtn b : {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel})
        EXPECT_EQ(window->DBNvVexal->Button(b)->focusPolicy(), Qt::NoFocus) << b;
    EXPECT_EQ(window->SBTarife->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(window->SBSuchen->focusPolicy(), Qt::NoFocus);
}

TEST_F(MainWindowTest, ATimeTypedAfterAClickIntoTheUntouchedTimeBoxFillsItFromTheStart)
{
    makeFiles();
    open();
    TMaskEdit *zeit = window->MEdZeit;
    for (int x : {2, zeit->width() / 2, zeit->width() - 3}) {
        SCOPED_TRACE(x);
        zeit->SetText("");
        window->DBEdFirma->setFocus();
        QTest::mouseClick(zeit, Qt::LeftButton, {}, QPoint(x, zeit->height() / 2));
        EXPECT_EQ(QApplication::focusWidget(), zeit);
        type("1930");
        EXPECT_EQ(zeit->Text(), "19:30");
    }
    // Into a typed time the click places the cursor where it lands.
    zeit->SetText("19:30");
    for (auto [x, position] : {std::pair{2, 0}, std::pair{zeit->width() - 3, 5}}) {
        window->DBEdFirma->setFocus();
        QTest::mouseClick(zeit, Qt::LeftButton, {}, QPoint(x, zeit->height() / 2));
        EXPECT_EQ(zeit->cursorPosition(), position) << x;
    }
    EXPECT_EQ(zeit->Text(), "19:30");
}

TEST_F(MainWindowTest, ClosingWhileInsertingStoresTheCompany)
{
    makeFiles();
    open();
    window->Einfgen1->trigger();
    ASSERT_EQ(DMT->MTbGesellschaft->State(), dsInsert);
    DMT->MTbGesellschaft->FieldByName("Firma").SetAsString("Neue Fernsprech");
    ASSERT_TRUE(window->close());
    close();
    enginetest::Table t;
    ASSERT_EQ(t.open("Data/Telefon.mti", MT_MODE_READ), MT_OPEN_OK);
    EXPECT_EQ(MtRecordCount(t), 4);
}

// The company's name is required here (as a field of the file may be): a
// save with it emptied is refused by the field.  What the person typed is
// cleared with real keys in the edit, and Ctrl+S is pressed there.
void clearEdit(QWidget *edit)
{
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_End);
    while (!static_cast<QLineEdit *>(edit)->text().isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
}

TEST_F(MainWindowTest, ASaveTheFieldRefusesKeepsTheCompanyInEditWithOneMessage)
{
    makeFiles();
    open();
    ASSERT_EQ(company(), "Anton Tel");
    DMT->MTbGesellschaft->FieldByName("Firma").SetRequired(true);
    press(Qt::Key_F4);
    clearEdit(window->DBEdFirma);
    ASSERT_EQ(QApplication::focusWidget(), window->DBEdFirma);
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(reported, Lines{"MTbGesellschaft: Feld 'Firma' muß einen Wert haben"});
    EXPECT_EQ(boxes, Lines{});
    EXPECT_EQ(DMT->MTbGesellschaft->State(), dsEdit) << "still editing";
    EXPECT_TRUE(window->Speichern1->isEnabled());
    EXPECT_TRUE(window->Abbrechen1->isEnabled());
    EXPECT_EQ(window->DBEdFirma->text(), "") << "what was typed stays";

    // Corrected, the same key saves.
    type("Anton Neu");
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_EQ(DMT->MTbGesellschaft->State(), dsBrowse);
    EXPECT_FALSE(window->Speichern1->isEnabled());
    EXPECT_FALSE(window->Abbrechen1->isEnabled());
    close();
    enginetest::Table t;
    ASSERT_EQ(t.open("Data/Telefon.mti", MT_MODE_READ), MT_OPEN_OK);
    std::vector<std::string> names;
    for (const enginetest::Value &v : t.column(1))
        names.push_back(u(v.s));
    EXPECT_EQ(names, (Lines{"Billig Fon", "Anton Neu", "Übersee Tel"}));
}

TEST_F(MainWindowTest, ClosingWhileTheSaveFailsKeepsTheWindowAndTheEdit)
{
    makeFiles();
    open();
    DMT->MTbGesellschaft->FieldByName("Firma").SetRequired(true);
    press(Qt::Key_F4);
    clearEdit(window->DBEdFirma);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(reported, Lines{"MTbGesellschaft: Feld 'Firma' muß einen Wert haben"});
    EXPECT_EQ(DMT->MTbGesellschaft->State(), dsEdit) << "the record stays in edit";
    EXPECT_TRUE(DMT->MTbTarife->Active());
    EXPECT_TRUE(window->Speichern1->isEnabled());

    // Corrected, the window closes and the company is stored.
    window->DBEdFirma->setFocus();
    type("Anton Neu");
    EXPECT_TRUE(window->close());
    EXPECT_EQ(reported.size(), 1u);
    close();
    enginetest::Table t;
    ASSERT_EQ(t.open("Data/Telefon.mti", MT_MODE_READ), MT_OPEN_OK);
    EXPECT_EQ(t.column(1)[1].s, "Anton Neu");
}

// Both settings files are due at the close: a new zone name for vexal.ini,
// the close request for Form.ini.  When they cannot be written, the person
// hears it once, whatever failed: not once per file and box.
TEST_F(MainWindowTest, SettingsThatCannotBeWrittenAreToldOnceAtTheClose)
{
    namespace fs = std::filesystem;
    makeFiles();
    const fs::path settings = dir.path() / "Einstellungen";
    const std::string folder = settings.string() + "/";
    const struct {
        const char *what;
        std::function<void()> spoil;
        const char *files;
        bool vexalWritten;
    } cases[] = {
        // A file in the folder's place: nobody, root included, writes into it.
        {"the folder",
         [&] {
             fs::rename(settings, dir.path() / "weg");
             testsupport::writeFile(settings.string(), "");
         },
         "Form.ini, vexal.ini", false},
        {"Form.ini", [&] { fs::create_directory(settings / "Form.ini"); }, "Form.ini", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(settings);
        fs::remove_all(dir.path() / "weg");
        fs::create_directory(settings);
        testsupport::writeFile((settings / "vexal.ini").string(), kVexalIni);
        boxes.clear();
        reported.clear();
        open(folder);
        window->AddToHistory(TFRVexal::THistoryBox::Tarifzonen, "Neu");
        c.spoil();
        EXPECT_TRUE(window->close()) << "the window closes all the same";
        close();
        EXPECT_EQ(boxes, Lines{"Speichern fehlgeschlagen: Die Einstellungen (" + std::string(c.files) +
                               ") konnten nicht im Ordner „" + folder + "“ gespeichert werden."});
        EXPECT_EQ(reported, Lines{});
        if (c.vexalWritten) {
            const TIniFile ini((settings / "vexal.ini").string());
            EXPECT_EQ(ini.ReadString("Tarifzone", "0", ""), "Neu");
            EXPECT_EQ(ini.ReadString("Tarifzone", "3", ""), "O'Neil");
        }
    }
}

// The stored lines of one company, sorted.
Lines storedLinesOf(int id)
{
    Lines lines;
    for (const std::string &line : tarifftest::tariffLines())
        if (line.rfind(std::to_string(id) + " ", 0) == 0)
            lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST_F(MainWindowTest, TabAfterAZoneOrDayNameMovesOnAsAfterAListedOne)
{
    makeFiles();
    open();
    ASSERT_EQ(company(), "Anton Tel");
    window->Bearbeiten1->trigger();
    const TDBGrid *grid = window->DBGrTarife;
    // A listed name and a new one each way: Tab on from the zone, Shift+Tab
    // back from the day, and the next text goes into the price.
    for (const auto &[zone, day, price] : {std::tuple{"City", "WT", "0,07"}, {"Neuzone", "Feiertag", "0,09"}}) {
        SCOPED_TRACE(zone);
        toTariffCell(2);
        press(Qt::Key_Insert);
        type(zone);
        press(Qt::Key_Tab);
        EXPECT_EQ(grid->currentIndex().column(), 3);
        type("0,50");
        press(Qt::Key_Tab);
        EXPECT_EQ(grid->currentIndex().column(), 4);
        type(day);
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(grid->currentIndex().column(), 3);
        type(price);
        press(Qt::Key_Return);
    }
    window->Speichern1->trigger();
    EXPECT_EQ(storedLinesOf(2), (Lines{"2 --- City 0.07 WT", "2 --- Neuzone 0.09 Feiertag",
                                       "2 00:00-23:59 O'Neil 0.02 WT", "2 08:00-18:00 City 0.08 WT"}));
    EXPECT_EQ(window->HCBTarifzonen->History().Items(), (Lines{"Neuzone", "City", "Fern", "O'Neil"}));
    EXPECT_EQ(window->HCBTag->History().Items(), (Lines{"Feiertag", "WE", "WT"}));
    EXPECT_EQ(reported, Lines{});
}

// Lines typed one after the other with Tab only: past the last cell the
// line is stored and a new one begins, so the next line's first text is its
// own and never lands on the line just typed.  Shift+Tab from a first cell
// goes back to the last cell of the line before.
TEST_F(MainWindowTest, TabPastALinesLastCellStoresItAndBeginsTheNext)
{
    makeFiles();
    open();
    window->Bearbeiten1->trigger();
    const TDBGrid *grid = window->DBGrTarife;
    toTariffCell(0);
    press(Qt::Key_Insert);
    for (const char *line : {"0600\t0800\tCity\t0,04\tWT", "1800\t2000\tFern\t0,09\tWE"}) {
        SCOPED_TRACE(line);
        for (const char *c = line; *c; ++c)
            *c == '\t' ? press(Qt::Key_Tab) : type(std::string(1, *c));
        press(Qt::Key_Tab);
        EXPECT_EQ(DMT->MTbTarife->State(), dsInsert) << "a new line begins";
        EXPECT_EQ(grid->currentIndex().column(), 0);
    }
    window->Speichern1->trigger();
    EXPECT_EQ(storedLinesOf(2), (Lines{"2 00:00-23:59 O'Neil 0.02 WT", "2 06:00-08:00 City 0.04 WT",
                                       "2 08:00-18:00 City 0.08 WT", "2 18:00-20:00 Fern 0.09 WE"}));

    // Back: a start typed into the second line, Shift+Tab, and the price
    // typed goes to the first line's last cell, its day.
    window->Bearbeiten1->trigger();
    window->DBGrTarife->setFocus();
    window->DBGrTarife->setCurrentIndex(grid->model()->index(1, 0));
    ASSERT_EQ(DMT->MTbTarifeTarifzone->AsString(), "O'Neil");
    type("0100");
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->currentIndex().column(), 4);
    EXPECT_EQ(DMT->MTbTarifeTarifzone->AsString(), "City");
    type("WE");
    press(Qt::Key_Return);
    window->Speichern1->trigger();
    EXPECT_EQ(storedLinesOf(2), (Lines{"2 01:00-23:59 O'Neil 0.02 WT", "2 06:00-08:00 City 0.04 WT",
                                       "2 08:00-18:00 City 0.08 WE", "2 18:00-20:00 Fern 0.09 WE"}));
    EXPECT_EQ(boxes, Lines{});
    EXPECT_EQ(reported, Lines{});
}

TEST_F(MainWindowTest, AZoneOrDayIsStoredAsTypedOrAsTheListSpellsItNeverCompleted)
{
    makeFiles();
    open();
    window->Bearbeiten1->trigger();
    // Typed, and what is stored: no completion from the list; a listed name
    // in another letter case or with blanks around it is the listed name.
    const struct {
        const char *zone, *day, *stored;
    } cases[] = {
        {"Ci", "W", "2 --- Ci 0.10 W"},
        {"fern ", " wt", "2 --- Fern 0.10 WT"},
        {" O'NEIL", "We", "2 --- O'Neil 0.10 WE"},
        {"  Nah zone  ", "WTX", "2 --- Nah zone 0.10 WTX"},
    };
    Lines expected{"2 00:00-23:59 O'Neil 0.02 WT", "2 08:00-18:00 City 0.08 WT"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.zone);
        toTariffCell(2);
        press(Qt::Key_Insert);
        type(c.zone);
        press(Qt::Key_Tab);
        type("0,10");
        press(Qt::Key_Tab);
        type(c.day);
        press(Qt::Key_Return);
        expected.push_back(c.stored);
    }
    window->Speichern1->trigger();
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(storedLinesOf(2), expected);
    EXPECT_EQ(window->HCBTarifzonen->History().Items(), (Lines{"Nah zone", "Ci", "City", "Fern", "O'Neil"}));
    EXPECT_EQ(window->HCBTag->History().Items(), (Lines{"WTX", "W", "WE", "WT"}));
    EXPECT_EQ(reported, Lines{});
}

TEST_F(MainWindowTest, AnUntouchedNewLineIsNeverStoredWhicheverWayTheEditEnds)
{
    const std::vector<std::pair<const char *, std::function<void()>>> ways{
        {"Ctrl+S", [] { press(Qt::Key_S, Qt::ControlModifier); }},
        {"Speichern", [this] { window->Speichern1->trigger(); }},
        {"Abbrechen", [this] { window->Abbrechen1->trigger(); }},
        {"close", [this] { EXPECT_TRUE(window->close()); }},
        {"next company", [this] { window->Nchster1->trigger(); }},
        {"company changed, next", [this] {
             window->DBEdFirma->setFocus();
             type("x");
             window->Nchster1->trigger();
         }},
    };
    for (const auto &[way, end] : ways) {
        SCOPED_TRACE(way);
        std::filesystem::remove_all("Data");
        makeFiles();
        open();
        ASSERT_EQ(company(), "Anton Tel");
        window->Bearbeiten1->trigger();
        toTariffCell(0);
        press(Qt::Key_Insert);
        ASSERT_EQ(DMT->MTbTarife->State(), dsInsert);
        end();
        close();
        EXPECT_EQ(storedLinesOf(2), (Lines{"2 00:00-23:59 O'Neil 0.02 WT", "2 08:00-18:00 City 0.08 WT"}));
        EXPECT_EQ(lineIds().size(), 7u);
        EXPECT_EQ(reported, Lines{});
    }
}

TEST_F(MainWindowTest, F3WhileEditingEndsTheEditDeletesAndLeavesTheWindowBrowsing)
{
    makeFiles();
    open();
    ASSERT_EQ(company(), "Anton Tel");
    window->Bearbeiten1->trigger();
    window->DBEdFirma->setFocus();
    type("x");
    window->DBMmText->setFocus();
    type("Notiz");
    // A line of the company still being typed.
    toTariffCell(3);
    press(Qt::Key_Insert);
    type("0,5");
    press(Qt::Key_F3);
    EXPECT_EQ(reported, Lines{});
    EXPECT_EQ(boxes, Lines{});
    EXPECT_EQ(DMT->MTbGesellschaft->State(), dsBrowse);
    EXPECT_EQ(DMT->MTbTarife->State(), dsBrowse);
    EXPECT_FALSE(window->Speichern1->isEnabled());
    EXPECT_FALSE(window->Abbrechen1->isEnabled());
    EXPECT_EQ(company(), "Billig Fon");
    EXPECT_EQ(window->DBMmText->toPlainText(), "");
    // The grid of the next company takes no typing.
    toTariffCell(3);
    type("9");
    press(Qt::Key_Return);
    EXPECT_EQ(DMT->MTbTarife->State(), dsBrowse);
    close();
    enginetest::Table companies;
    ASSERT_EQ(companies.open("Data/Telefon.mti", MT_MODE_READ), MT_OPEN_OK);
    std::vector<int> ids;
    for (const enginetest::Value &v : companies.column(0))
        ids.push_back(static_cast<int>(v.i));
    EXPECT_EQ(ids, (std::vector<int>{1, 3}));
    EXPECT_EQ(lineIds(), (std::vector<int>{1, 1, 3, 3, 1}));
    EXPECT_EQ(storedLinesOf(1), (Lines{"1 00:00-08:00 City 0.05 WT", "1 00:00-23:59 O 0.01 WT",
                                       "1 08:00-18:00 City 0.10 WT"}));
    EXPECT_EQ(reported, Lines{});
}

// A real message box takes the focus from the window while it is shown: the
// cell's editor loses it.  The refused text is told once, and the cell stays
// open on it for the correction.
TEST_F(MainWindowTest, AMessageBoxOverAnOpenCellTellsTheRefusedTextOnceAndKeepsIt)
{
    makeFiles();
    open();
    QWidget box;
    Application.SetExceptionReporter([&](const std::string &message) {
        reported.push_back(u(message));
        box.show();
        QApplication::setActiveWindow(&box);
        QCoreApplication::processEvents();
        box.hide();
        QApplication::setActiveWindow(window);
        QCoreApplication::processEvents();
    });
    window->Bearbeiten1->trigger();
    toTariffCell(0);
    press(Qt::Key_Insert);
    type("2500");
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(reported.size(), 1u);
    ASSERT_NE(QApplication::focusWidget(), window->DBGrTarife) << "the cell's editor is still open";
    // Corrected in the open cell: Home, then the hour.
    press(Qt::Key_Home);
    type("08");
    press(Qt::Key_Return);
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_EQ(DMT->MTbGesellschaft->State(), dsBrowse);
    EXPECT_EQ(storedLinesOf(2), (Lines{"2 00:00-23:59 O'Neil 0.02 WT", "2 08:00-- - - -", "2 08:00-18:00 City 0.08 WT"}));
}

TEST_F(MainWindowTest, ALineThatCannotBeStoredKeepsTheSaveOpenAndGoesWithACancel)
{
    for (const char *typed : {"2500", "8"}) {
        SCOPED_TRACE(typed);
        std::filesystem::remove_all("Data");
        makeFiles();
        open();
        window->Bearbeiten1->trigger();
        toTariffCell(0);
        press(Qt::Key_Insert);
        type(typed);
        // Saving: one message, and the company and the line stay in edit.
        press(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(reported.size(), 1u);
        EXPECT_EQ(DMT->MTbGesellschaft->State(), dsEdit);
        EXPECT_EQ(DMT->MTbTarife->State(), dsInsert);
        EXPECT_TRUE(window->Speichern1->isEnabled());
        EXPECT_TRUE(window->Abbrechen1->isEnabled());
        EXPECT_EQ(lineIds().size(), 7u);
        // Corrected, the next save stores both.
        press(Qt::Key_Escape);
        toTariffCell(0);
        type("0800");
        press(Qt::Key_Tab);
        type("0900");
        press(Qt::Key_Return);
        press(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(reported.size(), 1u);
        EXPECT_EQ(DMT->MTbGesellschaft->State(), dsBrowse);
        EXPECT_EQ(DMT->MTbTarife->State(), dsBrowse);
        EXPECT_FALSE(window->Speichern1->isEnabled());
        EXPECT_EQ(storedLinesOf(2), (Lines{"2 00:00-23:59 O'Neil 0.02 WT", "2 08:00-09:00 - - -",
                                           "2 08:00-18:00 City 0.08 WT"}));

        // Cancelling: the line goes, the cancel completes.
        reported.clear();
        window->Bearbeiten1->trigger();
        toTariffCell(0);
        press(Qt::Key_Insert);
        type(typed);
        window->Abbrechen1->trigger();
        EXPECT_EQ(reported, Lines{});
        EXPECT_EQ(DMT->MTbGesellschaft->State(), dsBrowse);
        EXPECT_EQ(DMT->MTbTarife->State(), dsBrowse);
        EXPECT_FALSE(window->Abbrechen1->isEnabled());
        EXPECT_EQ(lineIds().size(), 8u);

        // A new company given up: its stored line goes too.
        window->Einfgen1->trigger();
        const int id = DMT->MTbGesellschaft->FieldByName("ID").AsInteger();
        toTariffCell(3);
        press(Qt::Key_Insert); // into the empty grid
        toTariffCell(3);
        type("0,20");
        press(Qt::Key_Return);
        press(Qt::Key_Down);
        toTariffCell(0);
        press(Qt::Key_Insert);
        type(typed);
        ASSERT_EQ(lines(id), 1);
        window->Abbrechen1->trigger();
        EXPECT_EQ(reported, Lines{});
        EXPECT_EQ(DMT->MTbGesellschaft->State(), dsBrowse);
        EXPECT_EQ(DMT->MTbTarife->State(), dsBrowse);
        EXPECT_EQ(lines(id), 0);
        EXPECT_EQ(lineIds().size(), 8u);
        close();
        reported.clear();
    }
}

TEST_F(MainWindowTest, TheFindDialogLocatesACompanyAsItsBoxesSay)
{
    makeFiles();
    open();
    struct Case {
        const char *text;
        bool matchCase, wholeWord;
        const char *found; // nullptr: the company stays
    } cases[] = {
        {"anton tel", false, true, "Anton Tel"}, {"anton tel", true, true, nullptr},
        {"Anton Tel", true, true, "Anton Tel"},  {"bil", false, false, "Billig Fon"},
        {"Bil", true, false, "Billig Fon"},      {"bil", true, false, nullptr},
        {"über", false, false, "Übersee Tel"},   {"Billig", false, true, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        DMT->MTbGesellschaft->Last(); // Übersee Tel
        const std::string before = company();
        window->Suchen1->trigger();
        ASSERT_TRUE(window->FDlgGesellschaft->isVisible());
        window->FDlgGesellschaft->SetFindText(w(c.text));
        window->FDlgGesellschaft->SetMatchCase(c.matchCase);
        window->FDlgGesellschaft->SetWholeWord(c.wholeWord);
        window->FDlgGesellschaft->OnFind();
        EXPECT_FALSE(window->FDlgGesellschaft->isVisible());
        EXPECT_EQ(company(), c.found ? c.found : before);
    }
    EXPECT_EQ(boxes, Lines{});
}

// ---- The window: the read-me command, its place, its icon, its fonts ------------------------

// The shell tells later whether each editor started: the command returns at
// once, tries the next editor on a failure and names the file when none
// started.
TEST_F(MainWindowTest, TheReadMeCommandTriesTheEditorsInTurnAndSaysWhenNoneStarts)
{
    makeFiles();
    testsupport::writeFile(dir.file("Liesdas.txt"), "Quorvel\n");
    open();
    const std::string folder = dir.path().string() + "/";
    const std::string notepad = "notepad.exe Liesdas.txt " + folder, wordpad = "wordpad.exe Liesdas.txt " + folder;
    const std::string none = ": Keine Editor für TXT Datei gefunden\nDie Datei „" + folder +
                             "Liesdas.txt“ konnte nicht geöffnet werden.";
    struct Case {
        std::set<std::string> starting; // the programs that start
        Lines tried, boxes;
    } cases[] = {
        {{"notepad.exe", "wordpad.exe"}, {notepad}, {}},
        {{"wordpad.exe"}, {notepad, wordpad}, {}},
        {{}, {notepad, wordpad}, {none}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tried.size());
        Lines tried;
        std::vector<std::pair<std::string, std::function<void(bool)>>> waiting;
        boxes.clear();
        window->ShellOpen = [&](const std::string &program, const std::string &parameter, const std::string &in,
                                std::function<void(bool)> told) {
            tried.push_back(program + " " + parameter + " " + in);
            waiting.emplace_back(program, std::move(told));
        };
        window->Liesdastxt1->trigger();
        EXPECT_EQ(tried, Lines{notepad}) << "the first editor is started, its verdict not waited for";
        EXPECT_EQ(boxes, Lines{});
        // The shell's verdicts, one after the other, as the event loop brings them.
        for (size_t told = 0; told < waiting.size(); ++told)
            waiting[told].second(c.starting.count(waiting[told].first) > 0);
        EXPECT_EQ(tried, c.tried);
        EXPECT_EQ(boxes, c.boxes);
    }
}

TEST_F(MainWindowTest, AVerdictAfterTheWindowIsGoneIsIgnored)
{
    makeFiles();
    testsupport::writeFile(dir.file("Liesdas.txt"), "Quorvel\n");
    open();
    std::function<void(bool)> told;
    window->ShellOpen = [&](const std::string &, const std::string &, const std::string &,
                            std::function<void(bool)> verdict) { told = std::move(verdict); };
    window->Liesdastxt1->trigger();
    ASSERT_TRUE(told);
    close();
    told(false); // would try the second editor through the window
    EXPECT_EQ(boxes, Lines{});
}

// With the platform's own opener and no editor on the search path: the
// message comes from the event loop, after the command returned.
TEST_F(MainWindowTest, WithoutAnyEditorTheReadMeFileIsNamedInTheMessage)
{
    makeFiles();
    testsupport::writeFile(dir.file("Liesdas.txt"), "Quorvel\n");
    open();
    testsupport::TempDir emptyBin;
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", emptyBin.path().c_str(), 1);
    window->Liesdastxt1->trigger();
    EXPECT_EQ(boxes, Lines{}) << "not yet told";
    QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), size_t(1), 5000);
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(boxes, Lines{": Keine Editor für TXT Datei gefunden\nDie Datei „" + dir.path().string() +
                           "/Liesdas.txt“ konnte nicht geöffnet werden."});
}

TEST_F(MainWindowTest, AMissingReadMeFileIsNamedAndNoEditorStarts)
{
    makeFiles();
    open();
    Lines tried;
    window->ShellOpen = [&](const std::string &program, const std::string &, const std::string &,
                            std::function<void(bool)> told) {
        tried.push_back(program);
        told(true);
    };
    window->Liesdastxt1->trigger();
    EXPECT_EQ(tried, Lines{});
    EXPECT_EQ(boxes, Lines{": Die Datei „" + dir.path().string() + "/Liesdas.txt“ wurde nicht gefunden."});
}

TEST_F(MainWindowTest, TheReadMeCommandOpensTheFileInTheReadMeFolderNotTheSettingsFolder)
{
    // An installed program keeps Liesdas.txt among the person's data, apart
    // from its settings.
    makeFiles();
    testsupport::writeFile(dir.file("Liesdas.txt"), "beim Programm\n");
    testsupport::TempDir data;
    open();
    window->ReadMeFolder = data.path().string() + "/";
    Lines tried;
    window->ShellOpen = [&](const std::string &program, const std::string &parameter, const std::string &in,
                            std::function<void(bool)> told) {
        tried.push_back(program + " " + parameter + " " + in);
        told(true);
    };
    window->Liesdastxt1->trigger();
    EXPECT_EQ(tried, Lines{});
    EXPECT_EQ(boxes, Lines{": Die Datei „" + data.path().string() + "/Liesdas.txt“ wurde nicht gefunden."});

    boxes.clear();
    testsupport::writeFile(data.file("Liesdas.txt"), "bei den Daten\n");
    window->Liesdastxt1->trigger();
    EXPECT_EQ(tried, Lines{"notepad.exe Liesdas.txt " + data.path().string() + "/"});
    EXPECT_EQ(boxes, Lines{});
}

TEST_F(MainWindowTest, TheWindowOpensCentredOnItsScreenWhateverFormIniHolds)
{
    makeFiles();
    // A placement written at the last close: never read back.
    testsupport::writeFile(dir.file("Form.ini"), "[TFRVexal]\nNormPos=0,0,643,480\nNormPos(800x800)=0,0,643,480\n");
    open();
    // The offscreen platform's one screen: 800 x 800 pixels, no task bar.
    ASSERT_EQ(window->screen()->availableGeometry(), QRect(0, 0, 800, 800));
    const QRect frame = window->frameGeometry();
    // The client area's 633 pixels and the offscreen frame's 2 on each side.
    ASSERT_EQ(frame.width(), 637);
    EXPECT_EQ(frame.left(), 81) << "(800 - 637) / 2, rounded down";
    // The height holds the menu bar over the 431 pixels of the client area.
    EXPECT_LE(std::abs(frame.top() + frame.height() / 2 - 400), 1) << frame.top() << " + " << frame.height() << " / 2";
    EXPECT_GT(frame.top(), 0);
}

TEST_F(MainWindowTest, TheWindowCarriesTheProgramsIconInEverySize)
{
    makeFiles();
    open();
    const QIcon icon = window->windowIcon();
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {256, 256}}));
    for (int size : {16, 24, 32, 48, 256}) {
        SCOPED_TRACE(size);
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        ASSERT_EQ(image.size(), QSize(size, size));
        // A tile with rounded corners: the corner is see-through, the middle
        // is painted.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255);
    }
}

TEST(ProgramIcon, EverySizeShowsThePixelsOfItsPictureFile)
{
    const QIcon icon = ProgramIcon();
    for (int size : {16, 24, 32, 48, 256}) {
        SCOPED_TRACE(size);
        // The picture files the program's pixels are made from, read by Qt's
        // own PNG reader.
        const QImage file(QStringLiteral(QUORVEL_SOURCE_DIR "/app/resources/icon/quorvel-%1.png").arg(size));
        ASSERT_EQ(file.size(), QSize(size, size));
        // Compared as a pixmap holds them, with the colour premultiplied by
        // the opacity (the file's form cannot be told back exactly from that).
        const QImage shown = icon.pixmap(QSize(size, size)).toImage();
        EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  file.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}

TEST_F(MainWindowTest, UnderTheProgramsApplicationIconTheWindowShowsThatOneIcon)
{
    makeFiles();
    QApplication::setWindowIcon(ProgramIcon());
    open();
    const qint64 shown = window->windowIcon().cacheKey();
    const qint64 programs = QApplication::windowIcon().cacheKey();
    QApplication::setWindowIcon(QIcon());
    EXPECT_EQ(shown, programs) << "the icon is read once, not once more for the window";
}

TEST_F(MainWindowTest, AtNinetySixDotsPerInchTheGridTitlesShrinkWithTheirCells)
{
    makeFiles();
    open();
    ASSERT_EQ(platform::ScreenOf(*window).pixelsPerInch, 96) << "the offscreen screen";
    // The result grid takes the panel's Arial 9 points, the tariff grid the
    // window's 8 points: round(9 * 96 / 120) = 7 and round(8 * 96 / 120) = 6.
    struct Case {
        TDBGrid *grid;
        const char *family;
        int points;
    } cases[] = {{window->DBGrSuchErg, "Arial", 7}, {window->DBGrTarife, "MS Sans Serif", 6}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.grid->objectName().toStdString());
        EXPECT_EQ(c.grid->font().pointSize(), c.points);
        EXPECT_EQ(c.grid->TitleFont().pointSize(), c.points);
        EXPECT_EQ(c.grid->TitleFont().family(), c.family);
        EXPECT_EQ(c.grid->horizontalHeader()->fontInfo().pointSize(), c.points) << "as the titles are drawn";
    }
}

TEST_F(MainWindowTest, AStartWithoutTableFilesShowsTheErrorAndStillShowsTheWindow)
{
    testsupport::writeFile(dir.file("vexal.ini"), kVexalIni);
    open();
    EXPECT_TRUE(window->isVisible());
    ASSERT_FALSE(reported.empty());
    EXPECT_NE(reported.back().find("Telefon.mti"), std::string::npos) << reported.back();
    EXPECT_EQ(window->centralWidget()->size(), QSize(633, 431)) << "the window keeps its designed size";
}

TEST_F(MainWindowTest, AtNinetySixDotsPerInchTheFontsShrinkEvenWhenTheTablesCannotBeOpened)
{
    testsupport::writeFile(dir.file("vexal.ini"), kVexalIni);
    open();
    ASSERT_FALSE(reported.empty()) << "the missing tables are told";
    // round(9 * 96 / 120) = 7 for the panels in Arial 9, round(8 * 96 / 120)
    // = 6 for the tariff panel in the window's 8 points.
    EXPECT_EQ(window->Label8->font().pointSize(), 7);
    EXPECT_EQ(window->DBGrSuchErg->font().pointSize(), 7);
    EXPECT_EQ(window->DBGrSuchErg->TitleFont().pointSize(), 7);
    EXPECT_EQ(window->Label4->font().pointSize(), 6);
    EXPECT_EQ(window->DBGrTarife->TitleFont().pointSize(), 6);
    EXPECT_EQ(window->DBEdNetzvorwahl->font().pointSize(), 9) << "a font of its own stays";
}

TEST_F(MainWindowTest, EachLabelIsSizedToItsTextInTheFontItShows)
{
    makeFiles();
    open();
    const QList<QLabel *> labels = window->centralWidget()->findChildren<QLabel *>();
    // The design's eleven and the tariff grid's "gültig am" (hidden for a
    // file without dates).
    ASSERT_EQ(labels.size(), 12);
    for (const QLabel *label : labels) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_EQ(label->size(), label->sizeHint()) << label->font().pointSize() << " pt";
    }
}

TEST_F(MainWindowTest, TheClientAreaAndThePickListsAreSetAtCreation)
{
    makeFiles();
    open();
    EXPECT_EQ(window->centralWidget()->size(), QSize(633, 431));
    EXPECT_EQ(window->DBGrTarife->Columns().Items(2).PickList(), (Lines{"City", "Fern", "O'Neil"}));
    EXPECT_EQ(window->DBGrTarife->Columns().Items(4).PickList(), (Lines{"WE", "WT"}));
}

TEST_F(MainWindowTest, EveryControlCarriesItsComponentNameAndWhatAPersonReadsForIt)
{
    makeFiles();
    open();
    struct Case {
        const char *name, *accessible;
    } cases[] = {
        {"MEdZeit", "Zeit"},          {"HCBTarifzonen", "Tarifzone"},
        {"HCBTag", "Tag"},            {"DBEdFirma", "Firma"},
        {"DBEdStrasse", "Strasse"},   {"DBEdPLZ", "PLZ/Stadt"},
        {"DBEdStadt", "Stadt"},       {"DBEdNetzvorwahl", "Netzvorwahl"},
        {"DBMmText", "Text"},         {"DBGrSuchErg", "Suchergebnis nach Tarif sortiert:"},
        {"DBGrTarife", "Tarife"},     {"SBSuchen", "Suche nach Telefongesellschaft"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *control = window->findChild<QWidget *>(c.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->accessibleName().toStdString(), c.accessible);
    }
    EXPECT_EQ(window->findChild<QLabel *>("Label8")->buddy(), window->MEdZeit);
    EXPECT_TRUE(window->SBTarife->toolTip().isEmpty()) << "the speed bar shows no hints";
    EXPECT_FALSE(window->MEdZeit->toolTip().isEmpty());
    EXPECT_EQ(window->DBNvVexal->Button(nbNext)->accessibleName().toStdString(), "Nächster Datensatz");
}

// The tariff grid's columns as "field:width", in their order.
std::string columnsOf(const TDBGrid &grid)
{
    std::string text;
    for (int i = 0; i < grid.Columns().Count(); ++i)
        text += (text.empty() ? "" : " ") + grid.Columns().Items(i).FieldName() + ":" +
                std::to_string(grid.Columns().Items(i).Width());
    return text;
}

TEST_F(MainWindowTest, TheTariffGridsColumnsSurviveARestartThroughFormIni)
{
    makeFiles();
    open();
    const std::string designed = columnsOf(*window->DBGrTarife);
    EXPECT_EQ(designed.substr(0, 32), "ZeitAnfang:95 ZeitEnde:114 Tarif");
    // The user drags "Tag" to the front and widens "Tarif".
    QHeaderView *header = window->DBGrTarife->horizontalHeader();
    header->moveSection(header->visualIndex(4), 0);
    header->resizeSection(header->logicalIndex(4), 130);
    const std::string changed = columnsOf(*window->DBGrTarife);
    ASSERT_EQ(changed.substr(0, 6), "Tag:79");
    ASSERT_NE(changed.find("Tarif:130"), std::string::npos) << changed;
    ASSERT_TRUE(window->close());
    close();

    TIniFile ini(dir.file("Form.ini"));
    EXPECT_EQ(ini.ReadString("TFRVexalDBGrTarife", "DBGrTarife.Tag", ""), "0,79");
    EXPECT_EQ(ini.ReadString("TFRVexal", "Visible", ""), "0") << "saved on the close request";
    open();
    EXPECT_EQ(columnsOf(*window->DBGrTarife), changed);
}

TEST_F(MainWindowTest, AFirstStartWithoutFormIniShowsTheDesignAndAnEditedPlacementChangesNothing)
{
    makeFiles();
    testsupport::writeFile(dir.file("Form.ini"), "[TFRVexal]\nNormPos=0,0,100,100\n");
    open();
    EXPECT_EQ(window->centralWidget()->size(), QSize(633, 431));
    EXPECT_EQ(window->DBGrTarife->Columns().Items(0).FieldName(), "ZeitAnfang");
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "no sizing";
    close();
    TIniFile ini(dir.file("Form.ini"));
    EXPECT_EQ(ini.ReadString("TFRVexal", "Visible", ""), "1") << "saved when destroyed";
    EXPECT_EQ(ini.ReadSection("TFRVexalDBGrTarife").size(), 5u);
}

TEST(FontRule, BelowOneHundredTwentyDotsPerInchFontsShrinkRoundedHalfToEven)
{
    struct Case {
        int points, dpi, expected;
    } cases[] = {{9, 120, 9}, {9, 144, 9}, {9, 96, 7}, {8, 96, 6}, {9, 100, 8}, {3, 100, 2}, {15, 100, 12}};
    for (const Case &c : cases)
        EXPECT_EQ(ScaledFontSize(c.points, c.dpi), c.expected) << c.points << " pt at " << c.dpi;
}

TEST(FontRule, OnlyTheWindowsOwnControlsAreScaledAndAFontOfItsOwnStays)
{
    QWidget window;
    auto *panel = new QWidget(&window);
    QFont nine = panel->font();
    nine.setPointSize(9);
    panel->setFont(nine);
    auto *follows = new QWidget(panel);
    auto *own = new QWidget(panel);
    QFont ownFont = own->font();
    ownFont.setPointSize(11);
    own->setFont(ownFont);
    ScaleFonts(window, 96);
    EXPECT_EQ(panel->font().pointSize(), 7);
    EXPECT_EQ(follows->font().pointSize(), 7);
    EXPECT_EQ(own->font().pointSize(), 11);
}

// Runs step once the modal dialog it opens is up, then closes that dialog;
// answers the dialog step saw.
template <class Dialog, class Step>
void withModal(QAction *command, Step step)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (dialog) {
            seen = true;
            step(*dialog);
            static_cast<QDialog *>(dialog)->reject(); // public there, protected in some dialogs
        }
    });
    command->trigger();
    EXPECT_TRUE(seen) << "the dialog was shown modally";
}

TEST_F(MainWindowTest, TheExtrasMenuFollowsDateiWithTheAdditions)
{
    makeFiles();
    open();
    QStringList menus, extras;
    for (QAction *menu : window->menuBar()->actions())
        menus << menu->text();
    EXPECT_EQ(menus.mid(0, 2), (QStringList{"&Datei", "E&xtras"}));
    EXPECT_EQ(menus.last(), "&Hilfe");
    auto *menu = window->menuBar()->findChild<QMenu *>("Extras1");
    ASSERT_NE(menu, nullptr);
    for (QAction *item : menu->actions())
        if (!item->isSeparator())
            extras << item->text();
    EXPECT_TRUE(extras.contains(QString::fromUtf8("Gesprächskosten…")));
    EXPECT_TRUE(extras.contains(QString::fromUtf8("Tarife prüfen…")));
    EXPECT_TRUE(extras.contains(QString::fromUtf8("Tagesverlauf…")));
}

TEST_F(MainWindowTest, TheDayChartStartsOnTheSearchsChoicesWithTheLinesOfThatZoneAndDay)
{
    makeFiles();
    open();
    search("09:00", 0, 1); // City, WT
    const Lines before = result();
    withModal<TDlgTagesverlauf>(window->Tagesverlauf1, [](TDlgTagesverlauf &dialog) {
        EXPECT_EQ(dialog.CBTarifzone->currentText(), "City");
        EXPECT_EQ(dialog.CBTag->currentText(), "WT");
        // Billig Fon to 08:00, Anton Tel to 18:00, Übersee Tel to 23:59.
        Lines shown;
        for (const daychart::TStretch &s : dialog.Stretches())
            shown.push_back(u(daychart::MinuteText(s.First) + "-" + daychart::MinuteText(s.End) + " " +
                              (s.Covered ? s.Firma : "-")));
        EXPECT_EQ(shown, (Lines{"00:00-08:00 Billig Fon", "08:00-18:00 Anton Tel", "18:00-23:59 Übersee Tel",
                                "23:59-24:00 -"}));
    });
    EXPECT_EQ(window->Tagesverlauf1->text(), QString::fromUtf8("Tagesverlauf…"));
    EXPECT_EQ(result(), before);
    EXPECT_EQ(company(), "Anton Tel");
    EXPECT_EQ(boxes, Lines{});
    EXPECT_EQ(reported, Lines{});
}

TEST_F(MainWindowTest, TheCallCostDialogStartsOnTheSearchsChoicesAndLeavesTheWindowAsItWas)
{
    // The folder's billing rules and prefixes, the settings' own area code.
    makeFiles((std::string(kVexalIni) + "[Anschluss]\nOrtsnetz=030\n").c_str());
    tarifftest::makeBillingFile({{1, "", 60, 1, 0.039, 0.0}});
    tarifftest::makePrefixFile({{"030", "City"}, {"0", "Fern"}});
    open();
    window->Clock = [] { return kWednesday + at(12, 0); };
    search("09:00", 0, 1); // City, WT: Anton Tel is the current company
    const Lines before = result();
    withModal<TDlgGespraechskosten>(window->Gesprchskosten1, [](TDlgGespraechskosten &dialog) {
        EXPECT_EQ(dialog.TEdBeginn->time(), QTime(9, 0));
        EXPECT_EQ(dialog.DEdDatum->date(), QDate(2024, 6, 12));
        EXPECT_EQ(dialog.LbTagesart->text().toStdString(), "Werktag");
        EXPECT_EQ(u(fromQString(dialog.CBTarifzone->currentText())), "City");
        EXPECT_EQ(dialog.CBTarifzone->count(), 3);
        // 09:00 on a Wednesday for one minute; Billig Fon bills 60/1 with a
        // fee (0,10 + 0,039); Übersee Tel's only City line starts at 18:00.
        const auto shown = [&dialog] {
            Lines rows;
            for (const auto &row : dialog.Rows())
                rows.push_back(u(row[0] + "|" + row[2] + "|" + row[3] + "|" + row[4] + "|" + row[5]));
            return rows;
        };
        EXPECT_EQ(shown(), (Lines{"Anton Tel|01022|60/60|0,0800 DM|",
                                  "Billig Fon|01011|60/1 + 0,0390 DM Einwahl|0,1390 DM|",
                                  "Übersee Tel|01033|60/60||Lücke um 09:00"}));
        // A local number, typed into the first input: the own area code
        // goes before it.
        QApplication::setActiveWindow(&dialog);
        ASSERT_EQ(QApplication::focusWidget(), dialog.EdRufnummer);
        for (char c : std::string("12345"))
            QTest::keyClick(QApplication::focusWidget(), c);
        EXPECT_EQ(dialog.LbZoneHinweis->text().toStdString(), "Zone aus der Rufnummer: City");
        EXPECT_EQ(u(dialog.Rows()[0][2]), "0102203012345");
    });
    EXPECT_EQ(result(), before);
    EXPECT_EQ(company(), "Anton Tel");
    EXPECT_EQ(boxes, Lines{});
    EXPECT_EQ(reported, Lines{});
}

TEST_F(MainWindowTest, ABrokenBillingFileKeepsTheCallCostDialogClosedWithOneMessage)
{
    makeFiles();
    testsupport::writeFile("Data/takte.mti", "keine Tabelle");
    open();
    bool opened = false;
    QTimer::singleShot(0, [&] {
        if (auto *dialog = QApplication::activeModalWidget()) {
            opened = true;
            dialog->close();
        }
    });
    window->Gesprchskosten1->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("Data/takte.mti"), std::string::npos) << reported[0];
    EXPECT_EQ(boxes, Lines{});
}

TEST_F(MainWindowTest, TheAdditionsStartOnTheClocksTimeAndDayWhenNothingIsChosen)
{
    makeFiles();
    open();
    // Untouched boxes: the call starts at the clock's minute on the clock's
    // date, and the boxes stay untouched.
    const struct {
        TDateTime now;
        QTime start;
        QDate date;
        const char *day;
    } cases[] = {{kSunday + at(23, 58), QTime(23, 58), QDate(2024, 6, 16), "Wochenende/Feiertag"},
                 {kWednesday + at(7, 5), QTime(7, 5), QDate(2024, 6, 12), "Werktag"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.day);
        window->Clock = [&c] { return c.now; };
        withModal<TDlgGespraechskosten>(window->Gesprchskosten1, [&c](TDlgGespraechskosten &dialog) {
            EXPECT_EQ(dialog.TEdBeginn->time(), c.start);
            EXPECT_EQ(dialog.DEdDatum->date(), c.date);
            EXPECT_EQ(u(fromQString(dialog.CBTarifzone->currentText())), "City");
            EXPECT_EQ(dialog.LbTagesart->text().toStdString(), c.day);
        });
        EXPECT_EQ(window->MEdZeit->Text(), "  :  ");
        EXPECT_EQ(window->HCBTag->currentIndex(), -1);
    }
    EXPECT_EQ(reported, Lines{});
}

TEST_F(MainWindowTest, TheCheckDialogListsTheFindingsOfTheFiles)
{
    makeFiles();
    open();
    withModal<TDlgTarifePruefen>(window->Tarifeprfen1, [](TDlgTarifePruefen &dialog) {
        Lines findings;
        for (int i = 0; i < dialog.LBBefunde->count(); ++i)
            findings.push_back(dialog.LBBefunde->item(i)->text().toStdString());
        // Worked out from makeFiles: every group of company, zone and day
        // with the minutes none of its lines covers (a line ending at 23:59
        // leaves the day's last minute), by company ID, zone, day and time.
        EXPECT_EQ(findings, (Lines{
                                "Billig Fon (ID 1), City, WT: Lücke von 18:00 bis 24:00",
                                "Billig Fon (ID 1), O, WT: Lücke von 23:59 bis 24:00",
                                "Anton Tel (ID 2), City, WT: Lücke von 00:00 bis 08:00",
                                "Anton Tel (ID 2), City, WT: Lücke von 18:00 bis 24:00",
                                "Anton Tel (ID 2), O'Neil, WT: Lücke von 23:59 bis 24:00",
                                "Übersee Tel (ID 3), City, WE: Lücke von 23:59 bis 24:00",
                                "Übersee Tel (ID 3), City, WT: Lücke von 00:00 bis 18:00",
                                "Übersee Tel (ID 3), City, WT: Lücke von 23:59 bis 24:00",
                            }));
        EXPECT_EQ(dialog.LbErgebnis->text().toStdString(), "8 Befunde:");
    });
    EXPECT_EQ(reported, Lines{});
}

// "Abrechnung und Vorwahlen…" opens on the current company with the zone
// box's items to choose from; the area code typed there is in vexal.ini
// after the window's close, beside the lists the close writes.
TEST_F(MainWindowTest, TheBillingDialogOpensOnTheCurrentCompanyAndItsAreaCodeOutlivesTheClose)
{
    makeFiles("[Tarifzone]\n0=City\n1=Fern\n[Tag]\n0=WE\n1=WT\n[Eigenes]\nNotiz=bleibt\n");
    open();
    ASSERT_EQ(company(), "Anton Tel");
    EXPECT_EQ(window->AbrechnungundVorwahlen1->text(), QString::fromUtf8("Abrechnung und Vorwahlen…"));
    answer = IDYES;
    withModal<TDlgAbrechnung>(window->AbrechnungundVorwahlen1, [](TDlgAbrechnung &dialog) {
        EXPECT_EQ(dialog.LblTakte->text(), "&Abrechnung von Anton Tel");
        EXPECT_EQ(dialog.DBGrTakte->Columns().FindByField("Tarifzone")->PickList(), (Lines{"City", "Fern"}));
        QApplication::setActiveWindow(&dialog); // the offscreen platform does not activate it itself
        ASSERT_EQ(QApplication::focusWidget(), dialog.DBGrTakte);
        // A row for the company, typed.
        press(Qt::Key_Insert);
        dialog.DBGrTakte->setCurrentIndex(dialog.DBGrTakte->model()->index(0, 1));
        type("1");
        press(Qt::Key_Return);
        QTest::mouseClick(dialog.DBNvTakte->Button(nbPost), Qt::LeftButton);
        dialog.EdOrtsnetz->setFocus();
        type("0621");
    });
    EXPECT_EQ(boxes.size(), 2u) << "both files missing, both made";
    const std::vector<callprice::TBillingRule> rules = calldata::ReadBillingRules();
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].ID, 2);
    EXPECT_EQ(rules[0].ErsterTakt, 1);
    EXPECT_EQ(rules[0].Folgetakt, 60);
    window->AddToHistory(TFRVexal::THistoryBox::Tarifzonen, "Neu");
    close();
    Lines lines;
    std::istringstream text(testsupport::readFile(dir.file("vexal.ini")));
    for (std::string line; std::getline(text, line);)
        if (!line.empty())
            lines.push_back(line);
    EXPECT_EQ(lines, (Lines{"[Tarifzone]", "0=Neu", "1=City", "2=Fern", "[Tag]", "0=WE", "1=WT", "[Eigenes]",
                            "Notiz=bleibt", "[Anschluss]", "Ortsnetz=0621"}));
    EXPECT_EQ(reported, Lines{});
}

// ---- Which companies count ----------------------------------------------------------------------

// Each company of the file with its four flags as "ID Firma gesperrt/nötig/
// angemeldet/Ansage" (1 or 0; a field left empty reads 0), read through a
// table of the test's own.
Lines storedFlags()
{
    TDidoZazuz table(nullptr);
    table.SetTableName("Data/Telefon.mti");
    table.SetReadOnly(true);
    table.Open();
    Lines lines;
    for (table.First(); !table.Eof(); table.Next()) {
        std::string line = table.FieldByName("ID").AsString() + " " + u(table.FieldByName("Firma").AsString()) + " ";
        for (const char *name : {"Gesperrt", "AnmeldungNoetig", "Angemeldet", "Tarifansage"}) {
            const TField &flag = table.FieldByName(name);
            line += !flag.IsNull() && flag.AsBoolean() ? "1" : "0";
        }
        lines.push_back(line);
    }
    return lines;
}

// Billig Fon blocked, Anton Tel needing a registration not made, Übersee Tel
// registered: the search keeps every line in its order and marks the two
// that do not count.  The flags are read as the search runs.
TEST_F(MainWindowTest, TheSearchMarksTheCompaniesThatDoNotCountAndKeepsEveryLine)
{
    makeFiles();
    companyflags::AddFlagFields();
    companyflags::WriteCompanyFlags(1, {true, false, false, false});
    companyflags::WriteCompanyFlags(2, {false, true, false, false});
    companyflags::WriteCompanyFlags(3, {false, true, true, false});
    open();
    search("08:00");
    const Lines marked{"(nicht angemeldet) Anton Tel 0,0800 DM", "(gesperrt) Billig Fon 0,1000 DM"};
    EXPECT_EQ(result(), marked);
    EXPECT_EQ(company(), "Anton Tel") << "the company's own name, without the mark";
    search("18:00");
    EXPECT_EQ(result(), Lines{"Übersee Tel 0,0300 DM"});
    // A registration made meanwhile, not through the window: the result on
    // the screen stays as its search found it, the next search sees it.
    search("08:00");
    companyflags::WriteCompanyFlags(2, {false, true, true, false});
    EXPECT_EQ(result(), marked);
    search("08:00");
    EXPECT_EQ(result(), (Lines{"Anton Tel 0,0800 DM", "(gesperrt) Billig Fon 0,1000 DM"}));
    EXPECT_EQ(boxes, Lines{});
    EXPECT_EQ(reported, Lines{});
}

// The company file without the flags: ticking "gesperrt" for Billig Fon
// gives the file the four fields, whole, stores the flag for Billig Fon
// alone, leaves the window on Billig Fon and marks its line in the result
// on the screen.
TEST_F(MainWindowTest, TickingGesperrtAddsTheFieldsAndBlocksThatCompanyAlone)
{
    makeFiles();
    ASSERT_FALSE(companyflags::HasFlagFields());
    open();
    search("08:00");
    window->DBGrSuchErg->setFocus();
    QTest::keyClick(window->DBGrSuchErg, Qt::Key_Down);
    ASSERT_EQ(company(), "Billig Fon");
    withModal<TDlgAbrechnung>(window->AbrechnungundVorwahlen1, [](TDlgAbrechnung &dialog) {
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(dialog.CkGesperrt->isEnabled());
        EXPECT_FALSE(dialog.CkGesperrt->isChecked());
        // Alt+G, the box's shortcut, ticks it (with a short animated click).
        QTest::keyClick(&dialog, Qt::Key_G, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&dialog] { return dialog.CkGesperrt->isChecked(); }, 2000));
    });
    EXPECT_EQ(reported, Lines{});
    EXPECT_EQ(storedFlags(), (Lines{"1 Billig Fon 1000", "2 Anton Tel 0000", "3 Übersee Tel 0000"}));
    EXPECT_EQ(company(), "Billig Fon");
    EXPECT_EQ(window->DBEdNetzvorwahl->text(), "01011");
    EXPECT_EQ(result(), (Lines{"Anton Tel 0,0800 DM", "(gesperrt) Billig Fon 0,1000 DM"}));
    // Unticked again: stored as false, the mark gone.
    withModal<TDlgAbrechnung>(window->AbrechnungundVorwahlen1, [](TDlgAbrechnung &dialog) {
        EXPECT_TRUE(dialog.CkGesperrt->isChecked());
        QTest::mouseClick(dialog.CkGesperrt, Qt::LeftButton);
    });
    EXPECT_EQ(storedFlags(), (Lines{"1 Billig Fon 0000", "2 Anton Tel 0000", "3 Übersee Tel 0000"}));
    EXPECT_EQ(result(), (Lines{"Anton Tel 0,0800 DM", "Billig Fon 0,1000 DM"}));
}

// The call list's world (tests/tariff/CallLogReportTest.cpp works its
// figures out by hand) with Gamma blocked: Gamma is the cheapest of three of
// the seven calls, and without it each call's cheapest costs 1,37 DM, not
// 1,12 DM, 0,20 DM below Beta; Gamma's own total is still listed.
TEST_F(MainWindowTest, TheCallListsCheapestPerCallPassesOverABlockedCompany)
{
    calllogtest::makeTariffWorld();
    companyflags::AddFlagFields();
    companyflags::WriteCompanyFlags(3, {true, false, false, false});
    testsupport::writeFile("anrufe.csv", calllogtest::routerExport());
    open();
    withModal<TDlgAnrufliste>(window->Anrufliste1, [](TDlgAnrufliste &dialog) {
        QCoreApplication::processEvents(); // the first pricing, queued when shown
        dialog.Import("anrufe.csv");
        Lines rows;
        for (const auto &row : dialog.TVGesellschaften->Table().Rows)
            rows.push_back(u(row[0]) + " " + u(row[4]));
        EXPECT_EQ(rows, (Lines{"Beta 1,5700 DM", "Alpha 0,9900 DM", "Gamma 0,1600 DM",
                               "Günstigste je Gespräch 1,3700 DM"}));
        EXPECT_EQ(dialog.LblErsparnis->text().toStdString(),
                  "Mit der günstigsten Gesellschaft je Gespräch kosten 7 Gespräche 1,3700 DM. Das sind 0,2000 DM "
                  "weniger als mit Beta, der günstigsten Gesellschaft für alle Gespräche. 1 Gespräch mit gewählter "
                  "Netzvorwahl kostete 0,0800 DM, günstigstenfalls 0,0800 DM.");
    });
    EXPECT_EQ(reported, Lines{});
}

} // namespace
