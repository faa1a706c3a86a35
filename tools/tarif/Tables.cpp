/*
 * Defines the four kinds of table file the tarif tool accepts and checks that a file opens as a
 * table holding their fields before anything reads it. CheckTableFile is that check: the TTables
 * constructor runs it on the tariff and company files, and callFile runs it on the billing and
 * prefix files that FindCallFiles or FindBillingFile choose. Reading then goes through TTables'
 * TTariffReader and through calldata's readers. guarded and the catch in ReadCallFiles turn the
 * table layer's Exception into mti::Error, and guarded also fails a step when the table layer has
 * recorded failures. CheckCallData checks the billing and prefix rows against the company IDs and
 * zones that the tariff lines use.
 */
#include "tools/tarif/Tables.h"

#include "tariff/CompanyFlags.h"

#include "text/Cp1252.h"
#include "tools/mti/Error.h"
#include "tools/mti/Table.h"
#include "tools/mti/TableLayer.h"

#include <filesystem>
#include <set>
#include <utility>

namespace tarif {

// Each listed field must be present with a matching type letter; fields beyond these are allowed.
const TFileKind kTariffFile = {"Tarifdatei",
                               "Tariftabelle",
                               {{"ZeitAnfang", TValueKind::Time},
                                {"ZeitEnde", TValueKind::Time},
                                {"Tarifzone", TValueKind::Text},
                                {"Tarif", TValueKind::Amount},
                                {"Tag", TValueKind::Text},
                                {"ID", TValueKind::WholeNumber}}};

const TFileKind kCompanyFile = {"Gesellschaftsdatei",
                                "Gesellschaftstabelle",
                                {{"ID", TValueKind::WholeNumber},
                                 {"Firma", TValueKind::Text},
                                 {"Netzvorwahl", TValueKind::Text}}};

const TFileKind kBillingFile = {"Abrechnungsdatei",
                                "Abrechnungstabelle",
                                {{"ID", TValueKind::WholeNumber},
                                 {"Tarifzone", TValueKind::Text},
                                 {"ErsterTakt", TValueKind::WholeNumber},
                                 {"Folgetakt", TValueKind::WholeNumber},
                                 {"Einwahl", TValueKind::Amount},
                                 {"Mindestpreis", TValueKind::Amount}}};

const TFileKind kPrefixFile = {"Vorwahldatei",
                               "Vorwahltabelle",
                               {{"Vorwahl", TValueKind::Text}, {"Tarifzone", TValueKind::Text}}};

namespace {

// Runs step, turning the table layer's exceptions into mti::Error; the record
// tests' failures, which the table layer only reports, fail it too.
template <class Step>
auto guarded(Step step)
{
    try {
        // The failure collector is created before the step runs, and raise is called after it
        // returns, so failures recorded during the step fail the call instead of going unnoticed.
        mti::FilterFailures failures;
        auto result = step();
        failures.raise();
        return result;
    } catch (const Exception &e) {
        // Any table-layer Exception from the step or from raise becomes one mti::Error carrying
        // messageOf's text.
        throw mti::Error(mti::messageOf(e));
    }
}

// The engine's type letters the reader takes for each kind, and what a
// message says of a field that holds something else.
bool holds(char type, TValueKind kind)
{
    switch (kind) {
    case TValueKind::WholeNumber:
        return type == 'I' || type == 'A';
    case TValueKind::Text:
        return type == 'S';
    case TValueKind::Amount:
        return type == 'C';
    case TValueKind::Time:
        return type == 'D';
    }
    // Reached only for a value outside the enum, which then matches no type.
    return false;
}

const char *isNot(TValueKind kind)
{
    switch (kind) {
    case TValueKind::WholeNumber:
        // Appended directly after the field name, as in "ID ist keine ganze Zahl".
        return " ist keine ganze Zahl";
    case TValueKind::Text:
        return " ist kein Text";
    case TValueKind::Amount:
        return " ist kein Betrag";
    case TValueKind::Time:
        return " ist keine Uhrzeit";
    }
    return "";
}

// "A", "A und B", "A, B und C".
std::string listed(const std::vector<std::string> &names)
{
    std::string text;
    // Example: {"A","B","C"} gives "" before A, ", " before B and " und " before C, so "A, B und
    // C"; an empty list gives "".
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " und " : ", ") + names[i];
    return text;
}

// What is wrong with the fields of an open table, empty when nothing is.
std::string fieldFaults(const std::vector<mti::FieldInfo> &fields, const TFileKind &kind)
{
    std::vector<std::string> missing, wrongKind;
    // Expected fields are visited in the kind's order, and each is matched to the first table
    // field whose name is equal apart from letter case.
    for (const TExpectedField &expected : kind.Fields) {
        const mti::FieldInfo *found = nullptr;
        for (const mti::FieldInfo &field : fields)
            if (!found && cp1252::equalFolded(field.name, expected.Name))
                found = &field;
        if (!found)
            missing.push_back(expected.Name);
        else if (!holds(found->type, expected.Kind))
            wrongKind.push_back(expected.Name + std::string(isNot(expected.Kind)));
    }
    std::string faults;
    // All missing names form one clause first, then each wrong kind follows after "; ". Example
    // for a tariff table lacking Tag and ID and holding Tarif as text: "es fehlen Tag und ID;
    // Tarif ist kein Betrag".
    if (!missing.empty())
        faults = (missing.size() == 1 ? "es fehlt " : "es fehlen ") + listed(missing);
    for (const std::string &fault : wrongKind)
        faults += (faults.empty() ? "" : "; ") + fault;
    return faults;
}

} // namespace

