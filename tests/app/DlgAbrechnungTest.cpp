// The dialog of billing rows, prefixes and the own area code, offscreen, over
// table files the program creates (the shipped layout, with its limits and
// defaults) or a test makes: rows added, chosen, refused and deleted with
// real keys and clicks, and what is stored read back from the files.
#include "tariff/CallData.h"
#include "app/CallTables.h"
#include "app/DlgAbrechnung.h"

#include "dataset/DidoZazuz.h"
#include "framework/Application.h"
#include "framework/Exceptions.h"
#include "framework/FormatSettings.h"
#include "framework/ui/DBGrid.h"
#include "framework/ui/DBNavigator.h"
#include "tests/tariff/Fixture.h"
#include "tests/support/Keys.h"
#include "tests/support/TempDir.h"
#include "tests/support/Text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::press;
using testsupport::toCell;
using testsupport::type;

using testsupport::u;
using testsupport::w;
using Lines = std::vector<std::string>;

const std::vector<std::string> kZones{"City", "Fern", "Mobilfunk"};

// The rows of the billing file as "ID Zone Erster/Folge Einwahl Mindestpreis"
// (amounts in ten-thousandths, an empty zone as "-"), read from the file by a
// table of their own.
Lines storedRules()
{
    Lines lines;
    for (const callprice::TBillingRule &r : calldata::ReadBillingRules())
        lines.push_back(std::to_string(r.ID) + " " + (r.Tarifzone.empty() ? "-" : u(r.Tarifzone)) + " " +
                        std::to_string(r.ErsterTakt) + "/" + std::to_string(r.Folgetakt) + " " +
                        std::to_string(r.Einwahl.value) + " " + std::to_string(r.Mindestpreis.value));
    return lines;
}

Lines storedPrefixes()
{
    Lines lines;
    for (const callprice::TPrefix &p : calldata::ReadPrefixes())
        lines.push_back(u(p.Vorwahl) + " " + u(p.Tarifzone));
    return lines;
}

// Rows appended through a table of the test's own.
void append(const char *file, const std::vector<std::vector<std::string>> &rows)
{
    TDidoZazuz table(nullptr);
    table.SetTableName(file);
    table.Open();
    for (const auto &row : rows) {
        table.Append();
        for (size_t i = 0; i < row.size(); ++i)
            table.Fields(static_cast<int>(i)).SetAsString(row[i]);
        table.Post();
    }
    table.Close();
}

class DlgAbrechnungTest : public testing::Test {
protected:
    void SetUp() override
    {
        FormatSettings = TFormatSettings::German();
        Application.SetMessageBoxHook([this](const std::string &text, const std::string &caption, int) {
            boxes.push_back(u(caption) + ": " + u(text));
            return answer;
        });
        Application.SetExceptionReporter([this](const std::string &message) { reported.push_back(u(message)); });
        std::filesystem::create_directory("Data");
    }

    void TearDown() override
    {
        dialog.reset();
        Application.SetMessageBoxHook({});
        Application.SetExceptionReporter({});
    }

    // The shipped layout: two companies' rules and three prefixes.
    void makeFiles()
    {
        calldata::CreateBillingFile();
        calldata::CreatePrefixFile();
        append("Data/takte.mti", {{"1", "", "60", "60", "0", "0"}, {"2", "", "60", "1", "0", "0"}});
        append("Data/vorwahlen.mti", {{"0", "Fern"}, {"015", "Mobilfunk"}, {"06251", "City"}});
        testsupport::writeFile(ini(), "[Tarifzone]\n0=City\n[Anschluss]\nOrtsnetz=06251\n[Tag]\n0=WE\n1=WT\n");
    }

    void open(std::optional<TDlgAbrechnung::TCompany> company = TDlgAbrechnung::TCompany{2, "Anton Tel"})
    {
        dialog = std::make_unique<TDlgAbrechnung>(nullptr, company, kZones, ini());
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        QApplication::setActiveWindow(dialog.get());
    }

