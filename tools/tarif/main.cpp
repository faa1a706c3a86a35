// tarif: the tariff search and checks of the tariff lines from the command
// line, on the program's own search rules.
// Exit code 0 on success (for check: nothing found), 1 with the error's
// message as the last line of standard error (for check: findings), 2 for a
// command line it does not understand.
#include "tariff/CallData.h"
#include "tariff/CallPrice.h"
#include "tariff/OfferList.h"
#include "tariff/TariffCheck.h"
#include "tariff/WholeCall.h"
#include "framework/Format.h"
#include "text/Cp1252.h"
#include "text/Csv.h"
#include "tools/mti/Error.h"
#include "tools/mti/CommandLine.h"
#include "tools/tarif/Log.h"
#include "tools/tarif/Tables.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using mti::takeOption;

const char kUsage[] =
    "Aufruf: tarif search TARIFE GESELLSCHAFTEN --time HH:MM --zone ZONE --day TAG [--minutes N]\n"
    "                     [--date JJJJ-MM-TT]\n"
    "                                  die Tarifzeilen, die zur Uhrzeit gelten (am Datum,\n"
    "                                  ohne --date heute), billigste\n"
    "                                  zuerst, als CSV; mit --minutes der Preis eines\n"
    "                                  Gespr\xC3\xA4" "chs von N Minuten (1 bis 600) bei jeder\n"
    "                                  Gesellschaft, billigster zuerst, nach den Takten\n"
    "                                  in Data/takte.mti, wenn es die Datei gibt\n"
    "        tarif call TARIFE GESELLSCHAFTEN --date JJJJ-MM-TT --time HH:MM[:SS]\n"
    "                   --duration SEKUNDEN|M:SS (--zone ZONE | --number NUMMER)\n"
    "                   [--takte DATEI] [--vorwahlen DATEI] [--ortsnetz VORWAHL] [--alle]\n"
    "                                  was ein Gespr\xC3\xA4" "ch bei jeder Gesellschaft kostet\n"
    "                                  (Takt, Einwahl, Mindestpreis, Wochenende und\n"
    "                                  Feiertage) und was zu w\xC3\xA4" "hlen ist, billigstes\n"
    "                                  zuerst, als CSV; --zone gilt vor der Zone der\n"
    "                                  Rufnummer; ohne --takte, --vorwahlen, --ortsnetz\n"
    "                                  gelten Data/takte.mti, Data/vorwahlen.mti und das\n"
    "                                  Ortsnetz in vexal.ini des aktuellen Ordners;\n"
    "                                  Datum und Uhrzeit gelten in der Zeitzone aus\n"
    "                                  vexal.ini ([Anschluss] Zeitzone), sonst in\n"
    "                                  Europe/Berlin; gesperrte und nicht angemeldete\n"
    "                                  Gesellschaften nur mit --alle\n"
    "        tarif check TARIFE GESELLSCHAFTEN [--takte DATEI] [--vorwahlen DATEI]\n"
    "                                  L\xC3\xBC" "cken, \xC3\x9C" "berschneidungen, leere Zeitfenster,\n"
    "                                  unbekannte Gesellschaften und Tarife nicht \xC3\xBC" "ber null;\n"
    "                                  Takte und Vorwahlen, die nicht passen;\n"
    "                                  Ende mit 1, wenn es etwas zu melden gibt\n"
    "        tarif log import DATEI... [--format fritzbox|asterisk|liste]\n"
    "                                  Anruflisten in Data/anrufe.mti aufnehmen, jedes\n"
    "                                  Gespr\xC3\xA4" "ch nur einmal\n"
    "        tarif log report [--von JJJJ-MM-TT] [--bis JJJJ-MM-TT] [--monate | --gespraeche]\n"
    "                         [DATEI... [--format fritzbox|asterisk|liste]]\n"
    "                                  was die Gespr\xC3\xA4" "che bei jeder Gesellschaft\n"
    "                                  gekostet h\xC3\xA4" "tten, als CSV; mit Dateien diese\n"
    "                                  statt Data/anrufe.mti\n"
    "Optionen: --locale NAME           Zahlen- und Datumseinstellungen (de_DE, en_US)\n"
    "                                  statt der des Benutzers\n";

bool digits(const std::string &text, size_t from, size_t count)
{
    return text.size() >= from + count &&
           std::all_of(text.begin() + from, text.begin() + from + count, [](char c) { return c >= '0' && c <= '9'; });
}

