// The data-bound grid on the offscreen platform, driven with keys and the
// mouse over the in-memory dataset: what it reads, how keys move and change
// the dataset, its editors, its columns and its scroll bar.
#include "framework/ui/DBGrid.h"

#include "framework/Application.h"
#include "framework/ui/MaskEdit.h"
#include "tests/framework/MemoryDataSet.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Counts what the grid asks of the storage.
class CountingDataSet : public MemoryDataSet {
public:
    // Fetches counts FetchRecord calls and Counts counts CountRecords calls; a test resets Fetches
    // to measure just a stretch of key presses.
    int Fetches = 0;
    int Counts = 0;

protected:
    // Counts and then delegates, so the grid sees the same rows as with a plain MemoryDataSet.
    TGetResult FetchRecord(TRecordBuffer buffer, TGetMode mode) override
    {
        ++Fetches;
        return MemoryDataSet::FetchRecord(buffer, mode);
    }
    int CountRecords() override
    {
        ++Counts;
        return MemoryDataSet::CountRecords();
    }
};

// One message box as the hook received it, converted to UTF-8.
struct Box {
    std::string text;
    std::string caption;
    int flags;
};

// Column positions of the fields in the order SetUp adds them. They hold only while the grid shows
// one column per field in that order, or own columns in the same order.
enum Col { ZeitAnfang, ZeitEnde, Tarifzone, Tarif, Tag, ID };

// One hour as a fraction of a day, the unit of DateTime values: 8 * Hour is 08:00.
constexpr double Hour = 1.0 / 24;

// Builds a 560 by 200 grid over a six-column table, with a line edit below it to take the focus
// away. The fixture replaces the exception reporter and the message-box hook for the test and
// answers each box with answer.
class Grid : public ::testing::Test {
protected:
    CountingDataSet table;
    TDataSource source;
    QWidget window;
    TDBGrid *grid = nullptr;
    QLineEdit *other = nullptr;
    std::vector<std::string> shown; // what the exception handler showed (UTF-8)
    std::vector<Box> boxes;
    // The answer every message box gets; a test changes it before the box appears.
    int answer = IDOK;

    void SetUp() override
    {
        Application.SetExceptionReporter([this](const std::string &m) { shown.push_back(u(m)); });
        Application.SetMessageBoxHook([this](const std::string &text, const std::string &caption,
                                             int flags) {
            boxes.push_back({u(text), u(caption), flags});
            return answer;
        });
        table.SetName("MTbTarife");
        table.AddColumn("ZeitAnfang", ftDateTime);
        table.AddColumn("ZeitEnde", ftDateTime);
        table.AddColumn("Tarifzone", ftString, 12);
        table.AddColumn("Tarif", ftCurrency);
        table.AddColumn("Tag", ftString, 10);
        table.AddColumn("ID", ftInteger);
        source.SetDataSet(&table);
        grid = new TDBGrid(&window);
        // The fixed height decides how many whole rows fit, and so the size of the window of rows
        // the tests expect.
        grid->setGeometry(0, 0, 560, 200);
        other = new QLineEdit(&window);
        other->setGeometry(0, 210, 100, 25);
        window.resize(560, 240);
        // Bound while the dataset is still closed; each test adds its rows and then opens it.
        grid->SetDataSource(&source);
    }

    // Clears both hooks, so the lambdas that capture this fixture cannot run after it is gone.
    void TearDown() override
    {
        Application.SetExceptionReporter({});
        Application.SetMessageBoxHook({});
    }

    // Lines 08:00 to 18:00, zones "Nah" and "Fern" in turn, IDs from 1.
    void rows(int count)
    {
        // Odd i gives 'Nah' and even i gives 'Fern', so ID 1 is Nah and ID 2 is Fern. Rows added
        // to an open dataset show only at its next fetch.
        for (int i = 1; i <= count; ++i)
            table.AddRow({TVariant::FromDateTime(8 * Hour), TVariant::FromDateTime(18 * Hour),
                          TVariant(i % 2 ? "Nah" : "Fern"), TVariant(Currency::FromDouble(0.12)),
                          TVariant("WT"), TVariant(i)});
    }

    void open()
    {
        table.Open();
        for (const char *name : {"ZeitAnfang", "ZeitEnde"}) {
            // Masks and formats are set on the open fields before the window is shown, so the
            // first paint already shows hh:mm.
            table.FieldByName(name).SetEditMask("!90:00;1;_");
            table.FieldByName(name).SetDisplayFormat("hh:mm");
        }
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The grid itself takes the focus, so keys reach it and typing can open cell editors.
        grid->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), grid);
    }

    QWidget *focus() const
    {
        // With no focus widget keys go to the grid, so press and type always have a target.
        QWidget *widget = QApplication::focusWidget();
        return widget ? widget : grid;
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(focus(), key, modifiers);
    }
    // Each key goes where the focus is, as a person's typing does: the first
    // one to the grid, the rest to the editor it opens.
    void type(const std::string &keys)
    {
        // focus() is asked again for each key, because the first key may open an editor that takes
        // the focus.
        for (char c : keys)
            QTest::keyClick(focus(), c);
    }
    // Return in a cell editor; the editor hands over its text afterwards.
    void enter()
    {
        press(Qt::Key_Return);
        // The handover runs in queued events; processing them here lets a test check the field
        // right after enter.
        QCoreApplication::processEvents();
    }
    void goToColumn(int column)
    {
        // Keeps the current row and changes only the column.
        grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), column));
    }

    int rowCount() const { return grid->model()->rowCount(); }
    QString cell(int row, int column) const
    {
        // Reads the model's display text. row indexes the visible window, not a record number.
        return grid->model()->data(grid->model()->index(row, column)).toString();
    }
    QString mark(int row) const
    {
        // The vertical header holds the row indicator: an arrow for the current row, '*' for an
        // inserted one and 'I' while editing.
        return grid->model()->headerData(row, Qt::Vertical, Qt::DisplayRole).toString();
    }
    QString title(int column) const
    {
        return grid->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    // The current record's ID as the dataset sees it, independent of the grid.
    int id() const { return table.FieldByName("ID").AsInteger(); }
    // Any focus widget other than the grid counts as an editor, so callers use this only while the
    // focus is in the grid or in its editor.
    QWidget *editor() const { return focus() == grid ? nullptr : focus(); }
};

