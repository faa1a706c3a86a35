/*
 * Splits the day into stretches of minutes, each owned by the cheapest tariff line whose window
 * covers it. Lines are sorted cheapest first, and each claims the still-free minutes of its
 * window, with FreeMinutes jumping over runs already claimed. The owners of single minutes are
 * then merged into stretches, which the text functions render for the chart and for a screen
 * reader.
 */
#include "tariff/DayChart.h"

#include "framework/Format.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace daychart {

using searchrules::kMinutesOfDay;

namespace {

// Free minutes, found past the filled ones: next[m] leads towards the first
// free minute at or after m (kMinutesOfDay: none), shortened on every look.
class FreeMinutes {
public:
    // Every minute starts as its own root, that is free; the extra index kMinutesOfDay stands for
    // "none left".
    FreeMinutes() { std::iota(next_.begin(), next_.end(), 0); }

    // Follows next_ to the root, then points every minute on the path straight at it: with 5, 6
    // and 7 filled, from(5) walks 5→6→7→8, returns 8, and leaves 5, 6 and 7 pointing at 8. m must
    // lie from 0 to kMinutesOfDay.
    int from(int m)
    {
        int free = m;
        while (next_[free] != free)
            free = next_[free];
        while (next_[m] != free) {
            const int up = next_[m];
            next_[m] = free;
            m = up;
        }
        return free;
    }

    // Meant for a free minute only, once: filled_ counts the calls, and full() compares that count
    // with kMinutesOfDay.
    void fill(int m)
    {
        next_[m] = m + 1;
        ++filled_;
    }

    bool full() const { return filled_ == kMinutesOfDay; }

private:
    std::array<int, kMinutesOfDay + 1> next_;
    int filled_ = 0;
};

bool sameStretch(const TStretch &s, const searchrules::TResultLine *line)
{
    if (!line)
        return !s.Covered;
    // Firma is not compared, so an equal ID and an equal price are enough to join minutes into one
    // stretch.
    return s.Covered && s.ID == line->ID && s.Tarif == line->Tarif;
}

} // namespace

std::vector<TStretch> Stretches(const std::vector<searchrules::TResultLine> &lines)
{
    // Cheapest first: each line takes the minutes of its window that no
    // cheaper line has taken.
    std::vector<const searchrules::TResultLine *> order;
    order.reserve(lines.size());
    for (const searchrules::TResultLine &line : lines)
        order.push_back(&line);
    std::sort(order.begin(), order.end(), [](const auto *a, const auto *b) {
        return searchrules::CheaperFirst(a->Tarif, a->Firma, a->ID, b->Tarif, b->Firma, b->ID);
    });

    std::array<const searchrules::TResultLine *, kMinutesOfDay> owner{};
    FreeMinutes free;
    for (const searchrules::TResultLine *line : order) {
        // Once every minute has an owner, the remaining, dearer lines could take nothing.
        if (free.full())
            break;
        const searchrules::TMinuteRange range = searchrules::MinutesOf(line->ZeitAnfang, line->ZeitEnde);
        // Each step jumps over minutes claimed by cheaper lines straight to the next free one
        // instead of walking them one by one; a range whose End is not past First claims nothing.
        for (int m = free.from(range.First); m < range.End; m = free.from(m + 1)) {
            owner[m] = line;
            free.fill(m);
        }
    }

    std::vector<TStretch> stretches;
    for (int m = 0; m < kMinutesOfDay; ++m) {
        const searchrules::TResultLine *line = owner[m];
        // A further minute of the same owner, or a further uncovered minute, widens the last
        // stretch instead of starting a new one.
        if (!stretches.empty() && sameStretch(stretches.back(), line)) {
            stretches.back().End = m + 1;
            continue;
        }
        TStretch s;
        s.First = m;
        s.End = m + 1;
        if (line) {
            s.Covered = true;
            s.ID = line->ID;
            s.Firma = line->Firma;
            s.Tarif = line->Tarif;
        }
        stretches.push_back(std::move(s));
    }
    return stretches;
}

std::string MinuteText(int minute)
{
    // 1440, the end of a stretch that reaches midnight, is not a minute of the day, so it is
    // spelled out here.
    return minute >= kMinutesOfDay ? "24:00" : searchrules::TimeText(searchrules::TimeOfMinute(minute));
}

std::string CompanyText(const TStretch &stretch)
{
    return stretch.Firma.empty() ? "ID " + std::to_string(stretch.ID) : stretch.Firma;
}

std::string StretchText(const TStretch &stretch)
{
    // An en dash, in Windows-1252.
    return MinuteText(stretch.First) + "\x96" + MinuteText(stretch.End) + ", " + CompanyText(stretch) + ", " +
           FormatCurr("0.0000", stretch.Tarif) + " DM";
}

std::string DayText(const std::vector<TStretch> &stretches)
{
    std::string text;
    for (const TStretch &stretch : stretches) {
        if (!text.empty())
            text += "; ";
        text += stretch.Covered ? StretchText(stretch)
                                : MinuteText(stretch.First) + "\x96" + MinuteText(stretch.End) + ", kein Tarif";
    }
    return text;
}

} // namespace daychart
