// The main window on the offscreen platform, over table files and a vexal.ini
// made by the test: the search as the user runs it, choosing result lines,
// the company commands, the find dialog, the read-me command, the font rule,
// the start with missing files, and what assistive tools read.
#include "app/DMT.h"
#include "app/DlgGespraechskosten.h"
#include "app/DlgTagesverlauf.h"
#include "app/DlgTarifePruefen.h"
#include "app/FRVexal.h"
#include "app/SearchRules.h"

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
#include "tests/app/Fixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/Text.h"
#include "text/Cp1252.h"
#include "widgets/HistComboBox.h"
#include "widgets/IniFile.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTimeEdit>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <tuple>

namespace {

using apptest::at;
using testsupport::u;
using testsupport::w;
using Lines = std::vector<std::string>;

const char *kVexalIni = "[Tarifzone]\n0=City\n1=Fern\n2=O'Neil\n[Tag]\n0=WE\n1=WT\n";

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
        apptest::makeCompanyFile({{1, "Billig Fon", "Weg 1", "10115", "Berlin", "01011"},
                                  {2, "Anton Tel", "Gasse 2", "20095", "Hamburg", "01022"},
                                  {3, w("Übersee Tel"), "Kai 3", "28195", "Bremen", "01033"}});
        apptest::makeTariffFile({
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

    void open()
    {
        DMT = new TDMT(nullptr);
        window = new TFRVexal(nullptr, dir.path().string() + "/");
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
    void toTariffCell(int column)
    {
        TDBGrid *grid = window->DBGrTarife;
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(std::max(grid->currentIndex().row(), 0), column));
    }
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QCoreApplication::processEvents();
    }
    static void type(const std::string &keys)
    {
        for (char c : keys)
            QTest::keyClick(QApplication::focusWidget(), c);
    }
    std::string tariffCell(int row, int column) const
    {
        const QAbstractItemModel *model = window->DBGrTarife->model();
        return model->data(model->index(row, column)).toString().toStdString();
    }
    static std::vector<int> lineIds() { return apptest::tariffLineIds(); }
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
    const std::string header = "Von\tBis\tTarifzone\tTarif\tTag\n";
    auto line = [this](int row) {
        std::string text;
        for (int c = 0; c < 5; ++c) {
            if (c)
                text += '\t';
            text += tariffCell(row, c);
        }
        return text + '\n';
    };
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), header + line(0));
    EXPECT_NE(line(0).find("DM"), std::string::npos);
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), header + line(0) + line(1));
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
    auto names = [this] {
        std::set<std::string> found;
        for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
            found.insert(entry.path().filename().string());
        return found;
    };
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

TEST_F(MainWindowTest, AnUntouchedOrInvalidTimeBecomesTheCurrentTimeSilently)
{
    makeFiles();
    open();
    for (const char *text : {"  :  ", "25:00", "12:75", "  :30"}) {
        SCOPED_TRACE(text);
        const std::string before = FormatDateTime("hh:mm", Now());
        search(text);
        const std::string after = FormatDateTime("hh:mm", Now());
        const std::string now = window->MEdZeit->Text();
        EXPECT_TRUE(now == before || now == after) << now;
    }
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
    open();
    ASSERT_EQ(window->HCBTarifzonen->currentIndex(), -1);
    ASSERT_EQ(window->HCBTag->currentIndex(), -1);
    window->MEdZeit->SetText("09:00");
    window->Tarife->trigger();
    EXPECT_EQ(window->HCBTarifzonen->currentIndex(), 0);
    EXPECT_EQ(window->HCBTag->currentIndex(), searchrules::DefaultDayIndex(FormatDateTime("dddd", Now())));
    // A choice the user made is kept.
    window->HCBTag->setCurrentIndex(0);
    window->Tarife->trigger();
    EXPECT_EQ(window->HCBTag->currentIndex(), 0);
}

TEST_F(MainWindowTest, WithOneDayInTheListAWeekdayLeavesTheDayEmpty)
{
    makeFiles("[Tarifzone]\n0=City\n[Tag]\n0=WE\n");
    open();
    window->MEdZeit->SetText("09:00");
    window->Tarife->trigger();
    const bool weekend = searchrules::DefaultDayIndex(FormatDateTime("dddd", Now())) == 0;
    EXPECT_EQ(window->HCBTag->currentIndex(), weekend ? 0 : -1);
    EXPECT_EQ(result(), weekend ? Lines{"Übersee Tel 0,0600 DM"} : Lines{});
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

TEST_F(MainWindowTest, SaveAndCancelAreDisabledWhileBrowsing)
{
    makeFiles();
    open();
    int posts = 0, cancels = 0;
    DMT->MTbGesellschaft->BeforePost = [&](TDataSet &) { ++posts; };
    DMT->MTbGesellschaft->BeforeCancel = [&](TDataSet &) { ++cancels; };
    EXPECT_FALSE(window->Speichern1->isEnabled());
    EXPECT_FALSE(window->Abbrechen1->isEnabled());
    EXPECT_EQ(window->Speichern1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(window->Abbrechen1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(posts + cancels, 0);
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

// The stored lines of one company, sorted.
static Lines storedLinesOf(int id)
{
    Lines lines;
    for (const std::string &line : apptest::tariffLines())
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

TEST_F(MainWindowTest, TheReadMeCommandTriesBothEditorsAndSaysWhenNeitherStarts)
{
    makeFiles();
    open();
    Lines tried;
    window->ShellOpen = [&](const std::string &program, const std::string &parameter, const std::string &folder) {
        tried.push_back(program + " " + parameter + " " + folder);
        return false;
    };
    window->Liesdastxt1->trigger();
    const std::string folder = dir.path().string() + "/";
    EXPECT_EQ(tried, (Lines{"notepad.exe Liesdas.txt " + folder, "wordpad.exe Liesdas.txt " + folder}));
    EXPECT_EQ(boxes, Lines{": Keine Editor für TXT Datei gefunden"});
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
            dialog->reject();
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
    makeFiles();
    open();
    search("09:00", 0, 1); // City, WT: Anton Tel is the current company
    const Lines before = result();
    withModal<TDlgGespraechskosten>(window->Gesprchskosten1, [](TDlgGespraechskosten &dialog) {
        EXPECT_EQ(dialog.TEdBeginn->time(), QTime(9, 0));
        EXPECT_EQ(u(fromQString(dialog.CBTarifzone->currentText())), "City");
        EXPECT_EQ(dialog.CBTag->currentText(), "WT");
        EXPECT_EQ(dialog.CBTarifzone->count(), 3);
        // 09:00 for one minute; Übersee Tel's only City line starts at 18:00.
        Lines shown;
        for (const auto &row : dialog.Rows())
            shown.push_back(u(row[0] + "|" + row[2] + "|" + row[3]));
        EXPECT_EQ(shown, (Lines{"Anton Tel|0,0800 DM|", "Billig Fon|0,1000 DM|", "Übersee Tel||Lücke um 09:00"}));
    });
    EXPECT_EQ(result(), before);
    EXPECT_EQ(company(), "Anton Tel");
    EXPECT_EQ(boxes, Lines{});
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
        // Billig Fon's City/WT lines end at 18:00 and begin again nowhere.
        EXPECT_NE(std::find(findings.begin(), findings.end(), "Billig Fon (ID 1), City, WT: Lücke von 18:00 bis 24:00"),
                  findings.end());
        EXPECT_EQ(dialog.LbErgebnis->text().toStdString(), std::to_string(findings.size()) + " Befunde:");
    });
    EXPECT_EQ(reported, Lines{});
}

} // namespace