// ---- Reading the window only -------------------------------------------------------------

TEST_F(Grid, OverTenThousandRowsTheModelHoldsOnlyTheRowsOnScreen)
{
    rows(10000);
    open();
    const int visible = grid->VisibleRowCount();
    EXPECT_GT(visible, 2);
    EXPECT_LT(visible, 20);
    EXPECT_EQ(rowCount(), visible);
    // With 10000 rows the model holds one window: rowCount equals VisibleRowCount, and opening
    // fetches at most one record beyond it.
    EXPECT_LE(table.Fetches, visible + 1);
    EXPECT_EQ(cell(0, ID), "1");

    table.Fetches = 0;
    for (int i = 0; i < 5; ++i)
        press(Qt::Key_PageDown);
    // Each PageDown moves one window, so five of them reach 1 + 5 * visible; with visible 10 that
    // is record 51.
    EXPECT_EQ(id(), 1 + 5 * visible);
    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(id(), 10000);
    EXPECT_EQ(cell(rowCount() - 1, ID), "10000");
    EXPECT_EQ(rowCount(), visible);
    // Five pages and one window at the end, not the table.
    EXPECT_LE(table.Fetches, 6 * visible + 6);
    // Nothing, painting or scrolling, asked for the number of records.
    QCoreApplication::processEvents();
    EXPECT_EQ(table.Counts, 0);
}

// The bar has no positions for records. Maximum 2 gives three positions: at the first record,
// somewhere between and at the last.
TEST_F(Grid, TheScrollBarHasThreePositionsAndMovesTheDataset)
{
    rows(100);
    open();
    const int visible = grid->VisibleRowCount();
    QScrollBar *bar = grid->verticalScrollBar();
    EXPECT_EQ(bar->maximum(), 2);
    EXPECT_EQ(bar->value(), 0);
    press(Qt::Key_Down);
    EXPECT_EQ(bar->value(), 1);
    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), 2);

    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(id(), 1);
    EXPECT_EQ(bar->value(), 0);
    // A page step moves by one window, from record 1 to 1 + visible, and the bar goes to its
    // middle position.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(id(), 1 + visible);
    EXPECT_EQ(bar->value(), 1);
    // A single step back moves by one record.
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(id(), visible);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(id(), 100);
    EXPECT_EQ(bar->value(), 2);
    // The rows stay the window's whatever the bar says.
    EXPECT_EQ(cell(rowCount() - 1, ID), "100");
    // The header's offset stays 0 because the view never scrolls; the window of rows is refilled
    // instead.
    EXPECT_EQ(grid->verticalHeader()->offset(), 0);
    EXPECT_EQ(table.Counts, 0);
}

// Resizing recomputes how many whole rows fit and refills the model from the top record, so its
// last row shows ID large.
TEST_F(Grid, TheWindowFollowsTheRoomForRows)
{
    rows(100);
    open();
    const int small = grid->VisibleRowCount();
    grid->resize(560, 400);
    const int large = grid->VisibleRowCount();
    EXPECT_GT(large, small);
    EXPECT_EQ(rowCount(), large);
    EXPECT_EQ(cell(large - 1, ID), QString::number(large));
    // Without the title row there is room for at least as many.
    grid->SetOptions(grid->Options() & ~dgTitles);
    QCoreApplication::processEvents();
    EXPECT_GE(grid->VisibleRowCount(), large);
    EXPECT_EQ(rowCount(), grid->VisibleRowCount());
    // Every row shown is a whole row.
    const QRect last = grid->visualRect(grid->model()->index(rowCount() - 1, 0));
    EXPECT_LE(last.bottom(), grid->viewport()->height());
}

TEST_F(Grid, AllRecordsOnScreenLeaveNothingToScroll)
{
    rows(3);
    open();
    EXPECT_EQ(rowCount(), 3);
    // All three rows fit on screen, so the bar offers only position 0.
    EXPECT_EQ(grid->verticalScrollBar()->maximum(), 0);
}

// ---- Moving ------------------------------------------------------------------------------

TEST_F(Grid, NavigationKeysAndAClickMoveTheDataset)
{
    rows(30);
    open();
    const int visible = grid->VisibleRowCount();
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int id;
    };
    // Starting at record 1, Down twice reaches 3, and PageDown from 2 moves a whole window.
    // Ctrl+End goes to 30, Ctrl+Home to 1, and Up on the first record stays there.
    const Step steps[] = {
        {Qt::Key_Down, Qt::NoModifier, 2},
        {Qt::Key_Down, Qt::NoModifier, 3},
        {Qt::Key_Up, Qt::NoModifier, 2},
        {Qt::Key_PageDown, Qt::NoModifier, 2 + visible},
        {Qt::Key_PageUp, Qt::NoModifier, 2},
        {Qt::Key_End, Qt::ControlModifier, 30},
        {Qt::Key_Up, Qt::NoModifier, 29},
        {Qt::Key_Home, Qt::ControlModifier, 1},
        {Qt::Key_Up, Qt::NoModifier, 1},
    };
    for (const Step &step : steps) {
        press(step.key, step.modifiers);
        EXPECT_EQ(id(), step.id) << "key " << step.key;
        // The current cell is the dataset's record.
        EXPECT_EQ(cell(grid->currentIndex().row(), ID), QString::number(step.id));
        EXPECT_EQ(mark(grid->currentIndex().row()), QString::fromUtf8("\u25B6"));
    }
    const QRect third = grid->visualRect(grid->model()->index(2, Tarifzone));
    // A click on the third visible row's zone cell makes that record current and that cell the
    // current index.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, third.center());
    EXPECT_EQ(id(), 3);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_EQ(grid->currentIndex().column(), int(Tarifzone));
}

