/*
 * Turns a call list into TLoggedCall records one line at a time. The constructor skips blank lines
 * and takes an optional "sep=" line, then picks the format. A header whose titles give the
 * router's or the plain list's columns picks one of those. Otherwise a first line that already
 * parses as an Asterisk record is kept in FPending as the first call. Next feeds each line through
 * readLine, which counts lines and bytes and converts UTF-8, and through readCall, which
 * dispatches by format. Failed lines go to FRefused with their number and reason.
 */
#include "tariff/CallLogReader.h"

#include "framework/Exceptions.h"
#include "text/Cp1252.h"

#include <algorithm>
#include <utility>

namespace calllog {
namespace {

// How many numbers a reader keeps read (a few hundred bytes each).
constexpr size_t kKnownNumbers = 4096;

// Where each field a format reads stands in FColumns.
enum TColumn { cTyp, cDatum, cUhrzeit, cRufnummer, cDauer, cNebenstelle, cColumns };

// The titles each field goes by: the router's German and English headers
// and the plain list's.
const std::vector<std::vector<std::string>> &titlesOf()
{
    // Matched against each header title after trimming and lowering, so "Datum", " DATUM " and
    // "date" all find cDatum.
    static const std::vector<std::vector<std::string>> titles{
        {"typ", "type"},           {"datum", "date"},      {"uhrzeit", "time"},
        {"rufnummer", "number"},   {"dauer", "duration"},  {"nebenstelle", "extension"}};
    return titles;
}

// Asterisk's Master.csv: the fields read, by position (the file has no header).
const size_t kAsteriskFields = 16;
// Zero-based positions in a comma-separated record. kAstStart only serves to recognise a record;
// the call's start comes from kAstAnswer.
const size_t kAstSrc = 1, kAstDst = 2, kAstAnswer = 10, kAstBillsec = 13, kAstDisposition = 14;
const size_t kAstStart = 9;

// The texts of the messages are written here in UTF-8.
std::string w(const std::string &utf8) { return cp1252::fromUtf8(utf8); }

std::string quoted(const std::string &text) { return w("„") + text + w("“"); }

// Only spaces and tabs are cut; a text of nothing else gives "".
std::string trimmed(const std::string &text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return cp1252::foldCase(c); });
    return text;
}

