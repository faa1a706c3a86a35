#include "tariff/TariffCheck.h"

#include "framework/Format.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace tariffcheck {
namespace {

using searchrules::TResultLine;
using searchrules::TimeText;

std::string dateText(TDateTime date) { return FormatDateTime("dd.mm.yyyy", date); }

// The days from first to last (0: open) as "01.07.2026–31.07.2026", "ab
// 01.07.2026", "bis 30.06.2026"; empty when both are open.
std::string daysText(TDateTime first, TDateTime last)
{
    if (first != 0 && last != 0)
        return dateText(first) + "\x96" + dateText(last);
    if (first != 0)
        return "ab " + dateText(first);
    if (last != 0)
        return "bis " + dateText(last);
    return {};
}

bool dated(const TResultLine &line) { return line.GueltigAb != 0 || line.GueltigBis != 0; }

bool neverValid(const TResultLine &line)
{
    return line.GueltigAb != 0 && line.GueltigBis != 0 && std::trunc(line.GueltigBis) < std::trunc(line.GueltigAb);
}

// A line's window, with its days when it has some: "08:00–18:00 (ab 01.07.2026)".
std::string window(const TResultLine &line)
{
    const std::string days = daysText(line.GueltigAb, line.GueltigBis);
    return TimeText(line.ZeitAnfang) + "\x96" + TimeText(line.ZeitEnde) + (days.empty() ? "" : " (" + days + ")");
}

// A day before every date: where lines without a first day are valid.
constexpr double kBeforeAll = -1e7;

// The minutes of the day at which the line applies.
searchrules::TMinuteRange minutesOf(const TResultLine &line)
{
    return searchrules::MinutesOf(line.ZeitAnfang, line.ZeitEnde);
}

struct TGroup {
    int ID;
    std::string zone, day;
    std::vector<const TResultLine *> lines;
};

class TChecker {
public:
    explicit TChecker(const std::map<int, std::string> &companies) : FCompanies(companies) {}

    void checkLine(const TResultLine &line)
    {
        const searchrules::TMinuteRange range = minutesOf(line);
        // A line that never applies is placed where the day ends.
        const int at = range.First < range.End ? range.First : 1439;
        if (!FCompanies.count(line.ID))
            add(line, at, window(line) + ": die ID " + std::to_string(line.ID) + " nennt keine Gesellschaft");
        if (!(line.ZeitAnfang < line.ZeitEnde))
            add(line, minuteOf(line.ZeitAnfang),
                window(line) + ": das Ende liegt nicht nach dem Anfang, die Suche findet die Zeile nie");
        if (line.Tarif.value <= 0)
            add(line, at, window(line) + ": der Tarif " + FormatCurr("0.0000 DM", line.Tarif) + " ist nicht positiv");
        if (neverValid(line))
            add(line, at, window(line) + ": der letzte Tag liegt vor dem ersten, die Zeile gilt nie");
    }

    // The days on which the group's valid lines change, each with the lines
    // valid from it to the next: minutes no line covers in each such
    // stretch of days, and days between two of them when no line is valid.
    void checkGroup(const TGroup &group)
    {
        std::set<double> starts{kBeforeAll};
        for (const TResultLine *line : group.lines) {
            if (line->GueltigAb != 0)
                starts.insert(std::trunc(line->GueltigAb));
            if (line->GueltigBis != 0)
                starts.insert(std::trunc(line->GueltigBis) + 1);
        }
        const bool anyDated = std::any_of(group.lines.begin(), group.lines.end(),
                                          [](const TResultLine *line) { return dated(*line); });
        bool validBefore = false;
        // The first day of days without a valid line after some with one
        // (0: none so far).
        double emptySince = 0;
        for (auto day = starts.begin(); day != starts.end(); ++day) {
            const auto next = std::next(day);
            std::vector<const TResultLine *> valid;
            for (const TResultLine *line : group.lines)
                if (searchrules::ValidOn(line->GueltigAb, line->GueltigBis, *day))
                    valid.push_back(line);
            if (valid.empty()) {
                if (validBefore && emptySince == 0)
                    emptySince = *day;
                continue;
            }
            if (emptySince != 0)
                add(*group.lines.front(), 0,
                    "an keinem Tag vom " + dateText(emptySince) + " bis " + dateText(*day - 1) + " gilt eine Zeile");
            emptySince = 0;
            validBefore = true;
            const std::string days =
                !anyDated ? std::string()
                          : daysText(*day == kBeforeAll ? 0 : *day, next == starts.end() ? 0 : *next - 1) + ": ";
            checkMinutes(valid, days);
        }
        checkOverlaps(group);
    }