// ---- Insert, append, delete ------------------------------------------------------------------

TEST_F(Grid, InsertStartsANewRecordAtTheCurrentRowAndEscCancelsIt)
{
    // After Down, Insert opens the new record before record 2: it takes row 1, marked '*', and
    // record 2 moves to row 2. Esc removes it without storing anything.
    rows(3);
    open();
    press(Qt::Key_Down);
    press(Qt::Key_Insert);
    EXPECT_EQ(table.State(), dsInsert);
    EXPECT_EQ(rowCount(), 4);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(mark(1), "*");
    EXPECT_EQ(cell(1, Tarifzone), "");
    EXPECT_EQ(cell(2, ID), "2");
    press(Qt::Key_Escape);
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(rowCount(), 3);
    EXPECT_EQ(table.RowCount(), 3);
}

TEST_F(Grid, DownOnTheLastRowAppendsOneRecordAndPostsItWhenTyped)
{
    rows(3);
    source.SetAutoEdit(true);
    open();
    press(Qt::Key_End, Qt::ControlModifier);
    // Down on the last record appends a record rather than moving.
    press(Qt::Key_Down);
    EXPECT_EQ(table.State(), dsInsert);
    EXPECT_EQ(rowCount(), 4);
    EXPECT_EQ(grid->currentIndex().row(), 3);
    // An untouched new record at the end: no second one.
    press(Qt::Key_Down);
    EXPECT_EQ(table.State(), dsInsert);
    EXPECT_EQ(rowCount(), 4);

    goToColumn(Tarifzone);
    type("Ort");
    enter();
    EXPECT_EQ(table.FieldByName("Tarifzone").AsString(), "Ort");
    // Down posts the line and starts the next one.
    press(Qt::Key_Down);
    // Four stored rows, the three from rows(3) plus the posted 'Ort'; the newly appended record is
    // not stored yet.
    EXPECT_EQ(table.RowCount(), 4);
    EXPECT_EQ(u(table.Stored(3, "Tarifzone").ToString()), "Ort");
    EXPECT_EQ(table.State(), dsInsert);
    // Up leaves the untouched one: it is gone.
    press(Qt::Key_Up);
    // Leaving an untouched appended record cancels it instead of storing an empty row.
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(table.RowCount(), 4);
    EXPECT_EQ(rowCount(), 4);
    EXPECT_TRUE(shown.empty());
}

TEST_F(Grid, WithoutEditingNeitherInsertNorDownAddsARecord)
{
    rows(3);
    // Without dgEditing the grid ignores Insert and does not append on Down at the end.
    grid->SetOptions(grid->Options() & ~dgEditing);
    open();
    press(Qt::Key_Insert);
    press(Qt::Key_End, Qt::ControlModifier);
    press(Qt::Key_Down);
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(rowCount(), 3);
}

// confirm sets dgConfirmDelete, answer is what the box returns, and deleted says whether the row
// should go.
struct DeleteCase {
    bool confirm;
    int answer;
    bool deleted;
};

class GridDelete : public Grid, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(GridDelete, CtrlDelDeletesAskingOnlyWithTheConfirmOption)
{
    rows(3);
    TDBGridOptions options = grid->Options() & ~dgConfirmDelete;
    if (GetParam().confirm)
        options |= dgConfirmDelete;
    grid->SetOptions(options);
    answer = GetParam().answer;
    open();
    press(Qt::Key_Down);
    press(Qt::Key_Delete, Qt::ControlModifier);
    if (GetParam().confirm) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Datensatz löschen?");
        EXPECT_EQ(boxes[0].caption, "Bestätigung");
        EXPECT_EQ(boxes[0].flags, MB_OKCANCEL | MB_ICONQUESTION);
    } else {
        EXPECT_TRUE(boxes.empty());
    }
    EXPECT_EQ(table.RowCount(), GetParam().deleted ? 2 : 3);
    EXPECT_EQ(rowCount(), GetParam().deleted ? 2 : 3);
    // Down made ID 2 current; deleting it makes ID 3 current, and a refused delete leaves ID 2.
    EXPECT_EQ(id(), GetParam().deleted ? 3 : 2);
    // Delete without the plain Del key's Ctrl does nothing.
    press(Qt::Key_Delete);
    EXPECT_EQ(table.RowCount(), GetParam().deleted ? 2 : 3);
}

// Without confirmation the answer is never asked for, so IDCANCEL there shows that no box appears.
INSTANTIATE_TEST_SUITE_P(Cases, GridDelete,
                         ::testing::Values(DeleteCase{true, IDOK, true},
                                           DeleteCase{true, IDCANCEL, false},
                                           DeleteCase{false, IDCANCEL, true}));

TEST_F(Grid, CtrlDelOnAReadOnlyDatasetAsksNothingAndDeletesNothing)
{
    rows(3);
    // A read-only dataset turns Ctrl+Del and Insert into silent no-ops: no box, no message, no
    // change.
    table.ReadOnlyTable = true;
    open();
    press(Qt::Key_Delete, Qt::ControlModifier);
    press(Qt::Key_Insert);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.State(), dsBrowse);
}

class GridRefusal : public Grid, public ::testing::WithParamInterface<bool> {};

