/*
 * Keeps the call table. CreateCallFile makes an empty file under a temporary name and links it
 * into place. ImportCalls opens the table writable and, in one batch, appends the reader's calls
 * whose four key fields are not stored yet. VisitCalls, ReadCalls and RemoveCalls walk the rows by
 * the start index. Every open goes through openTable, which checks each expected field by name and
 * type and returns the fields in TFieldNo order, so callOf and insert can index them by that enum.
 */
#include "tariff/CallLog.h"
#include "tariff/TableFile.h"

#include "dataset/CreateTable.h"
#include "dataset/DidoZazuz.h"
#include "dataset/FieldConversion.h"
#include "dataset/TableName.h"
#include "framework/Messages.h"
#include "text/Cp1252.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <initializer_list>

namespace calllog {
namespace {

// These numbers follow the order of fields(): openTable pushes the found fields in that order, and
// kIndex names its fields by these numbers, so a field added or moved must change in all three
// places.
enum TFieldNo { fBeginn, fRufnummer, fVorwahl, fSekunden, fGenau, fNebenstelle, fArt, fFields };

// The fields and index of data/anrufe.schema.
const std::vector<TNewTableField> &fields()
{
    static const std::vector<TNewTableField> fields{{"Beginn", 'D', 0, true, "", ""},
                                                    {"Rufnummer", 'S', 33, false, "", ""},
                                                    {"Vorwahl", 'S', 7, false, "", ""},
                                                    {"Sekunden", 'I', 0, true, "0", ""},
                                                    {"Genau", 'B', 0, false, "", ""},
                                                    {"Nebenstelle", 'S', 41, false, "", ""},
                                                    {"Art", 'S', 21, true, "", ""}};
    return fields;
}
// Start, number, prefix and length: the same four fields, in the same order, as kKeyFields and the
// key that stored builds. A call is the same call when all four match.
const TNewTableIndex kIndex{"BeginnIx", {fBeginn, fRufnummer, fVorwahl, fSekunden}};
const char kKeyFields[] = "Beginn;Rufnummer;Vorwahl;Sekunden";

// A text as its field holds it: cut to the field's characters, so that a
// call is looked up as it is stored.
std::string fitted(const std::string &text, TFieldNo field)
{
    // Keeps the first Size - 1 characters, e.g. at most 32 characters of a number for Rufnummer's
    // size 33. It is called only for the string fields.
    return text.substr(0, static_cast<size_t>(fields()[field].Size - 1));
}

// The call table of file, opened with its fields checked and ordered by
// start.  False when the file is missing.
bool openTable(TDidoZazuz &table, const std::string &file, bool readOnly, std::vector<TField *> &found)
{
    if (!TableNameExists(file))
        return false;
    // One message serves both refusals below: a name the engine cannot take and a file that fails
    // to open. Any Exception from Open is replaced by it, so the caller sees only EDatabaseError.
    const std::string unreadable = tablefile::Message(
        "Die Anruftabelle „%s“ lässt sich nicht öffnen: die Datei ist keine Tabellendatei, beschädigt oder in "
        "Gebrauch.", {file});
    if (!IsValidTableName(file))
        throw EDatabaseError(unreadable);
    table.SetTableName(file);
    table.SetReadOnly(readOnly);
    try {
        table.Open();
    } catch (const Exception &) {
        throw EDatabaseError(unreadable);
    }
    found.clear();
    for (const TNewTableField &expected : fields()) {
        TField *field = table.FindField(expected.Name);
        // A field with the right name but another type is refused like a missing one, so callOf
        // and insert always read and write the declared type.
        if (!field || field->DataType() != FieldTypeOfLetter(expected.Type))
            throw EDatabaseError(tablefile::Message("Die Anruftabelle „%s“ hat kein Feld „%s“ der erwarteten Art.",
                                         {file, expected.Name}));
        found.push_back(field);
    }
    // From here on, First, Next and Last follow this index: by start, then number, prefix and
    // length.
    table.SetIndexName(kIndex.Name);
    return true;
}

TLoggedCall callOf(const std::vector<TField *> &f)
{
    TLoggedCall call;
    call.Beginn = f[fBeginn]->AsDateTime();
    call.Rufnummer = f[fRufnummer]->AsString();
    call.Vorwahl = f[fVorwahl]->AsString();
    call.Sekunden = f[fSekunden]->AsInteger();
    call.Genau = f[fGenau]->AsBoolean();
    call.Nebenstelle = f[fNebenstelle]->AsString();
    call.Art = f[fArt]->AsString();
    return call;
}

bool stored(TDidoZazuz &table, const TLoggedCall &call)
{
    // The texts are cut as insert stores them. Otherwise a number longer than its field would
    // never match its shorter stored form and would be added again on every import. A non-null
    // lookup means a row with all four values exists.
    const TVariant key(std::vector<TVariant>{TVariant::FromDateTime(call.Beginn), fitted(call.Rufnummer, fRufnummer),
                                             fitted(call.Vorwahl, fVorwahl), int32_t(call.Sekunden)});
    return !table.LookupValues(kKeyFields, key, "Sekunden").IsNull();
}

void insert(TDidoZazuz &table, const std::vector<TField *> &f, const TLoggedCall &call)
{
    table.Append();
    f[fBeginn]->SetAsDateTime(call.Beginn);
    f[fRufnummer]->SetAsString(fitted(call.Rufnummer, fRufnummer));
    f[fVorwahl]->SetAsString(fitted(call.Vorwahl, fVorwahl));
    f[fSekunden]->SetAsInteger(call.Sekunden);
    f[fGenau]->SetAsBoolean(call.Genau);
    f[fNebenstelle]->SetAsString(fitted(call.Nebenstelle, fNebenstelle));
    f[fArt]->SetAsString(fitted(call.Art, fArt));
    table.Post();
}

// The starts a call table holds lie between First and Last: a call outside
// them cannot be stored, so only a call inside needs looking up.  A list
// comes in order of time, so against a table of older calls, or one being
// filled, nearly every call of it lies outside.
struct TStartRange {
    // Until the first Add, First and Last mean nothing and MayHold answers false.
    bool Empty = true;
    TDateTime First = 0;
    TDateTime Last = 0;

