/*
 * Reads and writes four yes/no flags per company in the company table and decides from them
 * whether a company is offered. Reading builds a map by ID, with a missing file giving no
 * companies and a lacking field reading as false. Writing needs the fields first (AddFlagFields
 * adds them only when one is lacking), then edits the record found by its ID.
 */
#include "tariff/CompanyFlags.h"

#include "dataset/AddFields.h"
#include "dataset/DidoZazuz.h"
#include "dataset/TableName.h"
#include "framework/Exceptions.h"
#include "tariff/TableFile.h"
#include "text/Cp1252.h"

#include <array>
#include <initializer_list>
#include <vector>

namespace companyflags {
namespace {

// The fields in their order after the design's; the file's order of them
// does not matter to reading.
constexpr std::array<const char *, 4> kFields = {"Gesperrt", "AnmeldungNoetig", "Angemeldet", "Tarifansage"};

std::string unreadable(const std::string &file) { return tablefile::UnreadableText("Die Gesellschaftstabelle", file); }

// The four fields of table, those it lacks as nullptr.
std::array<TField *, 4> flagFields(const TDidoZazuz &table)
{
    std::array<TField *, 4> fields{};
    for (size_t i = 0; i < kFields.size(); ++i) {
        TField *field = table.FindField(kFields[i]);
        // A field with the right name but another type counts as lacking, so HasFlagFields says
        // false for it and flag reads it as false.
        fields[i] = field && field->DataType() == ftBoolean ? field : nullptr;
    }
    return fields;
}

// A lacking field or a null value reads as false, which is why a file without the fields gives
// all-false flags.
bool flag(const TField *field) { return field && !field->IsNull() && field->AsBoolean(); }

void open(TDidoZazuz &table, const std::string &file, bool readOnly)
{
    tablefile::Open(table, file, readOnly, "Die Gesellschaftstabelle");
}

} // namespace

// Gesperrt alone excludes a company; AnmeldungNoetig excludes it only without Angemeldet, so
// {false, true, false, …} does not count and {false, true, true, …} does.
bool Counts(const TCompanyFlags &flags) { return !flags.Gesperrt && !(flags.AnmeldungNoetig && !flags.Angemeldet); }

std::string LeftOutText(const TCompanyFlags &flags)
{
    // Checked before registration, so a blocked company that also lacks its registration reads
    // "gesperrt".
    if (flags.Gesperrt)
        return "gesperrt";
    if (flags.AnmeldungNoetig && !flags.Angemeldet)
        return "nicht angemeldet";
    return "";
}

std::map<int, TCompanyFlags> ReadCompanyFlags(const std::string &file)
{
    if (!TableNameExists(file))
        return {};
    TDidoZazuz table(nullptr);
    std::map<int, TCompanyFlags> flags;
    try {
        open(table, file, true);
        TField *id = table.FindField("ID");
        if (!id)
            throw EDatabaseError(tablefile::Message("Die Gesellschaftstabelle „%s“ hat kein Feld „ID“.", {file}));
        const std::array<TField *, 4> fields = flagFields(table);
        // A duplicate ID keeps the flags of the later record.
        for (table.First(); !table.Eof(); table.Next())
            flags[id->AsInteger()] = {flag(fields[0]), flag(fields[1]), flag(fields[2]), flag(fields[3])};
    } catch (const EDatabaseError &) {
        // Caught first so the message about the missing ID field passes through unchanged; any
        // other framework exception becomes the generic unreadable text.
        throw;
    } catch (const Exception &) {
        throw EDatabaseError(unreadable(file));
    }
    return flags;
}

std::set<int> LeftOut(const std::map<int, TCompanyFlags> &flags)
{
    std::set<int> ids;
    for (const auto &[id, company] : flags)
        if (!Counts(company))
            ids.insert(id);
    return ids;
}

bool HasFlagFields(const std::string &file)
{
    TDidoZazuz table(nullptr);
    if (!tablefile::OpenIfThere(table, file, "Die Gesellschaftstabelle"))
        return false;
    for (TField *field : flagFields(table))
        if (!field)
            return false;
    return true;
}

void AddFlagFields(const std::string &file)
{
    if (HasFlagFields(file))
        return;
    std::vector<TNewTableField> fields;
    for (const char *name : kFields)
        fields.push_back({name, 'B', 0, false, "", ""});
    const std::string error = AddFieldsToTableFile(file, fields);
    if (!error.empty())
        throw EDatabaseError(tablefile::Message("Die Angaben zur Gesellschaft lassen sich in „%s“ nicht speichern: %s",
                                     {file, error}));
}

void WriteCompanyFlags(int id, const TCompanyFlags &flags, const std::string &file)
{
    TDidoZazuz table(nullptr);
    open(table, file, false);
    const std::array<TField *, 4> fields = flagFields(table);
    for (size_t i = 0; i < fields.size(); ++i)
        if (!fields[i])
            throw EDatabaseError(tablefile::Message("Die Gesellschaftstabelle „%s“ hat kein Feld „%s“.", {file, kFields[i]}));
    // The checks for all four fields and for the record come before Edit, so a failure there
    // leaves nothing in edit state.
    if (!table.LocateKey("ID", TVariant(id), 0))
        throw EDatabaseError(tablefile::Message("Die Gesellschaft %s ist nicht mehr da.", {std::to_string(id)}));
    table.Edit();
    try {
        fields[0]->SetAsBoolean(flags.Gesperrt);
        fields[1]->SetAsBoolean(flags.AnmeldungNoetig);
        fields[2]->SetAsBoolean(flags.Angemeldet);
        fields[3]->SetAsBoolean(flags.Tarifansage);
        table.Post();
    } catch (...) {
        // Dropping the half-set record keeps the table from staying in edit state while the
        // exception goes on.
        table.Cancel();
        throw;
    }
}

} // namespace companyflags