TEST_P(GridRefusal, AnInsertTheDataModuleRefusesShowsNothing)
{
    rows(3);
    // Abort raises a silent exception. Whether it comes from BeforeInsert or OnNewRecord, the grid
    // keeps the record and row it had and reports nothing.
    if (GetParam())
        table.BeforeInsert = [](TDataSet &) { Abort(); };
    else
        table.OnNewRecord = [](TDataSet &) { Abort(); };
    open();
    press(Qt::Key_Down);
    press(Qt::Key_Insert);
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(rowCount(), 3);
    EXPECT_EQ(id(), 2);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    // Ctrl+End then Down would append; refused as well, it stays on record 3.
    press(Qt::Key_End, Qt::ControlModifier);
    press(Qt::Key_Down);
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(rowCount(), 3);
    EXPECT_EQ(id(), 3);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(BeforeInsertOrNewRecord, GridRefusal, ::testing::Bool());

// ---- Typing into cells -------------------------------------------------------------------------

class GridTyping : public Grid, public ::testing::WithParamInterface<bool> {};

TEST_P(GridTyping, TypingEditsOnlyWhenTheSourceStartsEdits)
{
    rows(3);
    source.SetAutoEdit(GetParam());
    open();
    goToColumn(Tarifzone);
    type("Ort");
    // With AutoEdit the first key starts the edit and opens a line editor. Return hands the text
    // to the field without posting, and Down posts it.
    if (GetParam()) {
        EXPECT_EQ(table.State(), dsEdit);
        ASSERT_NE(editor(), nullptr);
        EXPECT_EQ(qobject_cast<QLineEdit *>(editor())->text(), "Ort");
        // 'I' marks a record being edited.
        EXPECT_EQ(mark(0), "I");
        enter();
        EXPECT_EQ(table.FieldByName("Tarifzone").AsString(), "Ort");
        EXPECT_EQ(cell(0, Tarifzone), "Ort");
        EXPECT_EQ(table.State(), dsEdit);
        press(Qt::Key_Down);
        EXPECT_EQ(u(table.Stored(0, "Tarifzone").ToString()), "Ort");
        EXPECT_EQ(id(), 2);
    } else {
        EXPECT_EQ(table.State(), dsBrowse);
        EXPECT_EQ(editor(), nullptr);
        EXPECT_EQ(u(table.Stored(0, "Tarifzone").ToString()), "Nah");
        // Typing does not search the rows either.
        EXPECT_EQ(id(), 1);
    }
    EXPECT_TRUE(shown.empty());
}

INSTANTIATE_TEST_SUITE_P(AutoEdit, GridTyping, ::testing::Bool());

// The field has size 12, so of the fifteen characters of 'Deutschlandweit' only 'Deutschlandw'
// reach OnSetText. F2 then Return without a change makes no second call.
TEST_F(Grid, ACellTakesTheFieldsSizeAndWritesThroughSetText)
{
    rows(3);
    std::vector<std::string> texts;
    open();
    // The handler records each text the grid hands over and then stores it itself.
    table.FieldByName("Tarifzone").OnSetText = [&](TField &field, const std::string &text) {
        texts.push_back(text);
        field.SetAsString(text);
    };
    goToColumn(Tarifzone);
    type("Deutschlandweit");
    enter();
    EXPECT_EQ(texts, std::vector<std::string>{"Deutschlandw"});
    EXPECT_EQ(table.FieldByName("Tarifzone").AsString(), "Deutschlandw");
    // An editor opened and closed without a change writes nothing.
    press(Qt::Key_F2);
    enter();
    EXPECT_EQ(texts.size(), 1u);
}

TEST_F(Grid, APostTakesTheTextOfAnOpenEditor)
{
    rows(3);
    open();
    goToColumn(Tag);
    type("WE");
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(table.FieldByName("Tag").AsString(), "WT");
    // A post from elsewhere (a rule, the navigator) asks the grid first.
    table.Post();
    // The Tag editor still held 'WE' when Post was called; the post takes that text first, stores
    // it and closes the editor.
    EXPECT_EQ(u(table.Stored(0, "Tag").ToString()), "WE");
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(editor(), nullptr);
}

TEST_F(Grid, EscCancelsTheEditOfTheRecord)
{
    rows(3);
    open();
    goToColumn(Tarifzone);
    type("Ort");
    enter();
    EXPECT_EQ(table.State(), dsEdit);
    // With no editor open, Esc cancels the whole record edit, and the field and cell show the
    // stored 'Nah' again.
    press(Qt::Key_Escape);
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(table.FieldByName("Tarifzone").AsString(), "Nah");
    EXPECT_EQ(cell(0, Tarifzone), "Nah");
}

TEST_F(Grid, ATextTheFieldRefusesKeepsTheEditorOpenWithTheMessage)
{
    rows(3);
    open();
    goToColumn(Tarif);
    type("abc");
    enter();
    // 'abc' is no currency: the message names the text and the editor keeps it.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("abc"), std::string::npos) << shown[0];
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(qobject_cast<QLineEdit *>(editor())->text(), "abc");
    // Moving away fails the same way and leaves the record where it is.
    press(Qt::Key_Down);
    // The failed handover blocks the move, so record and state stay as they were.
    EXPECT_EQ(id(), 1);
    EXPECT_EQ(table.State(), dsEdit);
    // Esc gives up the text, a second Esc the edit.
    press(Qt::Key_Escape);
    EXPECT_EQ(editor(), nullptr);
    press(Qt::Key_Escape);
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(table.FieldByName("Tarif").AsCurrency(), Currency::FromDouble(0.12));
}

TEST_F(Grid, APickListIsOfferedByAComboBoxWhoseChoiceGoesThroughSetText)
{
    rows(3);
    // Own columns replace the made ones, so Tarifzone is column 0 here.
    grid->Columns().Add().SetFieldName("Tarifzone");
    grid->Columns().Add().SetFieldName("Tag");
    // Given in lower case, FindByField still finds the Tarifzone column.
    TColumn &zone = *grid->Columns().FindByField("tarifzone");
    // 'Deutschlandweit-Fern' is longer than the field's 12 characters.
    zone.SetPickList({"Fern", "Nah", "Ort", "Deutschlandweit-Fern"});
    std::vector<std::string> texts;
    open();
    table.FieldByName("Tarifzone").OnSetText = [&](TField &field, const std::string &text) {
        texts.push_back(text);
        field.SetAsString(text);
    };
    // F2 opens a combo box set to the field's current 'Nah'; Down then selects the next entry,
    // 'Ort'.
    press(Qt::Key_F2);
    auto *box = qobject_cast<QComboBox *>(editor());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), 4);
    EXPECT_EQ(box->currentText(), "Nah");
    press(Qt::Key_Down);
    EXPECT_EQ(box->currentText(), "Ort");
    enter();
    EXPECT_EQ(texts, std::vector<std::string>{"Ort"});
    EXPECT_EQ(cell(0, 0), "Ort");

    // An item longer than the field reaches its rule whole; the field keeps
    // what fits.
    press(Qt::Key_F2);
    // Reopened on 'Ort', one Down selects the last entry.
    box = qobject_cast<QComboBox *>(editor());
    ASSERT_NE(box, nullptr);
    press(Qt::Key_Down);
    EXPECT_EQ(box->currentText(), "Deutschlandweit-Fern");
    enter();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], "Deutschlandweit-Fern");
    EXPECT_EQ(table.FieldByName("Tarifzone").AsString(), "Deutschlandw");
    // A listed name typed in another letter case reaches the rule as typed,
    // not as the list spells it.
    press(Qt::Key_F2);
    // Typed over the box's text, 'NAH' differs from the list's 'Nah' only in case.
    type("NAH");
    enter();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2], "NAH");
    // The other column has no list: a line edit.
    goToColumn(1);
    press(Qt::Key_F2);
    EXPECT_NE(qobject_cast<QLineEdit *>(editor()), nullptr);
}

