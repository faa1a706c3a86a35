// tarif: the tariff search and checks of the tariff lines from the command
// line, on the program's own search rules.
// Exit code 0 on success (for check: nothing found), 1 with the error's
// message as the last line of standard error (for check: findings), 2 for a
// command line it does not understand.
#include "app/TariffCheck.h"
#include "app/WholeCall.h"
#include "framework/Format.h"
#include "text/Cp1252.h"
#include "text/Csv.h"
#include "tools/mti/Error.h"
#include "tools/mti/CommandLine.h"
#include "tools/tarif/Tables.h"

#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

using mti::takeOption;

const char kUsage[] =
    "Aufruf: tarif search TARIFE GESELLSCHAFTEN --time HH:MM --zone ZONE --day TAG [--minutes N]\n"
    "                                  die Tarifzeilen, die zur Uhrzeit gelten, billigste\n"
    "                                  zuerst, als CSV; mit --minutes der Preis eines\n"
    "                                  Gespr\xC3\xA4" "chs von N Minuten (1 bis 600) bei jeder\n"
    "                                  Gesellschaft, billigster zuerst\n"
    "        tarif check TARIFE GESELLSCHAFTEN\n"
    "                                  L\xC3\xBC" "cken, \xC3\x9C" "berschneidungen, leere Zeitfenster,\n"
    "                                  unbekannte Gesellschaften und Tarife nicht \xC3\xBC" "ber null;\n"
    "                                  Ende mit 1, wenn es etwas zu melden gibt\n"
    "Optionen: --locale NAME           Zahlen- und Datumseinstellungen (de_DE, en_US)\n"
    "                                  statt der des Benutzers\n";



// "HH:MM", 00:00 to 23:59, as the minute of the day.
int readTime(const std::string &text)
{
    auto digit = [&](size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    if (text.size() == 5 && digit(0) && digit(1) && text[2] == ':' && digit(3) && digit(4)) {
        const int hours = std::stoi(text.substr(0, 2)), minutes = std::stoi(text.substr(3));
        if (hours < 24 && minutes < 60)
            return hours * 60 + minutes;
    }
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

std::string utf8(const std::string &text) { return cp1252::toUtf8(text); }

// Amounts keep a decimal point whatever the locale, as mti's CSV does.
std::string amount(Currency value)
{
    return FormatCurr("0.0000", value, TFormatSettings::English());
}

void searchCommand(const std::vector<std::string> &args)
{
    if (args.size() < 3)
        throw mti::UsageError("tarif search braucht eine Tarifdatei und eine Gesellschaftsdatei");
    std::optional<std::string> time, zone, day, minutes;
    for (size_t i = 3; i < args.size(); ++i) {
        if (takeOption(args, i, "--time", time) || takeOption(args, i, "--zone", zone) ||
            takeOption(args, i, "--day", day) || takeOption(args, i, "--minutes", minutes))
            continue;
        throw mti::UsageError("tarif search: unerwartetes Argument '" + args[i] + "'");
    }
    if (!time || !zone || !day)
        throw mti::UsageError("tarif search braucht --time, --zone und --day");
    const int start = readTime(*time);
    const int length = minutes ? readMinutes(*minutes) : 0; // 0: no whole call

    tarif::TTables tables(args[1], args[2]);
    const std::string zoneText = cp1252::fromUtf8(*zone), dayText = cp1252::fromUtf8(*day);
    // The lines are read before the header is written, so that a failure
    // leaves standard output empty.
    if (length == 0) {
        const auto lines = tables.Search(zoneText, dayText, searchrules::TimeOfMinute(start));
        std::cout << csv::line({"Tarif", "Netzvorwahl", "Firma", "ZeitAnfang", "ZeitEnde", "Tarifzone", "Tag"});
        for (const searchrules::TResultLine &line : lines)
            std::cout << csv::line({amount(line.Tarif), utf8(line.Netzvorwahl), utf8(line.Firma),
                                       searchrules::TimeText(line.ZeitAnfang), searchrules::TimeText(line.ZeitEnde),
                                       utf8(line.Tarifzone), utf8(line.Tag)});
        return;
    }
    const auto offers = wholecall::PriceCall(tables.Search(zoneText, dayText, std::nullopt), start, length);
    std::cout << csv::line({"Firma", "Netzvorwahl", "Gesamt", "Zeitfenster"});
    for (const wholecall::TOffer &offer : offers)
        std::cout << csv::line({utf8(offer.Firma), utf8(offer.Netzvorwahl),
                                   offer.Complete ? std::optional<std::string>(amount(offer.Total)) : std::nullopt,
                                   utf8(offer.Complete ? offer.WindowsText() : offer.GapText())});
}

// True when there are findings.
bool checkCommand(const std::vector<std::string> &args)
{
    if (args.size() != 3)
        throw mti::UsageError("tarif check braucht genau eine Tarifdatei und eine Gesellschaftsdatei");
    tarif::TTables tables(args[1], args[2]);
    const auto findings = tables.Check();
    for (const tariffcheck::TFinding &finding : findings)
        std::cout << utf8(finding.Text) << '\n';
    return !findings.empty();
}

// The exit code.
int run(std::vector<std::string> args)
{
    if (args[0] == "search") {
        searchCommand(args);
        return 0;
    }
    if (args[0] == "check")
        return checkCommand(args) ? 1 : 0;
    throw mti::UsageError("unbekannter Befehl '" + args[0] + "'");
}

} // namespace

int main(int argc, char **argv) { return mti::runTool("tarif", kUsage, argc, argv, run, mti::kGermanTexts); }
