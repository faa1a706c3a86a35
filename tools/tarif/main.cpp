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
    "usage: tarif search TARIFFS COMPANIES --time HH:MM --zone ZONE --day DAY [--minutes N]\n"
    "                                  the tariff lines that apply at the time, cheapest\n"
    "                                  first, as CSV; with --minutes the price of a call\n"
    "                                  of N minutes at each company, cheapest first\n"
    "       tarif check TARIFFS COMPANIES\n"
    "                                  gaps, overlaps, empty windows, unknown companies\n"
    "                                  and prices not above zero; exit code 1 when any\n"
    "options: --locale NAME            number and date settings (de_DE, en_US) in place\n"
    "                                  of the user's locale\n";



// "HH:MM", 00:00 to 23:59, as the minute of the day.
int readTime(const std::string &text)
{
    auto digit = [&](size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    if (text.size() == 5 && digit(0) && digit(1) && text[2] == ':' && digit(3) && digit(4)) {
        const int hours = std::stoi(text.substr(0, 2)), minutes = std::stoi(text.substr(3));
        if (hours < 24 && minutes < 60)
            return hours * 60 + minutes;
    }
    throw mti::UsageError("--time needs a time of day HH:MM from 00:00 to 23:59, not '" + text + "'");
}

// A whole number of minutes from 1 to a week's.
int readMinutes(const std::string &text)
{
    const int most = 7 * 1440;
    if (!text.empty() && text.size() <= 5 && text.find_first_not_of("0123456789") == std::string::npos) {
        const int minutes = std::stoi(text);
        if (minutes >= 1 && minutes <= most)
            return minutes;
    }
    throw mti::UsageError("--minutes needs a whole number from 1 to " + std::to_string(most) + ", not '" + text +
                          "'");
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
        throw mti::UsageError("tarif search needs a tariff file and a company file");
    std::optional<std::string> time, zone, day, minutes;
    for (size_t i = 3; i < args.size(); ++i) {
        if (takeOption(args, i, "--time", time) || takeOption(args, i, "--zone", zone) ||
            takeOption(args, i, "--day", day) || takeOption(args, i, "--minutes", minutes))
            continue;
        throw mti::UsageError("tarif search: unexpected '" + args[i] + "'");
    }
    if (!time || !zone || !day)
        throw mti::UsageError("tarif search needs --time, --zone and --day");
    const int start = readTime(*time);
    const int length = minutes ? readMinutes(*minutes) : 0; // 0: no whole call

    tarif::TTables tables(args[1], args[2]);
    const std::string zoneText = cp1252::fromUtf8(*zone), dayText = cp1252::fromUtf8(*day);
    if (length == 0) {
        std::cout << csv::line({"Tarif", "Netzvorwahl", "Firma", "ZeitAnfang", "ZeitEnde", "Tarifzone", "Tag"});
        for (const searchrules::TResultLine &line :
             tables.Search(zoneText, dayText, searchrules::TimeOfMinute(start)))
            std::cout << csv::line({amount(line.Tarif), utf8(line.Netzvorwahl), utf8(line.Firma),
                                       searchrules::TimeText(line.ZeitAnfang), searchrules::TimeText(line.ZeitEnde),
                                       utf8(line.Tarifzone), utf8(line.Tag)});
        return;
    }
    std::cout << csv::line({"Firma", "Netzvorwahl", "Gesamt", "Zeitfenster"});
    for (const wholecall::TOffer &offer :
         wholecall::PriceCall(tables.Search(zoneText, dayText, std::nullopt), start, length))
        std::cout << csv::line({utf8(offer.Firma), utf8(offer.Netzvorwahl),
                                   offer.Complete ? std::optional<std::string>(amount(offer.Total)) : std::nullopt,
                                   utf8(offer.Complete ? offer.WindowsText() : offer.GapText())});
}

// True when there are findings.
bool checkCommand(const std::vector<std::string> &args)
{
    if (args.size() != 3)
        throw mti::UsageError("tarif check takes 2 arguments");
    tarif::TTables tables(args[1], args[2]);
    const auto findings = tariffcheck::Check(tables.AllLines(), tables.Companies());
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
    throw mti::UsageError("unknown command '" + args[0] + "'");
}

} // namespace

int main(int argc, char **argv) { return mti::runTool("tarif", kUsage, argc, argv, run); }