TEST_F(Grid, ARuleThatMovesTheFocusAndReplacesThePickListRunsOnce)
{
    // As the zone rule does: store the text, renew the column's pick list
    // and give the focus back to the grid, all while the editor hands over.
    rows(3);
    grid->Columns().Add().SetFieldName("Tarifzone");
    grid->Columns().Items(0).SetPickList({"Nah", "Fern"});
    std::vector<std::string> texts;
    open();
    table.FieldByName("Tarifzone").OnSetText = [&](TField &field, const std::string &text) {
        texts.push_back(text);
        field.SetAsString(text);
        grid->Columns().FindByField("Tarifzone")->SetPickList({text, "Nah", "Fern"});
        grid->setFocus();
    };
    type("Ort");
    enter();
    // Exactly one call, although the handler moves the focus and renews the list while the editor
    // hands over; the new list starts with 'Ort'.
    EXPECT_EQ(texts, std::vector<std::string>{"Ort"});
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(grid->Columns().Items(0).PickList().front(), "Ort");
    EXPECT_EQ(cell(0, 0), "Ort");
    press(Qt::Key_Down);
    EXPECT_EQ(u(table.Stored(0, "Tarifzone").ToString()), "Ort");
    EXPECT_EQ(texts.size(), 1u);
    EXPECT_TRUE(shown.empty());
}

TEST_F(Grid, TabOutOfACellWhoseRuleMovesTheFocusStillMovesOn)
{
    // The zone rule gives the focus back to the grid while the editor hands
    // over its text: Tab and Shift+Tab go on to the neighbour cell all the same.
    rows(3);
    // Three own columns, Tag, Tarifzone and ID; only the zone column gets a pick list.
    grid->Columns().Add().SetFieldName("Tag");
    grid->Columns().Add().SetFieldName("Tarifzone");
    grid->Columns().Add().SetFieldName("ID");
    grid->Columns().Items(1).SetPickList({"Nah", "Fern"});
    std::vector<std::string> texts;
    open();
    table.FieldByName("Tarifzone").OnSetText = [&](TField &field, const std::string &text) {
        texts.push_back(text);
        field.SetAsString(text);
        grid->setFocus();
    };
    goToColumn(1);
    type("Ort");
    // Tab hands over 'Ort', the rule puts the focus on the grid, and the cursor still lands on
    // column 2, ID.
    press(Qt::Key_Tab);
    EXPECT_EQ(grid->currentIndex().column(), 2);
    type("42");
    enter();
    goToColumn(1);
    type("Weit");
    // Shift+Tab from the zone goes back to column 0, Tag.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->currentIndex().column(), 0);
    type("WE");
    enter();
    EXPECT_EQ(texts, (std::vector<std::string>{"Ort", "Weit"}));
    // One post stores all three cell changes made during the single record edit.
    table.Post();
    EXPECT_EQ(u(table.Stored(0, "Tarifzone").ToString()), "Weit");
    EXPECT_EQ(table.Stored(0, "ID").ToInteger(), 42);
    EXPECT_EQ(u(table.Stored(0, "Tag").ToString()), "WE");
    EXPECT_TRUE(shown.empty());
}

TEST_F(Grid, APickListCellTakesTheTextAsTypedWithoutCompletingIt)
{
    rows(3);
    grid->Columns().Add().SetFieldName("Tarifzone");
    grid->Columns().Items(0).SetPickList({"Fernzone", "Ausland EU", "Nah"});
    std::vector<std::string> texts;
    open();
    table.FieldByName("Tarifzone").OnSetText = [&](TField &field, const std::string &text) {
        texts.push_back(text);
        field.SetAsString(text);
    };
    // Each text is a prefix of a list entry. The combo box must not complete it, so the field gets
    // exactly 'Fern', 'Ausland' and 'N'.
    for (const char *typed : {"Fern", "Ausland", "N"}) {
        SCOPED_TRACE(typed);
        type(typed);
        auto *box = qobject_cast<QComboBox *>(editor());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->currentText().toStdString(), typed);
        enter();
        EXPECT_EQ(texts.back(), typed);
        EXPECT_EQ(table.FieldByName("Tarifzone").AsString(), typed);
    }
    // Tab takes it as typed too.
    type("Fern");
    press(Qt::Key_Tab);
    EXPECT_EQ(texts.back(), "Fern");
    EXPECT_TRUE(shown.empty());
}

// ---- Masked time cells ----------------------------------------------------------------------

