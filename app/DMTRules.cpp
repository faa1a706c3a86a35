// TDMT: the rules that keep companies and their tariff lines together, and
// their wiring to the tables' and fields' events.
#include "app/DMT.h"

#include <algorithm>
#include <utility>

#include "framework/Application.h"
#include "framework/Exceptions.h"
#include "tariff/SearchRules.h"
#include "text/Cp1252.h"

namespace {

bool editingOrInserting(const TDataSet &table) { return table.State() == dsEdit || table.State() == dsInsert; }

// The tariff table's filter for the lines of the company with that ID (its
// decimal digits); an empty ID names no company.
std::string linesOf(const std::string &id) { return "ID = " + (id.empty() ? std::string("NULL") : id); }

// The text without blanks (or other control characters) at either end.
std::string trimmed(const std::string &text)
{
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    return first < last ? std::string(first, last) : std::string();
}

// A date field's day, 0 when it is empty (open).
TDateTime dayOf(const TField *field) { return !field || field->IsNull() ? 0 : field->AsDateTime(); }

} // namespace

void TDMT::wireRules()
{
    MTbGesellschaft->OnNewRecord = [this](TDataSet &d) { TbGesellschaftNewRecord(d); };
    MTbGesellschaft->AfterInsert = [this](TDataSet &d) { TbGesellEditIns(d); };
    MTbGesellschaft->AfterEdit = [this](TDataSet &d) { TbGesellEditIns(d); };
    MTbGesellschaft->BeforePost = [this](TDataSet &) { storePendingLine(); };
    MTbGesellschaft->AfterPost = [this](TDataSet &d) { TbGesellschaftAfterPostCancel(d); };
    MTbGesellschaft->BeforeCancel = [this](TDataSet &d) { TbGesellschaftBeforeCancel(d); };
    MTbGesellschaft->AfterCancel = [this](TDataSet &d) { TbGesellschaftAfterCancel(d); };
    MTbGesellschaft->BeforeDelete = [this](TDataSet &d) { TbGesellschaftBeforeDelete(d); };
    MTbGesellschaft->AfterScroll = [this](TDataSet &d) { MTbGesellschaftAfterScroll(d); };
    MTbTarife->BeforeInsert = [this](TDataSet &d) {
        FSetOfNewLine.reset();
        if (MTbTarifeGueltigAb && !d.IsEmpty())
            FSetOfNewLine = std::make_pair(dayOf(MTbTarifeGueltigAb), dayOf(MTbTarifeGueltigBis));
    };
    MTbTarife->OnNewRecord = [this](TDataSet &d) { MTbTarifeNewRecord(d); };
    MTbTarife->BeforeDelete = [this](TDataSet &d) { MTbTarifeBeforeDelete(d); };
    MTbTarifeTarifzone->OnSetText = [this](TField &f, const std::string &t) { MTbTarifeTarifzoneSetText(f, t); };
    MTbTarifeTag->OnSetText = [this](TField &f, const std::string &t) { MTbTarifeTagSetText(f, t); };
}

void TDMT::TbGesellschaftNewRecord(TDataSet &dataSet)
{
    // The file's own order: the company with the largest ID comes last.  The
    // record being inserted is not in the file yet.
    MTbMaxID->Open();
    int last = 0;
    try {
        MTbMaxID->Last();
        if (!MTbMaxID->IsEmpty())
            last = MTbMaxID->Fields(0).AsInteger();
    } catch (...) {
        MTbMaxID->Close();
        throw;
    }
    MTbMaxID->Close();
    dataSet.FieldByName("ID").SetAsInteger(last + 1);
}

void TDMT::TbGesellEditIns(TDataSet &)
{
    DSTarife->SetAutoEdit(true);
    if (FMainWindow)
        FMainWindow->SetSaveCancelEnabled(true);
}

void TDMT::TbGesellschaftAfterPostCancel(TDataSet &)
{
    DSTarife->SetAutoEdit(false);
    if (FMainWindow)
        FMainWindow->SetSaveCancelEnabled(false);
    storePendingLine();
}

// A line being changed is stored; a new one nobody typed into is dropped, as
// the tariff grid drops it when it loses the focus.
void TDMT::storePendingLine()
{
    if (editingOrInserting(*MTbTarife))
        MTbTarife->CheckBrowseMode();
}

void TDMT::TbGesellschaftBeforeCancel(TDataSet &dataSet)
{
    FGivenUpID.reset();
    if (dataSet.State() == dsInsert)
        FGivenUpID = dataSet.FieldByName("ID").AsInteger();
}

// Lines stored for a new company that is then given up would stay under its
// ID, and the next new company gets the same ID and would show them as its
// own.  So once the pending line is stored, the given-up company's lines go
// too; never those of a stored company that happens to have that ID.
void TDMT::TbGesellschaftAfterCancel(TDataSet &dataSet)
{
    const std::optional<int> givenUp = std::exchange(FGivenUpID, std::nullopt);
    // The company's changes are given up: a line that cannot be stored (a
    // time left half-typed) goes with them instead of stopping the cancel
    // half-way.
    try {
        storePendingLine();
    } catch (...) {
        MTbTarife->Cancel();
    }
    TbGesellschaftAfterPostCancel(dataSet);
    if (!givenUp || !MTbTarife->Active())
        return;
    if (!MTbGesellschaft->LookupValues("ID", *givenUp, "ID").IsNull())
        return;
    MTbTarife->SetFilter(linesOf(std::to_string(*givenUp)));
    deleteTariffLines();
}

