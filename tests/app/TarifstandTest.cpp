// "Neuer Tarifstand…" in the main window: the date fields added to a tariff
// file of today's layout, the company's set copied from the day given and
// the old one ended, the grid's validity columns and its day box, and the
// command's state.  Expected lines are written out by hand.
#include "app/DMT.h"
#include "app/FRVexal.h"

#include "dataset/DidoZazuz.h"
#include "framework/Application.h"
#include "framework/Convert.h"
#include "framework/Format.h"
#include "framework/FormatSettings.h"
#include "framework/ui/DBGrid.h"
#include "tests/support/TempDir.h"
#include "tests/support/Text.h"
#include "tests/tariff/Fixture.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using enginetest::null;
using tarifftest::at;
using testsupport::u;
using Lines = std::vector<std::string>;

// Calendar date at midnight; tests add at(h, m) to it for a time of day.
TDateTime date(int year, int month, int day) { return EncodeDate(year, month, day); }

// Collects message boxes as "caption: text" and reported exceptions, so each test can demand that
// neither appeared; writes two companies and a vexal.ini with one zone and two day kinds.
class Tarifstand : public testing::Test {
protected:
    void SetUp() override
    {
        FormatSettings = TFormatSettings::German();
        Application.SetMessageBoxHook([this](const std::string &text, const std::string &caption, int) {
            boxes.push_back(u(caption) + ": " + u(text));
            return IDOK;
        });
        Application.SetExceptionReporter([this](const std::string &message) { reported.push_back(u(message)); });
        tarifftest::makeCompanyFile({{1, "Billig Fon", "Weg 1", "10115", "Berlin", "01011"},
                                     {2, "Anton Tel", "Gasse 2", "20095", "Hamburg", "01022"}});
        testsupport::writeFile(dir.file("vexal.ini"), "[Tarifzone]\n0=City\n[Tag]\n0=WE\n1=WT\n");
    }

    void TearDown() override
    {
        // The window is deleted before the module, the reverse of the order in which open()
        // creates them.
        delete window;
        delete DMT;
        Application.SetMessageBoxHook({});
        Application.SetExceptionReporter({});
    }

