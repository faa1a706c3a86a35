// The data module's rules without a window: a small fake stands for the
// parts of the main window they reach.  Table files are made by the test:
// three companies whose file order is not their name order, and tariff lines
// of two of them.
#include "app/DMT.h"

#include "framework/Application.h"
#include "framework/FormatSettings.h"
#include "tests/tariff/Fixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using tarifftest::at;
using testsupport::u;
using Lines = std::vector<std::string>;
using Box = TMainWindowParts::THistoryBox;

// Records what the rules ask of the window.  Its boxes only put a new text
// first; the box's own limits are the window's tests'.
class FakeWindow : public TMainWindowParts {
public:
    // The last value the rules passed to SetSaveCancelEnabled; it starts false, and the tests
    // check that it follows each edit, insert, post and cancel of a company.
    bool saveCancel = false;
    // The window's lists, newest first: HistoryItems answers with them and AddToHistory puts a new
    // text at their front.
    std::vector<std::string> zones{"City", "Fern"}, days{"WE", "WT"};
    // Every call the rules make on the window, in order, so a test can compare the whole sequence,
    // such as "add Regio 50", "focus grid", "pick list Tarifzone".
    Lines calls;
    // The last items given for each field name, which the tests compare with the box's list.
    std::map<std::string, std::vector<std::string>> pickLists;

    void SetSaveCancelEnabled(bool enabled) override { saveCancel = enabled; }
    std::vector<std::string> HistoryItems(THistoryBox box) const override
    {
        // Any box other than Tarifzonen is answered with the days.
        return box == THistoryBox::Tarifzonen ? zones : days;
    }
    void AddToHistory(THistoryBox box, const std::string &text) override
    {
        auto &items = box == THistoryBox::Tarifzonen ? zones : days;
        // The text is inserted with no check for duplicates or letter case, so a test that sees a
        // name only once shows that the module itself skipped the repeat.
        items.insert(items.begin(), text);
        calls.push_back("add " + text);
    }
    void SetTariffPickList(const std::string &fieldName, const std::vector<std::string> &items) override
    {
        pickLists[fieldName] = items;
        calls.push_back("pick list " + fieldName);
    }
    void FocusTariffGrid() override { calls.push_back("focus grid"); }
};

class DataModuleRules : public testing::Test {
protected:
    void SetUp() override
    {
        FormatSettings = TFormatSettings::German();
        // Each message box is recorded as "caption: text", and its flags are kept; the box returns
        // answer, so a test picks OK or Cancel before the call that asks.
        Application.SetMessageBoxHook([this](const std::string &text, const std::string &caption, int flags) {
            boxes.push_back(u(caption) + ": " + u(text));
            boxFlags = flags;
            return answer;
        });
        // Any exception that reaches the application lands here; tests that expect Lines{} show
        // that nothing escaped.
        Application.SetExceptionReporter([this](const std::string &message) { reported.push_back(u(message)); });
    }

    void TearDown() override
    {
        // The module is destroyed while both hooks are still set, so a box or report during its
        // destruction still reaches this fixture.
        module.reset();
        Application.SetMessageBoxHook({});
        Application.SetExceptionReporter({});
    }

    // In the file's order IDs 1, 3, 7; by name 7 comes first.  Company 7 has
    // three lines, company 1 one.
    void makeFiles()
    {
        // In file order the IDs are 1, 3, 7; by name the order is Alpha Tel (7), Mitte Tel (3),
        // Zeta Fon (1).
        tarifftest::makeCompanyFile({{1, "Zeta Fon", "Weg 1", "10115", "Berlin", "01011"},
                                  {3, "Mitte Tel", "Gasse 2", "20095", "Hamburg", "01033"},
                                  {7, "Alpha Tel", "Kai 3", "28195", "Bremen", "01077"}});
        // Each line gives start, end, zone, price, day and company ID; an end of 1.0 is 24:00, as
        // the last test checks.
        tarifftest::makeTariffFile({{at(0, 0), at(8, 0), "City", 0.05, "WT", 7},
                                 {at(8, 0), at(18, 0), "City", 0.10, "WT", 7},
                                 {at(18, 0), 1.0, "Fern", 0.07, "WE", 7},
                                 {at(8, 0), at(18, 0), "City", 0.09, "WT", 1}});
    }