    // Minutes no line of lines covers, as stretches, each text after days.
    void checkMinutes(const std::vector<const TResultLine *> &lines, const std::string &days)
    {
        std::vector<std::vector<const TResultLine *>> at(1440);
        for (const TResultLine *line : lines) {
            const searchrules::TMinuteRange range = minutesOf(*line);
            for (int m = range.First; m < range.End; ++m)
                at[m].push_back(line);
        }
        const TResultLine &any = *lines.front();
        for (int m = 0; m < 1440;) {
            if (!at[m].empty()) {
                ++m;
                continue;
            }
            int end = m;
            while (end < 1440 && at[end].empty())
                ++end;
            add(any, m, days + "L\xFC" "cke von " + TimeText(searchrules::TimeOfMinute(m)) + " bis " +
                            (end == 1440 ? std::string("24:00") : TimeText(searchrules::TimeOfMinute(end))));
            m = end;
        }
    }

    // Lines that share a minute on a day both are valid on.
    void checkOverlaps(const TGroup &group)
    {
        std::vector<std::vector<const TResultLine *>> at(1440);
        for (const TResultLine *line : group.lines) {
            const searchrules::TMinuteRange range = minutesOf(*line);
            for (int m = range.First; m < range.End; ++m)
                at[m].push_back(line);
        }
        const TResultLine &any = *group.lines.front();
        // Each pair once, where the later of the two begins.
        std::set<std::pair<const TResultLine *, const TResultLine *>> seen;
        for (int m = 0; m < 1440; ++m)
            for (size_t i = 0; i < at[m].size(); ++i)
                for (size_t j = i + 1; j < at[m].size(); ++j) {
                    // The one that starts first is named first.
                    const TResultLine *a = at[m][i], *b = at[m][j];
                    if (!searchrules::ValidTogether(a->GueltigAb, a->GueltigBis, b->GueltigAb, b->GueltigBis))
                        continue;
                    if (std::tie(b->ZeitAnfang, b->ZeitEnde) < std::tie(a->ZeitAnfang, a->ZeitEnde))
                        std::swap(a, b);
                    if (seen.emplace(a, b).second)
                        add(any, m, window(*a) + " \xFC" "berschneidet sich mit " + window(*b));
                }
    }

    std::vector<TFinding> result()
    {
        std::stable_sort(FFindings.begin(), FFindings.end(), [](const TFinding &a, const TFinding &b) {
            return std::tie(a.ID, a.Tarifzone, a.Tag, a.Minute) < std::tie(b.ID, b.Tarifzone, b.Tag, b.Minute);
        });
        return std::move(FFindings);
    }

private:
    static int minuteOf(TDateTime time)
    {
        const int m = static_cast<int>((time - static_cast<long long>(time)) * 1440 + 0.5);
        return std::clamp(m, 0, 1439);
    }

    void add(const TResultLine &line, int minute, const std::string &what)
    {
        auto company = FCompanies.find(line.ID);
        const std::string who =
            company == FCompanies.end() ? "ID " + std::to_string(line.ID)
                                        : company->second + " (ID " + std::to_string(line.ID) + ")";
        FFindings.push_back({line.ID, line.Tarifzone, line.Tag, minute,
                             who + ", " + line.Tarifzone + ", " + line.Tag + ": " + what});
    }

    const std::map<int, std::string> &FCompanies;
    std::vector<TFinding> FFindings;
};

} // namespace

std::vector<TFinding> Check(const std::vector<TResultLine> &lines, const std::map<int, std::string> &companies)
{
    TChecker checker(companies);
    // The groups in the order their first lines come.
    std::vector<TGroup> groups;
    std::map<std::tuple<int, std::string, std::string>, size_t> groupOf;
    for (const TResultLine &line : lines) {
        checker.checkLine(line);
        if (!(line.ZeitAnfang < line.ZeitEnde) || neverValid(line))
            continue;
        const auto [at, added] = groupOf.emplace(std::make_tuple(line.ID, line.Tarifzone, line.Tag), groups.size());
        if (added)
            groups.push_back({line.ID, line.Tarifzone, line.Tag, {}});
        groups[at->second].lines.push_back(&line);
    }
    for (const TGroup &group : groups)
        checker.checkGroup(group);
    return checker.result();
}

std::vector<TFinding> Check(searchrules::TTariffReader &reader)
{
    const std::map<int, searchrules::TCompany> companies = reader.Companies();
    std::map<int, std::string> names;
    for (const auto &[id, company] : companies)
        names[id] = company.Firma;
    return Check(reader.AllLines(companies), names);
}

} // namespace tariffcheck