int number(const std::string &text, size_t from, size_t count) { return std::stoi(text.substr(from, count)); }

// "HH:MM" (and "HH:MM:SS" when seconds are allowed), 00:00 to 23:59:59, as
// the second of the day.
std::optional<int> readClock(const std::string &text, bool withSeconds)
{
    const bool shortForm = text.size() == 5, longForm = withSeconds && text.size() == 8;
    if (!(shortForm || longForm) || !digits(text, 0, 2) || text[2] != ':' || !digits(text, 3, 2))
        return std::nullopt;
    int seconds = 0;
    if (longForm) {
        if (text[5] != ':' || !digits(text, 6, 2) || number(text, 6, 2) > 59)
            return std::nullopt;
        seconds = number(text, 6, 2);
    }
    const int hours = number(text, 0, 2), minutes = number(text, 3, 2);
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    return hours * 3600 + minutes * 60 + seconds;
}

// "HH:MM", 00:00 to 23:59, as the minute of the day.
int readTime(const std::string &text)
{
    if (const std::optional<int> second = readClock(text, false))
        return *second / 60;
    throw mti::UsageError("--time braucht eine Uhrzeit HH:MM von 00:00 bis 23:59, nicht '" + text + "'");
}

// A whole number of minutes from 1 to the longest call priced.
int readMinutes(const std::string &text)
{
    if (!text.empty() && text.size() <= 5 && text.find_first_not_of("0123456789") == std::string::npos) {
        const int minutes = std::stoi(text);
        if (minutes >= 1 && minutes <= wholecall::kLongestCall)
            return minutes;
    }
    std::string message = "--minutes braucht eine ganze Zahl von 1 bis ";
    message += std::to_string(wholecall::kLongestCall);
    message += ", nicht '" + text + "'";
    throw mti::UsageError(message);
}

// "JJJJ-MM-TT", a date of the years 1 to 9999, and "HH:MM[:SS]": the call's start.
TDateTime readStart(const std::string &date, const std::string &time)
{
    const bool shape = date.size() == 10 && digits(date, 0, 4) && date[4] == '-' && digits(date, 5, 2) &&
                       date[7] == '-' && digits(date, 8, 2);
    const CivilDate civil = shape ? CivilDate{number(date, 0, 4), number(date, 5, 2), number(date, 8, 2)}
                                  : CivilDate{0, 0, 0};
    if (!shape || !isValidDate(civil))
        throw mti::UsageError("--date braucht ein Datum JJJJ-MM-TT, nicht '" + date + "'");
    const std::optional<int> second = readClock(time, true);
    if (!second)
        throw mti::UsageError("--time braucht eine Uhrzeit HH:MM oder HH:MM:SS von 00:00 bis 23:59:59, nicht '" +
                              time + "'");
    return JoinDateTime(daysFromCivil(civil), int64_t(*second) * 1000);
}

// "SEKUNDEN" or "M:SS", 1 second to the longest call priced.
int readDuration(const std::string &text)
{
    const size_t colon = text.find(':');
    std::optional<int64_t> seconds;
    if (colon == std::string::npos && digits(text, 0, text.size()) && !text.empty() && text.size() <= 6)
        seconds = std::stoll(text);
    else if (colon != std::string::npos && colon >= 1 && colon <= 4 && digits(text, 0, colon) &&
             text.size() == colon + 3 && digits(text, colon + 1, 2) && number(text, colon + 1, 2) <= 59)
        seconds = int64_t(number(text, 0, colon)) * 60 + number(text, colon + 1, 2);
    if (seconds && *seconds >= 1 && *seconds <= callprice::kLongestCall)
        return static_cast<int>(*seconds);
    throw mti::UsageError("--duration braucht eine Dauer von 1 Sekunde bis 10 Stunden, in Sekunden (90) oder "
                          "als M:SS (1:30), nicht '" + text + "'");
}

std::string utf8(const std::string &text) { return cp1252::toUtf8(text); }

// Amounts keep a decimal point whatever the locale, as mti's CSV does.
std::string amount(Currency value)
{
    return FormatCurr("0.0000", value, TFormatSettings::English());
}

