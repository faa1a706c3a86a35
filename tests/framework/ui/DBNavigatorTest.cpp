// The navigator: which buttons are enabled in each state and position, what
// its buttons do when clicked, the delete question, hints and names.
#include "framework/ui/DBNavigator.h"

#include "framework/DataSource.h"
#include "tests/framework/MemoryDataSet.h"
#include "tests/framework/ui/ControlsSupport.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The order fixes the meaning of every flag string returned by enabled(); nbRefresh comes last, so
// the nine hints and names below skip it.
constexpr TNavigateBtn allButtons[] = {nbFirst, nbPrior, nbNext,   nbLast,   nbInsert,
                                       nbDelete, nbEdit, nbPost, nbCancel, nbRefresh};

class DBNavigatorTest : public ::testing::Test {
protected:
    MemoryDataSet table;
    TDataSource source;
    // The navigator has no parent window; show() in SetUp is what makes isVisible meaningful for
    // its buttons.
    TDBNavigator navigator;
    controls::Reported reported;

    void SetUp() override
    {
        table.SetName("MTbGesellschaft");
        table.AddColumn("ID", ftInteger);
        table.AddColumn("Firma", ftString, 20);
        for (int i = 1; i <= 3; ++i)
            table.AddRow({TVariant(i), TVariant("Firma " + std::to_string(i))});
        source.SetDataSet(&table);
        navigator.SetDataSource(&source);
        navigator.resize(240, 24);
        navigator.show();
    }

    // The enabled buttons in button order, '1' for enabled.
    std::string enabled() const
    {
        // Returns one character per button in allButtons order, for example "0011111001" on the
        // first record.
        std::string flags;
        for (TNavigateBtn b : allButtons)
            flags += navigator.Button(b)->isEnabled() ? '1' : '0';
        return flags;
    }

    // Clicks the button widget itself with the mouse, so the navigator's click handling runs as it
    // would for a person.
    void click(TNavigateBtn button) { QTest::mouseClick(navigator.Button(button), Qt::LeftButton); }
};

struct Situation {
    const char *name;
    // Starts from a closed dataset with ReadOnlyTable false and brings it into the state being
    // checked.
    std::function<void(MemoryDataSet &)> reach;
    const char *enabled; // first prior next last insert delete edit post cancel refresh
};

TEST_F(DBNavigatorTest, ButtonsAreEnabledAsStateAndPositionAllow)
{
    // Reading "last" as an example: first and prior are on, next and last are off, insert, delete
    // and edit are on, post and cancel are off, and refresh is on. In edit or insert state only
    // the moves and post and cancel are on.
    const Situation cases[] = {
        {"closed", [](MemoryDataSet &) {}, "0000000000"},
        {"first", [](MemoryDataSet &t) { t.Open(); }, "0011111001"},
        {"middle", [](MemoryDataSet &t) { t.Open(); t.Next(); }, "1111111001"},
        {"last", [](MemoryDataSet &t) { t.Open(); t.Last(); }, "1100111001"},
        {"edit", [](MemoryDataSet &t) { t.Open(); t.Next(); t.Edit(); }, "1111000110"},
        {"insert", [](MemoryDataSet &t) { t.Open(); t.Next(); t.Insert(); }, "1111000110"},
        {"read-only", [](MemoryDataSet &t) { t.ReadOnlyTable = true; t.Open(); t.Next(); },
         "1111000001"},
        {"empty", [](MemoryDataSet &t) { for (int i = 0; i < 3; ++i) t.RemoveRow(0); t.Open(); },
         "0000101001"},
    };
    // "empty" removes all three rows for good, so it has to stay the last case.
    for (const Situation &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a closed dataset, and the read-only flag is cleared because
        // "read-only" sets it.
        table.Close();
        table.ReadOnlyTable = false;
        c.reach(table);
        EXPECT_EQ(enabled(), c.enabled);
    }
}

TEST_F(DBNavigatorTest, ClickingTheButtonsMovesAndChangesTheDataset)
{
    table.Open();
    click(nbLast);
    // nbLast leaves the dataset at its end, so Eof is true.
    EXPECT_TRUE(table.Eof());
    click(nbPrior);
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 2);
    click(nbEdit);
    EXPECT_EQ(table.State(), dsEdit);
    table.FieldByName("Firma").SetAsString("Neu");
    click(nbPost);
    EXPECT_EQ(table.State(), dsBrowse);
    // Stored takes a zero-based row, so row 1 is the record with ID 2.
    EXPECT_EQ(table.Stored(1, "Firma").ToString(), "Neu");
    click(nbInsert);
    EXPECT_EQ(table.State(), dsInsert);
    click(nbCancel);
    EXPECT_EQ(table.State(), dsBrowse);
    click(nbFirst);
    EXPECT_TRUE(table.Bof());
    click(nbNext);
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 2);
    EXPECT_TRUE(reported.messages.empty());
}