    // Opened as the window's creation opens them, with the fake window.
    void open(bool withWindow = true)
    {
        module = std::make_unique<TDMT>(nullptr);
        // Without this call the module has no window parts, and the rules must still work on their
        // own.
        if (withWindow)
            module->SetMainWindowParts(&window);
        companies().Open();
        // The name index makes Alpha Tel, ID 7, the first company after opening.
        companies().SetIndexName("FirmaIx");
        lines().Open();
    }

    TDidoZazuz &companies() { return *module->MTbGesellschaft; }
    TDidoZazuz &lines() { return *module->MTbTarife; }
    int companyId() { return companies().FieldByName("ID").AsInteger(); }

    // The IDs of every line in the tariff file, whatever the module's filter: after the fixture's
    // files this is {7, 7, 7, 1}.
    static std::vector<int> lineIds() { return tarifftest::tariffLineIds(); }
    static int count(const std::vector<int> &ids, int id) { return static_cast<int>(std::count(ids.begin(), ids.end(), id)); }

    testsupport::TempDir dir;
    // The temporary folder is the current folder for the whole test, so the files it makes and the
    // "Data" that one test removes lie inside it.
    testsupport::InFolder inDir{dir.path()};
    FakeWindow window;
    std::unique_ptr<TDMT> module;
    Lines boxes, reported;
    int boxFlags = 0;
    // OK unless a test sets Cancel.
    int answer = IDOK;
};

TEST_F(DataModuleRules, ANewCompanyGetsTheLastIdOfTheFilePlusOneWhateverTheNameOrder)
{
    makeFiles();
    open();
    ASSERT_EQ(companyId(), 7) << "Alpha Tel comes first by name";
    companies().Last(); // Zeta Fon, ID 1
    companies().Insert();
    // The new ID is the ID of the file's last record plus one, 7 + 1, not the ID of the current
    // company (1).
    EXPECT_EQ(companyId(), 8);
    // The helper table used to find the ID is closed again after the insert.
    EXPECT_FALSE(module->MTbMaxID->Active());
    // The tariff table follows the new ID and shows no line.
    EXPECT_EQ(lines().Filter(), "ID = 8");
    EXPECT_TRUE(lines().IsEmpty());
    companies().FieldByName("Firma").SetAsString("Neu Fon");
    companies().Post();
    companies().Insert();
    // Company 8 is now the file's last record, so the next ID is 9.
    EXPECT_EQ(companyId(), 9);
    companies().Cancel();
    EXPECT_EQ(reported, Lines{});
}

TEST_F(DataModuleRules, TheFirstCompanyOfAnEmptyFileGetsIdOne)
{
    tarifftest::makeCompanyFile({});
    tarifftest::makeTariffFile({});
    open();
    companies().Insert();
    // With no record to read, the first ID is 1.
    EXPECT_EQ(companyId(), 1);
    companies().FieldByName("Firma").SetAsString("Erste Fon");
    companies().Post();
    companies().Insert();
    EXPECT_EQ(companyId(), 2);
}

TEST_F(DataModuleRules, EditingOrInsertingACompanySwitchesTariffEditingAndTheMenuItemsOn)
{
    makeFiles();
    open();
    EXPECT_FALSE(module->DSTarife->AutoEdit());
    EXPECT_FALSE(window.saveCancel);
    struct Step {
        const char *what;
        void (TDataSet::*operation)();
        bool on;
    } steps[] = {
        {"edit", &TDataSet::Edit, true},     {"post", &TDataSet::Post, false},
        {"insert", &TDataSet::Insert, true}, {"cancel", &TDataSet::Cancel, false},
        {"edit", &TDataSet::Edit, true},     {"cancel", &TDataSet::Cancel, false},
    };
    // Each step is applied in turn; after it, tariff editing and the window's save and cancel
    // items must both be on exactly while the company is edited or inserted.
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        (companies().*s.operation)();
        EXPECT_EQ(module->DSTarife->AutoEdit(), s.on);
        EXPECT_EQ(window.saveCancel, s.on);
    }
}

