#include "tariff/PhoneNumber.h"

#include "text/Cp1252.h"

#include <phonenumbers/phonenumberutil.h>
#include <phonenumbers/shortnumberinfo.h>

#include <algorithm>
#include <array>
#include <utility>

namespace phonenumber {
namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;
using i18n::phonenumbers::ShortNumberInfo;

const char kRegion[] = "DE";
const int kGermany = 49;

const std::array<std::pair<TNumberKind, const char *>, 9> &kinds()
{
    static const std::array<std::pair<TNumberKind, const char *>, 9> texts{{
        {TNumberKind::Festnetz, "Festnetz"},
        {TNumberKind::Mobilfunk, "Mobilfunk"},
        {TNumberKind::Ausland, "Ausland"},
        {TNumberKind::Notruf, "Notruf"},
        {TNumberKind::Kurzwahl, "Kurzwahl"},
        {TNumberKind::Gebuehrenfrei, "Gebührenfrei"},
        {TNumberKind::Sonderrufnummer, "Sonderrufnummer"},
        {TNumberKind::Mehrwertdienst, "Mehrwertdienst"},
        {TNumberKind::Intern, "Intern"},
    }};
    return texts;
}

const ShortNumberInfo &shortNumbers()
{
    static const ShortNumberInfo info;
    return info;
}

bool allDigits(const std::string &text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The kind the numbering plan gives a German number.
TNumberKind kindOf(const PhoneNumber &number)
{
    switch (PhoneNumberUtil::GetInstance()->GetNumberType(number)) {
    case PhoneNumberUtil::MOBILE:
        return TNumberKind::Mobilfunk;
    case PhoneNumberUtil::TOLL_FREE:
        return TNumberKind::Gebuehrenfrei;
    case PhoneNumberUtil::PREMIUM_RATE:
        return TNumberKind::Mehrwertdienst;
    case PhoneNumberUtil::SHARED_COST:
    case PhoneNumberUtil::PERSONAL_NUMBER:
    case PhoneNumberUtil::UAN:
    case PhoneNumberUtil::PAGER:
    case PhoneNumberUtil::VOICEMAIL:
        return TNumberKind::Sonderrufnummer;
    default:
        // Fixed lines, fixed-or-mobile, VoIP and what the plan does not know
        // (a number it finds too short, say): their zone comes from the
        // prefix table, which is the person's to keep.
        return TNumberKind::Festnetz;
    }
}

// A number with its 0, 00 or + as the plan reads it; nothing when it does not.
std::optional<TNumber> parsed(const std::string &dialled)
{
    const PhoneNumberUtil &util = *PhoneNumberUtil::GetInstance();
    PhoneNumber number;
    if (util.Parse(dialled, kRegion, &number) != PhoneNumberUtil::NO_PARSING_ERROR)
        return std::nullopt;
    std::string significant;
    util.GetNationalSignificantNumber(number, &significant);
    if (!allDigits(significant))
        return std::nullopt;
    TNumber result;
    if (number.country_code() == kGermany) {
        result.Digits = "0" + significant;
        result.Kind = kindOf(number);
    } else {
        // The significant number keeps a leading zero where the country
        // dials one after its code (Italy).
        result.Digits = "00" + std::to_string(number.country_code()) + significant;
        result.Kind = TNumberKind::Ausland;
    }
    return result;
}

} // namespace

std::string KindText(TNumberKind kind)
{
    for (const auto &[k, text] : kinds())
        if (k == kind)
            return cp1252::fromUtf8(text);
    return {};
}

std::optional<TNumberKind> KindOfText(const std::string &text)
{
    for (const auto &[kind, name] : kinds())
        if (cp1252::fromUtf8(name) == text)
            return kind;
    return std::nullopt;
}

bool IsPriced(TNumberKind kind)
{
    return kind == TNumberKind::Festnetz || kind == TNumberKind::Mobilfunk || kind == TNumberKind::Ausland;
}

std::optional<TNumber> Normalise(const std::string &text, const std::string &ownAreaCode)
{
    std::string number;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '/' && c != '-' && c != '.' && c != '(' && c != ')')
            number += c;
    if (number.empty())
        return std::nullopt;
    // Internal calls of the own telephone system: "**610", "*21#".
    if (number[0] == '*' || number[0] == '#') {
        if (number.find_first_not_of("0123456789*#") != std::string::npos)
            return std::nullopt;
        return TNumber{number, "", TNumberKind::Intern};
    }
    const bool plus = number[0] == '+';
    if (!allDigits(plus ? number.substr(1) : number))
        return std::nullopt;

    std::string prefix;
    // Call-by-call: 010 followed by two digits, or 0100 by two.  No area
    // code begins with 010, so nothing else is read as one.
    if (!plus && number.rfind("010", 0) == 0) {
        const size_t length = number.size() > 3 && number[3] == '0' ? 6 : 5;
        if (number.size() <= length)
            return std::nullopt;
        prefix = number.substr(0, length);
        number.erase(0, length);
    }

    std::optional<TNumber> result;
    if (plus || number[0] == '0') {
        result = parsed(number);
    } else if (shortNumbers().IsEmergencyNumber(number, kRegion)) {
        result = TNumber{number, "", TNumberKind::Notruf};
    } else if (PhoneNumber shortNumber;
               PhoneNumberUtil::GetInstance()->Parse(number, kRegion, &shortNumber) ==
                   PhoneNumberUtil::NO_PARSING_ERROR &&
               shortNumbers().IsValidShortNumberForRegion(shortNumber, kRegion)) {
        result = TNumber{number, "", TNumberKind::Kurzwahl};
    } else if (allDigits(ownAreaCode) && ownAreaCode[0] == '0') {
        result = parsed(ownAreaCode + number);
    } else {
        // Local, and no area code to read it after: kept as it is.
        result = TNumber{number, "", TNumberKind::Festnetz};
    }
    if (result)
        result->Vorwahl = prefix;
    return result;
}

} // namespace phonenumber