void TDMT::TbGesellschaftBeforeDelete(TDataSet &) { deleteTariffLines(); }

void TDMT::deleteTariffLines()
{
    // Cleared on every way out: a flag left set would let every later line
    // deletion pass without its question.
    struct Deleting {
        bool &flag;
        explicit Deleting(bool &f) : flag(f) { flag = true; }
        ~Deleting() { flag = false; }
    } deleting(FDeleting);
    // Every line of the company goes, not only those of the date shown.
    struct AllDates {
        TDMT &dm;
        const std::optional<TDateTime> date;
        explicit AllDates(TDMT &d) : dm(d), date(d.FTariffDate)
        {
            if (date)
                dm.SetTariffDate(std::nullopt);
        }
        ~AllDates()
        {
            if (!date)
                return;
            try {
                dm.SetTariffDate(date);
            } catch (...) {
                Application.HandleException(std::current_exception());
            }
        }
    } allDates(*this);
    // The table shows only the company's lines, so each deletion removes one.
    // They go together or not at all: a failure (or a crash) half-way would
    // otherwise leave the company with part of its lines.
    TBatch batch(*MTbTarife);
    while (MTbTarife->RecordCount() > 0)
        MTbTarife->Delete();
    batch.Commit();
}

void TDMT::MTbGesellschaftAfterScroll(TDataSet &dataSet)
{
    MTbTarife->SetFilter(linesOf(dataSet.FieldByName("ID").AsString()));
}

void TDMT::MTbTarifeNewRecord(TDataSet &dataSet)
{
    if (!editingOrInserting(*MTbGesellschaft))
        Abort();
    dataSet.FieldByName("ID").SetAsInteger(MTbGesellschaft->FieldByName("ID").AsInteger());
    if (const auto set = std::exchange(FSetOfNewLine, std::nullopt)) {
        if (set->first != 0)
            MTbTarifeGueltigAb->SetAsDateTime(set->first);
        if (set->second != 0)
            MTbTarifeGueltigBis->SetAsDateTime(set->second);
    }
}

void TDMT::AddTariffValidityFields()
{
    if (MTbTarifeGueltigAb || !MTbTarife->Active())
        return;
    if (MTbTarife->FieldDefs().IndexOf("GueltigAb") < 0 || MTbTarife->FieldDefs().IndexOf("GueltigBis") < 0)
        return;
    // A stored field joins only a closed table.
    MTbTarife->Close();
    for (auto [field, name] : {std::pair{&MTbTarifeGueltigAb, "GueltigAb"}, std::pair{&MTbTarifeGueltigBis, "GueltigBis"}}) {
        *field = new TDateTimeField(this);
        (*field)->SetName(MTbTarife->Name() + name);
        (*field)->SetFieldName(name);
        (*field)->SetDisplayFormat("dd.mm.yyyy");
        (*field)->SetDataSet(MTbTarife);
    }
    MTbTarife->Open();
}

void TDMT::SetTariffDate(std::optional<TDateTime> date)
{
    FTariffDate = date;
    if (date && MTbTarifeGueltigAb)
        MTbTarife->SetOnFilterRecord([this](TDataSet &d, bool &accept) { MTbTarifeFilterRecord(d, accept); });
    else
        MTbTarife->SetOnFilterRecord(nullptr);
}

void TDMT::MTbTarifeFilterRecord(TDataSet &, bool &accept)
{
    accept = !FTariffDate || !MTbTarifeGueltigAb ||
             searchrules::ValidOn(dayOf(MTbTarifeGueltigAb), dayOf(MTbTarifeGueltigBis), *FTariffDate);
}

void TDMT::MTbTarifeBeforeDelete(TDataSet &)
{
    if (FDeleting)
        return;
    if (!editingOrInserting(*MTbGesellschaft))
        Abort();
    if (Application.MessageBox(cp1252::fromUtf8("Datesatz löschen ?"), cp1252::fromUtf8("Bestätigung"),
                               MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        Abort();
}

void TDMT::MTbTarifeTarifzoneSetText(TField &sender, const std::string &text)
{
    newName(sender, text, TMainWindowParts::THistoryBox::Tarifzonen);
}

void TDMT::MTbTarifeTagSetText(TField &sender, const std::string &text)
{
    newName(sender, text, TMainWindowParts::THistoryBox::Tag);
}

// The search compares names exactly: a listed name typed in other letter
// case or with blanks around it is stored as the list spells it, any other
// text without the blanks (the field keeps what fits).  A new name joins the
// box's list whole.
void TDMT::newName(TField &field, const std::string &typed, TMainWindowParts::THistoryBox box)
{
    const std::string text = trimmed(typed);
    if (!FMainWindow) {
        field.SetAsString(text);
        return;
    }
    const std::vector<std::string> items = FMainWindow->HistoryItems(box);
    const auto listed =
        std::find_if(items.begin(), items.end(), [&](const std::string &item) { return cp1252::equalFolded(item, text); });
    field.SetAsString(listed != items.end() ? *listed : text);
    if (listed != items.end() || text.empty())
        return;
    FMainWindow->AddToHistory(box, text);
    FMainWindow->FocusTariffGrid();
    FMainWindow->SetTariffPickList(field.FieldName(), FMainWindow->HistoryItems(box));
}