TEST_F(Grid, ATimeCellEditsThroughTheMask)
{
    rows(3);
    open();
    EXPECT_EQ(cell(0, ZeitAnfang), "08:00");
    // F2 opens the masked editor on ZeitAnfang, the current column 0.
    press(Qt::Key_F2);
    auto *edit = qobject_cast<TMaskEdit *>(editor());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Text(), "08:00");
    // Half past eight as blank, 8, 3, 0 over the selected text.
    type(" 830");
    EXPECT_EQ(edit->Text(), " 8:30");
    enter();
    // 8:30 is 8.5 hours, compared with a tolerance because times are fractions of a day.
    EXPECT_NEAR(table.FieldByName("ZeitAnfang").AsDateTime(), 8.5 * Hour, 1e-9);
    EXPECT_EQ(cell(0, ZeitAnfang), "08:30");

    // Typing starts the edit with its first key.
    goToColumn(ZeitEnde);
    // A digit opens the editor and goes into it; '1745' fills the mask's four digit positions.
    type("1745");
    enter();
    EXPECT_NEAR(table.FieldByName("ZeitEnde").AsDateTime(), 17.75 * Hour, 1e-9);
    // Down posts the edit, and Up then shows the stored 17:45.
    press(Qt::Key_Down);
    EXPECT_EQ(table.State(), dsBrowse);
    press(Qt::Key_Up);
    EXPECT_NEAR(table.FieldByName("ZeitEnde").AsDateTime(), 17.75 * Hour, 1e-9);
    EXPECT_TRUE(shown.empty());
}

TEST_F(Grid, MidnightEditsAsATimeOfDayNotAsTheDateOfDayZero)
{
    table.AddRow({TVariant::FromDateTime(18 * Hour), TVariant::FromDateTime(0.0), TVariant("Nah"),
                  TVariant(Currency::FromDouble(0.05)), TVariant("WE"), TVariant(1)});
    open();
    goToColumn(ZeitEnde);
    EXPECT_EQ(cell(0, ZeitEnde), "00:00");
    // ZeitEnde holds 0.0, and the editor must show it as 00:00.
    press(Qt::Key_F2);
    auto *edit = qobject_cast<TMaskEdit *>(editor());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Text(), "00:00");
}

TEST_F(Grid, AnIncompleteTimeIsRefusedAndAnEmptiedOneClearsTheField)
{
    rows(3);
    open();
    // A single digit leaves the mask incomplete: the message says so, the editor stays open and
    // the field keeps 08:00.
    type("1");
    enter();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("unvollständig"), std::string::npos) << shown[0];
    auto *edit = qobject_cast<TMaskEdit *>(editor());
    ASSERT_NE(edit, nullptr);
    EXPECT_NEAR(table.FieldByName("ZeitAnfang").AsDateTime(), 8 * Hour, 1e-9);

    edit->selectAll();
    press(Qt::Key_Delete);
    EXPECT_EQ(edit->Text(), "  :  ");
    // Emptied, the text is only the mask's literal colon; it clears the field to null without a
    // second message.
    enter();
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(table.FieldByName("ZeitAnfang").IsNull());
    EXPECT_EQ(cell(0, ZeitAnfang), "");
}

// ---- Columns -----------------------------------------------------------------------------------

TEST_F(Grid, WithoutColumnsOfItsOwnTheGridShowsEveryField)
{
    rows(2);
    open();
    // With no own columns the grid makes one per field, in field order, and Default reports that.
    ASSERT_EQ(grid->Columns().Count(), 6);
    EXPECT_TRUE(grid->Columns().Default());
    EXPECT_EQ(title(Tarifzone), "Tarifzone");
    EXPECT_EQ(cell(1, Tarifzone), "Fern");
    // Currency is shown with the German comma.
    EXPECT_EQ(cell(1, Tarif), QString::fromUtf8("0,12"));
    // Adding a column replaces the made ones.
    grid->Columns().Add().SetFieldName("Tag");
    EXPECT_EQ(grid->Columns().Count(), 1);
    EXPECT_EQ(grid->model()->columnCount(), 1);
    EXPECT_EQ(cell(0, 0), "WT");
}

TEST_F(Grid, ColumnsChangedBetweenBeginAndEndUpdateReachTheGridAtTheOuterEnd)
{
    rows(2);
    open();
    ASSERT_EQ(grid->model()->columnCount(), 6) << "the columns made from the fields";
    // Nested BeginUpdate calls: the inner EndUpdate only lowers the depth, and the outer one
    // applies both new columns with their titles and widths at once.
    grid->Columns().BeginUpdate();
    grid->Columns().BeginUpdate();
    TColumn &zone = grid->Columns().Add();
    zone.SetFieldName("Tarifzone");
    zone.SetTitle("Zone");
    zone.SetWidth(70);
    TColumn &day = grid->Columns().Add();
    day.SetFieldName("Tag");
    day.SetWidth(40);
    grid->Columns().EndUpdate();
    EXPECT_EQ(grid->model()->columnCount(), 6) << "an inner end leaves the grid as it was";
    grid->Columns().EndUpdate();
    ASSERT_EQ(grid->model()->columnCount(), 2);
    EXPECT_EQ(title(0), "Zone");
    EXPECT_EQ(title(1), "Tag");
    EXPECT_EQ(grid->horizontalHeader()->sectionSize(0), 70);
    EXPECT_EQ(grid->horizontalHeader()->sectionSize(1), 40);
    EXPECT_EQ(cell(1, 0), "Fern");
    EXPECT_EQ(cell(1, 1), "WT");
    // Unbatched again: a change shows at once, and an end too many is no harm.
    grid->Columns().EndUpdate();
    day.SetWidth(55);
    EXPECT_EQ(grid->horizontalHeader()->sectionSize(1), 55);
}

class GridColumns : public Grid {
protected:
    // Five own columns follow the field order, so the Col constants still hold; a null title or
    // zero width keeps the column's default.
    void SetUp() override
    {
        Grid::SetUp();
        struct Design {
            const char *field;
            const char *title;
            int width;
        };
        for (const Design &d : {Design{"ZeitAnfang", "Von", 95}, Design{"ZeitEnde", "Bis", 114},
                                Design{"Tarifzone", nullptr, 0}, Design{"Tarif", nullptr, 78},
                                Design{"Tag", nullptr, 79}}) {
            TColumn &column = grid->Columns().Add();
            column.SetFieldName(d.field);
            if (d.title)
                column.SetTitle(d.title);
            if (d.width)
                column.SetWidth(d.width);
        }
        // Rows are added after the columns, and each test opens the dataset itself.
        rows(3);
    }