// False as well when the text is too short: digitsAt("12", 1, 2) needs three characters.
bool digitsAt(const std::string &text, size_t from, size_t count)
{
    if (text.size() < from + count)
        return false;
    return std::all_of(text.begin() + static_cast<long>(from), text.begin() + static_cast<long>(from + count),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// Only called after digitsAt has checked the same span.
int numberAt(const std::string &text, size_t from, size_t count)
{
    int value = 0;
    for (size_t i = from; i < from + count; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// What reading a date and time found.
enum class TRead { Ok, Shape, NoSuchDate };

// "HH:MM" or, with seconds allowed, "HH:MM:SS": the second of the day.
TRead readClock(const std::string &text, bool withSeconds, int &second)
{
    // Shape means the text does not look like a clock; NoSuchDate means it does but is out of
    // range, e.g. "24:00". "07:05" gives 7*3600 + 5*60 = 25500.
    const bool shortForm = text.size() == 5, longForm = withSeconds && text.size() == 8;
    if (!(shortForm || longForm) || !digitsAt(text, 0, 2) || text[2] != ':' || !digitsAt(text, 3, 2) ||
        (longForm && (text[5] != ':' || !digitsAt(text, 6, 2))))
        return TRead::Shape;
    const int h = numberAt(text, 0, 2), m = numberAt(text, 3, 2), s = longForm ? numberAt(text, 6, 2) : 0;
    if (h > 23 || m > 59 || s > 59)
        return TRead::NoSuchDate;
    second = h * 3600 + m * 60 + s;
    return TRead::Ok;
}

TRead joined(CivilDate date, const std::string &clock, bool withSeconds, TDateTime &result)
{
    int second = 0;
    const TRead time = readClock(clock, withSeconds, second);
    if (time == TRead::Shape)
        return time;
    // A clock of the wrong shape wins over an impossible date. Both an invalid date and a clock
    // out of range give NoSuchDate.
    if (!isValidDate(date) || time != TRead::Ok)
        return TRead::NoSuchDate;
    // The second of the day becomes milliseconds for JoinDateTime: 25500 gives 25500000.
    result = JoinDateTime(daysFromCivil(date), int64_t(second) * 1000);
    return TRead::Ok;
}

// "TT.MM.JJ" (the years 2000 to 2099) or "TT.MM.JJJJ", then the clock.
TRead readGermanDate(const std::string &date, const std::string &clock, bool withSeconds, TDateTime &result)
{
    const bool twoDigits = date.size() == 8 && digitsAt(date, 6, 2);
    const bool fourDigits = date.size() == 10 && digitsAt(date, 6, 4);
    if (!(twoDigits || fourDigits) || !digitsAt(date, 0, 2) || date[2] != '.' || !digitsAt(date, 3, 2) ||
        date[5] != '.')
        return TRead::Shape;
    // "05.03.24" reads as day 5, month 3, year 2024. Day, month and year are passed in that
    // reversed order to build the date.
    const int year = twoDigits ? 2000 + numberAt(date, 6, 2) : numberAt(date, 6, 4);
    return joined({year, numberAt(date, 3, 2), numberAt(date, 0, 2)}, clock, withSeconds, result);
}

// "JJJJ-MM-TT HH:MM:SS", Asterisk's way.
TRead readIsoDateTime(const std::string &text, TDateTime &result)
{
    if (text.size() != 19 || !digitsAt(text, 0, 4) || text[4] != '-' || !digitsAt(text, 5, 2) || text[7] != '-' ||
        !digitsAt(text, 8, 2) || text[10] != ' ')
        return TRead::Shape;
    // The length of 19 leaves "HH:MM:SS" from position 11, which readClock checks with seconds
    // allowed.
    return joined({numberAt(text, 0, 4), numberAt(text, 5, 2), numberAt(text, 8, 2)}, text.substr(11), true, result);
}

// Whole seconds up to 99 hours: "SEKUNDEN", "mm:ss" or "h:mm:ss" (with
// minutes), or the router's "h:mm" (minutes only).
std::optional<int> readDuration(const std::string &text, bool routerMinutes)
{
    std::vector<std::string> parts;
    size_t from = 0;
    // Splits at every colon; "1:02:03" gives "1", "02", "03". An empty part, as in "1::2" or "5:",
    // is refused below.
    for (size_t colon; (colon = text.find(':', from)) != std::string::npos; from = colon + 1)
        parts.push_back(text.substr(from, colon - from));
    parts.push_back(text.substr(from));
    for (const std::string &part : parts)
        if (part.empty() || part.size() > 6 || !digitsAt(part, 0, part.size()))
            return std::nullopt;
    // 99 hours, 59 minutes and 59 seconds: 359999 seconds.
    const int64_t kMost = 99 * 3600 + 59 * 60 + 59;
    int64_t seconds = 0;
    if (routerMinutes) {
        if (parts.size() != 2 || parts[1].size() != 2 || numberAt(parts[1], 0, 2) > 59)
            return std::nullopt;
        // The router's "1:05" means one hour and five minutes: (1*60 + 5)*60 = 3900 seconds.
        seconds = (int64_t(std::stoi(parts[0])) * 60 + numberAt(parts[1], 0, 2)) * 60;
    } else if (parts.size() == 1) {
        seconds = std::stoll(parts[0]);
    } else {
        // The last two parts are minutes and seconds below 60, an hour
        // before them may be longer.
        for (size_t i = 1; i < parts.size(); ++i)
            if (parts[i].size() != 2 || numberAt(parts[i], 0, 2) > 59)
                return std::nullopt;
        if (parts.size() > 3)
            return std::nullopt;
        // "2:05" gives 125 seconds; "1:02:03" gives (1*60 + 2)*60 + 3 = 3723.
        for (const std::string &part : parts)
            seconds = seconds * 60 + std::stoll(part);
    }
    if (seconds > kMost)
        return std::nullopt;
    return static_cast<int>(seconds);
}

std::string dateReason(TRead read, const std::string &text, const char *shape)
{
    return read == TRead::Shape ? w("Datum ") + quoted(text) + w(" ist nicht ") + shape
                                : w("Datum ") + quoted(text) + w(" gibt es nicht");
}

} // namespace

std::optional<TLogFormat> FormatOfName(const std::string &name)
{
    if (name == "fritzbox")
        return TLogFormat::FritzBox;
    if (name == "asterisk")
        return TLogFormat::Asterisk;
    if (name == "liste")
        return TLogFormat::Liste;
    return std::nullopt;
}

std::vector<std::string> SplitFields(const std::string &line, char separator)
{
    // Starts with one field, so an empty line yields one empty field and a line without separators
    // yields one field.
    std::vector<std::string> fields(1);
    bool inQuotes = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inQuotes) {
            // Inside quotes a doubled quote is one literal quote and a separator is kept:
            // a;"b;c";"d""e" gives a, b;c and d"e.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"')
                fields.back() += line[++i];
            else if (c == '"')
                inQuotes = false;
            else
                fields.back() += c;
        } else if (c == '"' && trimmed(fields.back()).empty()) {
            // A quote opens only at the start of a field; blanks typed before it are dropped. Text
            // after the closing quote is appended to the same field.
            fields.back().clear();
            inQuotes = true;
        } else if (c == separator) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

TCallLogReader::TCallLogReader(std::istream &in, std::string name, std::optional<TLogFormat> format,
                               std::string ownAreaCode)
    : FIn(in), FName(std::move(name)), FOwnAreaCode(std::move(ownAreaCode))
{
    const std::string notAList =
        quoted(FName) + w(" ist keine Anrufliste: erwartet ist der Export einer Fritz!Box (Typ;Datum;Name;"
                          "Rufnummer;…;Dauer), eine Master.csv von Asterisk oder eine Liste mit der Kopfzeile "
                          "Datum;Uhrzeit;Rufnummer;Dauer");
    std::string line;
    bool any = false;
    // Blank lines before the first content line are skipped; reaching the end without one means no
    // call list.
    while ((any = readLine(line)) && trimmed(line).empty())
        ;
    if (!any)
        throw Exception(notAList);
    if (lower(line).rfind("sep=", 0) == 0) {
        // "sep=," makes commas separate fields; a bare "sep=" gives ';'.
        FSeparator = line.size() > 4 ? line[4] : ';';
        if (!readLine(line))
            throw Exception(notAList);
    }
    // A forced Asterisk format never reads a header; otherwise a recognised header fixes FFormat
    // and FColumns and the constructor is done.
    if (format != TLogFormat::Asterisk && readHeader(SplitFields(line, FSeparator), format))
        return;
    // No header: Asterisk's records, whose first line is already a call.
    const std::vector<std::string> fields = SplitFields(line, ',');
    TDateTime start = 0;
    // The Asterisk fallback needs no format to be given, at least 16 comma-separated fields, and a
    // start field that parses. A forced Asterisk format skips these checks here; bad lines are
    // refused later by readAsterisk.
    if (format != TLogFormat::Asterisk &&
        (format || fields.size() < kAsteriskFields || readIsoDateTime(fields[kAstStart], start) != TRead::Ok))
        throw Exception(notAList);
    FFormat = TLogFormat::Asterisk;
    // The first line is a call, so it is kept for Next, which reports it with the line number
    // already counted.
    FPending = line;
}

bool TCallLogReader::readHeader(const std::vector<std::string> &titles, std::optional<TLogFormat> format)
{
    FColumns.assign(cColumns, -1);
    for (size_t i = 0; i < titles.size(); ++i) {
        const std::string title = lower(trimmed(titles[i]));
        for (size_t c = 0; c < cColumns; ++c) {
            const auto &names = titlesOf()[c];
            // The first column with a matching title wins; a repeated title is ignored.
            if (FColumns[c] < 0 && std::find(names.begin(), names.end(), title) != names.end())
                FColumns[c] = static_cast<int>(i);
        }
    }
    const bool common = FColumns[cDatum] >= 0 && FColumns[cRufnummer] >= 0 && FColumns[cDauer] >= 0;
    // With both Typ and Uhrzeit present and no format given, the router format is chosen first.
    if (common && FColumns[cTyp] >= 0 && format != TLogFormat::Liste) {
        FFormat = TLogFormat::FritzBox;
        return true;
    }
    if (common && FColumns[cUhrzeit] >= 0 && format != TLogFormat::FritzBox) {
        FFormat = TLogFormat::Liste;
        return true;
    }
    return false;
}

bool TCallLogReader::readLine(std::string &line)
{
    if (!std::getline(FIn, line))
        return false;
    // The newline counts toward the bytes read, except when the last line ends at end of file
    // without one.
    FBytesRead += line.size() + (FIn.eof() ? 0 : 1);
    ++FLineNumber;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // A byte order mark on the first line makes every later line UTF-8 as well. Without it, each
    // line is checked by itself.
    if (FLineNumber == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) {
        line.erase(0, 3);
        FUtf8 = true;
    }
    // ISO-8859-1 is Windows-1252 in every letter a call list holds; a line
    // that is valid UTF-8 (and not plain ASCII) is most surely that.
    if (FUtf8 || cp1252::isUtf8(line))
        line = cp1252::fromUtf8(line);
    return true;
}

bool TCallLogReader::Next(TLoggedCall &call)
{
    std::string line;
    for (;;) {
        // For a pending line FLineNumber is already that line's number, because the constructor
        // read it.
        int number = FLineNumber;
        if (FPending) {
            line = std::move(*FPending);
            FPending.reset();
        } else if (readLine(line)) {
            number = FLineNumber;
        } else {
            return false;
        }
        if (trimmed(line).empty())
            continue;
        call = TLoggedCall();
        std::string reason;
        if (readCall(line, call, reason))
            return true;
        // A failure with an empty reason, such as an unanswered Asterisk record, is skipped
        // without being refused.
        if (!reason.empty())
            FRefused.push_back({number, reason});
    }
}

bool TCallLogReader::readCall(const std::string &line, TLoggedCall &call, std::string &reason)
{
    if (FFormat == TLogFormat::Asterisk)
        return readAsterisk(SplitFields(line, ','), call, reason);
    const std::vector<std::string> fields = SplitFields(line, FSeparator);
    // The highest column any field sits in decides the length a line needs: columns 0 to 5 need 6
    // fields. Missing columns hold -1 and never raise it.
    const int needed = *std::max_element(FColumns.begin(), FColumns.end()) + 1;
    if (static_cast<int>(fields.size()) < needed) {
        reason = w("die Zeile hat ") + std::to_string(fields.size()) + w(" Felder, die Kopfzeile ") +
                 std::to_string(needed);
        return false;
    }
    return FFormat == TLogFormat::FritzBox ? readRouter(fields, call, reason) : readList(fields, call, reason);
}

bool TCallLogReader::readNumber(const std::string &text, bool outgoing, TLoggedCall &call, std::string &reason) const
{
    auto known = FNumbers.find(text);
    if (known == FNumbers.end()) {
        if (FNumbers.size() >= kKnownNumbers)
            FNumbers.clear();
        // Failed normalisations are cached too, as empty results, so a repeated bad number is not
        // normalised again.
        known = FNumbers.emplace(text, phonenumber::Normalise(text, FOwnAreaCode)).first;
    }
    const std::optional<phonenumber::TNumber> &number = known->second;
    if (number) {
        call.Rufnummer = number->Digits;
        call.Vorwahl = number->Vorwahl;
        if (outgoing)
            call.Art = phonenumber::KindText(number->Kind);
        return true;
    }
    // Only outgoing calls need a number to price; incoming ones keep the text trimmed and get no
    // Art from the number.
    if (!outgoing) {
        // Who called is kept as the list gives it (it may be withheld).
        call.Rufnummer = trimmed(text);
        return true;
    }
    reason = w("Rufnummer ") + quoted(trimmed(text)) + w(" ist keine Telefonnummer");
    return false;
}

bool TCallLogReader::readRouter(const std::vector<std::string> &fields, TLoggedCall &call, std::string &reason)
{
    auto field = [&](TColumn c) { return FColumns[c] < 0 ? std::string() : trimmed(fields[FColumns[c]]); };
    const std::string type = field(cTyp);
    // 1 incoming, 2 missed, 3 blocked, 4 outgoing; newer firmware adds 9 to
    // 11 for calls still running, which a finished list does not hold.
    const bool outgoing = type == "4";
    if (type == "1")
        call.Art = kIncoming;
    else if (type == "2")
        call.Art = kMissed;
    else if (type == "3")
        call.Art = kBlocked;
    else if (!outgoing) {
        reason = w("Typ ") + quoted(type) + w(" ist unbekannt (1 angenommen, 2 verpasst, 3 abgewiesen, 4 ausgehend)");
        return false;
    }
    const std::string when = field(cDatum);
    const size_t blank = when.find(' ');
    // The date field holds date and time separated by a blank, without seconds; a field with no
    // blank is refused as a wrong shape.
    const TRead read = blank == std::string::npos
                           ? TRead::Shape
                           : readGermanDate(when.substr(0, blank), trimmed(when.substr(blank + 1)), false, call.Beginn);
    if (read != TRead::Ok) {
        reason = dateReason(read, when, "TT.MM.JJ HH:MM");
        return false;
    }
    const std::optional<int> seconds = readDuration(field(cDauer), true);
    if (!seconds) {
        reason = w("Dauer ") + quoted(field(cDauer)) + w(" ist nicht h:mm");
        return false;
    }
    call.Sekunden = *seconds;
    // The router gives the length only in whole minutes, so it is not exact.
    call.Genau = false;
    call.Nebenstelle = field(cNebenstelle);
    return readNumber(field(cRufnummer), outgoing, call, reason);
}

bool TCallLogReader::readAsterisk(const std::vector<std::string> &fields, TLoggedCall &call, std::string &reason)
{
    if (fields.size() < kAsteriskFields) {
        reason = w("die Zeile hat ") + std::to_string(fields.size()) + w(" Felder, ein Eintrag von Asterisk ") +
                 std::to_string(kAsteriskFields);
        return false;
    }
    // Only answered calls were calls; an attempt is no line to refuse.
    if (trimmed(fields[kAstDisposition]) != "ANSWERED")
        return false;
    const std::string answer = trimmed(fields[kAstAnswer]);
    if (const TRead read = readIsoDateTime(answer, call.Beginn); read != TRead::Ok) {
        reason = dateReason(read, answer, "JJJJ-MM-TT HH:MM:SS");
        return false;
    }
    const std::string billsec = trimmed(fields[kAstBillsec]);
    const std::optional<int> seconds =
        billsec.find(':') == std::string::npos ? readDuration(billsec, false) : std::nullopt;
    if (!seconds) {
        reason = w("Dauer ") + quoted(billsec) + w(" ist keine Zahl von Sekunden");
        return false;
    }
    call.Sekunden = *seconds;
    call.Genau = true;
    call.Nebenstelle = trimmed(fields[kAstSrc]);
    // Asterisk records are taken as outgoing: the destination is normalised and its kind becomes
    // Art, and the source becomes the extension.
    return readNumber(fields[kAstDst], true, call, reason);
}

bool TCallLogReader::readList(const std::vector<std::string> &fields, TLoggedCall &call, std::string &reason)
{
    auto field = [&](TColumn c) { return FColumns[c] < 0 ? std::string() : trimmed(fields[FColumns[c]]); };
    // The list's date has its own column and its clock another, and seconds are allowed there.
    const TRead read = readGermanDate(field(cDatum), field(cUhrzeit), true, call.Beginn);
    if (read != TRead::Ok) {
        reason = dateReason(read, field(cDatum) + " " + field(cUhrzeit), "TT.MM.JJJJ HH:MM[:SS]");
        return false;
    }
    const std::optional<int> seconds = readDuration(field(cDauer), false);
    if (!seconds) {
        reason = w("Dauer ") + quoted(field(cDauer)) + w(" ist weder Sekunden noch [h:]mm:ss");
        return false;
    }
    call.Sekunden = *seconds;
    call.Genau = true;
    call.Nebenstelle = field(cNebenstelle);
    // Every call of a plain list is taken as outgoing, so a number that cannot be normalised
    // refuses the line.
    return readNumber(field(cRufnummer), true, call, reason);
}

} // namespace calllog