TEST_F(DataModuleRules, WithoutAWindowTheRulesDoTheRest)
{
    makeFiles();
    open(false);
    companies().Edit();
    EXPECT_TRUE(module->DSTarife->AutoEdit());
    // With no window, a line may still be edited while its company is edited, and posting the
    // company posts the line and returns both tables to browse.
    lines().Edit();
    module->MTbTarifeTarifzone->SetText("Neuland");
    companies().Post();
    EXPECT_FALSE(module->DSTarife->AutoEdit());
    EXPECT_EQ(lines().State(), dsBrowse);
    lines().First();
    EXPECT_EQ(module->MTbTarifeTarifzone->AsString(), "Neuland");
    EXPECT_FALSE(window.saveCancel);
    // The window was never attached, so none of its parts is called.
    EXPECT_EQ(window.calls, Lines{});
}

TEST_F(DataModuleRules, ATariffLineIsStartedOnlyWhileItsCompanyIsEditedOrInsertedAndGetsItsId)
{
    makeFiles();
    open();
    ASSERT_EQ(lines().RecordCount(), 3);
    for (void (TDataSet::*start)() : {&TDataSet::Insert, &TDataSet::Append}) {
        // Both ways of starting a line abort while the company is only browsed, and no record is
        // added.
        EXPECT_THROW((lines().*start)(), EAbort);
        EXPECT_EQ(lines().State(), dsBrowse);
        EXPECT_EQ(lines().RecordCount(), 3);
    }
    companies().Edit();
    lines().Append();
    // The new line takes the ID of the company being edited.
    EXPECT_EQ(module->MTbTarifeID->AsInteger(), 7);
    module->MTbTarifeTarif->SetAsFloat(0.2);
    // Posting the company also posts the pending line, so company 7 now has four lines in the
    // file.
    companies().Post(); // posts the line too
    EXPECT_EQ(count(lineIds(), 7), 4);
    EXPECT_EQ(boxes, Lines{});
}

