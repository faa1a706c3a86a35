// Copying a grid's lines: the text built from a dataset without a window
// (GridText.h), and Ctrl+C with the grid's selection on the offscreen
// platform, over the in-memory dataset.
#include "framework/ui/DBGrid.h"
#include "framework/ui/GridText.h"

#include "framework/FormatSettings.h"
#include "tests/framework/MemoryDataSet.h"
#include "tests/framework/ui/ControlsSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::u;
using testsupport::w;

// Column order in the dataset (Tarif, Firma, ID) differs from kColumns, so the copied text has to
// follow the columns asked for and not the dataset.
class GridCopy : public ::testing::Test {
protected:
    // The global settings are saved here and put back in TearDown, because SetUp replaces them.
    TFormatSettings saved = FormatSettings;
    MemoryDataSet table;
    TDataSource source;
    std::vector<std::string> scrolls; // what BeforeScroll and AfterScroll saw
    controls::Reported reported;

    void SetUp() override
    {
        // German settings use a comma as the decimal separator, as in "0,1200 DM".
        FormatSettings = TFormatSettings::German();
        table.SetName("MTbSuchErg");
        table.AddColumn("Tarif", ftCurrency);
        table.AddColumn("Firma", ftString, 30);
        table.AddColumn("ID", ftInteger);
        source.SetDataSet(&table);
    }
    void TearDown() override { FormatSettings = saved; }

    // Lines with IDs from 1, "Firma 1", ..., prices 0,01 DM apart.
    void rows(int count)
    {
        // Record i costs 0.1 + i/100, so record 2 gives 0.12, shown as "0,1200 DM".
        for (int i = 1; i <= count; ++i)
            table.AddRow({TVariant(Currency::FromDouble(0.1 + i / 100.0)),
                          TVariant("Firma " + std::to_string(i)), TVariant(i)});
    }
    void open()
    {
        table.Open();
        table.FieldByName("Tarif").SetDisplayFormat("0.0000 DM");
        // The scroll handlers are set after Open, so scrolls are recorded only from then on.
        table.BeforeScroll = [this](TDataSet &) { scrolls.push_back("before"); };
        table.AfterScroll = [this](TDataSet &) { scrolls.push_back("after"); };
    }
    int id() const { return table.FieldByName("ID").AsInteger(); }
    // Moves to record id by First and MoveBy(id - 1), takes its bookmark, and returns to the
    // record that was current; for id 3 that is MoveBy(2).
    TBookmark bookmarkOf(int id)
    {
        TBookmark current = table.NewBookmark();
        table.First();
        table.MoveBy(id - 1);
        TBookmark wanted = table.NewBookmark();
        table.GotoBookmark(current);
        // Clears the scrolls this method's own moves recorded, so only the code under test counts.
        scrolls.clear();
        return wanted;
    }
};

// Pairs of title and field name, in the order they are copied.
const std::vector<TGridTextColumn> kColumns = {{"Ges.", "Firma"}, {"Tarif", "Tarif"}, {"Nr", "ID"}};

// ---- The text, without a window ----------------------------------------------------------