    std::string ini() const { return dir.file("vexal.ini"); }
    TDataSet &takte() const { return *dialog->Tables()->MTbTakte; }
    TDataSet &vorwahlen() const { return *dialog->Tables()->MTbVorwahlen; }

    static void click(TDBNavigator *navigator, TNavigateBtn button)
    {
        QTest::mouseClick(navigator->Button(button), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    static Lines shown(const TDBGrid *grid)
    {
        Lines rows;
        const QAbstractItemModel *model = grid->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c)
                cells << model->data(model->index(r, c)).toString();
            rows.push_back(cells.join('|').toStdString());
        }
        return rows;
    }

    testsupport::TempDir dir;
    testsupport::InFolder inDir{dir.path()};
    std::unique_ptr<TDlgAbrechnung> dialog;
    Lines boxes, reported;
    int answer = IDYES;
};

TEST_F(DlgAbrechnungTest, ShowsTheCompanysRowsAndThePrefixesWithTheirNames)
{
    makeFiles();
    open();
    EXPECT_EQ(dialog->windowTitle(), "Abrechnung und Vorwahlen");
    EXPECT_EQ(shown(dialog->DBGrTakte), Lines{"|60|1|0,0000 DM|0,0000 DM"});
    EXPECT_EQ(shown(dialog->DBGrVorwahlen), (Lines{"0|Fern", "015|Mobilfunk", "06251|City"}));
    EXPECT_EQ(dialog->EdOrtsnetz->text(), "06251");
    EXPECT_EQ(QApplication::focusWidget(), dialog->DBGrTakte) << "the first input";
    EXPECT_EQ(dialog->DBGrTakte->accessibleName(), "Abrechnung von Anton Tel");
    EXPECT_EQ(dialog->DBGrVorwahlen->accessibleName(), "Vorwahlen");
    EXPECT_EQ(dialog->EdOrtsnetz->accessibleName(), "Ortsnetz");
    EXPECT_EQ(dialog->DBNvTakte->Button(nbInsert)->accessibleName(), "Datensatz einfügen");
    EXPECT_EQ(dialog->DBGrTakte->Columns().FindByField("Tarifzone")->PickList(), kZones);
    // Tab walks grid, grid, area code.
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog->DBGrVorwahlen);
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog->EdOrtsnetz);
    EXPECT_EQ(boxes, Lines{});
    EXPECT_EQ(reported, Lines{});
}

// A new row gets the company's ID and the file's defaults; its zone is typed
// or taken from the pick list, and a row without a zone is every zone's.
TEST_F(DlgAbrechnungTest, NewRowsGetTheCompanyAZoneFromTheListOrNone)
{
    makeFiles();
    std::filesystem::remove("Data/takte.mti");
    calldata::CreateBillingFile();
    append("Data/takte.mti", {{"1", "", "60", "60", "0", "0"}});
    open();
    ASSERT_EQ(shown(dialog->DBGrTakte), Lines{});

    // A row for every zone: only the increments and the fee typed.
    toCell(dialog->DBGrTakte, 0);
    press(Qt::Key_Insert);
    ASSERT_EQ(takte().State(), dsInsert);
    toCell(dialog->DBGrTakte, 1);
    type("60");
    press(Qt::Key_Return);
    toCell(dialog->DBGrTakte, 2);
    type("1");
    press(Qt::Key_Return);
    toCell(dialog->DBGrTakte, 3);
    type("0,039");
    press(Qt::Key_Return);
    click(dialog->DBNvTakte, nbPost);
    EXPECT_EQ(takte().State(), dsBrowse);
    EXPECT_EQ(storedRules(), (Lines{"1 - 60/60 0 0", "2 - 60/1 390 0"}));

    // A row for a zone chosen from the pick list: the second item, by the
    // cell editor's Down key.
    press(Qt::Key_Insert);
    toCell(dialog->DBGrTakte, 0);
    press(Qt::Key_F2);
    auto *box = qobject_cast<QComboBox *>(QApplication::focusWidget());
    ASSERT_NE(box, nullptr) << "the zone's cell editor is a list";
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(box->currentText(), "Fern");
    press(Qt::Key_Return);
    toCell(dialog->DBGrTakte, 1);
    type("1");
    press(Qt::Key_Return);
    toCell(dialog->DBGrTakte, 2);
    type("1");
    press(Qt::Key_Return);
    toCell(dialog->DBGrTakte, 4);
    type("0,05");
    press(Qt::Key_Return);
    click(dialog->DBNvTakte, nbPost);
    EXPECT_EQ(storedRules(), (Lines{"1 - 60/60 0 0", "2 - 60/1 390 0", "2 Fern 1/1 0 500"}));
    EXPECT_EQ(shown(dialog->DBGrTakte).size(), 2u);
    EXPECT_EQ(boxes, Lines{});
    EXPECT_EQ(reported, Lines{});
}