TEST_F(DataModuleRules, DeletingATariffLineAsksOnlyWhileTheCompanyIsEditedAndAbbrechenKeepsIt)
{
    makeFiles();
    open();
    // While the company is browsed the deletion aborts before any question is asked.
    EXPECT_THROW(lines().Delete(), EAbort);
    EXPECT_EQ(boxes, Lines{}) << "refused silently while browsing";
    EXPECT_EQ(lines().RecordCount(), 3);

    companies().Edit();
    answer = IDCANCEL;
    // The answer Cancel turns the deletion into EAbort, and the line stays.
    EXPECT_THROW(lines().Delete(), EAbort);
    EXPECT_EQ(boxes, Lines{"Bestätigung: Datesatz löschen ?"});
    EXPECT_EQ(boxFlags, MB_OKCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(lines().RecordCount(), 3);
    answer = IDOK;
    lines().Delete();
    // Each deletion asks again, so the OK answer adds a second box.
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(lines().RecordCount(), 2);
    EXPECT_EQ(count(lineIds(), 7), 2);
}

TEST_F(DataModuleRules, DeletingACompanyDeletesItsLinesWithoutAQuestionForEach)
{
    makeFiles();
    open();
    ASSERT_EQ(companyId(), 7);
    // A null step means nothing is done before the delete; the first round deletes company 7 while
    // browsed, the second edits and deletes whichever company is current then.
    for (void (TDataSet::*before)() : {static_cast<void (TDataSet::*)()>(nullptr), &TDataSet::Edit}) {
        SCOPED_TRACE(before ? "while edited" : "while browsed");
        if (before)
            (companies().*before)();
        const int id = companyId();
        // The lines of all other companies are counted before the delete, so the check after it
        // shows only this company's lines went.
        const int others = static_cast<int>(lineIds().size()) - count(lineIds(), id);
        companies().Delete();
        EXPECT_EQ(count(lineIds(), id), 0);
        EXPECT_EQ(static_cast<int>(lineIds().size()), others) << "the other companies' lines stay";
        EXPECT_FALSE(module->Deleting());
    }
    EXPECT_EQ(boxes, Lines{});
    // Two of the three companies were deleted, one in each round.
    EXPECT_EQ(companies().RecordCount(), 1);
}

TEST_F(DataModuleRules, AFailedLineDeletionEndsTheCompanysDeletionAndClearsTheFlag)
{
    makeFiles();
    open();
    bool fail = true;
    // The handler throws only on its first call, since std::exchange returns true once and leaves
    // false behind.
    lines().AfterDelete = [&fail](TDataSet &) {
        if (std::exchange(fail, false))
            throw EDatabaseError("Platte voll");
    };
    try {
        companies().Delete();
        ADD_FAILURE() << "the company was deleted";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(u(e.Message()), "Platte voll");
    }
    // The failed deletion still clears the flag and leaves the company and all three of its lines
    // in place.
    EXPECT_FALSE(module->Deleting());
    EXPECT_EQ(companyId(), 7) << "the company stays";
    EXPECT_EQ(count(lineIds(), 7), 3) << "the lines go together or not at all";
    lines().First();
    EXPECT_EQ(lines().RecordCount(), 3) << "and the tariff table shows them again";
    // A later line deletion asks again.
    companies().Edit();
    answer = IDCANCEL;
    EXPECT_THROW(lines().Delete(), EAbort);
    EXPECT_EQ(boxes, Lines{"Bestätigung: Datesatz löschen ?"});
    EXPECT_EQ(count(lineIds(), 7), 3);
}

TEST_F(DataModuleRules, CancellingACompanyStoresTheTariffLineBeingEdited)
{
    makeFiles();
    open();
    companies().Edit();
    lines().First();
    lines().Edit();
    module->MTbTarifeTarif->SetAsFloat(0.01);
    // Cancelling the company posts the tariff line being edited rather than dropping it, so the
    // price 0.01 is found again in the file.
    companies().Cancel();
    EXPECT_EQ(lines().State(), dsBrowse);
    lines().First();
    EXPECT_DOUBLE_EQ(module->MTbTarifeTarif->AsFloat(), 0.01);
    EXPECT_EQ(count(lineIds(), 7), 3);
}

TEST_F(DataModuleRules, ACancelledCompanyInsertLeavesNoLinesBehind)
{
    makeFiles();
    open();
    companies().Insert();
    ASSERT_EQ(companyId(), 8);
    lines().Append();
    module->MTbTarifeTarif->SetAsFloat(0.3);
    lines().Post();
    lines().Append();
    module->MTbTarifeTarif->SetAsFloat(0.4); // still pending when the company is given up
    // One line is posted and one still pending; giving up the new company removes both, so the
    // file holds its four lines again.
    companies().Cancel();
    EXPECT_EQ(count(lineIds(), 8), 0);
    EXPECT_EQ(lineIds().size(), 4u);
    EXPECT_EQ(boxes, Lines{}) << "no question";
    EXPECT_FALSE(module->Deleting());
    // The tariff table shows the lines of the company now current again.
    EXPECT_EQ(lines().Filter(), "ID = " + std::to_string(companyId()));
    EXPECT_EQ(lines().RecordCount(), count(lineIds(), companyId()));
    // The next new company gets the same ID and shows no line.
    companies().Insert();
    // Nothing of company 8 was stored, so the next insert gets 8 again.
    EXPECT_EQ(companyId(), 8);
    EXPECT_TRUE(lines().IsEmpty());
    EXPECT_EQ(reported, Lines{});
}

TEST_F(DataModuleRules, ACancelledInsertNeverDeletesTheLinesOfAStoredCompanyWithItsId)
{
    // In the file's order the largest ID is not last: the new company gets
    // the ID of a stored one.
    tarifftest::makeCompanyFile({{1, "Eins"}, {3, "Drei"}, {2, "Zwei"}});
    tarifftest::makeTariffFile({{at(8, 0), at(18, 0), "City", 0.1, "WT", 3}});
    open();
    companies().Insert();
    // The file's last record has ID 2, so the new company gets 3, the ID of a stored company.
    ASSERT_EQ(companyId(), 3);
    companies().Cancel();
    // Cancelling the insert leaves the stored company's line with ID 3.
    EXPECT_EQ(lineIds(), std::vector<int>{3});
}

TEST_F(DataModuleRules, ANewZoneOrDayNameJoinsItsBoxAndPickListOnceInAnyLetterCase)
{
    makeFiles();
    open();
    companies().Edit();
    lines().First();
    lines().Edit();
    module->MTbTarifeTarifzone->SetText("Regio 50");
    EXPECT_EQ(module->MTbTarifeTarifzone->AsString(), "Regio 50");
    EXPECT_EQ(window.zones, (Lines{"Regio 50", "City", "Fern"}));
    // A new name joins the box, then the grid gets focus, then the field's pick list is set from
    // the box's items.
    EXPECT_EQ(window.calls, (Lines{"add Regio 50", "focus grid", "pick list Tarifzone"}));
    EXPECT_EQ(window.pickLists["Tarifzone"], window.zones);

    // Known in another letter case: stored as the list spells it, nothing more.
    window.calls.clear();
    // A name known in another letter case is stored as the list spells it and causes no call to
    // the window.
    module->MTbTarifeTarifzone->SetText("REGIO 50");
    EXPECT_EQ(module->MTbTarifeTarifzone->AsString(), "Regio 50");
    module->MTbTarifeTarifzone->SetText("fern");
    EXPECT_EQ(module->MTbTarifeTarifzone->AsString(), "Fern");
    EXPECT_EQ(window.calls, Lines{});

    // The field keeps its size, the list the whole name; the day box is
    // the day column's.
    module->MTbTarifeTarifzone->SetText("Ausland Fernost");
    // The field cuts the text to its size, while the box keeps the whole name.
    EXPECT_EQ(module->MTbTarifeTarifzone->AsString(), "Ausland Fern");
    EXPECT_EQ(window.zones.front(), "Ausland Fernost");
    // A day goes to the days box and the "Tag" pick list, not the zone's.
    module->MTbTarifeTag->SetText("Feiertag");
    EXPECT_EQ(window.days, (Lines{"Feiertag", "WE", "WT"}));
    EXPECT_EQ(window.pickLists["Tag"], window.days);
    lines().Post();
}

TEST_F(DataModuleRules, ATypedZoneOrDayIsTrimmedAndAListedNameInAnyLetterCaseIsStoredAsListed)
{
    makeFiles();
    open();
    companies().Edit();
    lines().First();
    lines().Edit();
    // The lists: zones City, Fern; days WE, WT.
    const struct {
        bool zone;
        const char *typed, *stored;
        const char *added; // what joins the box, "" nothing
    } cases[] = {
        {true, "city", "City", ""},
        {true, "  FERN ", "Fern", ""},
        {true, "Fern\t", "Fern", ""},
        {true, "CiTy", "City", ""},
        {true, "Fe", "Fe", "Fe"},
        {true, "  Nah Zone  ", "Nah Zone", "Nah Zone"},
        {true, "nah zone", "Nah Zone", ""}, // listed now
        {true, "   ", "", ""},
        {false, "we", "WE", ""},
        {false, " Wt ", "WT", ""},
        {false, " Feiertag", "Feiertag", "Feiertag"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        window.calls.clear();
        TField &field = c.zone ? *module->MTbTarifeTarifzone : *module->MTbTarifeTag;
        field.SetText(c.typed);
        EXPECT_EQ(field.AsString(), c.stored);
        const std::string added = c.added;
        Lines calls;
        if (!added.empty())
            calls = {"add " + added, "focus grid", std::string("pick list ") + (c.zone ? "Tarifzone" : "Tag")};
        EXPECT_EQ(window.calls, calls);
    }
    // Each added name went to the front, so the newest comes first.
    EXPECT_EQ(window.zones, (Lines{"Nah Zone", "Fe", "City", "Fern"}));
    EXPECT_EQ(window.days, (Lines{"Feiertag", "WE", "WT"}));
    lines().Cancel();
}

TEST_F(DataModuleRules, ANewLineNothingWasTypedIntoIsDroppedWhenTheCompanyIsSavedOrCancelled)
{
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "save" : "cancel");
        // Each round makes fresh files and a new module; the reset and the removal of "Data" at
        // its end leave nothing for the next round.
        makeFiles();
        open();
        companies().Edit();
        lines().Append();
        ASSERT_EQ(lines().State(), dsInsert);
        if (save)
            companies().Post();
        else
            companies().Cancel();
        EXPECT_EQ(lines().State(), dsBrowse);
        // The appended line with nothing typed into it is dropped, so the file still holds only
        // the fixture's four lines.
        EXPECT_EQ(lineIds(), (std::vector<int>{7, 7, 7, 1}));
        module.reset();
        std::filesystem::remove_all("Data");
    }
}

