// Numbers as call lists give them, read as they are dialled from Germany,
// with the call-by-call prefix taken off and the kind the numbering plan
// gives them.
#include "tariff/PhoneNumber.h"

#include "tests/support/Text.h"

#include <gtest/gtest.h>

namespace {

using phonenumber::TNumberKind;
using testsupport::u;
using testsupport::w;

struct Case {
    const char *text;
    const char *areaCode;
    const char *digits;
    const char *prefix;
    TNumberKind kind;
};

TEST(PhoneNumber, ReadsEachWayOfWritingANumber)
{
    const Case cases[] = {
        // One Berlin number written four ways.
        {"+49 30 1234567", "", "0301234567", "", TNumberKind::Festnetz},
        {"0049301234567", "", "0301234567", "", TNumberKind::Festnetz},
        {"030/123 45-67", "", "0301234567", "", TNumberKind::Festnetz},
        {"(030) 1234567", "0621", "0301234567", "", TNumberKind::Festnetz},
        // Abroad: 00, the country code, the number without its 0.
        {"+44 20 1234567", "", "0044201234567", "", TNumberKind::Ausland},
        {"0032 2 1234567", "", "003221234567", "", TNumberKind::Ausland},
        // Mobile, said by the plan for 015x, 016x and 017x.
        {"+49 171 2345678", "", "01712345678", "", TNumberKind::Mobilfunk},
        {"0152 12345678", "", "015212345678", "", TNumberKind::Mobilfunk},
        // Local: after the own area code; without one kept as it is.
        {"4412345", "0621", "06214412345", "", TNumberKind::Festnetz},
        {"4412345", "", "4412345", "", TNumberKind::Festnetz},
        // As short as a short number, and none: still local.
        {"23456", "0621", "062123456", "", TNumberKind::Festnetz},
        {"123", "0621", "0621123", "", TNumberKind::Festnetz},
        // Short numbers are never local.
        {"110", "0621", "110", "", TNumberKind::Notruf},
        {"112", "0621", "112", "", TNumberKind::Notruf},
        {"115", "0621", "115", "", TNumberKind::Kurzwahl},
        {"116117", "0621", "116117", "", TNumberKind::Kurzwahl},
        // Services.
        {"0800 1234567", "", "08001234567", "", TNumberKind::Gebuehrenfrei},
        {"01805 123456", "", "01805123456", "", TNumberKind::Sonderrufnummer},
        {"0137 1234567", "", "01371234567", "", TNumberKind::Sonderrufnummer},
        {"0900 1234567", "", "09001234567", "", TNumberKind::Mehrwertdienst},
        // The own telephone system.
        {"**610", "0621", "**610", "", TNumberKind::Intern},
        // Call-by-call: five digits, or six after 0100.
        {"01070 089 12345678", "", "08912345678", "01070", TNumberKind::Festnetz},
        {"010012 0171 2345678", "", "01712345678", "010012", TNumberKind::Mobilfunk},
        {"0101900441234567", "", "00441234567", "01019", TNumberKind::Ausland},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto number = phonenumber::Normalise(c.text, c.areaCode);
        ASSERT_TRUE(number);
        EXPECT_EQ(number->Digits, c.digits);
        EXPECT_EQ(number->Vorwahl, c.prefix);
        EXPECT_EQ(u(phonenumber::KindText(number->Kind)), u(phonenumber::KindText(c.kind)));
    }
}

TEST(PhoneNumber, RefusesWhatIsNoNumber)
{
    for (const char *text : {"", "  ", "abc", "030 12x45", "+", "49+301234", "01070", "010012", "*12a",
                             "123456789012345678"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(phonenumber::Normalise(text, "0621"));
    }
}

TEST(PhoneNumber, KindTextsReadBackAndOnlyCallsToLinesArePriced)
{
    EXPECT_EQ(u(phonenumber::KindText(TNumberKind::Gebuehrenfrei)), "Gebührenfrei");
    for (TNumberKind kind : {TNumberKind::Festnetz, TNumberKind::Mobilfunk, TNumberKind::Ausland, TNumberKind::Notruf,
                             TNumberKind::Kurzwahl, TNumberKind::Gebuehrenfrei, TNumberKind::Sonderrufnummer,
                             TNumberKind::Mehrwertdienst, TNumberKind::Intern}) {
        EXPECT_EQ(phonenumber::KindOfText(phonenumber::KindText(kind)), kind);
        const bool priced = kind == TNumberKind::Festnetz || kind == TNumberKind::Mobilfunk ||
                            kind == TNumberKind::Ausland;
        EXPECT_EQ(phonenumber::IsPriced(kind), priced);
    }
    EXPECT_FALSE(phonenumber::KindOfText(w("Eingehend")));
}

} // namespace
