#include "tariff/WholeCall.h"

#include <algorithm>

namespace wholecall {

std::string TOffer::WindowsText() const
{
    std::vector<callprice::TWindowText> entries;
    for (const TWindowUse &w : Windows)
        entries.push_back({{}, w.ZeitAnfang, w.ZeitEnde, std::to_string(w.Minutes)});
    return callprice::WindowsText(entries);
}

std::string TOffer::GapText() const
{
    if (Complete)
        return {};
    return "L\xFC" "cke um " + searchrules::TimeText(searchrules::TimeOfMinute(GapMinute));
}

TOffer OfferOf(const callprice::TOffer &priced)
{
    TOffer offer;
    offer.ID = priced.ID;
    offer.Firma = priced.Firma;
    offer.Netzvorwahl = priced.Netzvorwahl;
    offer.Complete = priced.Complete;
    offer.Total = priced.Total;
    if (!priced.Complete) {
        int64_t day = 0, milliseconds = 0;
        SplitDateTime(priced.GapAt, day, milliseconds);
        offer.GapMinute = static_cast<int>(milliseconds / 60000);
    }
    for (const callprice::TWindowUse &used : priced.Windows)
        offer.Windows.push_back({used.ZeitAnfang, used.ZeitEnde, static_cast<int>(used.Seconds / 60)});
    return offer;
}

std::vector<TOffer> PriceCall(const std::vector<searchrules::TResultLine> &lines, int startMinute, int minutes)
{
    // Billed 60/60 without fee or least price, on a date whose kind of day
    // does not matter: the same lines stand for both kinds, so the call
    // stays on them past midnight.
    // The lines are those of the caller's day, chosen by their days of
    // validity already: the call's date 0 must not drop a dated one.
    std::vector<searchrules::TResultLine> undated;
    const bool dated = std::any_of(lines.begin(), lines.end(), [](const searchrules::TResultLine &line) {
        return line.GueltigAb != 0 || line.GueltigBis != 0;
    });
    if (dated) {
        undated = lines;
        for (searchrules::TResultLine &line : undated)
            line.GueltigAb = line.GueltigBis = 0;
    }
    const std::vector<searchrules::TResultLine> &dayLines = dated ? undated : lines;
    callprice::TCall call;
    call.Start = searchrules::TimeOfMinute(startMinute % searchrules::kMinutesOfDay);
    call.Seconds = minutes * 60;
    std::vector<TOffer> offers;
    for (const callprice::TOffer &priced : callprice::PriceCall(dayLines, dayLines, {}, call))
        offers.push_back(OfferOf(priced));
    return offers;
}

} // namespace wholecall
