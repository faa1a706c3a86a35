/*
 * Reads the billing-rule table and the prefix table into plain rows, checks each row, and builds
 * the German messages for both steps. readTable does the reading: a missing file gives no rows,
 * and a table that cannot be opened, lacks an expected field or has a field of the wrong type
 * raises EDatabaseError. BillingRuleFaults and PrefixFaults collect every fault of a row list, in
 * row order. ReadCallData reads both files first, then raises the first billing fault, and only
 * after that the first prefix fault.
 */
#include "app/CallData.h"

#include "dataset/DidoZazuz.h"
#include "dataset/TableName.h"
#include "framework/Messages.h"
#include "platform/Profile.h"
#include "text/Cp1252.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <set>
#include <utility>

namespace calldata {
namespace {

using callprice::TBillingRule;
using callprice::TPrefix;

// The messages are written here in UTF-8 and given out in Windows-1252.
std::string message(const char *utf8Pattern, std::initializer_list<std::string_view> args)
{
    // Only the pattern is converted; the arguments are inserted as they come, so text passed in
    // must already be Windows-1252.
    return FormatMessage(cp1252::fromUtf8(utf8Pattern), args);
}

// German name of a field type for the type-mismatch message. The three date/time kinds share one
// name, and so do both memo kinds; any other type falls back to FieldTypeName.
std::string typeName(TFieldType type)
{
    switch (type) {
    case ftString:
        return "Text";
    case ftInteger:
        return "Ganzzahl";
    case ftCurrency:
        return cp1252::fromUtf8("Währung");
    case ftFloat:
        return "Gleitkommazahl";
    case ftBoolean:
        return "Wahrheitswert";
    case ftDate:
    case ftTime:
    case ftDateTime:
        return "Datum/Uhrzeit";
    case ftMemo:
    case ftFmtMemo:
        return "Memo";
    default:
        return FieldTypeName(type);
    }
}

// The table layer takes files ending in ".mti" (or "._mt") only.
bool hasTableExtension(const std::string &file)
{
    // Upper-casing makes the comparison case-insensitive: "takte.Mti" gives ".MTI" and passes. A
    // name without an extension gives "" and fails.
    std::string extension = std::filesystem::path(file).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return extension == ".MTI" || extension == "._MT";
}

// A field a table must have, with its exact type; its place in the list is its index in readRow's
// vector.
struct TExpectedField {
    const char *name;
    TFieldType type;
};

// One table file read from first record to last.  what names the table in
// the messages ("Die Abrechnungstabelle").  Missing: no rows.
template <class Row>
std::vector<Row> readTable(const std::string &file, const char *what, std::initializer_list<TExpectedField> fields,
                           const std::function<Row(const std::vector<const TField *> &)> &readRow)
{
    // A missing file is not an error: the caller gets an empty list, and an empty list passes the
    // fault checks.
    if (!TableNameExists(file))
        return {};
    // Built once, because a bad name, a failed Open and a failed read all raise this same text.
    const std::string unreadable =
        message("%s „%s“ lässt sich nicht lesen: die Datei ist keine Tabellendatei oder beschädigt.", {what, file});
    // Checked here, so that the table's name check never shows its box.
    if (!IsValidTableName(file))
        throw EDatabaseError(hasTableExtension(file)
                                 ? unreadable
                                 : message("%s „%s“ lässt sich nicht lesen: eine Tabellendatei endet auf „.mti“.",
                                           {what, file}));
    // Has no owner and lives only for this call; it is opened read-only.
    TDidoZazuz table(nullptr);
    table.SetTableName(file);
    table.SetReadOnly(true);
    try {
        table.Open();
    } catch (const Exception &) {
        throw EDatabaseError(unreadable);
    }
    // Filled in the order of fields, so readRow's f[0] is the first expected field, f[1] the
    // second, and so on.
    std::vector<const TField *> found;
    for (const TExpectedField &expected : fields) {
        const TField *field = table.FindField(expected.name);
        if (!field)
            throw EDatabaseError(message("%s „%s“ hat kein Feld „%s“.", {what, file, expected.name}));
        // The type must match exactly: for example, a ftFloat field where ftCurrency is expected
        // is refused, even though it could be read as currency.
        if (field->DataType() != expected.type)
            throw EDatabaseError(message("%s „%s“: das Feld „%s“ ist vom Typ %s, erwartet ist %s.",
                                         {what, file, expected.name, typeName(field->DataType()),
                                          typeName(expected.type)}));
        found.push_back(field);
    }
    std::vector<Row> rows;
    // Any Exception while stepping through the records becomes the generic unreadable message, and
    // the rows read so far are dropped.
    try {
        for (table.First(); !table.Eof(); table.Next())
            rows.push_back(readRow(found));
    } catch (const Exception &) {
        throw EDatabaseError(unreadable);
    }
    return rows;
}

bool allDigits(const std::string &text)
{
    // An empty text is not all digits. Only ASCII '0' to '9' count, so "0 30" or "+49" fail.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string zoneText(const std::string &zone)
{
    // An empty zone is the company's rule for every zone, so it reads "alle Zonen".
    return zone.empty() ? std::string("alle Zonen") : message("Zone „%s“", {zone});
}

void raiseFirst(const std::vector<std::string> &faults, const char *what, const std::string &file)
{
    // Raises only the first fault, prefixed with the table and the file; the others are dropped.
    if (!faults.empty())
        throw EDatabaseError(message("%s „%s“: %s", {what, file, faults.front()}));
}

} // namespace

std::vector<TBillingRule> ReadBillingRules(const std::string &file)
{
    // The lambda's indexes f[0] to f[5] follow the order of this list.
    return readTable<TBillingRule>(file, "Die Abrechnungstabelle",
                                   {{"ID", ftInteger},
                                    {"Tarifzone", ftString},
                                    {"ErsterTakt", ftInteger},
                                    {"Folgetakt", ftInteger},
                                    {"Einwahl", ftCurrency},
                                    {"Mindestpreis", ftCurrency}},
                                   [](const std::vector<const TField *> &f) {
                                       TBillingRule rule;
                                       rule.ID = f[0]->AsInteger();
                                       rule.Tarifzone = f[1]->AsString();
                                       rule.ErsterTakt = f[2]->AsInteger();
                                       rule.Folgetakt = f[3]->AsInteger();
                                       rule.Einwahl = f[4]->AsCurrency();
                                       rule.Mindestpreis = f[5]->AsCurrency();
                                       return rule;
                                   });
}

std::vector<TPrefix> ReadPrefixes(const std::string &file)
{
    return readTable<TPrefix>(file, "Die Vorwahltabelle", {{"Vorwahl", ftString}, {"Tarifzone", ftString}},
                              [](const std::vector<const TField *> &f) {
                                  return TPrefix{f[0]->AsString(), f[1]->AsString()};
                              });
}

std::string ReadOwnAreaCode(const std::string &iniPath)
{
    // Gives an empty code when the section or key is absent.
    return platform::GetPrivateProfileString("Anschluss", "Ortsnetz", "", iniPath);
}

std::string BillingRowText(const TBillingRule &rule)
{
    return message("Gesellschaft %s, %s", {std::to_string(rule.ID), zoneText(rule.Tarifzone)});
}

std::string PrefixRowText(const TPrefix &prefix) { return message("Vorwahl „%s“", {prefix.Vorwahl}); }

// One row can give several faults; for example, ErsterTakt 0 with a negative Einwahl gives two.
// Rows are keyed by ID and zone, so one company's empty-zone row and its "Nah" row are different
// keys. Only a later repeat of a key is reported; the first row with that key is not.
std::vector<std::string> BillingRuleFaults(const std::vector<TBillingRule> &rules)
{
    std::vector<std::string> faults;
    std::set<std::pair<int, std::string>> seen;
    for (const TBillingRule &rule : rules) {
        const std::string row = BillingRowText(rule);
        if (rule.ErsterTakt < 1)
            faults.push_back(message("%s: der erste Takt (%s s) ist kürzer als eine Sekunde.",
                                     {row, std::to_string(rule.ErsterTakt)}));
        if (rule.Folgetakt < 1)
            faults.push_back(message("%s: der Folgetakt (%s s) ist kürzer als eine Sekunde.",
                                     {row, std::to_string(rule.Folgetakt)}));
        // Compares the raw currency value, so a fee or least price of exactly 0 is accepted.
        if (rule.Einwahl.value < 0)
            faults.push_back(message("%s: die Einwahl ist kleiner als 0.", {row}));
        if (rule.Mindestpreis.value < 0)
            faults.push_back(message("%s: der Mindestpreis ist kleiner als 0.", {row}));
        if (!seen.insert({rule.ID, rule.Tarifzone}).second)
            faults.push_back(message("%s: steht zweimal in der Tabelle.", {row}));
    }
    return faults;
}

// An empty Vorwahl fails the digit check and the duplicate check counts the prefix alone: "030"
// with two different zones is a duplicate.
std::vector<std::string> PrefixFaults(const std::vector<TPrefix> &prefixes)
{
    std::vector<std::string> faults;
    std::set<std::string> seen;
    for (const TPrefix &prefix : prefixes) {
        const std::string row = PrefixRowText(prefix);
        if (!allDigits(prefix.Vorwahl))
            faults.push_back(message("%s: eine Vorwahl besteht nur aus Ziffern.", {row}));
        if (prefix.Tarifzone.empty())
            faults.push_back(message("%s: ohne Tarifzone.", {row}));
        if (!seen.insert(prefix.Vorwahl).second)
            faults.push_back(message("%s: steht zweimal in der Tabelle.", {row}));
    }
    return faults;
}

TCallData ReadCallData(const std::string &billingFile, const std::string &prefixFile)
{
    // Both files are read before any check, so a read error in either file is raised before any
    // row fault.
    TCallData data{ReadBillingRules(billingFile), ReadPrefixes(prefixFile)};
    raiseFirst(BillingRuleFaults(data.Takte), "Die Abrechnungstabelle", billingFile);
    raiseFirst(PrefixFaults(data.Vorwahlen), "Die Vorwahltabelle", prefixFile);
    return data;
}

} // namespace calldata