// An increment under a second, a negative fee, a company and zone given
// twice: a German message, the row kept in edit, nothing stored; Esc drops it.
TEST_F(DlgAbrechnungTest, ABadRowIsRefusedWithAMessageAndNothingStored)
{
    makeFiles();
    open();
    const Lines before = storedRules();

    // An increment of 0 s, for a zone of its own.
    toCell(dialog->DBGrTakte, 0);
    press(Qt::Key_Insert);
    toCell(dialog->DBGrTakte, 0);
    type("Fern");
    press(Qt::Key_Return);
    toCell(dialog->DBGrTakte, 1);
    type("0");
    press(Qt::Key_Return);
    EXPECT_EQ(reported, Lines{}) << "typed; checked with the row";
    click(dialog->DBNvTakte, nbPost);
    EXPECT_EQ(reported,
              Lines{"Gesellschaft 2, Zone „Fern“: der erste Takt (0 s) ist kürzer als eine Sekunde."});
    EXPECT_EQ(takte().State(), dsInsert);
    EXPECT_EQ(storedRules(), before);
    toCell(dialog->DBGrTakte, 1);
    press(Qt::Key_Escape);
    EXPECT_EQ(takte().State(), dsBrowse) << "Esc drops the row";
    EXPECT_EQ(storedRules(), before);
    EXPECT_EQ(shown(dialog->DBGrTakte), Lines{"|60|1|0,0000 DM|0,0000 DM"});

    // The same zone again, and a negative fee: refused at the post.
    reported.clear();
    press(Qt::Key_Insert);
    toCell(dialog->DBGrTakte, 3);
    type("-1");
    press(Qt::Key_Return);
    click(dialog->DBNvTakte, nbPost);
    EXPECT_EQ(reported, Lines{"Gesellschaft 2, alle Zonen: die Einwahl ist kleiner als 0."});
    EXPECT_EQ(takte().State(), dsInsert) << "kept for correction";
    toCell(dialog->DBGrTakte, 3);
    type("0");
    press(Qt::Key_Return);
    click(dialog->DBNvTakte, nbPost);
    EXPECT_EQ(reported.back(), "Gesellschaft 2, alle Zonen: steht zweimal in der Tabelle.");
    EXPECT_EQ(takte().State(), dsInsert);
    EXPECT_EQ(storedRules(), before);
    toCell(dialog->DBGrTakte, 0);
    type("City");
    press(Qt::Key_Return);
    click(dialog->DBNvTakte, nbPost);
    EXPECT_EQ(takte().State(), dsBrowse);
    EXPECT_EQ(storedRules(), (Lines{"1 - 60/60 0 0", "2 - 60/1 0 0", "2 City 60/60 0 0"}));

    // Changing a row into one that cannot price a call: refused likewise,
    // and the row as it was stays in the file.
    reported.clear();
    toCell(dialog->DBGrTakte, 4);
    type("-0,5");
    press(Qt::Key_Return);
    click(dialog->DBNvTakte, nbPost);
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_EQ(takte().State(), dsEdit);
    press(Qt::Key_Escape);
    EXPECT_EQ(takte().State(), dsBrowse);
    EXPECT_EQ(storedRules(), (Lines{"1 - 60/60 0 0", "2 - 60/1 0 0", "2 City 60/60 0 0"}));

    // A row changed in its increments alone is no second row of its zone.
    reported.clear();
    toCell(dialog->DBGrTakte, 2);
    type("30");
    press(Qt::Key_Return);
    click(dialog->DBNvTakte, nbPost);
    EXPECT_EQ(reported, Lines{});
    EXPECT_EQ(takte().State(), dsBrowse);
    EXPECT_EQ(storedRules(), (Lines{"1 - 60/60 0 0", "2 - 60/1 0 0", "2 City 60/30 0 0"}));
}

