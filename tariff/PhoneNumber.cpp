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

// The kinds with their texts in Windows-1252, converted once: the call
// list asks for them with every call.
const std::array<std::pair<TNumberKind, std::string>, 9> &kinds()
{
    static const std::array<std::pair<TNumberKind, std::string>, 9> texts{{
        {TNumberKind::Festnetz, cp1252::fromUtf8("Festnetz")},
        {TNumberKind::Mobilfunk, cp1252::fromUtf8("Mobilfunk")},
        {TNumberKind::Ausland, cp1252::fromUtf8("Ausland")},
        {TNumberKind::Notruf, cp1252::fromUtf8("Notruf")},
        {TNumberKind::Kurzwahl, cp1252::fromUtf8("Kurzwahl")},
        {TNumberKind::Gebuehrenfrei, cp1252::fromUtf8("Gebührenfrei")},
        {TNumberKind::Sonderrufnummer, cp1252::fromUtf8("Sonderrufnummer")},
        {TNumberKind::Mehrwertdienst, cp1252::fromUtf8("Mehrwertdienst")},
        {TNumberKind::Intern, cp1252::fromUtf8("Intern")},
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

// Whether the plan has short numbers of this many digits (no leading 0).
// Only its lengths are compared, so this is asked first: the questions
// after it (emergency, valid short number, and the parse they need) each
// run the plan's patterns, and most local numbers are too long for them.
bool maybeShort(const std::string &digits)
{
    // No national number of the plan is longer; beyond it the value would
    // not fit either.
    if (digits.size() > 17)
        return false;
    PhoneNumber number;
    number.set_country_code(kGermany);
    number.set_national_number(std::stoull(digits));
    return shortNumbers().IsPossibleShortNumberForRegion(number, kRegion);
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

// A local number (no leading 0, no short number), read after the own area
// code.
std::optional<TNumber> local(const std::string &number, const std::string &ownAreaCode)
{
    if (allDigits(ownAreaCode) && ownAreaCode[0] == '0')
        return parsed(ownAreaCode + number);
    // No area code to read it after: kept as it is.
    return TNumber{number, "", TNumberKind::Festnetz};
}

} // namespace

std::string KindText(TNumberKind kind)
{
    for (const auto &[k, text] : kinds())
        if (k == kind)
            return text;
    return {};
}

std::optional<TNumberKind> KindOfText(const std::string &text)
{
    for (const auto &[kind, name] : kinds())
        if (name == text)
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
    } else if (!maybeShort(number)) {
        result = local(number, ownAreaCode);
    } else if (shortNumbers().IsEmergencyNumber(number, kRegion)) {
        result = TNumber{number, "", TNumberKind::Notruf};
    } else if (PhoneNumber shortNumber;
               PhoneNumberUtil::GetInstance()->Parse(number, kRegion, &shortNumber) ==
                   PhoneNumberUtil::NO_PARSING_ERROR &&
               shortNumbers().IsValidShortNumberForRegion(shortNumber, kRegion)) {
        result = TNumber{number, "", TNumberKind::Kurzwahl};
    } else {
        result = local(number, ownAreaCode);
    }
    if (result)
        result->Vorwahl = prefix;
    return result;
}

} // namespace phonenumber