    // Field names of the grid's columns in their current order.
    std::vector<std::string> order() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < grid->Columns().Count(); ++i)
            names.push_back(grid->Columns().Items(i).FieldName());
        return names;
    }
};

TEST_F(GridColumns, TitlesWidthsAndColoursAreTheColumns)
{
    // Set before open. Only Tarif's cells carry a background brush; cells of other columns have
    // none.
    grid->Columns().Items(Tarif).SetColor(QColor(Qt::red));
    open();
    QHeaderView *header = grid->horizontalHeader();
    EXPECT_EQ(title(0), "Von");
    EXPECT_EQ(title(Tarifzone), "Tarifzone");
    EXPECT_EQ(header->sectionSize(0), 95);
    EXPECT_EQ(header->sectionSize(1), 114);
    // The zone's width is the field's default: twelve digits at least.
    const int zoneWidth = grid->Columns().Items(Tarifzone).Width();
    EXPECT_GE(zoneWidth, 12 * grid->fontMetrics().horizontalAdvance(QLatin1Char('0')));
    EXPECT_EQ(header->sectionSize(Tarifzone), zoneWidth);
    EXPECT_EQ(grid->model()->data(grid->model()->index(0, Tarif), Qt::BackgroundRole)
                  .value<QBrush>()
                  .color(),
              QColor(Qt::red));
    EXPECT_FALSE(grid->model()->data(grid->model()->index(0, Tag), Qt::BackgroundRole).isValid());
}

TEST_F(GridColumns, AColumnTheUserMovesOrResizesChangesTheColumnList)
{
    open();
    QHeaderView *header = grid->horizontalHeader();
    // The user drags "Tag" to the front.
    header->moveSection(4, 0);
    // The grid answers a dragged section by reordering its column list, so logical and visual
    // order agree again.
    EXPECT_EQ(order(), (std::vector<std::string>{"Tag", "ZeitAnfang", "ZeitEnde", "Tarifzone", "Tarif"}));
    EXPECT_EQ(header->logicalIndex(0), 0);
    EXPECT_EQ(title(0), "Tag");
    EXPECT_EQ(cell(0, 0), "WT");
    EXPECT_EQ(header->sectionSize(0), 79);
    EXPECT_EQ(header->sectionSize(1), 95);

    // ... and widens "Tarif" with the mouse on its right border.
    const int right = header->sectionViewportPosition(4) + header->sectionSize(4) - 1;
    const int middle = header->height() / 2;
    // The press is on the last pixel of Tarif's section, its resize handle; a 40-pixel drag widens
    // 78 to 118.
    QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(right, middle));
    QTest::mouseMove(header->viewport(), QPoint(right + 40, middle));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(right + 40, middle));
    EXPECT_EQ(grid->Columns().FindByField("Tarif")->Width(), 118);
    EXPECT_EQ(header->sectionSize(4), 118);

    // The layout store sets them back by field name.
    grid->Columns().Move(0, 4);
    // Move(0, 4) puts Tag back at the end, so Tarif becomes column 3 and takes the width 60.
    grid->Columns().FindByField("Tarif")->SetWidth(60);
    EXPECT_EQ(title(4), "Tag");
    EXPECT_EQ(header->sectionSize(4), 79);
    EXPECT_EQ(header->sectionSize(3), 60);
}

TEST_F(GridColumns, TheTitleRowIsMeasuredInTheFontItsTitlesAreDrawnIn)
{
    open();
    QHeaderView *header = grid->horizontalHeader();
    // The title row highlights no column, so its titles are never drawn bold.
    ASSERT_FALSE(header->highlightSections());
    QFont font = grid->TitleFont();
    const QFontMetrics plain(font);
    font.setBold(true);
    const QFontMetrics bold(font);
    const QString title = QStringLiteral("Tarifzone");
    ASSERT_GT(bold.horizontalAdvance(title), plain.horizontalAdvance(title)) << "else the case shows nothing";
    // A title's room: its text in the title font between the header's two margins.
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // For plain title width t and header margin m the hint is t + 2m; a bold measure would be
    // wider, which the assertion above guarantees.
    EXPECT_EQ(header->sectionSizeHint(Tarifzone), plain.size(0, title).width() + 2 * margin);
    EXPECT_EQ(header->sizeHint().height(), plain.height() + 2 * margin);
}

// ---- Leaving the grid ---------------------------------------------------------------------------

struct ExitCase {
    // cancelOnExit sets dgCancelOnExit, typed is what goes into the new record's zone cell before
    // leaving, and after is the state expected once the focus is elsewhere.
    bool cancelOnExit;
    const char *typed;
    TDataSetState after;
};

class GridExit : public Grid, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(GridExit, LeavingTheGridCancelsAnUntouchedInsert)
{
    rows(3);
    TDBGridOptions options = grid->Options() & ~dgCancelOnExit;
    if (GetParam().cancelOnExit)
        options |= dgCancelOnExit;
    grid->SetOptions(options);
    open();
    press(Qt::Key_Insert);
    ASSERT_EQ(table.State(), dsInsert);
    goToColumn(Tarifzone);
    type(GetParam().typed);
    // Moving the focus to the line edit leaves the grid; processEvents lets the grid's focus-out
    // handling run.
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), other);
    EXPECT_EQ(table.State(), GetParam().after);
    // A cancelled insert takes its row out of the window.
    EXPECT_EQ(rowCount(), GetParam().after == dsInsert ? 4 : 3);
    // Text typed but not yet handed over went into the field on the way out.
    if (GetParam().typed[0]) {
        EXPECT_EQ(table.FieldByName("Tarifzone").AsString(), GetParam().typed);
    }
}

