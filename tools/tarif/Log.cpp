/*
 * Implements the two `tarif log` subcommands: import stores the calls of each named call list, and
 * report prices calls at every company and writes CSV. logCommand dispatches on args[1], and each
 * subcommand reads its options from args[2] on. openLists then builds a reader for every named
 * file before any call is stored or priced. Report takes calls either from the stored log through
 * VisitCalls or from the named lists, keeps those inside the --von/--bis period, feeds them to a
 * TReportBuilder and turns its result into one of three row sets. Exceptions from the calllog
 * layer become mti::Error, with the message converted to UTF-8.
 */
#include "tools/tarif/Log.h"

#include "framework/Format.h"
#include "tariff/CallData.h"
#include "tariff/CallLog.h"
#include "tariff/CallLogReport.h"
#include "text/Cp1252.h"
#include "text/Csv.h"
#include "tools/mti/CommandLine.h"
#include "tools/mti/Error.h"
#include "tools/mti/Progress.h"
#include "tools/tarif/Tables.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

namespace tarif {
namespace {

using mti::takeOption;

// The calllog and tariff layers keep texts in Windows-1252; every text bound for standard error or
// CSV passes through here.
std::string utf8(const std::string &text) { return cp1252::toUtf8(text); }

// English settings keep a decimal point in any locale; the pattern always gives four decimal
// places.
std::string amount(Currency value) { return FormatCurr("0.0000", value, TFormatSettings::English()); }

// One call list named on the command line, opened and known as such.
struct TListFile {
    std::string Name; // as given, UTF-8
    // Declared before Reader, so Reader is destroyed first and never outlives the stream it was
    // constructed on.
    std::ifstream In;
    // The byte count used as the progress total during import.
    uint64_t Size = 0;
    std::unique_ptr<calllog::TCallLogReader> Reader;
};

// Opens every file and learns its format before anything is stored, so a
// file that is no call list stops the command with nothing done.
std::vector<std::unique_ptr<TListFile>> openLists(const std::vector<std::string> &names,
                                                  const std::optional<std::string> &format,
                                                  const std::string &areaCode)
{
    // The assignment inside the condition stores the parsed format; a name FormatOfName does not
    // know is a usage error.
    std::optional<calllog::TLogFormat> given;
    if (format && !(given = calllog::FormatOfName(*format)))
        throw mti::UsageError("--format braucht fritzbox, asterisk oder liste, nicht '" + *format + "'");
    std::vector<std::unique_ptr<TListFile>> lists;
    for (const std::string &name : names) {
        auto list = std::make_unique<TListFile>();
        list->Name = name;
        std::error_code error;
        // The error_code overload makes a missing or unreadable path yield false instead of
        // throwing, and a directory fails the test as well.
        if (!std::filesystem::is_regular_file(name, error))
            throw mti::Error("tarif: die Anrufliste '" + name + "' gibt es nicht");
        list->Size = std::filesystem::file_size(name, error);
        // Binary mode hands the reader the file's bytes without newline translation.
        list->In.open(name, std::ios::binary);
        if (!list->In)
            throw mti::Error("tarif: die Anrufliste '" + name + "' l\xC3\xA4sst sich nicht lesen");
        try {
            // The name goes to the reader in Windows-1252, the form the calllog layer's texts use;
            // the format is forced only when --format was given.
            list->Reader = std::make_unique<calllog::TCallLogReader>(list->In, cp1252::fromUtf8(name), given,
                                                                     areaCode);
        } catch (const Exception &e) {
            throw mti::Error("tarif: " + utf8(e.Message()));
        }
        // Each TListFile lives on the heap, so In and Reader keep their addresses as the vector
        // grows.
        lists.push_back(std::move(list));
    }
    return lists;
}

void reportRefused(const TListFile &list)
{
    // Refused holds what the reader turned down while reading, so this is called only after a list
    // has been read through.
    for (const calllog::TRefusedLine &line : list.Reader->Refused())
        std::cerr << "tarif: " << list.Name << ", Zeile " << line.Line << ": " << utf8(line.Reason) << '\n';
}

int importCommand(const std::vector<std::string> &args)
{
    std::optional<std::string> format;
    std::vector<std::string> names;
    // Index 0 is "log" and index 1 is "import"; takeOption consumes --format and its value, any
    // other word starting with "--" is refused, and every remaining word is a file name.
    for (size_t i = 2; i < args.size(); ++i) {
        if (takeOption(args, i, "--format", format))
            continue;
        if (args[i].rfind("--", 0) == 0)
            throw mti::UsageError("tarif log import: unerwartetes Argument '" + args[i] + "'");
        names.push_back(args[i]);
    }
    if (names.empty())
        throw mti::UsageError("tarif log import braucht mindestens eine Anrufliste");
    // The own area code is read once from vexal.ini in the current folder and shared by every
    // list.
    const auto lists = openLists(names, format, calldata::ReadOwnAreaCode("vexal.ini"));
    for (const auto &list : lists) {
        // How far a long import is, on a terminal only, as mti import shows it.
        mti::Progress shown(std::cerr, mti::standardErrorIsTerminal(), list->Size);
        // The callback always returns true, and it moves the display on by line and byte.
        const calllog::TProgress progress = [&shown](const calllog::TCallLogReader &reader) {
            shown.update(static_cast<uint64_t>(reader.LineNumber()), reader.BytesRead());
            return true;
        };
        calllog::TImportResult result;
        try {
            result = calllog::ImportCalls(*list->Reader, calllog::kCallFile, progress);
        } catch (const Exception &e) {
            throw mti::Error("tarif: " + utf8(e.Message()));
        }
        // A final update after the import brings the display to the last line and byte, even if
        // the callback last ran earlier.
        shown.update(static_cast<uint64_t>(list->Reader->LineNumber()), list->Reader->BytesRead());
        shown.finish();
        reportRefused(*list);
        // One summary per list on standard error, kept apart from any data on standard output.
        std::cerr << list->Name << ": " << result.Added << " neu, " << result.Present << " schon vorhanden, "
                  << result.Refused.size() << " nicht lesbar\n";
    }
    return 0;
}

// "JJJJ-MM-TT" of option.
TDateTime readDate(const std::string &option, const std::string &text)
{
    // The shape test runs first, so std::stoi only ever sees digits; TryEncodeDate then refuses
    // impossible dates such as 2023-02-30.
    TDateTime date = 0;
    bool shape = text.size() == 10;
    for (size_t i = 0; shape && i < text.size(); ++i)
        shape = (i == 4 || i == 7) ? text[i] == '-' : text[i] >= '0' && text[i] <= '9';
    if (!shape || !TryEncodeDate(std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)),
                                 std::stoi(text.substr(8, 2)), date))
        throw mti::UsageError(option + " braucht ein Datum JJJJ-MM-TT, nicht '" + text + "'");
    return date;
}