// A file without the limits (made by an older tool): the dialog's own check
// refuses what the file would take.
TEST_F(DlgAbrechnungTest, AFileWithoutLimitsIsCheckedAsWell)
{
    tarifftest::makeBillingFile({{2, "", 60, 60, 0.0, 0.0}});
    tarifftest::makePrefixFile({{"0", "Fern"}});
    open();
    toCell(dialog->DBGrTakte, 0);
    press(Qt::Key_Insert);
    toCell(dialog->DBGrTakte, 0);
    type("City");
    press(Qt::Key_Return);
    toCell(dialog->DBGrTakte, 1);
    type("0");
    press(Qt::Key_Return);
    toCell(dialog->DBGrTakte, 2);
    type("60");
    press(Qt::Key_Return);
    click(dialog->DBNvTakte, nbPost);
    EXPECT_EQ(reported,
              Lines{"Gesellschaft 2, Zone „City“: der erste Takt (0 s) ist kürzer als eine Sekunde."});
    EXPECT_EQ(takte().State(), dsInsert);
    EXPECT_EQ(storedRules(), Lines{"2 - 60/60 0 0"});
}

TEST_F(DlgAbrechnungTest, PrefixesAreAddedCheckedAndDeleted)
{
    makeFiles();
    open();
    toCell(dialog->DBGrVorwahlen, 0);
    press(Qt::Key_Insert);
    toCell(dialog->DBGrVorwahlen, 0);
    type("06-21");
    press(Qt::Key_Return);
    toCell(dialog->DBGrVorwahlen, 1);
    type("Regio");
    press(Qt::Key_Return);
    click(dialog->DBNvVorwahlen, nbPost);
    EXPECT_EQ(reported, Lines{"Vorwahl „06-21“: eine Vorwahl besteht nur aus Ziffern."});
    EXPECT_EQ(vorwahlen().State(), dsInsert);
    toCell(dialog->DBGrVorwahlen, 0);
    type("0621");
    press(Qt::Key_Return);
    click(dialog->DBNvVorwahlen, nbPost);
    EXPECT_EQ(vorwahlen().State(), dsBrowse);
    EXPECT_EQ(storedPrefixes(), (Lines{"0 Fern", "015 Mobilfunk", "06251 City", "0621 Regio"}));

    // Deleting asks first; No keeps the row, Yes (OK) deletes it.
    vorwahlen().First();
    vorwahlen().Next(); // 015
    answer = IDCANCEL;
    toCell(dialog->DBGrVorwahlen, 0);
    press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(storedPrefixes().size(), 4u);
    answer = IDOK;
    press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(storedPrefixes(), (Lines{"0 Fern", "06251 City", "0621 Regio"}));
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(reported.size(), 1u);
}

