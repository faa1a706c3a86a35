/*
 * Turns a call-log report and an import result into Windows-1252 text tables and sentences. Each
 * table function pairs a column-title list with rows whose cells follow the titles' order.
 * Durations and amounts go through DurationText and AmountText, so every table shows them alike.
 */
#include "app/CallListText.h"

#include "framework/Format.h"
#include "text/Cp1252.h"

namespace calllist {
namespace {

// Converts a UTF-8 literal holding umlauts to Windows-1252.
std::string w(const char *utf8) { return cp1252::fromUtf8(utf8); }

std::vector<TGridTextColumn> columns(std::initializer_list<const char *> titles)
{
    std::vector<TGridTextColumn> result;
    for (const char *title : titles)
        result.push_back({w(title), {}});
    return result;
}

std::string count(int64_t n) { return std::to_string(n); }

// "1 Gespräch", "3 Gespräche".
std::string calls(int n)
{
    // Only n == 1 takes the singular; 0 gives "0 Gespräche".
    std::string text = count(n);
    text += w(n == 1 ? " Gespräch" : " Gespräche");
    return text;
}

std::vector<std::string> companyRow(const calllog::TCompanyTotal &c)
{
    // Cells in the order of CompanyTable's titles.
    return {c.Firma, c.Netzvorwahl, count(c.Calls), DurationText(c.Seconds), AmountText(c.Total), count(c.Missing)};
}

} // namespace

std::string DurationText(int64_t seconds)
{
    char text[32];
    // Hours are not wrapped at 24: 3725 s gives "1:02:05", and 90005 s gives "25:00:05".
    std::snprintf(text, sizeof text, "%lld:%02d:%02d", static_cast<long long>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

std::string AmountText(Currency amount) { return FormatCurr("0.0000 DM", amount); }

TTextTable CompanyTable(const calllog::TReport &report)
{
    TTextTable table{columns({"Gesellschaft", "Netzvorwahl", "Gespräche", "Dauer", "Gesamt", "Ohne Tarif"}), {}};
    for (const calllog::TCompanyTotal &c : report.Companies)
        table.Rows.push_back(companyRow(c));
    // The per-call cheapest totals come last, after every company row.
    table.Rows.push_back(companyRow(report.PerCall));
    return table;
}

TTextTable MonthTable(const calllog::TReport &report)
{
    TTextTable table{columns({"Monat", "Gespräche", "Dauer", "Günstigste Gesellschaft", "Gesamt",
                              "Günstigste je Gespräch"}),
                     {}};
    for (const calllog::TMonthTotal &m : report.Months) {
        int year = 0, month = 0;
        // Reads Month as year and month, for example "1999-03", and shows the first day of that
        // month in month/year form.
        std::sscanf(m.Month.c_str(), "%d-%d", &year, &month);
        table.Rows.push_back({FormatDateTime("mm/yyyy", EncodeDate(year, month, 1)), count(m.Calls),
                              DurationText(m.Seconds), m.CheapestFirma,
                              m.CheapestFirma.empty() ? std::string() : AmountText(m.CheapestTotal),
                              AmountText(m.PerCallTotal)});
    }
    return table;
}

TTextTable CallTable(const calllog::TReport &report)
{
    TTextTable table{columns({"Beginn", "Rufnummer", "Gewählte Netzvorwahl", "Dauer", "Art", "Tarifzone",
                              "Günstigste Gesellschaft", "Preis"}),
                     {}};
    for (const calllog::TCallLine &c : report.Calls)
        table.Rows.push_back({FormatDateTime("dd/mm/yyyy hh:nn:ss", c.Call.Beginn), c.Call.Rufnummer,
                              c.Call.Vorwahl, DurationText(c.Call.Sekunden), c.Art, c.Tarifzone, c.CheapestFirma,
                              c.Priced ? AmountText(c.CheapestPrice) : std::string()});
    return table;
}

TTextTable NotPricedTable(const calllog::TReport &report)
{
    TTextTable table{columns({"Art", "Gespräche", "Dauer"}), {}};
    for (const calllog::TKindCount &k : report.NotPriced)
        table.Rows.push_back({k.Art, count(k.Calls), DurationText(k.Seconds)});
    return table;
}

TTextTable RefusedTable(const std::vector<calllog::TRefusedLine> &refused)
{
    TTextTable table{columns({"Zeile", "Grund"}), {}};
    for (const calllog::TRefusedLine &line : refused)
        table.Rows.push_back({count(line.Line), line.Reason});
    return table;
}

std::string SavingText(const calllog::TReport &report)
{
    const calllog::TCompanyTotal &best = report.PerCall;
    // With neither priced nor unpriced calls, only this sentence is returned.
    if (best.Calls == 0 && best.Missing == 0)
        return w("Im Zeitraum gibt es keine Gespräche, die sich berechnen lassen.");
    std::string text = w("Mit der günstigsten Gesellschaft je Gespräch kosten ");
    text += calls(best.Calls);
    text += " ";
    text += AmountText(best.Total);
    text += ".";
    if (best.Missing > 0) {
        text += " ";
        text += calls(best.Missing);
        text += w(" hat keine Gesellschaft im Tarif.");
    }
    // Names the first company in Companies. If no saving value is set, or Companies is empty, the
    // sentence that no company covers all calls is used.
    if (report.SavingAgainstCheapest && !report.Companies.empty()) {
        text += w(" Das sind ");
        text += AmountText(*report.SavingAgainstCheapest);
        text += w(" weniger als mit ");
        text += report.Companies.front().Firma;
        text += w(", der günstigsten Gesellschaft für alle Gespräche.");
    } else {
        text += w(" Keine Gesellschaft hat einen Tarif für alle Gespräche.");
    }
    // Added only when some calls had a dialled prefix; the verb follows the count: "1 … kostete",
    // "2 … kosteten".
    if (report.DialledCalls > 0) {
        text += " ";
        text += calls(report.DialledCalls);
        text += w(report.DialledCalls == 1 ? " mit gewählter Netzvorwahl kostete "
                                           : " mit gewählter Netzvorwahl kosteten ");
        text += AmountText(report.DialledTotal);
        text += w(", günstigstenfalls ");
        text += AmountText(report.DialledCheapest);
        text += ".";
    }
    return text;
}

std::string WholeMinutesText(const calllog::TReport &report)
{
    // Empty when no duration came in whole minutes, so the caller can show nothing.
    if (!report.WholeMinutes)
        return {};
    return w("Die Dauern sind zum Teil ganze, aufgerundete Minuten: Für Gesellschaften, die sekundengenau "
             "abrechnen, sind die Summen Obergrenzen.");
}

std::string ImportText(const std::string &fileName, const calllog::TImportResult &result)
{
    // For example, "a.csv: 12 neu, 3 schon vorhanden, 0 nicht lesbar". The file name is taken as
    // it is, and the note about the page is added only when some line was refused.
    std::string text = fileName + ": " + count(result.Added) + " neu, " + count(result.Present) +
                       " schon vorhanden, " + count(static_cast<int64_t>(result.Refused.size())) + " nicht lesbar";
    if (!result.Refused.empty())
        text += w(" (auf der Seite „Nicht lesbar“)");
    return text;
}

} // namespace calllist
