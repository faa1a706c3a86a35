/*
 * Checks tariff lines for faults the search would stumble on and returns them as German findings,
 * sorted by company ID, zone, day and minute. Check hands each line to TChecker::checkLine for
 * faults of the line alone. It then gathers the lines that apply at some time into groups of one
 * ID, zone and day, and checkGroup reports the minutes a group leaves uncovered and the pairs of
 * lines that share a minute. The reader overload first reads the company names and every line from
 * the files.
 */
#include "app/TariffCheck.h"

#include "framework/Format.h"

#include <algorithm>
#include <tuple>

namespace tariffcheck {
namespace {

using searchrules::TResultLine;
using searchrules::TimeText;

// Start and end as TimeText writes them, joined by the byte \x96; an end at or after DayEnd reads
// 24:00.
std::string window(const TResultLine &line)
{
    return TimeText(line.ZeitAnfang) + "\x96" + TimeText(line.ZeitEnde);
}

// The first minute of the day at which the line applies, 1440 when none.
int firstMinute(const TResultLine &line)
{
    for (int m = 0; m < 1440; ++m)
        if (searchrules::Applies(line.ZeitAnfang, line.ZeitEnde, searchrules::TimeOfMinute(m)))
            return m;
    return 1440;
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
        // Clamped so that a line applying at no minute still sorts within the day, at 1439.
        const int at = std::min(firstMinute(line), 1439);
        if (!FCompanies.count(line.ID))
            add(line, at, window(line) + ": die ID " + std::to_string(line.ID) + " nennt keine Gesellschaft");
        // Such a line applies at no minute, so its finding takes the minute of its start instead.
        if (!(line.ZeitAnfang < line.ZeitEnde))
            add(line, minuteOf(line.ZeitAnfang),
                window(line) + ": das Ende liegt nicht nach dem Anfang, die Suche findet die Zeile nie");
        if (line.Tarif.value <= 0)
            add(line, at, window(line) + ": der Tarif " + FormatCurr("0.0000 DM", line.Tarif) + " ist nicht positiv");
    }

    // Minutes no line covers, as stretches; lines that share a minute.
    void checkGroup(const TGroup &group)
    {
        // at[m] lists, in group order, the lines that apply at minute m.
        std::vector<std::vector<const TResultLine *>> at(1440);
        for (const TResultLine *line : group.lines)
            for (int m = 0; m < 1440; ++m)
                if (searchrules::Applies(line->ZeitAnfang, line->ZeitEnde, searchrules::TimeOfMinute(m)))
                    at[m].push_back(line);
        // A group is made with its first line, so front() exists; that line names every finding of
        // the group.
        const TResultLine &any = *group.lines.front();
        for (int m = 0; m < 1440;) {
            if (!at[m].empty()) {
                ++m;
                continue;
            }
            int end = m;
            while (end < 1440 && at[end].empty())
                ++end;
            // The literal is split after \xFC because c and b are hex digits that the escape would
            // otherwise take in; the same holds further down.
            add(any, m, "L\xFC" "cke von " + TimeText(searchrules::TimeOfMinute(m)) + " bis " +
                            (end == 1440 ? std::string("24:00") : TimeText(searchrules::TimeOfMinute(end))));
            m = end;
        }
        // Each pair once, where the later of the two begins.
        std::vector<std::pair<const TResultLine *, const TResultLine *>> seen;
        for (int m = 0; m < 1440; ++m)
            for (size_t i = 0; i < at[m].size(); ++i)
                for (size_t j = i + 1; j < at[m].size(); ++j) {
                    // The one that starts first is named first.
                    const TResultLine *a = at[m][i], *b = at[m][j];
                    if (std::tie(b->ZeitAnfang, b->ZeitEnde) < std::tie(a->ZeitAnfang, a->ZeitEnde))
                        std::swap(a, b);
                    if (std::find(seen.begin(), seen.end(), std::make_pair(a, b)) != seen.end())
                        continue;
                    seen.emplace_back(a, b);
                    add(any, m, window(*a) + " \xFC" "berschneidet sich mit " + window(*b));
                }
    }

    std::vector<TFinding> result()
    {
        // Stable, so findings with one key keep the order they were added in: line faults first,
        // then gaps, then overlaps.
        std::stable_sort(FFindings.begin(), FFindings.end(), [](const TFinding &a, const TFinding &b) {
            return std::tie(a.ID, a.Tarifzone, a.Tag, a.Minute) < std::tie(b.ID, b.Tarifzone, b.Tag, b.Minute);
        });
        // Moves the findings out, so call it once.
        return std::move(FFindings);
    }

private:
    static int minuteOf(TDateTime time)
    {
        // The fraction of the day rounded to the nearest minute: 12:00 is 0.5 of a day, giving
        // 720.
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

    // A reference, so the map passed in must outlive the checker, as Check's does.
    const std::map<int, std::string> &FCompanies;
    std::vector<TFinding> FFindings;
};

} // namespace

std::vector<TFinding> Check(const std::vector<TResultLine> &lines, const std::map<int, std::string> &companies)
{
    TChecker checker(companies);
    std::vector<TGroup> groups;
    for (const TResultLine &line : lines) {
        checker.checkLine(line);
        // Such lines apply at no minute and checkLine has already reported them, so they join no
        // group.
        if (!(line.ZeitAnfang < line.ZeitEnde))
            continue;
        // Groups keep the order in which their first lines come.
        auto group = std::find_if(groups.begin(), groups.end(), [&](const TGroup &g) {
            return g.ID == line.ID && g.zone == line.Tarifzone && g.day == line.Tag;
        });
        if (group == groups.end())
            groups.push_back({line.ID, line.Tarifzone, line.Tag, {&line}});
        else
            group->lines.push_back(&line);
    }
    for (const TGroup &group : groups)
        checker.checkGroup(group);
    return checker.result();
}

std::vector<TFinding> Check(searchrules::TTariffReader &reader)
{
    // Only the company names reach the checker; the lines take their companies' texts from the
    // full map.
    const std::map<int, searchrules::TCompany> companies = reader.Companies();
    std::map<int, std::string> names;
    for (const auto &[id, company] : companies)
        names[id] = company.Firma;
    return Check(reader.AllLines(companies), names);
}

} // namespace tariffcheck