// The CSV rows of search --minutes: Firma, Netzvorwahl, Gesamt (none for an
// incomplete offer) and Zeitfenster, for a call into zone from the minute
// start on date lasting length minutes, priced on lines (the zone's lines of
// one kind of day, each taken on the dates it is valid) under the billing
// rules of that date.  The kind of day given stands for every
// date the call touches, as a search names no date, so a call past midnight
// stays on the same lines.  The texts are the whole-minute price's ("× 5",
// "Lücke um HH:MM"), which they are without rules; a window charged for part
// of a minute (increments such as 45/45) shows its minutes and seconds.
std::vector<std::vector<std::optional<std::string>>> wholeCallRows(
    const std::vector<searchrules::TResultLine> &lines, const std::string &zone, TDateTime date, int start,
    int length, const std::vector<callprice::TBillingRule> &rules)
{
    callprice::TCall call;
    call.Start = date + searchrules::TimeOfMinute(start);
    call.Seconds = length * 60;
    call.Tarifzone = zone;
    std::vector<callprice::TOffer> priced;
    try {
        priced = callprice::PriceCall(lines, lines, rules, call);
    } catch (const Exception &e) {
        throw mti::Error("tarif: " + utf8(e.Message()));
    }
    std::vector<std::vector<std::optional<std::string>>> rows;
    for (const callprice::TOffer &offer : priced) {
        const wholecall::TOffer minutes = wholecall::OfferOf(offer);
        const bool wholeMinutes = std::all_of(offer.Windows.begin(), offer.Windows.end(),
                                              [](const callprice::TWindowUse &used) { return used.Seconds % 60 == 0; });
        const std::string windows = !offer.Complete ? minutes.GapText()
                                    : wholeMinutes  ? minutes.WindowsText()
                                                    : offer.WindowsText();
        rows.push_back({utf8(offer.Firma), utf8(offer.Netzvorwahl),
                        offer.Complete ? std::optional<std::string>(amount(offer.Total)) : std::nullopt,
                        utf8(windows)});
    }
    return rows;
}

void searchCommand(const std::vector<std::string> &args)
{
    if (args.size() < 3)
        throw mti::UsageError("tarif search braucht eine Tarifdatei und eine Gesellschaftsdatei");
    std::optional<std::string> time, zone, day, minutes, date;
    for (size_t i = 3; i < args.size(); ++i) {
        if (takeOption(args, i, "--time", time) || takeOption(args, i, "--zone", zone) ||
            takeOption(args, i, "--day", day) || takeOption(args, i, "--minutes", minutes) ||
            takeOption(args, i, "--date", date))
            continue;
        throw mti::UsageError("tarif search: unerwartetes Argument '" + args[i] + "'");
    }
    if (!time || !zone || !day)
        throw mti::UsageError("tarif search braucht --time, --zone und --day");
    const int start = readTime(*time);
    const int length = minutes ? readMinutes(*minutes) : 0; // 0: no whole call
    // The lines valid on that date count; the kind of day stays --day's.
    const TDateTime searchDate = date ? readStart(*date, "00:00") : std::floor(Now());

    tarif::TTables tables(args[1], args[2]);
    const std::string zoneText = cp1252::fromUtf8(*zone), dayText = cp1252::fromUtf8(*day);
    // The lines are read before the header is written, so that a failure
    // leaves standard output empty.
    if (length == 0) {
        const auto lines =
            searchrules::LinesValidOn(tables.Search(zoneText, dayText, searchrules::TimeOfMinute(start)), searchDate);
        std::cout << csv::line({"Tarif", "Netzvorwahl", "Firma", "ZeitAnfang", "ZeitEnde", "Tarifzone", "Tag"});
        for (const searchrules::TResultLine &line : lines)
            std::cout << csv::line({amount(line.Tarif), utf8(line.Netzvorwahl), utf8(line.Firma),
                                       searchrules::TimeText(line.ZeitAnfang), searchrules::TimeText(line.ZeitEnde),
                                       utf8(line.Tarifzone), utf8(line.Tag)});
        return;
    }
    // The billing file alone: a whole call is priced on the given zone, so
    // the prefixes are not read.
    const auto rules = tarif::ReadCallFiles({tarif::FindBillingFile(std::nullopt), std::nullopt}, false).Takte;
    const auto rows =
        wholeCallRows(tables.Search(zoneText, dayText, std::nullopt), zoneText, searchDate, start, length, rules);
    std::cout << csv::line({"Firma", "Netzvorwahl", "Gesamt", "Zeitfenster"});
    for (const auto &row : rows)
        std::cout << csv::line(row);
}

