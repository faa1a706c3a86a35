/*
 * Enters a tariff change ahead in the tariff file. HasValidityFields and AddValidityFields make
 * sure the file has GueltigAb and GueltigBis. EnterChange needs them and throws without them, so
 * AddValidityFields must run first, with every handle on the file closed. EnterChange then opens a
 * table of its own, filtered to one company, ends each line that Splits on the date and appends
 * its copy from that date on.
 */
#include "tariff/TariffChange.h"

#include "dataset/AddFields.h"
#include "dataset/DidoZazuz.h"
#include "dataset/TableName.h"
#include "framework/Exceptions.h"
#include "tariff/TableFile.h"
#include "tariff/SearchRules.h"
#include "text/Cp1252.h"

#include <cmath>
#include <initializer_list>
#include <vector>

namespace tariffchange {
namespace {

void open(TDidoZazuz &table, const std::string &file, bool readOnly)
{
    tablefile::Open(table, file, readOnly, "Die Tariftabelle");
}

// A date field's value as a day number, 0 when empty (open).
TDateTime day(const TField &field) { return field.IsNull() ? 0 : field.AsDateTime(); }

} // namespace

bool Splits(TDateTime first, TDateTime last, TDateTime date)
{
    // Example with first 100, last open (0) and date 105: the line is valid on 105 and began
    // before it, so it splits. With first 105 it already starts on the date and stays as it is.
    return searchrules::ValidOn(first, last, date) && (first == 0 || std::trunc(first) < std::trunc(date));
}

bool HasValidityFields(const std::string &file)
{
    TDidoZazuz table(nullptr);
    if (!tablefile::OpenIfThere(table, file, "Die Tariftabelle"))
        return false;
    return table.FindField("GueltigAb") && table.FindField("GueltigBis");
}

void AddValidityFields(const std::string &file)
{
    if (HasValidityFields(file))
        return;
    const std::string error =
        AddFieldsToTableFile(file, {{"GueltigAb", 'D', 0, false, "", ""}, {"GueltigBis", 'D', 0, false, "", ""}});
    if (!error.empty())
        throw EDatabaseError(tablefile::Message("Die Gültigkeitsfelder lassen sich der Tariftabelle „%s“ nicht hinzufügen: %s",
                                     {file, error}));
}

int EnterChange(int id, TDateTime date, const std::string &file)
{
    // Dropping the time of day makes the copies start on the whole day and the old lines end on
    // the day before: 105.7 becomes 105, and the old lines end on 104.
    date = std::trunc(date);
    TDidoZazuz table(nullptr);
    // The filter is set before the table opens, so both loops see only this company's lines.
    table.SetFilter("ID = " + std::to_string(id));
    table.SetFiltered(true);
    open(table, file, false);
    TField *ab = table.FindField("GueltigAb");
    TField *bis = table.FindField("GueltigBis");
    if (!ab || !bis)
        throw EDatabaseError(tablefile::Message("Die Tariftabelle „%s“ hat keine Felder „GueltigAb“ und „GueltigBis“.", {file}));

    // The old lines end first, as they are visited; their copies are added
    // once the visit is over, so that none of them is visited itself.
    std::vector<std::vector<TVariant>> copies;
    try {
        TBatch batch(table);
        for (table.First(); !table.Eof(); table.Next()) {
            if (!Splits(day(*ab), day(*bis), date))
                continue;
            std::vector<TVariant> values;
            // The values are taken before the edit, so each copy keeps the old line's own
            // GueltigBis; only its GueltigAb is replaced.
            for (int i = 0; i < table.FieldCount(); ++i)
                values.push_back(table.Fields(i).AsVariant());
            copies.push_back(std::move(values));
            table.Edit();
            // A date of 105 gives 104, so the old and new sets share no day.
            bis->SetAsDateTime(date - 1);
            table.Post();
        }
        for (const std::vector<TVariant> &values : copies) {
            table.Append();
            for (int i = 0; i < table.FieldCount(); ++i)
                table.Fields(i).SetAsVariant(values[static_cast<size_t>(i)]);
            ab->SetAsDateTime(date);
            table.Post();
        }
        batch.Commit();
    } catch (const EDatabaseError &) {
        // Drops an edit or append that was not yet posted before the error is passed on.
        table.Cancel();
        throw;
    } catch (const Exception &e) {
        table.Cancel();
        throw EDatabaseError(tablefile::Message("Der neue Tarifstand ließ sich nicht in „%s“ speichern: %s", {file, e.Message()}));
    }
    // Each copied line is one line that split, so this is also the number of old lines that were
    // ended.
    return static_cast<int>(copies.size());
}

} // namespace tariffchange