// Missing files are named, and created empty when the person agrees; a file
// the person does not want stays missing and its grid disabled.
TEST_F(DlgAbrechnungTest, MissingFilesAreCreatedOnRequest)
{
    answer = IDYES;
    open();
    EXPECT_EQ(boxes, (Lines{"Datei fehlt: Die Abrechnungstabelle „Data/takte.mti“ fehlt.\nSoll sie leer angelegt "
                            "werden?",
                            "Datei fehlt: Die Vorwahltabelle „Data/vorwahlen.mti“ fehlt.\nSoll sie leer angelegt "
                            "werden?"}));
    EXPECT_TRUE(dialog->DBGrTakte->isEnabled());
    EXPECT_TRUE(dialog->DBGrVorwahlen->isEnabled());
    EXPECT_EQ(storedRules(), Lines{});
    EXPECT_EQ(storedPrefixes(), Lines{});
    // A row typed into the new file, with the file's defaults.
    toCell(dialog->DBGrTakte, 2);
    press(Qt::Key_Insert);
    toCell(dialog->DBGrTakte, 2);
    type("1");
    press(Qt::Key_Return);
    click(dialog->DBNvTakte, nbPost);
    EXPECT_EQ(storedRules(), Lines{"2 - 60/1 0 0"});
    dialog.reset();

    std::filesystem::remove("Data/vorwahlen.mti");
    boxes.clear();
    answer = IDNO;
    open();
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists("Data/vorwahlen.mti"));
    EXPECT_FALSE(dialog->DBGrVorwahlen->isEnabled());
    EXPECT_FALSE(dialog->DBNvVorwahlen->isEnabled());
    EXPECT_TRUE(dialog->DBGrTakte->isEnabled());
    EXPECT_EQ(reported, Lines{});
}

// A new row nobody typed into is dropped on closing, however the dialog is
// closed and however the row was begun, as the main window's tariff grid
// drops one; a row with something typed is stored.
TEST_F(DlgAbrechnungTest, AnUntouchedNewRowIsDroppedOnClosing)
{
    enum How { Navigator, InsertKey };
    struct Case {
        bool billing;
        How begun;
        bool closeButton; // else the window's close box
        const char *typed;
        Lines rules, prefixes;
    };
    const Lines rules{"1 - 60/60 0 0", "2 - 60/1 0 0"};
    const Lines prefixes{"0 Fern", "015 Mobilfunk", "06251 City"};
    const Case cases[] = {
        {true, Navigator, true, "", rules, prefixes},
        {true, InsertKey, false, "", rules, prefixes},
        {false, Navigator, true, "", rules, prefixes},
        {false, InsertKey, false, "", rules, prefixes},
        {true, InsertKey, false, "Fern", {"1 - 60/60 0 0", "2 - 60/1 0 0", "3 Fern 60/60 0 0"}, prefixes},
        {false, InsertKey, false, "0621", rules, {"0 Fern", "015 Mobilfunk", "06251 City", "0621 City"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.billing ? "billing" : "prefix") + (c.begun == Navigator ? " navigator" : " Ins") +
                     (c.closeButton ? " button " : " close box ") + c.typed);
        std::filesystem::remove("Data/takte.mti");
        std::filesystem::remove("Data/vorwahlen.mti");
        makeFiles();
        // Company 3 has no rows: its untouched row would be a valid one for
        // every zone.
        open(TDlgAbrechnung::TCompany{3, "Berta"});
        TDBGrid *grid = c.billing ? dialog->DBGrTakte : dialog->DBGrVorwahlen;
        TDataSet &table = c.billing ? takte() : vorwahlen();
        if (c.begun == Navigator) {
            click(c.billing ? dialog->DBNvTakte : dialog->DBNvVorwahlen, nbInsert);
        } else {
            toCell(grid, 0);
            press(Qt::Key_Insert);
        }
        ASSERT_EQ(table.State(), dsInsert);
        if (*c.typed) {
            toCell(grid, 0);
            type(c.typed);
            if (!c.billing) {
                press(Qt::Key_Return);
                toCell(grid, 1);
                type("City");
            }
        }
        if (c.closeButton)
            QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
        else
            dialog->close();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(boxes, Lines{});
        EXPECT_EQ(reported, Lines{});
        dialog.reset();
        EXPECT_EQ(storedRules(), c.rules);
        EXPECT_EQ(storedPrefixes(), c.prefixes);
        boxes.clear();
        reported.clear();
    }
}