// The zone of the call and, when a number is given, the digits to dial after
// a company's prefix.  zoneNote is the line for standard error when the zone
// came from the number.
struct TDestination {
    std::string Zone;
    std::string Digits;
    std::string ZoneNote;
    std::string PrefixNote; // a call-by-call prefix typed before the number
};

TDestination destinationOf(const std::optional<std::string> &zone, const std::optional<std::string> &dialled,
                           const std::optional<std::string> &ortsnetz, const tarif::TCallFiles &files,
                           const std::vector<callprice::TPrefix> &prefixes)
{
    TDestination to;
    if (zone)
        to.Zone = cp1252::fromUtf8(*zone);
    if (!dialled)
        return to;
    const std::string number = cp1252::fromUtf8(*dialled);
    // vexal.ini's area code counts only when --ortsnetz would take it.
    const std::string areaCode = ortsnetz ? *ortsnetz : calldata::ReadOwnAreaCode("vexal.ini");
    // Read as the call dialog reads it: "+49 171 2345678" is 01712345678.
    const std::optional<offerlist::TDialled> read = offerlist::ReadDialled(number, areaCode);
    if (read && !read->Vorwahl.empty())
        to.PrefixNote = "tarif: die Netzvorwahl " + read->Vorwahl + " vor der Rufnummer ist abgetrennt";
    if (!read || !read->Digits) {
        // A local number: one that reads only with an area code before it.
        if (areaCode.empty())
            throw mti::Error("tarif: die Rufnummer '" + *dialled +
                             "' beginnt nicht mit 0 und kein Ortsnetz ist bekannt: --ortsnetz VORWAHL angeben "
                             "oder Ortsnetz im Abschnitt [Anschluss] der vexal.ini eintragen");
        // a tab around --ortsnetz's digits
        throw mti::Error("tarif: das Ortsnetz '" + utf8(areaCode) + "' ist keine Vorwahl aus Ziffern");
    }
    to.Digits = *read->Digits;
    if (zone)
        return to;
    const std::optional<callprice::TPrefix> prefix = callprice::ZoneOfNumber(prefixes, to.Digits, "");
    if (!prefix) {
        if (!files.Vorwahlen)
            throw mti::Error("tarif: ohne Vorwahldatei (" + std::string(calldata::kPrefixFile) +
                             " oder --vorwahlen) hat die Rufnummer '" + *dialled +
                             "' keine Tarifzone; die Zone mit --zone angeben");
        throw mti::Error("tarif: keine Vorwahl in '" + *files.Vorwahlen + "' passt zur Rufnummer '" + *dialled +
                         "'; die Zone mit --zone angeben");
    }
    to.Zone = prefix->Tarifzone;
    to.ZoneNote = "tarif: Tarifzone '" + utf8(prefix->Tarifzone) + "' nach der Vorwahl " + utf8(prefix->Vorwahl);
    return to;
}