TEST(GridTabText, HeaderThenOneLinePerRecordWithBlanksForTabsAndLineBreaks)
{
    struct Case {
        const char *what;
        TGridRows rows;
        const char *text;
    };
    const std::vector<Case> cases = {
        {"no records", {}, "Ges.\tTarif\tNr\n"},
        {"two records", {{"A", "1", "2"}, {"B", "", "4"}}, "Ges.\tTarif\tNr\nA\t1\t2\nB\t\t4\n"},
        {"tab and line breaks", {{"a\tb", "c\r\nd", "e\nf"}}, "Ges.\tTarif\tNr\na b\tc  d\te f\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GridTabText(kColumns, c.rows), c.text) << c.what;
    // A tab in a title is replaced the same way.
    EXPECT_EQ(GridTabText({{"Mit\tTab", "X"}}, {}), "Mit Tab\n");
}

TEST(GridCsvText, IsUtf8CsvWithCrlfAndQuotesWhereNeeded)
{
    const TGridRows rows = {{w("Müller, Söhne"), "0,1200 DM", "7"}, {"Sag \"Hallo\"", "", "8"}};
    // Fields with a comma or a quote are quoted, with inner quotes doubled; an empty field is
    // written as "", while plain numbers stay unquoted.
    EXPECT_EQ(GridCsvText(kColumns, rows), "Ges.,Tarif,Nr\r\n"
                                           "\"Müller, Söhne\",\"0,1200 DM\",7\r\n"
                                           "\"Sag \"\"Hallo\"\"\",\"\",8\r\n");
}

TEST_F(GridCopy, ReadsTheAskedRecordsAsShownAndPutsEverythingBack)
{
    rows(30);
    open();
    table.MoveBy(4); // record 5 is current
    scrolls.clear();
    struct Case {
        const char *what;
        // 0 gives an empty bookmark, which reads from the first record; a count of -1 reads all
        // records.
        int firstId; // 0: from the first record
        int count;
        std::vector<int> ids;
    };
    const std::vector<Case> cases = {
        {"the current record", 5, 1, {5}},
        {"a span beyond any window", 3, 20, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}},
        {"a span past the end stops there", 28, 10, {28, 29, 30}},
        {"all records", 0, -1, {}},
    };
    for (const Case &c : cases) {
        const TBookmark first = c.firstId ? bookmarkOf(c.firstId) : TBookmark();
        const TGridRows got = ReadGridRows(table, kColumns, first, c.count);
        std::vector<int> expected = c.ids;
        // An empty ids list stands for all 30 records.
        if (expected.empty())
            for (int i = 1; i <= 30; ++i)
                expected.push_back(i);
        ASSERT_EQ(got.size(), expected.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) {
            const int n = expected[i];
            EXPECT_EQ(got[i][0], "Firma " + std::to_string(n)) << c.what;
            EXPECT_EQ(got[i][2], std::to_string(n)) << c.what;
        }
        // After every read the current record is back at 5, no scroll event has fired, both
        // handlers are in place again and controls are enabled.
        EXPECT_EQ(id(), 5) << c.what;
        EXPECT_TRUE(scrolls.empty()) << c.what;
        EXPECT_TRUE(table.BeforeScroll && table.AfterScroll) << c.what;
        EXPECT_FALSE(table.ControlsDisabled()) << c.what;
    }
    // The display text, as the grid shows it.
    EXPECT_EQ(u(ReadGridRows(table, kColumns, bookmarkOf(2), 1)[0][1]), "0,1200 DM");
}

TEST_F(GridCopy, ARecordBeingEditedIsReadAsItStandsAndNotPosted)
{
    rows(5);
    open();
    const TBookmark first = bookmarkOf(1);
    table.Next();
    table.Edit();
    table.FieldByName("Firma").SetText("Neu");
    // While a record is being edited, the read gives just that record as it stands, for all the
    // bookmark and count of 3 ask.
    const TGridRows got = ReadGridRows(table, kColumns, first, 3);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0][0], "Neu");
    EXPECT_EQ(table.State(), dsEdit);
    // The edit is not posted: the stored row still holds the old name.
    EXPECT_EQ(table.Stored(1, "Firma").ToString(), "Firma 2");
}

TEST_F(GridCopy, AnEmptyOrClosedDatasetGivesNoRecords)
{
    // A dataset that is not yet open gives no rows; opened with no rows, it gives none either.
    EXPECT_TRUE(ReadGridRows(table, kColumns, {}, -1).empty());
    open();
    EXPECT_TRUE(ReadGridRows(table, kColumns, {}, -1).empty());
}

// ---- Ctrl+C in the grid ---------------------------------------------------------------------

class GridClipboard : public GridCopy {
protected:
    // The grid lives in a window whose size limits how many rows are shown at once.
    QWidget window;
    TDBGrid *grid = nullptr;

    void SetUp() override
    {
        GridCopy::SetUp();
        grid = new TDBGrid(&window);
        grid->setGeometry(0, 0, 400, 150);
        // The grid's columns follow kColumns, so copied text and expected text share titles and
        // order.
        for (const TGridTextColumn &c : kColumns) {
            TColumn &column = grid->Columns().Add();
            column.SetFieldName(c.FieldName);
            column.SetTitle(c.Title);
        }
        window.resize(400, 160);
        grid->SetDataSource(&source);
    }
    void show()
    {
        open();
        controls::activate(window);
        grid->setFocus();
        // The clipboard is cleared so that text from an earlier step cannot pass for a copy.
        QApplication::clipboard()->clear();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Keys go to the focused widget, such as an open cell editor, and fall back to the grid.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
        QTest::keyClick(target, key, modifiers);
    }
    void copy() { press(Qt::Key_C, Qt::ControlModifier); }
    std::string clipboard() const { return w(QApplication::clipboard()->text().toStdString()); }
    // The line of record n as copied.
    static std::string line(int n)
    {
        // Record 2 gives "Firma 2\t0,1200 DM\t2", matching the price that rows() stores.
        return "Firma " + std::to_string(n) + "\t0," + std::to_string((10 + n) * 100) + " DM\t" +
               std::to_string(n) + "\n";
    }
    static std::string lines(int from, int to)
    {
        std::string text = "Ges.\tTarif\tNr\n";
        // Counts up or down towards to, after the header line; lines(3, 1) and lines(1, 3) both
        // hold three lines.
        for (int n = from; from <= to ? n <= to : n >= to; from <= to ? ++n : --n)
            text += line(n);
        return text;
    }
    // Counts only the rows the view selects on screen, whereas SelectedCount counts every selected
    // record.
    int selectedRows() const { return grid->selectionModel()->selectedRows().size(); }
};