void CheckTableFile(const std::string &file, const TFileKind &kind)
{
    const std::string named = std::string("tarif: die ") + kind.FileWord + " '" + file + "'";
    std::error_code code;
    // A folder is refused before the engine is asked to open it.
    if (std::filesystem::is_directory(file, code))
        throw mti::Error(named + " ist ein Ordner");
    mti::Table table;
    // Starts as damaged, so a file that opens but whose fields the engine cannot describe is
    // reported as damaged.
    int result = MT_OPEN_DAMAGED;
    try {
        result = table.tryOpen(file, MT_MODE_READ);
    } catch (const mti::Error &) {
        // It opened, but the engine cannot describe its fields.
    }
    switch (result) {
    case MT_OPEN_OK:
        break;
    case MT_OPEN_MISSING:
        throw mti::Error(named + " gibt es nicht");
    case MT_OPEN_NOT_TABLE:
        throw mti::Error(named + " ist keine Tabellendatei");
    case MT_OPEN_DAMAGED:
        throw mti::Error(named + " ist besch\xC3\xA4" "digt");
    // Any other open result is reported as unreadable.
    default:
        throw mti::Error(named + " kann nicht gelesen werden");
    }
    // The fields are examined only after the open has succeeded.
    const std::string faults = fieldFaults(table.fields(), kind);
    if (!faults.empty())
        throw mti::Error(named + " hat nicht die Felder einer " + kind.TableWord + ": " + faults);
}

namespace {

// The given file, checked; else the default when something of that name is
// there (then checked too, so that a broken default is not passed over).
std::optional<std::string> callFile(const std::optional<std::string> &given, const char *fallback,
                                    const TFileKind &kind)
{
    std::error_code code;
    std::optional<std::string> file = given;
    // A given name is always checked, so a missing given file fails. symlink_status counts any
    // entry of the default name, even a dangling link or a folder, so that entry is checked and
    // fails instead of being skipped.
    if (!file && std::filesystem::symlink_status(fallback, code).type() != std::filesystem::file_type::not_found)
        file = fallback;
    if (file)
        CheckTableFile(*file, kind);
    return file;
}

} // namespace

TCallFiles FindCallFiles(const std::optional<std::string> &takte, const std::optional<std::string> &vorwahlen)
{
    // The billing file is chosen first, so a fault in it is reported before the prefix file is
    // looked at.
    return {FindBillingFile(takte), callFile(vorwahlen, calldata::kPrefixFile, kPrefixFile)};
}

std::optional<std::string> FindBillingFile(const std::optional<std::string> &takte)
{
    return callFile(takte, calldata::kBillingFile, kBillingFile);
}

calldata::TCallData ReadCallFiles(const TCallFiles &files, bool lenient)
{
    const mti::QuietTableNames quiet;
    try {
        calldata::TCallData data;
        if (files.Takte) {
            // Each name is converted to the engine's path form before calldata reads it.
            const std::string takte = mti::enginePath(*files.Takte);
            // lenient selects the readers that take rows as stored, so that CheckCallData can
            // report faulty rows instead of failing on the first one.
            data.Takte = lenient ? calldata::ReadBillingRules(takte) : calldata::ReadCheckedBillingRules(takte);
        }
        if (files.Vorwahlen) {
            const std::string vorwahlen = mti::enginePath(*files.Vorwahlen);
            data.Vorwahlen = lenient ? calldata::ReadPrefixes(vorwahlen) : calldata::ReadCheckedPrefixes(vorwahlen);
        }
        return data;
    } catch (const Exception &e) {
        // A reading failure keeps the table layer's message and gains the tool's prefix.
        throw mti::Error("tarif: " + mti::messageOf(e));
    }
}