std::optional<std::string> money(bool given, Currency value)
{
    // An absent value instead of an amount when nothing was priced.
    return given ? std::optional<std::string>(amount(value)) : std::nullopt;
}

using TRows = std::vector<std::vector<std::optional<std::string>>>;

TRows companyRows(const calllog::TReport &report)
{
    // A header row, one row per company, then a closing row for report.PerCall, which has no
    // Netzvorwahl.
    TRows rows{{"Firma", "Netzvorwahl", "Gespraeche", "Sekunden", "Gesamt", "OhneTarif"}};
    for (const calllog::TCompanyTotal &c : report.Companies)
        rows.push_back({utf8(c.Firma), utf8(c.Netzvorwahl), std::to_string(c.Calls), std::to_string(c.Seconds),
                        amount(c.Total), std::to_string(c.Missing)});
    const calllog::TCompanyTotal &best = report.PerCall;
    rows.push_back({utf8(best.Firma), std::nullopt, std::to_string(best.Calls), std::to_string(best.Seconds),
                    amount(best.Total), std::to_string(best.Missing)});
    return rows;
}

TRows monthRows(const calllog::TReport &report)
{
    TRows rows{{"Monat", "Gespraeche", "Sekunden", "GuenstigsteFirma", "Gesamt", "GesamtJeGespraech"}};
    for (const calllog::TMonthTotal &m : report.Months)
        rows.push_back({m.Month, std::to_string(m.Calls), std::to_string(m.Seconds), utf8(m.CheapestFirma),
                        money(!m.CheapestFirma.empty(), m.CheapestTotal), amount(m.PerCallTotal)});
    return rows;
}