TEST_F(GridClipboard, WithoutASelectionCtrlCCopiesTheCurrentLineAndMovesNothing)
{
    rows(30);
    show();
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Down);
    scrolls.clear();
    copy();
    EXPECT_EQ(clipboard(), lines(4, 4));
    EXPECT_EQ(id(), 4);
    // The top row still shows record 1 and the current row is still 3, so the copy did not scroll
    // the window.
    EXPECT_EQ(grid->model()->index(0, 2).data().toString(), "1");
    EXPECT_EQ(grid->currentIndex().row(), 3);
    EXPECT_TRUE(scrolls.empty());
    EXPECT_TRUE(reported.messages.empty());
}

TEST_F(GridClipboard, ShiftWithArrowsSelectsLinesBeyondTheWindowAndCopiesThemInOrder)
{
    rows(60);
    show();
    const int visible = grid->VisibleRowCount();
    // Fewer than 20 visible rows ensures that visible + 5 moves run past the window.
    ASSERT_LT(visible, 20);
    for (int i = 0; i < 2; ++i)
        press(Qt::Key_Down);
    // Record 3 down to record 3 + visible + 5: more lines than the window.
    for (int i = 0; i < visible + 5; ++i)
        press(Qt::Key_Down, Qt::ShiftModifier);
    // With 10 visible rows: record 3 plus 15 Shift+Down gives record 18, and 16 records are
    // selected, which is visible + 6.
    const int last = 3 + visible + 5;
    EXPECT_EQ(id(), last);
    EXPECT_EQ(grid->SelectedCount(), visible + 6);
    EXPECT_EQ(selectedRows(), visible); // every row on screen is selected
    scrolls.clear();
    copy();
    EXPECT_EQ(clipboard(), lines(3, last));
    EXPECT_EQ(id(), last);
    EXPECT_TRUE(scrolls.empty());
    // The selection stays for another copy.
    EXPECT_EQ(grid->SelectedCount(), visible + 6);

    // Shift+Up back past the start: the selection now runs upwards, and is
    // copied in the dataset's order all the same.
    for (int i = 0; i < visible + 7; ++i)
        press(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(id(), 1);
    // The selection now runs from record 1 to the anchor at record 3.
    EXPECT_EQ(selectedRows(), 3);
    copy();
    EXPECT_EQ(clipboard(), lines(1, 3));

    // A plain move ends the selection.
    press(Qt::Key_Down);
    // After a plain move only the current record counts as selected, and no row is selected on
    // screen.
    EXPECT_EQ(grid->SelectedCount(), 1);
    EXPECT_EQ(selectedRows(), 0);
    copy();
    EXPECT_EQ(clipboard(), lines(2, 2));
}

TEST_F(GridClipboard, AShiftClickSelectsUpToTheClickedLine)
{
    rows(10);
    show();
    press(Qt::Key_Down);
    // Row 3 of the view is record 4, as all ten records start at the top.
    const QRect cell = grid->visualRect(grid->model()->index(3, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, cell.center());
    EXPECT_EQ(id(), 4);
    EXPECT_EQ(selectedRows(), 3);
    copy();
    EXPECT_EQ(clipboard(), lines(2, 4));
    // A plain click starts afresh.  (Reading the records fetched the window
    // anew around the current one: the top row may show another record.)
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->visualRect(grid->model()->index(0, 0)).center());
    // The top row's ID is read from the model, because the read may have fetched the window anew.
    const int top = grid->model()->index(0, 2).data().toInt();
    EXPECT_EQ(id(), top);
    copy();
    EXPECT_EQ(clipboard(), lines(top, top));
}

TEST_F(GridClipboard, TheHeaderFollowsAMovedColumn)
{
    rows(2);
    show();
    // Moving the section changes only the visual order, and the copy follows it, header and lines
    // alike.
    grid->horizontalHeader()->moveSection(2, 0); // "Nr" to the front
    copy();
    EXPECT_EQ(clipboard(), "Nr\tGes.\tTarif\n1\tFirma 1\t" + w("0,1100 DM") + "\n");
}

TEST_F(GridClipboard, WhileACellIsEditedCtrlCCopiesTheEditorsText)
{
    rows(2);
    show();
    press(Qt::Key_F2); // opens the cell editor on "Firma 1"
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // Selects the first five characters, "Firma".
    editor->setSelection(0, 5);
    copy();
    // Only the editor's selected text is copied, with no header and no grid line.
    EXPECT_EQ(QApplication::clipboard()->text(), "Firma");
}

} // namespace