TTables::TTables(const std::string &tariffFile, const std::string &companyFile)
{
    // Both files are checked before the reader is built, the tariff file first, so a bad file
    // fails with a message naming it.
    CheckTableFile(tariffFile, kTariffFile);
    CheckTableFile(companyFile, kCompanyFile);
    const mti::QuietTableNames quiet;
    FReader = std::make_unique<searchrules::TTariffReader>(nullptr, mti::enginePath(tariffFile),
                                                           mti::enginePath(companyFile));
    // Kept so that LeftOut can read the company flags directly from the file.
    FCompanyFile = mti::enginePath(companyFile);
}

std::vector<searchrules::TResultLine> TTables::Search(const std::string &zone, const std::string &day,
                                                      std::optional<TDateTime> time)
{
    return guarded([&] { return FReader->Lines(zone, day, time); });
}

std::map<int, searchrules::TCompany> TTables::Companies()
{
    return guarded([&] { return FReader->Companies(); });
}

std::set<int> TTables::LeftOut()
{
    // The company file's flags are read again on every call.
    return guarded([&] { return companyflags::LeftOut(companyflags::ReadCompanyFlags(FCompanyFile)); });
}

std::vector<tariffcheck::TFinding> TTables::Check()
{
    return guarded([&] { return tariffcheck::Check(*FReader); });
}

} // namespace tarif

namespace tarif {

std::vector<std::string> TTables::CheckCallData(const calldata::TCallData &data, const TCallFiles &files)
{
    // Companies and lines are read under one guarded call, so a failure in either becomes an
    // mti::Error; AllLines is given the companies just read.
    const auto [companies, lines] = guarded([&] {
        auto companies = FReader->Companies();
        auto lines = FReader->AllLines(companies);
        return std::make_pair(std::move(companies), std::move(lines));
    });
    std::set<std::string> zones;
    // Every zone that any line uses, and each company's own zones keyed by ID, for the two checks
    // below.
    std::set<std::pair<int, std::string>> zonesOfCompanies;
    for (const searchrules::TResultLine &line : lines) {
        zones.insert(line.Tarifzone);
        zonesOfCompanies.insert({line.ID, line.Tarifzone});
    }

    std::vector<std::string> found;
    // The file name is converted to Windows-1252 to match the fault texts; it is called only with
    // a file that is present.
    auto report = [&](const std::optional<std::string> &file, const std::vector<std::string> &faults) {
        for (const std::string &fault : faults)
            found.push_back(cp1252::fromUtf8(*file) + ": " + fault);
    };
    if (files.Takte) {
        // calldata's own row faults come first, then the rows that fit no company or zone.
        report(files.Takte, calldata::BillingRuleFaults(data.Takte));
        std::vector<std::string> unused;
        for (const callprice::TBillingRule &rule : data.Takte) {
            const std::string row = calldata::BillingRowText(rule);
            // A rule whose ID names no company is reported for that alone; a rule with an empty
            // zone is checked only for its ID.
            if (!companies.count(rule.ID))
                unused.push_back(row + ": die ID " + std::to_string(rule.ID) + " nennt keine Gesellschaft.");
            else if (!rule.Tarifzone.empty() && !zonesOfCompanies.count({rule.ID, rule.Tarifzone}))
                unused.push_back(row + ": die Gesellschaft hat keine Tarifzeile in dieser Zone.");
        }
        report(files.Takte, unused);
    }
    if (files.Vorwahlen) {
        report(files.Vorwahlen, calldata::PrefixFaults(data.Vorwahlen));
        std::vector<std::string> unused;
        // Prefixes with an empty zone are skipped, and any other prefix must lead into a zone some
        // tariff line uses.
        for (const callprice::TPrefix &prefix : data.Vorwahlen)
            if (!prefix.Tarifzone.empty() && !zones.count(prefix.Tarifzone))
                unused.push_back(calldata::PrefixRowText(prefix) + ": keine Tarifzeile hat die Tarifzone \x84" +
                                 prefix.Tarifzone + "\x93.");
        report(files.Vorwahlen, unused);
    }
    return found;
}

} // namespace tarif
