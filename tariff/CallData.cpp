/*
 * Reads the billing and prefix table files through the table layer, checks each against a fixed
 * layout, and turns their rows into TBillingRule and TPrefix values. readTable collects the
 * layout's fields by position into a vector, which the row readers index directly, so the order in
 * a layout must match the indices a reader uses. Fault functions collect every fault of the rows.
 * The checked readers throw the first fault as an EDatabaseError. The own area code and time zone
 * are read from, and the area code written to, the settings file's "Anschluss" section.
 */
#include "tariff/CallData.h"
#include "tariff/TableFile.h"

#include "dataset/CreateTable.h"
#include "dataset/DidoZazuz.h"
#include "dataset/FieldConversion.h"
#include "dataset/TableName.h"
#include "framework/Messages.h"
#include "platform/Profile.h"
#include "text/Cp1252.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <utility>

namespace calldata {
namespace {

using callprice::TBillingRule;
using callprice::TPrefix;

// German type names for the mismatch message; all date and time types share one name, and other
// types fall back to FieldTypeName.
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
    // Upper-casing lets ".mti", ".MTI" and "._mt" all match.
    std::string extension = std::filesystem::path(file).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return extension == ".MTI" || extension == "._MT";
}

// The layout of one of the two files, as its schema in data/ declares it:
// what reading expects of a file and what creating one makes.
struct TFileLayout {
    // Field layout entries are read by position in readTable and in the row readers.
    const char *what; // the table in messages: "Die Abrechnungstabelle"
    std::vector<TNewTableField> fields;
    TNewTableIndex index;
    // Fields read when the file has them, after those: a file of an older
    // layout goes on working without them.  Not made by createFile.
    std::vector<TNewTableField> later = {};
};

// Built once as a function-local static. Fields 0 to 5 and the later fields 6 and 7 match f[0] to
// f[7] in ReadBillingRules. The index covers fields 0 and 1.
const TFileLayout &billingLayout()
{
    static const TFileLayout layout{"Die Abrechnungstabelle",
                                    {{"ID", 'I', 0, true, "", ""},
                                     {"Tarifzone", 'S', 13, false, "", ""},
                                     {"ErsterTakt", 'I', 0, true, "1", "60"},
                                     {"Folgetakt", 'I', 0, true, "1", "60"},
                                     {"Einwahl", 'C', 0, false, "0", "0"},
                                     {"Mindestpreis", 'C', 0, false, "0", "0"}},
                                    {"IdIx", {0, 1}},
                                    {{"GueltigAb", 'D', 0, false, "", ""}, {"GueltigBis", 'D', 0, false, "", ""}}};
    return layout;
}

const TFileLayout &prefixLayout()
{
    // No later fields, so readTable finds exactly two fields for each prefix row.
    static const TFileLayout layout{"Die Vorwahltabelle",
                                    {{"Vorwahl", 'S', 17, true, "", ""}, {"Tarifzone", 'S', 13, true, "", ""}},
                                    {"VorwahlIx", {0}}};
    return layout;
}

void createFile(const std::string &file, const TFileLayout &layout)
{
    auto refused = [&](const std::string &reason) {
        return EDatabaseError(tablefile::Message("%s „%s“ lässt sich nicht anlegen: %s", {layout.what, file, reason}));
    };
    // An existing name is refused before CreateTableFile is called.
    if (TableNameExists(file))
        throw refused(cp1252::fromUtf8("die Datei gibt es schon."));
    // CreateTableFile returns an empty text on success and the error otherwise.
    const std::string error = CreateTableFile(file, layout.fields, layout.index);
    if (!error.empty())
        throw refused(error);
}

// One table file read from first record to last.  Missing: no rows.
template <class Row>
std::vector<Row> readTable(const std::string &file, const TFileLayout &layout,
                           const std::function<Row(const std::vector<const TField *> &)> &readRow)
{
    const char *const what = layout.what;
    // A missing file gives no rows rather than an error.
    if (!TableNameExists(file))
        return {};
    const std::string unreadable =
        tablefile::Message("%s „%s“ lässt sich nicht lesen: die Datei ist keine Tabellendatei oder beschädigt.", {what, file});
    // Checked here, so that the table's name check never shows its box.
    if (!IsValidTableName(file))
        throw EDatabaseError(hasTableExtension(file)
                                 ? unreadable
                                 : tablefile::Message("%s „%s“ lässt sich nicht lesen: eine Tabellendatei endet auf „.mti“.",
                                           {what, file}));
    TDidoZazuz table(nullptr);
    table.SetTableName(file);
    table.SetReadOnly(true);
    try {
        // Any failure to open is reported with the same unreadable message.
        table.Open();
    } catch (const Exception &) {
        throw EDatabaseError(unreadable);
    }
    // The fields of layout, then its later ones (nullptr where missing).
    std::vector<const TField *> found;
    // A missing optional field is pushed as nullptr so that later positions stay put. An older
    // billing file without "GueltigAb" gives f[6] as nullptr, and GueltigAb becomes 0. A field
    // that is there with the wrong type is always an error, optional or not.
    auto find = [&](const TNewTableField &expected, bool required) {
        const TFieldType type = FieldTypeOfLetter(expected.Type);
        const TField *field = table.FindField(expected.Name);
        if (!field && required)
            throw EDatabaseError(tablefile::Message("%s „%s“ hat kein Feld „%s“.", {what, file, expected.Name}));
        if (field && field->DataType() != type)
            throw EDatabaseError(tablefile::Message("%s „%s“: das Feld „%s“ ist vom Typ %s, erwartet ist %s.",
                                         {what, file, expected.Name, typeName(field->DataType()),
                                          typeName(type)}));
        found.push_back(field);
    };
    for (const TNewTableField &expected : layout.fields)
        find(expected, true);
    for (const TNewTableField &expected : layout.later)
        find(expected, false);
    std::vector<Row> rows;
    try {
        // A failure while stepping through the records discards all rows and reports the file as
        // unreadable.
        for (table.First(); !table.Eof(); table.Next())
            rows.push_back(readRow(found));
    } catch (const Exception &) {
        throw EDatabaseError(unreadable);
    }
    return rows;
}

bool allDigits(const std::string &text)
{
    // The empty text counts as not all digits; only ASCII digits pass.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string zoneText(const std::string &zone)
{
    // An empty zone means the row applies to all zones.
    return zone.empty() ? std::string("alle Zonen") : tablefile::Message("Zone „%s“", {zone});
}

std::string trimmedBlanks(const std::string &text)
{
    // Only spaces and tabs are trimmed, so " 06251\t" gives "06251"; all blanks give an empty
    // text.
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

void raiseFirst(const std::vector<std::string> &faults, const char *what, const std::string &file)
{
    // Only the first fault is thrown; the rest are dropped.
    if (!faults.empty())
        throw EDatabaseError(tablefile::Message("%s „%s“: %s", {what, file, faults.front()}));
}

} // namespace

std::vector<TBillingRule> ReadBillingRules(const std::string &file)
{
    return readTable<TBillingRule>(file, billingLayout(),
                                   [](const std::vector<const TField *> &f) {
                                       TBillingRule rule;
                                       rule.ID = f[0]->AsInteger();
                                       rule.Tarifzone = f[1]->AsString();
                                       rule.ErsterTakt = f[2]->AsInteger();
                                       rule.Folgetakt = f[3]->AsInteger();
                                       rule.Einwahl = f[4]->AsCurrency();
                                       rule.Mindestpreis = f[5]->AsCurrency();
                                       // Zero stands in for a missing validity date.
                                       rule.GueltigAb = f[6] ? f[6]->AsDateTime() : 0;
                                       rule.GueltigBis = f[7] ? f[7]->AsDateTime() : 0;
                                       return rule;
                                   });
}

std::vector<TPrefix> ReadPrefixes(const std::string &file)
{
    return readTable<TPrefix>(file, prefixLayout(),
                              [](const std::vector<const TField *> &f) {
                                  return TPrefix{f[0]->AsString(), f[1]->AsString()};
                              });
}

std::string ReadOwnAreaCode(const std::string &iniPath)
{
    const std::string code = platform::GetPrivateProfileString("Anschluss", "Ortsnetz", "", iniPath);
    // An invalid code reads as empty; a valid one comes back trimmed.
    return IsOwnAreaCode(code) ? trimmedBlanks(code) : std::string();
}

std::string ReadTimeZone(const std::string &iniPath)
{
    const std::string zone = platform::GetPrivateProfileString("Anschluss", "Zeitzone", "", iniPath);
    // An empty or missing entry gives civiltime::kDefaultZone.
    return zone.empty() ? civiltime::kDefaultZone : zone;
}

std::string BillingRowText(const TBillingRule &rule)
{
    return tablefile::Message("Gesellschaft %s, %s", {std::to_string(rule.ID), zoneText(rule.Tarifzone)});
}

std::string PrefixRowText(const TPrefix &prefix) { return tablefile::Message("Vorwahl „%s“", {prefix.Vorwahl}); }

namespace {

// The faults a billing row has by itself.
void ownFaults(const TBillingRule &rule, std::vector<std::string> &faults)
{
    const std::string row = BillingRowText(rule);
    // Every check runs, so one row can add several faults.
    if (rule.ErsterTakt < 1)
        faults.push_back(tablefile::Message("%s: der erste Takt (%s s) ist kürzer als eine Sekunde.",
                                 {row, std::to_string(rule.ErsterTakt)}));
    if (rule.Folgetakt < 1)
        faults.push_back(tablefile::Message("%s: der Folgetakt (%s s) ist kürzer als eine Sekunde.",
                                 {row, std::to_string(rule.Folgetakt)}));
    if (rule.Einwahl.value < 0)
        faults.push_back(tablefile::Message("%s: die Einwahl ist kleiner als 0.", {row}));
    if (rule.Mindestpreis.value < 0)
        faults.push_back(tablefile::Message("%s: der Mindestpreis ist kleiner als 0.", {row}));
}

void ownFaults(const TPrefix &prefix, std::vector<std::string> &faults)
{
    const std::string row = PrefixRowText(prefix);
    // allDigits rejects the empty prefix as well.
    if (!allDigits(prefix.Vorwahl))
        faults.push_back(tablefile::Message("%s: eine Vorwahl besteht nur aus Ziffern.", {row}));
    if (prefix.Tarifzone.empty())
        faults.push_back(tablefile::Message("%s: ohne Tarifzone.", {row}));
}

// Two rows for one company and zone that are valid on a common day: which
// of them bills a call on that day could not be told.  Rows of the same
// company and zone for different days are a change of its billing.
bool sameDays(const TBillingRule &a, const TBillingRule &b)
{
    return a.ID == b.ID && a.Tarifzone == b.Tarifzone &&
           searchrules::ValidTogether(a.GueltigAb, a.GueltigBis, b.GueltigAb, b.GueltigBis);
}

std::string twice(const std::string &row) { return tablefile::Message("%s: steht zweimal in der Tabelle.", {row}); }

} // namespace

std::vector<std::string> BillingRuleFaults(const std::vector<TBillingRule> &rules)
{
    std::vector<std::string> faults;
    for (const TBillingRule &rule : rules) {
        ownFaults(rule, faults);
        // Each rule is compared only with earlier ones, using its index, so a clashing pair yields
        // one fault, on the later row.
        if (std::any_of(rules.begin(), rules.begin() + (&rule - rules.data()),
                        [&rule](const TBillingRule &earlier) { return sameDays(earlier, rule); }))
            faults.push_back(twice(BillingRowText(rule)));
    }
    return faults;
}

std::vector<std::string> BillingRuleFaults(const TBillingRule &rule, const std::vector<TBillingRule> &others)
{
    std::vector<std::string> faults;
    ownFaults(rule, faults);
    // Each of others is compared with rule, so rule itself should not be among them, or it is
    // compared with itself.
    if (std::any_of(others.begin(), others.end(), [&rule](const TBillingRule &other) {
            return sameDays(other, rule);
        }))
        faults.push_back(twice(BillingRowText(rule)));
    return faults;
}

std::vector<std::string> PrefixFaults(const std::vector<TPrefix> &prefixes)
{
    std::vector<std::string> faults;
    std::set<std::string> seen;
    for (const TPrefix &prefix : prefixes) {
        ownFaults(prefix, faults);
        // Prefixes are compared exactly, so "0621" and "0621 " do not clash.
        if (!seen.insert(prefix.Vorwahl).second)
            faults.push_back(twice(PrefixRowText(prefix)));
    }
    return faults;
}

std::vector<std::string> PrefixFaults(const TPrefix &prefix, const std::vector<TPrefix> &others)
{
    std::vector<std::string> faults;
    ownFaults(prefix, faults);
    if (std::any_of(others.begin(), others.end(),
                    [&prefix](const TPrefix &other) { return other.Vorwahl == prefix.Vorwahl; }))
        faults.push_back(twice(PrefixRowText(prefix)));
    return faults;
}

void CreateBillingFile(const std::string &file) { createFile(file, billingLayout()); }

void CreatePrefixFile(const std::string &file) { createFile(file, prefixLayout()); }

bool IsOwnAreaCode(const std::string &code)
{
    const std::string trimmed = trimmedBlanks(code);
    // "06251" passes; "0049" fails on its second zero, "6251" on its first digit, and "0" on its
    // length.
    return trimmed.size() >= 2 && trimmed[0] == '0' && trimmed[1] != '0' && allDigits(trimmed);
}

std::string OwnAreaCodeFault(const std::string &code)
{
    const std::string trimmed = trimmedBlanks(code);
    // An empty code is no fault, because it stands for no area code at all.
    if (trimmed.empty() || IsOwnAreaCode(trimmed))
        return {};
    return tablefile::Message("Das Ortsnetz „%s“ ist keine Vorwahl: sie beginnt mit 0 und einer Ziffer von 1 bis 9 und "
                   "besteht nur aus Ziffern, zum Beispiel 06251.",
                   {trimmed});
}

void WriteOwnAreaCode(const std::string &iniPath, const std::string &code)
{
    const std::string trimmed = trimmedBlanks(code);
    std::optional<std::string> value;
    // An empty code leaves value unset, which removes the key from the settings file.
    if (!trimmed.empty())
        value = trimmed;
    if (!platform::WritePrivateProfileString("Anschluss", std::string("Ortsnetz"), value, iniPath))
        throw Exception(FormatMessage(Messages().iniFileWriteError, {cp1252::fromUtf8(iniPath)}));
}

std::vector<TBillingRule> ReadCheckedBillingRules(const std::string &file)
{
    std::vector<TBillingRule> rules = ReadBillingRules(file);
    raiseFirst(BillingRuleFaults(rules), "Die Abrechnungstabelle", file);
    return rules;
}

std::vector<TPrefix> ReadCheckedPrefixes(const std::string &file)
{
    std::vector<TPrefix> prefixes = ReadPrefixes(file);
    raiseFirst(PrefixFaults(prefixes), "Die Vorwahltabelle", file);
    return prefixes;
}

TCallData ReadCallData(const std::string &billingFile, const std::string &prefixFile)
{
    // Braced initialisation runs left to right, so billing faults are thrown before the prefix
    // file is read.
    return {ReadCheckedBillingRules(billingFile), ReadCheckedPrefixes(prefixFile)};
}

} // namespace calldata
