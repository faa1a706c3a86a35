#include "app/CallTables.h"

#include <algorithm>

#include "dataset/TableName.h"
#include "framework/Exceptions.h"
#include "framework/Fields.h"

namespace {

const char *const kAmountDisplay = "0.0000 DM";
const char *const kAmountEdit = "0.0000";

TDidoZazuz *newTable(TComponent *owner, const char *name)
{
    auto *table = new TDidoZazuz(owner);
    table->SetName(name);
    return table;
}

TDataSource *newSource(TComponent *owner, const char *name, TDataSet *table)
{
    auto *source = new TDataSource(owner);
    source->SetName(name);
    source->SetDataSet(table);
    return source;
}

// Everything but the first row equal to stored, which is the record being
// changed itself.
template <class Row, class Same>
std::vector<Row> without(std::vector<Row> rows, const std::optional<Row> &stored, Same same)
{
    if (stored) {
        auto it = std::find_if(rows.begin(), rows.end(), [&](const Row &row) { return same(row, *stored); });
        if (it != rows.end())
            rows.erase(it);
    }
    return rows;
}

void raiseFirst(const std::vector<std::string> &faults)
{
    if (!faults.empty())
        throw EDatabaseError(faults.front());
}

} // namespace

TCallTables::TCallTables(TComponent *owner, int companyID, std::string billingFile, std::string prefixFile)
    : TComponent(owner), FCompanyID(companyID), FBillingFile(std::move(billingFile)),
      FPrefixFile(std::move(prefixFile))
{
    SetName("CallTables");
    MTbTakte = newTable(this, "MTbTakte");
    MTbTakte->SetFilter("ID = " + std::to_string(companyID));
    MTbTakte->SetFiltered(true);
    MTbVorwahlen = newTable(this, "MTbVorwahlen");
    DSTakte = newSource(this, "DSTakte", MTbTakte);
    DSVorwahlen = newSource(this, "DSVorwahlen", MTbVorwahlen);

    MTbTakte->OnNewRecord = [this](TDataSet &d) { MTbTakteNewRecord(d); };
    MTbTakte->AfterOpen = [this](TDataSet &d) { MTbTakteAfterOpen(d); };
    MTbTakte->AfterEdit = [this](TDataSet &) { FStoredRule = currentRule(); };
    MTbTakte->BeforePost = [this](TDataSet &d) { MTbTakteBeforePost(d); };
    MTbVorwahlen->AfterEdit = [this](TDataSet &) { FStoredPrefix = currentPrefix(); };
    MTbVorwahlen->BeforePost = [this](TDataSet &d) { MTbVorwahlenBeforePost(d); };
    MTbTakte->AfterInsert = [this](TDataSet &) { FStoredRule.reset(); };
    MTbVorwahlen->AfterInsert = [this](TDataSet &) { FStoredPrefix.reset(); };
}

TCallTables::~TCallTables()
{
    MTbTakte->Close();
    MTbVorwahlen->Close();
}

bool TCallTables::BillingFileExists() const { return TableNameExists(FBillingFile); }
bool TCallTables::PrefixFileExists() const { return TableNameExists(FPrefixFile); }
void TCallTables::CreateBillingFile() { calldata::CreateBillingFile(FBillingFile); }
void TCallTables::CreatePrefixFile() { calldata::CreatePrefixFile(FPrefixFile); }

void TCallTables::Open()
{
    // A name is given only to a file that is there: the table's name check
    // would show its warning for a missing one.
    if (!MTbTakte->Active() && BillingFileExists()) {
        MTbTakte->SetTableName(FBillingFile);
        MTbTakte->Open();
    }
    if (!MTbVorwahlen->Active() && PrefixFileExists()) {
        MTbVorwahlen->SetTableName(FPrefixFile);
        MTbVorwahlen->Open();
    }
}

void TCallTables::PostPending()
{
    // The browse-mode check posts what the grids hand over and cancels a
    // row nobody changed: an untouched new row is dropped, not stored as
    // the file's defaults (every zone 60/60) or refused as an empty prefix.
    for (TDidoZazuz *table : {MTbTakte, MTbVorwahlen})
        if (table->State() == dsEdit || table->State() == dsInsert)
            table->CheckBrowseMode();
}

void TCallTables::MTbTakteNewRecord(TDataSet &dataSet) { dataSet.FieldByName("ID").SetAsInteger(FCompanyID); }

void TCallTables::MTbTakteAfterOpen(TDataSet &dataSet)
{
    for (const char *name : {"Einwahl", "Mindestpreis"}) {
        TField &field = dataSet.FieldByName(name);
        field.SetDisplayFormat(kAmountDisplay);
        field.SetEditFormat(kAmountEdit);
    }
    // The row's check before the post says in words what is wrong ("der
    // erste Takt (0 s) ist kürzer als eine Sekunde"); the file's one-sided
    // limits would refuse the typed value naming the largest number there
    // is as the upper end.  The check covers what the limits say.
    for (const char *name : {"ErsterTakt", "Folgetakt"})
        if (auto *field = dynamic_cast<TIntegerField *>(&dataSet.FieldByName(name))) {
            field->SetMinValue(0);
            field->SetMaxValue(0);
        }
    for (const char *name : {"Einwahl", "Mindestpreis"})
        if (auto *field = dynamic_cast<TFloatField *>(&dataSet.FieldByName(name))) {
            field->SetMinValue(0);
            field->SetMaxValue(0);
        }
}

callprice::TBillingRule TCallTables::currentRule() const
{
    callprice::TBillingRule rule;
    rule.ID = MTbTakte->FieldByName("ID").AsInteger();
    rule.Tarifzone = MTbTakte->FieldByName("Tarifzone").AsString();
    rule.ErsterTakt = MTbTakte->FieldByName("ErsterTakt").AsInteger();
    rule.Folgetakt = MTbTakte->FieldByName("Folgetakt").AsInteger();
    rule.Einwahl = MTbTakte->FieldByName("Einwahl").AsCurrency();
    rule.Mindestpreis = MTbTakte->FieldByName("Mindestpreis").AsCurrency();
    return rule;
}

callprice::TPrefix TCallTables::currentPrefix() const
{
    return {MTbVorwahlen->FieldByName("Vorwahl").AsString(), MTbVorwahlen->FieldByName("Tarifzone").AsString()};
}

void TCallTables::MTbTakteBeforePost(TDataSet &)
{
    const auto sameKey = [](const callprice::TBillingRule &a, const callprice::TBillingRule &b) {
        return a.ID == b.ID && a.Tarifzone == b.Tarifzone;
    };
    const callprice::TBillingRule rule = currentRule();
    raiseFirst(calldata::BillingRuleFaults(
        rule, without(calldata::ReadBillingRules(FBillingFile), FStoredRule, sameKey)));
}

void TCallTables::MTbVorwahlenBeforePost(TDataSet &)
{
    const auto same = [](const callprice::TPrefix &a, const callprice::TPrefix &b) { return a.Vorwahl == b.Vorwahl; };
    const callprice::TPrefix prefix = currentPrefix();
    raiseFirst(calldata::PrefixFaults(prefix, without(calldata::ReadPrefixes(FPrefixFile), FStoredPrefix, same)));
}