    // A second's slack either way: the field may keep a start rounded.
    bool MayHold(TDateTime start) const
    {
        // One second in TDateTime's unit of days, about 0.0000116. With First at 45000.5, a start
        // half a second earlier still counts as possibly stored.
        constexpr TDateTime kSecond = 1.0 / 86400;
        return !Empty && First - kSecond <= start && start <= Last + kSecond;
    }
    void Add(TDateTime start)
    {
        First = Empty ? start : std::min(First, start);
        Last = Empty ? start : std::max(Last, start);
        Empty = false;
    }
};

// The range of the starts table holds (ordered by start).
TStartRange startsOf(TDidoZazuz &table, const std::vector<TField *> &f)
{
    TStartRange range;
    // Only the first and last rows are read. In start order they hold the earliest and latest
    // start, so the range costs two reads however large the table is.
    table.First();
    if (table.Eof())
        return range;
    range.Add(f[fBeginn]->AsDateTime());
    table.Last();
    range.Add(f[fBeginn]->AsDateTime());
    return range;
}

// The first moment after the period's last day.
std::optional<TDateTime> endOf(const TPeriod &period)
{
    if (!period.To)
        return std::nullopt;
    // To = 45000.7 gives floor 45000 plus 1, so 45001, and every call on day 45000 stays before
    // the end.
    return std::floor(*period.To) + 1;
}

} // namespace

bool TPeriod::Holds(TDateTime start) const
{
    // Both ends compare dates only: From 45000.7 admits a start at 45000.2, and To 45000.2 admits
    // 45000.9 but not 45001.0.
    return (!From || start >= std::floor(*From)) && (!To || start < std::floor(*To) + 1);
}

void CreateCallFile(const std::string &file)
{
    auto refused = [&](const std::string &reason) {
        return EDatabaseError(tablefile::Message("Die Anruftabelle „%s“ lässt sich nicht anlegen: %s", {file, reason}));
    };
    if (TableNameExists(file))
        throw refused(cp1252::fromUtf8("die Datei gibt es schon."));
    // Made under a name of its own, given the owner's permissions, then
    // linked into place: no moment shows the file to others, and a file that
    // appeared meanwhile is never replaced.
    const std::string temporary = file + ".neu-" + std::to_string(::getpid()) + ".mti";
    std::error_code error;
    if (const std::filesystem::path folder = std::filesystem::path(TablePath(file)).parent_path(); !folder.empty())
        std::filesystem::create_directories(folder, error);
    if (const std::string error = CreateTableFile(temporary, fields(), kIndex); !error.empty())
        throw refused(error);
    const std::string made = TablePath(temporary), target = TablePath(file);
    std::filesystem::permissions(made, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 error);
    // A failed permissions change skips the link. link refuses an existing target, so a file made
    // after the check above is never overwritten.
    const int linked = error ? -1 : ::link(made.c_str(), target.c_str());
    // errno is read straight after link, before remove can change it. The first failure is
    // reported: permissions before link.
    const std::string reason = error ? error.message() : linked != 0 ? std::strerror(errno) : "";
    // The temporary name is removed in every case; after a successful link the file lives on under
    // the target name alone.
    std::filesystem::remove(made, error);
    if (!reason.empty())
        throw refused(reason);
}

TImportResult ImportCalls(TCallLogReader &reader, const std::string &file, const TProgress &progress)
{
    if (!TableNameExists(file))
        CreateCallFile(file);
    TDidoZazuz table(nullptr);
    std::vector<TField *> f;
    // The file exists by now, so the result of openTable is not checked.
    openTable(table, file, false, f);
    TImportResult result;
    try {
        TStartRange starts = startsOf(table, f);
        TBatch batch(table);
        TLoggedCall call;
        for (int read = 1; reader.Next(call); ++read) {
            // MayHold spares the lookup for calls outside the stored range.
            if (starts.MayHold(call.Beginn) && stored(table, call)) {
                ++result.Present;
            } else {
                insert(table, f, call);
                // The range grows with each added call, so a call the list holds twice is found at
                // its second copy and counted as Present.
                starts.Add(call.Beginn);
                ++result.Added;
            }
            // read counts every call the reader yields, added or present: with kProgressCalls at
            // 1000, progress is asked after calls 1000, 2000 and so on.
            if (progress && read % kProgressCalls == 0 && !progress(reader)) {
                // The batch ends without its commit: nothing is stored.
                TImportResult cancelled;
                cancelled.Cancelled = true;
                return cancelled;
            }
        }
        batch.Commit();
    } catch (const EDatabaseError &) {
        // Errors that already name the file pass unchanged. Any other Exception, from the engine
        // or from the reader, gets the file name and the note that the batch stored nothing.
        throw;
    } catch (const Exception &e) {
        throw EDatabaseError(tablefile::Message("In die Anruftabelle „%s“ lässt sich nicht schreiben: %s; nichts wurde "
                                     "gespeichert.", {file, e.Message()}));
    }
    // Refused lines are handed back only by a finished import; a cancelled one returns none.
    result.Refused = reader.Refused();
    return result;
}

void VisitCalls(const std::function<void(const TLoggedCall &)> &visit, const TPeriod &period,
                const std::string &file)
{
    TDidoZazuz table(nullptr);
    std::vector<TField *> f;
    if (!openTable(table, file, true, f))
        return;
    const std::optional<TDateTime> end = endOf(period);
    for (table.First(); !table.Eof(); table.Next()) {
        const TLoggedCall call = callOf(f);
        // Rows come by start, so the first call at or after the end stops the walk. Calls before
        // From are walked and skipped one by one.
        if (end && call.Beginn >= *end)
            break;
        if (period.Holds(call.Beginn))
            visit(call);
    }
}

std::vector<TLoggedCall> ReadCalls(const TPeriod &period, const std::string &file)
{
    std::vector<TLoggedCall> calls;
    VisitCalls([&](const TLoggedCall &call) { calls.push_back(call); }, period, file);
    return calls;
}

int RemoveCalls(std::optional<TDateTime> before, const std::string &file)
{
    TDidoZazuz table(nullptr);
    std::vector<TField *> f;
    if (!openTable(table, file, false, f))
        return 0;
    int removed = 0;
    try {
        TBatch batch(table);
        // The loop has no Next: it deletes the row it stands on and then tests the row the table
        // shows, stopping at the first call on or after before's date, or at the end.
        for (table.First(); !table.Eof() && (!before || f[fBeginn]->AsDateTime() < std::floor(*before));) {
            table.Delete();
            ++removed;
        }
        batch.Commit();
    } catch (const Exception &e) {
        // Any failure inside the batch leaves it uncommitted and becomes one message naming the
        // file.
        throw EDatabaseError(tablefile::Message("Aus der Anruftabelle „%s“ lässt sich nichts entfernen: %s", {file, e.Message()}));
    }
    return removed;
}

} // namespace calllog