TEST_F(DataModuleRules, DeletingACompanyBeingEditedDropsItsChangesAndItsLineBeingTyped)
{
    makeFiles();
    open();
    ASSERT_EQ(companyId(), 7);
    companies().Edit();
    companies().FieldByName("Firma").SetAsString("Alpha Tel neu");
    companies().FieldByName("Text").SetAsString("Notiz");
    lines().Append();
    module->MTbTarifeTarif->SetAsFloat(0.5);
    // Deleting while editing drops the new name and note, the pending line, company 7 and its
    // three lines, without a question.
    companies().Delete();
    EXPECT_EQ(companies().State(), dsBrowse);
    EXPECT_EQ(lines().State(), dsBrowse);
    EXPECT_FALSE(window.saveCancel);
    // Mitte Tel, next by name, becomes current, and only company 1's line is left.
    EXPECT_EQ(companyId(), 3);
    EXPECT_EQ(companies().RecordCount(), 2);
    EXPECT_EQ(lineIds(), std::vector<int>{1});
    EXPECT_EQ(reported, Lines{});
    EXPECT_EQ(boxes, Lines{});
}

TEST_F(DataModuleRules, AWindowEndOfTwentyFourHundredIsTheEndOfTheDay)
{
    makeFiles();
    open();
    companies().Edit();
    lines().First();
    TField &end = *module->MTbTarifeZeitEnde;
    lines().Edit();
    end.SetText("24:00");
    // "24:00" is stored as 1.0, the end of the day, and is shown again as "24:00".
    EXPECT_EQ(end.AsDateTime(), 1.0);
    EXPECT_EQ(end.DisplayText(), "24:00");
    EXPECT_EQ(end.Text(), "24:00");
    lines().Post();
    lines().First();
    EXPECT_EQ(end.AsDateTime(), 1.0) << "stored and read back";

    lines().Edit();
    end.SetText("00:00");
    EXPECT_EQ(end.AsDateTime(), 0.0) << "midnight stays the start of the day";
    EXPECT_EQ(end.DisplayText(), "00:00");
    // Midnight is 0.0; its edit text shows seconds while its display text does not.
    EXPECT_EQ(end.Text(), "00:00:00");
    // Any time past 24:00 is refused.
    EXPECT_THROW(end.SetText("24:01"), EConvertError);
    // Only the end of a window may be 24:00.
    EXPECT_THROW(module->MTbTarifeZeitAnfang->SetText("24:00"), EConvertError);
    lines().Cancel();
}

} // namespace