// The insert is cancelled only with the option set and nothing typed; typed text or no option
// keeps it.
INSTANTIATE_TEST_SUITE_P(Cases, GridExit,
                         ::testing::Values(ExitCase{true, "", dsBrowse},
                                           ExitCase{true, "Ort", dsInsert},
                                           ExitCase{false, "", dsInsert}));

// ---- The data source ------------------------------------------------------------------------------

TEST_F(Grid, ClosingTheDatasetEmptiesTheGridAndOpeningFillsIt)
{
    rows(3);
    open();
    EXPECT_EQ(rowCount(), 3);
    // Closing clears the rows and the made columns, reopening rebuilds both, and unbinding the
    // source empties the grid too.
    table.Close();
    EXPECT_EQ(rowCount(), 0);
    EXPECT_EQ(grid->Columns().Count(), 0);
    table.Open();
    EXPECT_EQ(rowCount(), 3);
    EXPECT_EQ(cell(2, ID), "3");
    grid->SetDataSource(nullptr);
    EXPECT_EQ(rowCount(), 0);
    EXPECT_EQ(grid->DataSource(), nullptr);
}

} // namespace

// ---- What assistive tools read ------------------------------------------------------------------

namespace {

// While the grid shows rows, one of them is current: the dataset's record.
void expectCurrentRecord(const TDBGrid &grid, const TDataSet &table, const char *step)
{
    SCOPED_TRACE(step);
    // With no rows shown, no row has to be current.
    if (grid.model()->rowCount() == 0)
        return;
    const QModelIndex current = grid.currentIndex();
    ASSERT_TRUE(current.isValid());
    int idColumn = 0;
    // Finds the ID column by field name because callers add their own columns; the loop needs an
    // ID column to exist.
    while (grid.Columns().Items(idColumn).FieldName() != "ID")
        ++idColumn;
    const QString id = grid.model()->data(grid.model()->index(current.row(), idColumn)).toString();
    // A new record or an empty table has no ID to show, so the current row's ID cell must be empty
    // then.
    EXPECT_EQ(id, table.IsEmpty() || table.State() == dsInsert ? "" : QString::number(table.FieldByName("ID").AsInteger()));
}

} // namespace

// One grid goes through inserts, cancels, deletes, reopening, own columns, row select, rebinding,
// emptying and a reopen without focus. After each step the test checks that the current row is the
// dataset's record.
TEST_F(Grid, WhileRowsAreShownOneOfThemIsCurrent)
{
    rows(3);
    source.SetAutoEdit(true);
    open();
    expectCurrentRecord(*grid, table, "opened");
    press(Qt::Key_Insert);
    expectCurrentRecord(*grid, table, "inserted");
    press(Qt::Key_Escape);
    expectCurrentRecord(*grid, table, "cancelled");
    press(Qt::Key_End, Qt::ControlModifier);
    press(Qt::Key_Delete, Qt::ControlModifier);
    expectCurrentRecord(*grid, table, "last deleted");
    table.Close();
    table.Open();
    expectCurrentRecord(*grid, table, "reopened");
    grid->Columns().Add().SetFieldName("ID");
    expectCurrentRecord(*grid, table, "own column");
    grid->Columns().Add().SetFieldName("Tarifzone");
    expectCurrentRecord(*grid, table, "second column");
    grid->SetOptions(grid->Options() | dgRowSelect);
    expectCurrentRecord(*grid, table, "row select");
    grid->SetDataSource(nullptr);
    grid->SetDataSource(&source);
    expectCurrentRecord(*grid, table, "source again");
    table.Last();
    expectCurrentRecord(*grid, table, "last");
    // Deletes until empty, so the append below starts from an empty table.
    while (!table.IsEmpty())
        table.Delete();
    table.Append();
    expectCurrentRecord(*grid, table, "appended to an empty table");
    table.Cancel();
    // Without the focus, the reopen must still leave a current row.
    grid->clearFocus();
    table.Close();
    rows(2);
    table.Open();
    expectCurrentRecord(*grid, table, "opened without the focus");
}

// A screen reader reads a row's header as the whole row, each cell's text
// after its column's title; a cell is read as its own text, described by its
// row.
TEST_F(Grid, EachRowIsSpokenAsItsCellsUnderTheirTitles)
{
    rows(2);
    open();
    // Own columns added while open: Von, Tarifzone and Tag (WT/WE), in that order.
    grid->Columns().Add().SetFieldName("ZeitAnfang");
    grid->Columns().Items(0).SetTitle("Von");
    grid->Columns().Add().SetFieldName("Tarifzone");
    grid->Columns().Add().SetFieldName("Tag");
    grid->Columns().Items(2).SetTitle("Tag (WT/WE)");
    const QString first = QString::fromUtf8("Von: 08:00; Tarifzone: Nah; Tag (WT/WE): WT");
    const QString second = QString::fromUtf8("Von: 08:00; Tarifzone: Fern; Tag (WT/WE): WT");
    EXPECT_EQ(grid->model()->headerData(0, Qt::Vertical, Qt::AccessibleTextRole).toString(), first);
    EXPECT_EQ(grid->model()->headerData(1, Qt::Vertical, Qt::AccessibleTextRole).toString(), second);

    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(grid);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->tableInterface(), nullptr);
    const QString names[] = {"08:00", "Fern", "WT"};
    for (int column = 0; column < 3; ++column) {
        SCOPED_TRACE(column);
        // Row 1 is the second record, the Fern one, whose header text describes each of its cells.
        QAccessibleInterface *cell = view->tableInterface()->cellAt(1, column);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->text(QAccessible::Name), names[column]);
        EXPECT_EQ(cell->text(QAccessible::Description), second);
    }

    // A new line, nothing typed yet.
    press(Qt::Key_Insert);
    // In the new record every cell is empty, and each is read as 'leer' after its title.
    const int row = grid->currentIndex().row();
    EXPECT_EQ(grid->model()->headerData(row, Qt::Vertical, Qt::AccessibleTextRole).toString(),
              QString::fromUtf8("Von: leer; Tarifzone: leer; Tag (WT/WE): leer"));
}