    void open()
    {
        // The module is created before the window, which is handed the folder where vexal.ini
        // lies.
        DMT = new TDMT(nullptr);
        window = new TFRVexal(nullptr, dir.path().string() + "/");
        // The clock is pinned to 12.06.2026 10:00, so the date proposed for a new set is the 1st
        // of next month, 01.07.2026.
        window->Clock = [] { return date(2026, 6, 12) + at(10, 0); };
        // Stands in for the date dialog: records "firma dd.mm.yyyy" of the proposal and answers
        // chosen, where an empty value acts as a cancel.
        window->AskTarifstandDate = [this](QWidget *, const std::string &firma, TDateTime proposed) {
            std::string entry = u(firma);
            entry.append(" ").append(FormatDateTime("dd.mm.yyyy", proposed));
            asked.push_back(entry);
            return chosen;
        };
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    // Company "Billig Fon" (ID 1) current.
    void toBillig()
    {
        // Moves the company table's current record to ID 1, so the command and the grid act on
        // Billig Fon.
        ASSERT_TRUE(DMT->MTbGesellschaft->LocateKey("ID", TVariant(1), 0));
    }

    // The grid's rows as "Tarif ab bis", as a person reads them.
    Lines gridRows() const
    {
        const QAbstractItemModel *model = window->DBGrTarife->model();
        Lines rows;
        for (int r = 0; r < model->rowCount(); ++r) {
            std::string row;
            // Starts at column 3 and skips column 4, so a row reads the price, then "gültig ab"
            // and "gültig bis" once they exist; an empty date leaves a trailing or doubled space,
            // as in "0,10 DM 01.07.2026 ".
            for (int c = 3; c < model->columnCount(); ++c) {
                if (c == 4)
                    continue; // the day kind
                if (!row.empty())
                    row.append(" ");
                row.append(model->index(r, c).data().toString().toStdString());
            }
            rows.push_back(row);
        }
        return rows;
    }

    // Setting the day box changes which dated set the grid shows.
    void showDay(int year, int month, int day) { window->DETarifeAm->setDate(QDate(year, month, day)); }

    testsupport::TempDir dir;
    testsupport::InFolder inDir{dir.path()};
    TFRVexal *window = nullptr;
    std::vector<std::string> boxes, reported, asked;
    // Answer of the stubbed date dialog; reset() makes the next ask a cancel.
    std::optional<TDateTime> chosen;
};

TEST_F(Tarifstand, AFileOfTodaysLayoutGetsTheFieldsAndTheNewSetShowsInTheGrid)
{
    // Written without validity fields: today's layout.
    tarifftest::makeTariffFile({
        {at(8, 0), at(18, 0), "City", 0.10, "WT", 1},
        {at(0, 0), at(8, 0), "City", 0.05, "WT", 1},
        {at(8, 0), at(18, 0), "City", 0.08, "WT", 2},
    });
    open();
    // Nothing of the dates shows for a file without them.
    EXPECT_TRUE(window->DETarifeAm->isHidden());
    // Five columns without dates; after the command two more, at indexes 5 and 6.
    EXPECT_EQ(window->DBGrTarife->Columns().Count(), 5);
    toBillig();

    chosen = date(2026, 7, 1);
    window->NeuerTarifstand1->trigger();
    EXPECT_EQ(asked, Lines{"Billig Fon 01.07.2026"}); // the 1st of next month proposed
    // Billig's two lines end on 30.06 and are copied to start on 01.07; Anton's line, of another
    // company, keeps empty dates.
    EXPECT_EQ(tarifftest::datedTariffLines(), (Lines{
                                                  "1 08:00-18:00 City 0.10 WT - 2026-06-30",
                                                  "1 00:00-08:00 City 0.05 WT - 2026-06-30",
                                                  "2 08:00-18:00 City 0.08 WT - -",
                                                  "1 08:00-18:00 City 0.10 WT 2026-07-01 -",
                                                  "1 00:00-08:00 City 0.05 WT 2026-07-01 -",
                                              }));
    ASSERT_EQ(window->DBGrTarife->Columns().Count(), 7);
    EXPECT_EQ(u(window->DBGrTarife->Columns().Items(5).Title()), "gültig ab");
    EXPECT_EQ(u(window->DBGrTarife->Columns().Items(6).Title()), "gültig bis");
    EXPECT_FALSE(window->DETarifeAm->isHidden());
    EXPECT_EQ(window->DETarifeAm->date(), QDate(2026, 7, 1));
    EXPECT_EQ(window->DETarifeAm->accessibleName().toStdString(), "Tarife gültig am");
    EXPECT_EQ(gridRows(), (Lines{"0,10 DM 01.07.2026 ", "0,05 DM 01.07.2026 "}));
    // The old set is there on its days; the same company stays current.
    showDay(2026, 6, 30);
    EXPECT_EQ(gridRows(), (Lines{"0,10 DM  30.06.2026", "0,05 DM  30.06.2026"}));
    EXPECT_EQ(DMT->MTbGesellschaft->FieldByName("ID").AsInteger(), 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(reported.empty());
}

TEST_F(Tarifstand, ADatedFileShowsTheDaysLinesANewLineJoinsTheShownSetAndADeletedCompanyTakesAllItsSets)
{
    tarifftest::makeDatedTariffFile({
        {at(8, 0), at(18, 0), "City", 0.10, "WT", 1, null, date(2026, 6, 30)},
        {at(8, 0), at(18, 0), "City", 0.07, "WT", 1, date(2026, 7, 1), null},
        {at(8, 0), at(18, 0), "City", 0.08, "WT", 2, null, null},
    });
    open();
    toBillig();
    ASSERT_FALSE(window->DETarifeAm->isHidden());
    // The day box starts at the machine's date, not at the window's pinned Clock.
    EXPECT_EQ(window->DETarifeAm->date(), QDate::currentDate()); // the clock of the machine: today
    showDay(2026, 6, 12);
    // On 12.06 only the line valid up to 30.06 applies; the July line starts later.
    EXPECT_EQ(gridRows(), (Lines{"0,10 DM  30.06.2026"}));
    showDay(2026, 7, 1);
    EXPECT_EQ(gridRows(), (Lines{"0,07 DM 01.07.2026 "}));

    // A line added while July's set shows belongs to it.
    window->Bearbeiten1->trigger();
    // While a line is being edited the command is off.
    EXPECT_FALSE(window->NeuerTarifstand1->isEnabled());
    DMT->MTbTarife->Append();
    DMT->MTbTarifeZeitAnfang->SetAsDateTime(at(18, 0));
    DMT->MTbTarifeZeitEnde->SetAsDateTime(at(20, 0));
    DMT->MTbTarifeTarifzone->SetAsString("City");
    DMT->MTbTarifeTarif->SetAsFloat(0.04);
    DMT->MTbTarifeTag->SetAsString("WT");
    // The appended line gets company 1 and 01.07 as its start, because July's set is the one
    // shown.
    window->Speichern1->trigger();
    EXPECT_TRUE(window->NeuerTarifstand1->isEnabled());
    EXPECT_EQ(tarifftest::datedTariffLines().back(), "1 18:00-20:00 City 0.04 WT 2026-07-01 -");

    // F3: every line of the company goes, not only the day's.
    window->Lschen1->trigger();
    // Only company 2's line is left: both of Billig's sets are gone, not just July's.
    EXPECT_EQ(tarifftest::tariffLineIds(), std::vector<int>{2});
    EXPECT_TRUE(reported.empty());
}

TEST_F(Tarifstand, TheCommandWaitsForABrowsedCompanyAndACancelChangesNothing)
{
    tarifftest::makeTariffFile({{at(8, 0), at(18, 0), "City", 0.10, "WT", 1}});
    open();
    toBillig();
    // The command's menu emits aboutToShow, which is how its enabled state is brought up to date
    // here.
    auto *datei = qobject_cast<QMenu *>(window->NeuerTarifstand1->parent());
    ASSERT_NE(datei, nullptr);
    window->Bearbeiten1->trigger();
    emit datei->aboutToShow();
    EXPECT_FALSE(window->NeuerTarifstand1->isEnabled());
    // A disabled action does not run, so the dialog is never asked.
    window->NeuerTarifstand1->trigger(); // disabled: nothing asked
    EXPECT_TRUE(asked.empty());
    window->Abbrechen1->trigger();
    emit datei->aboutToShow();
    EXPECT_TRUE(window->NeuerTarifstand1->isEnabled());
    EXPECT_EQ(window->NeuerTarifstand1->text().toStdString(), "Neuer Tarifstand…");

    // Cancelled: the file keeps its layout and lines.
    chosen.reset();
    // The date is asked once more, then the cancel leaves the file in its undated layout, its line
    // unchanged and the day box hidden.
    window->NeuerTarifstand1->trigger();
    EXPECT_EQ(asked, Lines{"Billig Fon 01.07.2026"});
    EXPECT_EQ(tarifftest::tariffLines(), Lines{"1 08:00-18:00 City 0.10 WT"});
    EXPECT_TRUE(window->DETarifeAm->isHidden());
}

} // namespace