// The area code is stored as the dialog closes, in its section alone; one
// that is no area code keeps the dialog open with a message.
TEST_F(DlgAbrechnungTest, TheAreaCodeIsStoredOnClosingAndCheckedFirst)
{
    makeFiles();
    open();
    dialog->EdOrtsnetz->setFocus();
    dialog->EdOrtsnetz->selectAll();
    type("621");
    QPushButton *close = dialog->findChild<QPushButton *>();
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(boxes, Lines{"Ortsnetz: Das Ortsnetz „621“ ist keine Vorwahl: sie beginnt mit 0 und einer Ziffer "
                           "von 1 bis 9 und besteht nur aus Ziffern, zum Beispiel 06251."});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), dialog->EdOrtsnetz);
    EXPECT_EQ(calldata::ReadOwnAreaCode(ini()), "06251");
    press(Qt::Key_Home);
    type("0");
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(calldata::ReadOwnAreaCode(ini()), "0621");
    EXPECT_NE(testsupport::readFile(ini()).find("0=City"), std::string::npos);
}

// ---- The company's flags ----------------------------------------------------------------------

// The boxes show the flags as stored; each change hands all four to the
// store at once; a store that fails says so once and the box goes back.
// (The main window's store, into the company file, is tried in
// FRVexalTest.)
TEST_F(DlgAbrechnungTest, EachTickedFlagIsStoredWithTheOthersAndAFailedStoreUndoesIt)
{
    makeFiles();
    std::vector<companyflags::TCompanyFlags> stored;
    bool fail = false;
    dialog = std::make_unique<TDlgAbrechnung>(
        nullptr, TDlgAbrechnung::TCompany{2, "Anton Tel"}, kZones, ini(),
        companyflags::TCompanyFlags{false, true, false, true}, [&](const companyflags::TCompanyFlags &flags) {
            if (fail)
                throw EDatabaseError("kaputt");
            stored.push_back(flags);
        });
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QApplication::setActiveWindow(dialog.get());
    const auto shown = [this] {
        std::string bits;
        for (const QCheckBox *box :
             {dialog->CkGesperrt, dialog->CkAnmeldungNoetig, dialog->CkAngemeldet, dialog->CkTarifansage})
            bits += box->isChecked() ? "1" : "0";
        return bits;
    };
    EXPECT_EQ(shown(), "0101");
    EXPECT_EQ(stored.size(), 0u) << "showing the stored flags stores nothing";

    // Space on the focused box, as a person ticks it.
    dialog->CkAngemeldet->setFocus();
    press(Qt::Key_Space);
    EXPECT_EQ(shown(), "0111");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.back(), (companyflags::TCompanyFlags{false, true, true, true}));

    QTest::mouseClick(dialog->CkGesperrt, Qt::LeftButton);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored.back(), (companyflags::TCompanyFlags{true, true, true, true}));

    fail = true;
    QTest::mouseClick(dialog->CkTarifansage, Qt::LeftButton);
    EXPECT_EQ(reported, Lines{"kaputt"});
    EXPECT_EQ(shown(), "1111") << "back to what was stored last";
    EXPECT_EQ(stored.size(), 2u);
}

// No company, or one the main window is editing (no store): the boxes show
// and cannot be changed.
TEST_F(DlgAbrechnungTest, WithoutAStoreTheFlagsCannotBeChanged)
{
    makeFiles();
    const struct {
        const char *what;
        std::optional<TDlgAbrechnung::TCompany> company;
        std::string shown;
    } cases[] = {{"no company", std::nullopt, "0000"}, {"company being edited", TDlgAbrechnung::TCompany{2, "Anton Tel"}, "1000"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        dialog = std::make_unique<TDlgAbrechnung>(nullptr, c.company, kZones, ini(),
                                                  companyflags::TCompanyFlags{true, false, false, false});
        std::string bits;
        for (const QCheckBox *box :
             {dialog->CkGesperrt, dialog->CkAnmeldungNoetig, dialog->CkAngemeldet, dialog->CkTarifansage}) {
            EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
            bits += box->isChecked() ? "1" : "0";
        }
        EXPECT_EQ(bits, c.shown);
    }
}

} // namespace
