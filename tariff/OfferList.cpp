/*
 * Turns callprice's offers into the dialog's rows, and reads typed numbers into what is dialled
 * and which tariff zone they give. ReadDialled normalises a number through phonenumber::Normalise
 * and falls back to its bare digits; NumberZone and Rows build on it. TOfferList keeps the lines
 * of the last priced zone per kind of day, loads a kind only when the call's dates need it, and
 * drops companies in its left-out set unless all are shown.
 */
#include "tariff/OfferList.h"

#include "framework/Convert.h"
#include "framework/Format.h"
#include "text/Cp1252.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace offerlist {

const std::vector<std::string> &Titles()
{
    // Built once; Columns returns its texts in this same order.
    static const std::vector<std::string> titles{"Firma", "Netzvorwahl", "Wahl", "Takt", "Gesamt", "Zeitfenster"};
    return titles;
}

std::string DayKindText(TDateTime date)
{
    // Any kind other than the weekend one reads as a working day.
    return callprice::DayKind(date) == callprice::kWeekend ? "Wochenende/Feiertag" : "Werktag";
}

std::string BillingText(const callprice::TBillingRule &rule)
{
    std::string text = callprice::TaktText(rule);
    // Each part is added only when its text is not empty, so a rule without a fee or a minimum
    // gives just the Takt text.
    if (const std::string fee = callprice::EinwahlText(rule); !fee.empty())
        text += " " + fee;
    if (const std::string least = callprice::MindestpreisText(rule); !least.empty())
        text += ", " + least;
    return text;
}

std::optional<TDialled> ReadDialled(const std::string &number, const std::string &ownAreaCode)
{
    using phonenumber::TNumberKind;
    // The own area code with its blanks and signs dropped, as the plan reads it.
    const std::string area = callprice::NumberDigits(ownAreaCode, "").value_or("");
    if (const std::optional<phonenumber::TNumber> read = phonenumber::Normalise(number, area)) {
        TDialled dialled;
        dialled.Vorwahl = read->Vorwahl;
        dialled.Kind = read->Kind;
        // Normalise keeps a local number as typed while no area code is known.
        const bool national = read->Digits[0] == '0';
        // Emergency and short numbers have no leading 0 but are dialled as they are, so they keep
        // their digits too.
        if (national || read->Kind == TNumberKind::Notruf || read->Kind == TNumberKind::Kurzwahl)
            dialled.Digits = read->Digits;
        return dialled;
    }
    // What the plan cannot read (a country code it does not know, a number
    // too short for it) is dialled as typed.
    if (std::optional<std::string> digits = callprice::NumberDigits(number, area))
        return TDialled{std::move(digits), "", TNumberKind::Festnetz};
    return std::nullopt;
}

TNumberZone NumberZone(const std::vector<callprice::TPrefix> &prefixes, const std::string &number,
                       const std::string &ownAreaCode)
{
    TNumberZone result;
    // Blank or empty input gives no zone and no note.
    if (number.find_first_not_of(' ') == std::string::npos)
        return result;
    const std::optional<TDialled> dialled = ReadDialled(number, ownAreaCode);
    if (!dialled) {
        result.Note = cp1252::fromUtf8("Die Rufnummer darf nur Ziffern, ein „+“ am Anfang, Leerzeichen, „/“, „-“ "
                                       "und Klammern enthalten: bitte die Tarifzone wählen");
        return result;
    }
    // An internal number also has no Digits, but it passes on to the lookup as an empty string.
    if (!dialled->Digits && dialled->Kind != phonenumber::TNumberKind::Intern) {
        // A local number, and no own area code to read it after.
        result.NeedsAreaCode = true;
        result.Note = cp1252::fromUtf8(
            "Ohne eigene Ortsvorwahl (vexal.ini, [Anschluss] Ortsnetz) ist die Zone einer Ortsnummer "
            "unbekannt: bitte die Tarifzone wählen");
    } else if (const auto prefix = callprice::ZoneOfNumber(prefixes, dialled->Digits.value_or(""), "")) {
        result.Tarifzone = prefix->Tarifzone;
        result.Note = "Zone aus der Rufnummer: " + prefix->Tarifzone;
    } else {
        result.Note = cp1252::fromUtf8("Keine Tarifzone zu dieser Rufnummer bekannt: bitte die Tarifzone wählen");
    }
    // The list dials each company's own prefix before the number instead.
    if (!dialled->Vorwahl.empty())
        result.Note += " (Netzvorwahl " + dialled->Vorwahl + " abgetrennt)";
    return result;
}

std::vector<std::string> Columns(const callprice::TOffer &offer, const std::optional<std::string> &digits)
{
    // The dial column is the company's prefix plus the digits, or the prefix alone when there are
    // none; an incomplete offer leaves the total empty and shows its gap instead of its windows.
    return {offer.Firma,
            offer.Netzvorwahl,
            offer.Netzvorwahl + digits.value_or(""),
            BillingText(offer.Billing),
            offer.Complete ? FormatCurr("0.0000 DM", offer.Total) : std::string(),
            offer.Complete ? offer.WindowsText() : offer.GapText()};
}

TOfferList::TOfferList(searchrules::TLinesOf linesOf, calldata::TCallData data, std::string ownAreaCode,
                       std::string timeZone)
    : FLinesOf(std::move(linesOf)), FData(std::move(data)), FOwnAreaCode(std::move(ownAreaCode)),
      FTimeZone(std::move(timeZone))
{
}

TNumberZone TOfferList::ZoneOf(const std::string &number) const
{
    return NumberZone(FData.Vorwahlen, number, FOwnAreaCode);
}

TRows TOfferList::Rows(const callprice::TCall &call, const std::string &number)
{
    // Lines kept for another zone no longer apply, so they are dropped before any are read.
    if (call.Tarifzone != FZone) {
        FLines.clear();
        FZone = call.Tarifzone;
    }
    callprice::CheckCall(call);
    // Only the kinds of day the call's dates have are read.
    static const std::vector<searchrules::TResultLine> none;
    const std::vector<std::string> kinds = callprice::DayKinds(call);
    const auto linesOf = [&](const std::string &day) -> const std::vector<searchrules::TResultLine> & {
        if (std::find(kinds.begin(), kinds.end(), day) == kinds.end())
            return none;
        auto found = FLines.find(day);
        if (found == FLines.end())
            found = FLines.emplace(day, FLinesOf(FZone, day)).first;
        return found->second;
    };
    // Both references stay valid, because std::map does not move its elements when another is
    // inserted: reading the weekend lines leaves weekday intact.
    const auto &weekday = linesOf(callprice::kWeekday);
    const auto &weekend = linesOf(callprice::kWeekend);
    // The number is read with the current own area code each time, so SetOwnAreaCode takes effect
    // on the next call.
    const std::optional<TDialled> dialled = ReadDialled(number, FOwnAreaCode);
    const std::optional<std::string> digits = dialled ? dialled->Digits : std::nullopt;
    TRows rows;
    // FShowAll overrides the left-out set; otherwise a company in that set gets no row.
    for (const callprice::TOffer &offer : callprice::PriceCall(weekday, weekend, FData.Takte, call))
        if (FShowAll || !FLeftOut.count(offer.ID))
            rows.push_back(Columns(offer, digits));
    return rows;
}

} // namespace offerlist