TRows callRows(const calllog::TReport &report)
{
    TRows rows{{"Beginn", "Rufnummer", "Tarifzone", "Sekunden", "Art", "GuenstigsteFirma", "Preis"}};
    for (const calllog::TCallLine &c : report.Calls)
        rows.push_back({calllog::StartText(c.Call.Beginn), utf8(c.Call.Rufnummer), utf8(c.Tarifzone),
                        std::to_string(c.Call.Sekunden), utf8(c.Art), utf8(c.CheapestFirma),
                        money(c.Priced, c.CheapestPrice)});
    return rows;
}

int reportCommand(const std::vector<std::string> &args)
{
    std::optional<std::string> from, to, format;
    bool months = false, calls = false;
    std::vector<std::string> names;
    for (size_t i = 2; i < args.size(); ++i) {
        if (takeOption(args, i, "--von", from) || takeOption(args, i, "--bis", to) ||
            takeOption(args, i, "--format", format))
            continue;
        if (args[i] == "--monate" || args[i] == "--gespraeche") {
            (args[i] == "--monate" ? months : calls) = true;
            continue;
        }
        if (args[i].rfind("--", 0) == 0)
            throw mti::UsageError("tarif log report: unerwartetes Argument '" + args[i] + "'");
        names.push_back(args[i]);
    }
    if (months && calls)
        throw mti::UsageError("tarif log report nimmt --monate oder --gespraeche, nicht beide");
    // --format applies only to named files, so it is refused when the stored log is read.
    if (format && names.empty())
        throw mti::UsageError("--format gilt nur f\xC3\xBCr Anruflisten, die tarif log report genannt werden");
    calllog::TPeriod period;
    if (from)
        period.From = readDate("--von", *from);
    if (to)
        period.To = readDate("--bis", *to);
    // Equal dates are allowed and give a one-day period.
    if (period.From && period.To && *period.To < *period.From)
        throw mti::UsageError("--bis darf nicht vor --von liegen");

    TTables tables("Data/tarife.mti", "Data/Telefon.mti");
    // Default billing and prefix files of the current folder, read strictly.
    const calldata::TCallData data = ReadCallFiles(FindCallFiles(std::nullopt, std::nullopt), false);
    const std::string areaCode = calldata::ReadOwnAreaCode("vexal.ini");
    const auto lists = openLists(names, format, areaCode);
    calllog::TReportBuilder builder(
        tables.Companies(),
        [&tables](const std::string &zone, const std::string &day) { return tables.Search(zone, day, std::nullopt); },
        data, areaCode, calls);
    // Left-out companies are handed to the builder, which holds every company from
    // tables.Companies().
    builder.SetLeftOut(tables.LeftOut());
    // Every call, stored or from a file, passes the same period test before reaching the builder.
    const auto add = [&](const calllog::TLoggedCall &call) {
        if (period.Holds(call.Beginn))
            builder.Add(call);
    };
    try {
        // Without file names, the report covers the stored log.
        if (lists.empty())
            calllog::VisitCalls(add, period);
        for (const auto &list : lists) {
            calllog::TLoggedCall call;
            while (list->Reader->Next(call))
                add(call);
        }
    } catch (const mti::Error &) {
        throw;
    } catch (const Exception &e) {
        throw mti::Error("tarif: " + utf8(e.Message()));
    }
    // Refused lines are reported only after every list has been read, once the readers have filled
    // them.
    for (const auto &list : lists)
        reportRefused(*list);
    const calllog::TReport report = builder.Result();
    // Every row is made before the first is written, so that a failure
    // leaves standard output empty.
    const TRows rows = months ? monthRows(report) : calls ? callRows(report) : companyRows(report);
    // The warning goes to standard error, so the CSV on standard output stays unchanged.
    if (report.WholeMinutes)
        std::cerr << "tarif: die Dauern sind zum Teil ganze, aufgerundete Minuten: f\xC3\xBCr Gesellschaften, die "
                     "sekundengenau abrechnen, sind die Summen Obergrenzen\n";
    for (const auto &row : rows)
        std::cout << csv::line(row);
    return 0;
}

} // namespace

int logCommand(const std::vector<std::string> &args)
{
    // args[0] is "log"; fewer than two arguments, or any other word, is a usage error.
    if (args.size() >= 2 && args[1] == "import")
        return importCommand(args);
    if (args.size() >= 2 && args[1] == "report")
        return reportCommand(args);
    throw mti::UsageError("tarif log braucht import oder report");
}

} // namespace tarif