TEST_F(DBNavigatorTest, DeleteAsksFirstAndDeletesOnlyOnOk)
{
    table.Open();
    // The two queued answers, Cancel and then OK, go to the two delete questions in turn.
    controls::Asked asked({IDCANCEL, IDOK});
    click(nbDelete);
    EXPECT_EQ(table.RowCount(), 3);
    click(nbDelete);
    EXPECT_EQ(table.RowCount(), 2);
    // Deleting record 1 makes the record with ID 2 current.
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 2);
    // Each question is recorded as caption, text and message-box flags, joined by '|'.
    const std::string box = "Bestätigung|Datensatz löschen?|" +
                            std::to_string(MB_OKCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(asked.boxes, (std::vector<std::string>{box, box}));
}

TEST_F(DBNavigatorTest, AnErrorOfAButtonIsShownAndTheDatasetStaysAsItWas)
{
    table.Open();
    table.FieldByName("Firma").SetRequired(true);
    click(nbEdit);
    table.FieldByName("Firma").Clear();
    // Posting a required field that has been cleared fails, and the message names the dataset.
    click(nbPost);
    EXPECT_EQ(reported.messages,
              std::vector<std::string>{"MTbGesellschaft: Feld 'Firma' muß einen Wert haben"});
    // The failed post leaves the dataset in edit state.
    EXPECT_EQ(table.State(), dsEdit);
    // A silent abort thrown from BeforeDelete stops the delete even after OK is answered.
    table.BeforeDelete = [](TDataSet &) { throw EAbort(); };
    // Cancel first, because delete is disabled while the dataset is in edit state.
    click(nbCancel);
    controls::Asked asked({IDOK});
    click(nbDelete);
    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_EQ(reported.messages.size(), 1u); // the silent abort shows nothing
}

TEST_F(DBNavigatorTest, HintsAreTheButtonsAccessibleNamesAndToolTipsWhenShown)
{
    const char *hints[] = {"Erster Datensatz",     "Vorheriger Datensatz", "Nächster Datensatz",
                           "Letzter Datensatz",    "Datensatz einfügen",   "Datensatz löschen",
                           "Datensatz bearbeiten", "Übernehmen",           "Bearbeiten abbrechen"};
    const char *names[] = {"nbFirst",  "nbPrior", "nbNext", "nbLast",  "nbInsert",
                           "nbDelete", "nbEdit",  "nbPost", "nbCancel"};
    // Nine rather than ten, because nbRefresh has no hint or name in these lists.
    for (int i = 0; i < 9; ++i) {
        QAbstractButton *b = navigator.Button(allButtons[i]);
        EXPECT_EQ(b->accessibleName(), QString::fromUtf8(hints[i]));
        EXPECT_EQ(b->objectName(), QString::fromLatin1(names[i]));
        // Hints are accessible names only, with no tooltips, until SetShowHint(true).
        EXPECT_EQ(b->toolTip(), QString());
        EXPECT_FALSE(b->icon().isNull());
    }
    navigator.SetShowHint(true);
    EXPECT_EQ(navigator.Button(nbNext)->toolTip(), QString::fromUtf8("Nächster Datensatz"));
    // An empty string keeps a button's default hint, and buttons past the end of the list keep
    // theirs too.
    navigator.SetHints({"Anfang", "", "Weiter"});
    EXPECT_EQ(navigator.Button(nbFirst)->accessibleName(), QString::fromUtf8("Anfang"));
    EXPECT_EQ(navigator.Button(nbPrior)->accessibleName(), QString::fromUtf8("Vorheriger Datensatz"));
    EXPECT_EQ(navigator.Button(nbNext)->toolTip(), QString::fromUtf8("Weiter"));
    EXPECT_EQ(navigator.Button(nbLast)->accessibleName(), QString::fromUtf8("Letzter Datensatz"));
    navigator.SetShowHint(false);
    // Turning hints off clears the tooltip, but the custom hint stays as the accessible name.
    EXPECT_EQ(navigator.Button(nbNext)->toolTip(), QString());
    EXPECT_EQ(navigator.Button(nbNext)->accessibleName(), QString::fromUtf8("Weiter"));
}

TEST_F(DBNavigatorTest, OnlyTheChosenButtonsAreShown)
{
    TButtonSet shown(std::begin(allButtons), std::end(allButtons));
    shown.erase(nbRefresh);
    navigator.SetVisibleButtons(shown);
    for (TNavigateBtn b : allButtons)
        EXPECT_EQ(navigator.Button(b)->isVisible(), b != nbRefresh) << b;
    EXPECT_EQ(navigator.VisibleButtons(), shown);
}

} // namespace
