/*
 * Prices a call minute by minute for each company from its searchrules result lines. PriceCall
 * groups the lines by ID and converts each line's window to a minute range once. price then walks
 * every minute of the call, wrapping past midnight, takes the cheapest line that covers it, adds
 * its Tarif and counts the minutes spent in each window; a minute with no line makes the offer
 * incomplete. Offers are sorted with complete ones first, then by CheaperFirst. Columns and the
 * two text methods turn an offer into its four display columns.
 */
#include "app/WholeCall.h"

#include "framework/Format.h"

#include <algorithm>
#include <map>

namespace wholecall {
namespace {

// A line with the minutes of the day at which it applies, worked out once.
struct TTimedLine {
    // Points into the vector passed to PriceCall, so it is valid only during that call.
    const searchrules::TResultLine *line;
    // Half-open: a minute m applies when First <= m < End.
    searchrules::TMinuteRange minutes;
};

// The cheapest of the company's lines that applies at minute; nullptr: none.
const searchrules::TResultLine *lineAt(const std::vector<TTimedLine> &lines, int minute)
{
    const searchrules::TResultLine *best = nullptr;
    // The strict < keeps the earlier line when two lines have the same Tarif.
    for (const TTimedLine &timed : lines)
        if (timed.minutes.First <= minute && minute < timed.minutes.End &&
            (!best || timed.line->Tarif < best->Tarif))
            best = timed.line;
    return best;
}

// lines must not be empty because of front(); PriceCall's groups never are, since each one is
// created by a push_back.
TOffer price(const std::vector<TTimedLine> &lines, int startMinute, int minutes)
{
    TOffer offer;
    // Every line in the group shares one ID, so the first line supplies the company's fields.
    offer.ID = lines.front().line->ID;
    offer.Firma = lines.front().line->Firma;
    offer.Netzvorwahl = lines.front().line->Netzvorwahl;
    for (int i = 0; i < minutes; ++i) {
        // The call wraps past midnight onto the same lines: a start of 1430 (23:50) over 20
        // minutes reaches minute 1440 % 1440 = 0 at i = 10.
        const int minute = (startMinute + i) % searchrules::kMinutesOfDay;
        const searchrules::TResultLine *line = lineAt(lines, minute);
        if (!line) {
            offer.Complete = false;
            offer.GapMinute = minute;
            // An incomplete offer carries no window breakdown, and Columns shows no price for it.
            offer.Windows.clear();
            return offer;
        }
        offer.Total.value += line->Tarif.value;
        // Windows are keyed by their start and end times and listed in order of first use: a call
        // from 17:55 lasting 10 minutes over lines ending and starting at 18:00 gives two entries
        // of 5 minutes each.
        auto used = std::find_if(offer.Windows.begin(), offer.Windows.end(), [&](const TWindowUse &w) {
            return w.ZeitAnfang == line->ZeitAnfang && w.ZeitEnde == line->ZeitEnde;
        });
        if (used == offer.Windows.end())
            offer.Windows.push_back({line->ZeitAnfang, line->ZeitEnde, 1});
        else
            ++used->Minutes;
    }
    return offer;
}

} // namespace

std::string TOffer::WindowsText() const
{
    // A single window means the line never changed, so there is nothing to show.
    if (Windows.size() < 2)
        return {};
    std::string text;
    for (const TWindowUse &w : Windows) {
        if (!text.empty())
            text += ", ";
        // An en dash and a multiplication sign, in Windows-1252.
        text += searchrules::TimeText(w.ZeitAnfang) + "\x96" + searchrules::TimeText(w.ZeitEnde) + " \xD7 " + std::to_string(w.Minutes);
    }
    return text;
}

std::string TOffer::GapText() const
{
    if (Complete)
        return {};
    return "L\xFC" "cke um " + searchrules::TimeText(searchrules::TimeOfMinute(GapMinute));
}

std::vector<std::string> Columns(const TOffer &offer)
{
    // No price is shown for an incomplete offer; the last column shows the gap instead.
    if (!offer.Complete)
        return {offer.Firma, offer.Netzvorwahl, "", offer.GapText()};
    return {offer.Firma, offer.Netzvorwahl, FormatCurr("0.0000 DM", offer.Total), offer.WindowsText()};
}

std::vector<TOffer> PriceCall(const std::vector<searchrules::TResultLine> &lines, int startMinute, int minutes)
{
    // The std::map keyed by ID means each company is priced exactly once, in ascending ID.
    std::map<int, std::vector<TTimedLine>> byCompany;
    for (const searchrules::TResultLine &line : lines)
        byCompany[line.ID].push_back({&line, searchrules::MinutesOf(line.ZeitAnfang, line.ZeitEnde)});
    std::vector<TOffer> offers;
    for (const auto &[id, companyLines] : byCompany)
        offers.push_back(price(companyLines, startMinute, minutes));
    std::sort(offers.begin(), offers.end(), [](const TOffer &a, const TOffer &b) {
        // When exactly one of the two offers is complete, a.Complete is true just when a must come
        // first.
        if (a.Complete != b.Complete)
            return a.Complete;
        // An incomplete offer has no total: those go by name and ID alone.
        const Currency totalA = a.Complete ? a.Total : Currency{};
        const Currency totalB = b.Complete ? b.Total : Currency{};
        return searchrules::CheaperFirst(totalA, a.Firma, a.ID, totalB, b.Firma, b.ID);
    });
    return offers;
}

} // namespace wholecall