void callCommand(const std::vector<std::string> &args)
{
    if (args.size() < 3)
        throw mti::UsageError("tarif call braucht eine Tarifdatei und eine Gesellschaftsdatei");
    std::optional<std::string> date, time, duration, zone, dialled, takte, vorwahlen, ortsnetz;
    bool all = false;
    for (size_t i = 3; i < args.size(); ++i) {
        if (args[i] == "--alle") {
            all = true;
            continue;
        }
        if (takeOption(args, i, "--date", date) || takeOption(args, i, "--time", time) ||
            takeOption(args, i, "--duration", duration) || takeOption(args, i, "--zone", zone) ||
            takeOption(args, i, "--number", dialled) || takeOption(args, i, "--takte", takte) ||
            takeOption(args, i, "--vorwahlen", vorwahlen) || takeOption(args, i, "--ortsnetz", ortsnetz))
            continue;
        throw mti::UsageError("tarif call: unerwartetes Argument '" + args[i] + "'");
    }
    if (!date || !time || !duration || !(zone || dialled))
        throw mti::UsageError("tarif call braucht --date, --time, --duration und --zone oder --number");
    callprice::TCall call;
    call.Start = readStart(*date, *time);
    call.Seconds = readDuration(*duration);
    // Any own area code makes a number that can be read at all readable.
    if (const auto read = dialled ? offerlist::ReadDialled(cp1252::fromUtf8(*dialled), "0") : std::nullopt;
        dialled && (!read || read->Kind == phonenumber::TNumberKind::Intern))
        throw mti::UsageError("--number braucht eine Rufnummer aus Ziffern (ein + am Anfang, Leerzeichen, /, - und "
                              "Klammern d\xC3\xBC" "rfen darin stehen), nicht '" + *dialled + "'");
    if (ortsnetz && !calldata::IsOwnAreaCode(cp1252::fromUtf8(*ortsnetz)))
        throw mti::UsageError("--ortsnetz braucht eine Vorwahl aus Ziffern, die mit 0 und einer Ziffer von 1 bis 9 "
                              "beginnt, nicht '" + *ortsnetz + "'");

    tarif::TTables tables(args[1], args[2]);
    const tarif::TCallFiles files = tarif::FindCallFiles(takte, vorwahlen);
    const calldata::TCallData data = tarif::ReadCallFiles(files, false);
    const TDestination to = destinationOf(zone, dialled, ortsnetz, files, data.Vorwahlen);
    call.Tarifzone = to.Zone;
    call.Zeitzone = calldata::ReadTimeZone("vexal.ini");
    std::vector<callprice::TOffer> offers;
    try {
        offers = callprice::PriceCall([&](const std::string &z, const std::string &day) {
            return tables.Search(z, day, std::nullopt);
        }, data.Takte, call);
    } catch (const Exception &e) {
        throw mti::Error("tarif: " + utf8(e.Message()));
    }

    // Blocked companies, and those that need a registration not made, are
    // no choice unless all are asked for.
    const std::set<int> leftOut = all ? std::set<int>() : tables.LeftOut();

    for (const std::string &note : {to.PrefixNote, to.ZoneNote})
        if (!note.empty())
            std::cerr << note << '\n';
    std::cout << csv::line({"Firma", "Netzvorwahl", "Wahl", "Takt", "Einwahl", "Gesamt", "Zeitfenster"});
    for (const callprice::TOffer &offer : offers) {
        if (leftOut.count(offer.ID))
            continue;
        std::string takt = callprice::TaktText(offer.Billing);
        if (offer.Billing.Mindestpreis.value > 0)
            takt += " mind. " + amount(offer.Billing.Mindestpreis);
        // What to dial: the company's prefix, followed by the number when
        // one is given (as the call's dialog shows it).
        std::cout << csv::line({utf8(offer.Firma), utf8(offer.Netzvorwahl), utf8(offer.Netzvorwahl + to.Digits),
                                   takt,
                                   amount(offer.Billing.Einwahl),
                                   offer.Complete ? std::optional<std::string>(amount(offer.Total)) : std::nullopt,
                                   utf8(offer.Complete ? offer.WindowsText() : offer.GapText())});
    }
}

// True when there are findings.
bool checkCommand(const std::vector<std::string> &args)
{
    if (args.size() < 3 || args[1].rfind("--", 0) == 0 || args[2].rfind("--", 0) == 0)
        throw mti::UsageError("tarif check braucht genau eine Tarifdatei und eine Gesellschaftsdatei");
    std::optional<std::string> takte, vorwahlen;
    for (size_t i = 3; i < args.size(); ++i) {
        if (takeOption(args, i, "--takte", takte) || takeOption(args, i, "--vorwahlen", vorwahlen))
            continue;
        throw mti::UsageError("tarif check: unerwartetes Argument '" + args[i] + "'");
    }
    tarif::TTables tables(args[1], args[2]);
    const tarif::TCallFiles files = tarif::FindCallFiles(takte, vorwahlen);
    const calldata::TCallData data = tarif::ReadCallFiles(files, true);
    std::vector<std::string> lines;
    for (const tariffcheck::TFinding &finding : tables.Check())
        lines.push_back(finding.Text);
    for (const std::string &fault : tables.CheckCallData(data, files))
        lines.push_back(fault);
    for (const std::string &line : lines)
        std::cout << utf8(line) << '\n';
    return !lines.empty();
}

// The exit code.
int run(std::vector<std::string> args)
{
    if (args[0] == "search") {
        searchCommand(args);
        return 0;
    }
    if (args[0] == "call") {
        callCommand(args);
        return 0;
    }
    if (args[0] == "check")
        return checkCommand(args) ? 1 : 0;
    if (args[0] == "log")
        return tarif::logCommand(args);
    throw mti::UsageError("unbekannter Befehl '" + args[0] + "'");
}

} // namespace

int main(int argc, char **argv) { return mti::runTool("tarif", kUsage, argc, argv, run, mti::kGermanTexts); }
