/*
 * Pins down how TVariant converts and compares values. It checks the type each constructor gives
 * and the conversions between scalars. It also checks how texts are parsed under the German and
 * English settings, and the German messages raised for null, overflowing and unconvertible values.
 * Arrays, identity through SameAs and the ordered rules of VarCompare are covered too. The fixture
 * sets the German settings before each test and restores the saved ones after it, so a test that
 * switches to English leaves nothing behind. Failures are checked by exact message through
 * messageOf, or only by exception type where the text adds nothing.
 */
#include "framework/Exceptions.h"
#include "framework/Variant.h"
#include "tests/support/Raises.h"
#include "tests/support/Text.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using testsupport::messageOf;
using testsupport::w;

// Text conversions follow the global settings; these tests fix them.
class VariantTest : public ::testing::Test {
protected:
    // German settings use a comma as the decimal separator and day.month.year dates, and every
    // expected text below is written in that form.
    void SetUp() override { FormatSettings = TFormatSettings::German(); }
    void TearDown() override { FormatSettings = saved; }

private:
    // Captured when the fixture is built, before SetUp overwrites the global, so TearDown puts
    // back whatever the process had.
    TFormatSettings saved = FormatSettings;
};

// int and int64_t both give Integer, so the width of the C++ integer is not part of the variant's
// type.
TEST_F(VariantTest, TypesOfConstruction)
{
    EXPECT_EQ(TVariant().Type(), TVarType::Empty);
    EXPECT_EQ(TVariant::Null().Type(), TVarType::Null);
    EXPECT_EQ(TVariant(true).Type(), TVarType::Boolean);
    EXPECT_EQ(TVariant(5).Type(), TVarType::Integer);
    EXPECT_EQ(TVariant(int64_t{5}).Type(), TVarType::Integer);
    EXPECT_EQ(TVariant(0.5).Type(), TVarType::Float);
    EXPECT_EQ(TVariant(Currency{5}).Type(), TVarType::Currency);
    EXPECT_EQ(TVariant::FromDateTime(0.5).Type(), TVarType::DateTime);
    EXPECT_EQ(TVariant("x").Type(), TVarType::String); // a literal is text, not a boolean
    EXPECT_EQ(TVariant(std::vector<TVariant>{1, "a"}).Type(), TVarType::Array);
}

TEST_F(VariantTest, ConversionsBetweenScalars)
{
    EXPECT_EQ(TVariant(true).ToInteger(), 1);
    EXPECT_EQ(TVariant(false).ToString(), "False");
    EXPECT_EQ(TVariant(2.5).ToInteger(), 3);   // halves away from zero
    EXPECT_EQ(TVariant(-2.5).ToInteger(), -3);
    // Currency counts ten-thousandths (0.15 becomes 1500, 7 becomes 70000), so Currency{25000} is
    // 2.5 and rounds to 3, while -2.4999 rounds to -2 because it is not a half.
    EXPECT_EQ(TVariant(Currency{25000}).ToInteger(), 3);
    EXPECT_EQ(TVariant(Currency{-25000}).ToInteger(), -3);
    EXPECT_EQ(TVariant(Currency{-24999}).ToInteger(), -2);
    EXPECT_EQ(TVariant(0.15).ToCurrency().value, 1500);
    EXPECT_EQ(TVariant(7).ToCurrency().value, 70000);
    EXPECT_EQ(TVariant(Currency{1250}).ToFloat(), 0.125);
    EXPECT_EQ(TVariant(0.1).ToString(), "0,1");
    EXPECT_EQ(TVariant(Currency{1500}).ToString(), "0,15");
    EXPECT_EQ(TVariant(-42).ToString(), "-42");
    // A value with a whole-day part prints date and time; the 0.75 of a day prints as 18:00.
    EXPECT_EQ(TVariant::FromDateTime(EncodeDate(2024, 12, 24) + 0.75).ToString(), "24.12.2024 18:00:00");
    // With no whole-day part only the time is printed.
    EXPECT_EQ(TVariant::FromDateTime(0.75).ToString(), "18:00:00");
    EXPECT_TRUE(TVariant(0.5).ToBoolean());
    EXPECT_FALSE(TVariant(0).ToBoolean());
}

// Texts are parsed with the current FormatSettings, so under German '2,5' is a number that
// ToInteger rounds to 3.
TEST_F(VariantTest, TextsConvertByTheSettings)
{
    EXPECT_EQ(TVariant("0,15").ToFloat(), 0.15);
    EXPECT_EQ(TVariant("0,15").ToCurrency().value, 1500);
    EXPECT_EQ(TVariant(" 12 ").ToInteger(), 12);
    EXPECT_EQ(TVariant("2,5").ToInteger(), 3);
    EXPECT_EQ(TVariant("24.12.2024").ToDateTime(), EncodeDate(2024, 12, 24));
    EXPECT_EQ(TVariant("8:30").ToDateTime(), EncodeTime(8, 30, 0, 0));
    // '1,5' is neither a German date nor a time, and the test expects it read as the number of
    // days 1.5.
    EXPECT_EQ(TVariant("1,5").ToDateTime(), 1.5);
    EXPECT_TRUE(TVariant("TRUE").ToBoolean());
    EXPECT_FALSE(TVariant("false").ToBoolean());
    // Switching changes both parsing and printing: the point becomes the separator for '0.15' and
    // for the printed 0.5.
    FormatSettings = TFormatSettings::English();
    EXPECT_EQ(TVariant("0.15").ToFloat(), 0.15);
    EXPECT_EQ(TVariant(0.5).ToString(), "0.5");
}

// Empty converts to each type's zero or empty text, while Null raises on every conversion;
// VarToStr is the way shown here to read Null as an empty text.
TEST_F(VariantTest, EmptyIsZeroAndNullConvertsToNothing)
{
    TVariant empty;
    EXPECT_EQ(empty.ToInteger(), 0);
    EXPECT_EQ(empty.ToFloat(), 0.0);
    EXPECT_EQ(empty.ToString(), "");
    EXPECT_FALSE(empty.ToBoolean());
    EXPECT_EQ(empty.ToCurrency().value, 0);

    TVariant null = TVariant::Null();
    EXPECT_EQ(messageOf<EVariantError>([&] { null.ToInteger(); }),
              "Variante des Typs (Null) konnte nicht in Typ (Integer) konvertiert werden");
    EXPECT_EQ(messageOf<EVariantError>([&] { null.ToString(); }),
              "Variante des Typs (Null) konnte nicht in Typ (String) konvertiert werden");
    EXPECT_THROW(null.ToBoolean(), EVariantError);
    EXPECT_THROW(null.ToDateTime(), EVariantError);
    EXPECT_EQ(VarToStr(null), "");
    EXPECT_EQ(VarToStr(TVariant(3)), "3");
}

TEST_F(VariantTest, ValuesThatDoNotConvert)
{
    EXPECT_EQ(messageOf<EVariantError>([] { TVariant("abc").ToFloat(); }),
              "Variante des Typs (String) konnte nicht in Typ (Double) konvertiert werden");
    // '0.15' fails as Currency under German settings because the point is not the decimal
    // separator there.
    EXPECT_EQ(messageOf<EVariantError>([] { TVariant("0.15").ToCurrency(); }),
              "Variante des Typs (String) konnte nicht in Typ (Currency) konvertiert werden");
    EXPECT_EQ(messageOf<EVariantError>([] { TVariant("ja").ToBoolean(); }),
              "Variante des Typs (String) konnte nicht in Typ (Boolean) konvertiert werden");
    EXPECT_EQ(messageOf<EVariantError>([] { TVariant(true).ToDateTime(); }),
              "Variante des Typs (Boolean) konnte nicht in Typ (Date) konvertiert werden");
    EXPECT_EQ(messageOf<EVariantError>([] { TVariant(1e30).ToInteger(); }),
              "Überlauf bei Konvertierung einer Variante des Typs (Double) in Typ (Integer)");
    // 3000000000 does not fit the 32-bit Integer range, so ToInteger reports an overflow, while
    // ToInt64 below takes the same value whole.
    EXPECT_EQ(messageOf<EVariantError>([] { TVariant(int64_t{3000000000}).ToInteger(); }),
              "Überlauf bei Konvertierung einer Variante des Typs (Integer) in Typ (Integer)");
    EXPECT_EQ(TVariant(int64_t{3000000000}).ToInt64(), 3000000000);
    EXPECT_THROW(TVariant(1e300).ToCurrency(), EVariantError);
    // NaN has no integer value, so the conversion raises instead of returning some number.
    EXPECT_THROW(TVariant(std::numeric_limits<double>::quiet_NaN()).ToInt64(), EVariantError);
    EXPECT_THROW(TVariant(std::numeric_limits<int64_t>::max()).ToCurrency(), EVariantError);
    EXPECT_THROW(TVariant(std::vector<TVariant>{1}).ToString(), EVariantError);
    // Every variant error is an Exception for the application's handler.
    EXPECT_THROW(TVariant("abc").ToInteger(), Exception);
}

// StringRef refers into the variant itself. Writing through it changes the stored text, and a
// const view of the same variant sees the change. Any non-string type raises the String conversion
// error instead of converting.
TEST_F(VariantTest, StringRefIsTheTextItself)
{
    TVariant text(std::string("Regional 50"));
    const TVariant &view = text;
    EXPECT_EQ(&view.StringRef(), &text.StringRef());
    text.StringRef().assign("Fernzone");
    EXPECT_EQ(text.Type(), TVarType::String);
    EXPECT_EQ(view.ToString(), "Fernzone");
    EXPECT_EQ(messageOf<EVariantError>([] { TVariant(3).StringRef(); }),
              "Variante des Typs (Integer) konnte nicht in Typ (String) konvertiert werden");
    EXPECT_THROW(TVariant::Null().StringRef(), EVariantError);
}

TEST_F(VariantTest, Arrays)
{
    TVariant keys(std::vector<TVariant>{7, "Nah", TVariant::Null()});
    ASSERT_EQ(keys.ArrayLength(), 3u);
    EXPECT_EQ(keys[0].ToInteger(), 7);
    EXPECT_EQ(keys[1].ToString(), "Nah");
    EXPECT_TRUE(keys[2].IsNull());
    keys[1] = "Fern";
    EXPECT_EQ(keys[1].ToString(), "Fern");
    // keys has three elements, so 3 is the first index past the end, and it raises a different
    // message than indexing a non-array does.
    EXPECT_EQ(messageOf<EVariantError>([&] { keys[3]; }), "Index des Variant-Arrays außerhalb des gültigen Bereichs");
    EXPECT_EQ(messageOf<EVariantError>([] { TVariant(5)[0]; }), "Ungültige Variant-Operation");
    EXPECT_THROW(TVariant(5).ArrayLength(), EVariantError);
}

// SameAs compares type and value without converting: Integer 1 differs from Float 1.0, Float from
// DateTime and Null from Empty. Arrays must match in length and element by element, letter case
// included.
TEST_F(VariantTest, SameAsIsIdentity)
{
    EXPECT_TRUE(TVariant(1).SameAs(TVariant(int64_t{1})));
    EXPECT_FALSE(TVariant(1).SameAs(TVariant(1.0)));
    EXPECT_FALSE(TVariant(1.0).SameAs(TVariant::FromDateTime(1.0)));
    EXPECT_TRUE(TVariant::Null().SameAs(TVariant::Null()));
    EXPECT_FALSE(TVariant::Null().SameAs(TVariant()));
    EXPECT_TRUE(TVariant(std::vector<TVariant>{1, "a"}).SameAs(std::vector<TVariant>{1, "a"}));
    EXPECT_FALSE(TVariant(std::vector<TVariant>{1, "a"}).SameAs(std::vector<TVariant>{1, "A"}));
    EXPECT_FALSE(TVariant(std::vector<TVariant>{1}).SameAs(std::vector<TVariant>{1, 2}));
}

// Reduces VarCompare's result to -1, 0 or 1, since the cases check only its sign.
int sign(int value) { return (value > 0) - (value < 0); }

// Each row is one rule of the comparison, and each rule is shown by a pair
// that a different rule would order differently.
TEST_F(VariantTest, CompareByTheFirstRuleThatApplies)
{
    // 24.12.2024 as a DateTime, the left side of the rule-2 cases.
    const TVariant date = TVariant::FromDateTime(EncodeDate(2024, 12, 24));
    // rule holds the rule's number and what the pair shows. For example, 0.150001 equals
    // Currency{1500} because the float is first rounded to four places, and '10' sorts before '9'
    // because two texts compare byte by byte.
    struct Case {
        const char *rule;
        TVariant left, right;
        int expected;
    } cases[] = {
        {"1 null equals null", TVariant::Null(), TVariant::Null(), 0},
        {"1 null below a number", TVariant::Null(), -5, -1},
        {"1 null below the empty text", TVariant::Null(), "", -1},
        {"1 null below empty", TVariant::Null(), TVariant(), -1},
        {"1 a value above null", false, TVariant::Null(), 1},
        {"2 date with number", date, 45650, 0},
        {"2 date with date text", date, "23.12.2024", 1},
        {"2 date with time text", TVariant::FromDateTime(0.5), "12:00", 0},
        {"3 currency with float", Currency{1500}, 0.15, 0},
        {"3 float rounded to currency", Currency{1500}, 0.150001, 0},
        {"3 currency with text", Currency{1500}, "0,15", 0},
        {"3 currency with boolean", Currency{10000}, true, 0},
        {"4 texts by bytes", "abc", "abd", -1},
        {"4 shorter text first", "ab", "abc", -1},
        {"4 case matters", "a", "B", 1},
        {"4 unsigned bytes", w("ä"), "z", 1},
        {"4 numbers as texts", "10", "9", -1},
        {"5 text with boolean", "True", false, 1},
        {"5 booleans", false, true, -1},
        {"5 text number as boolean", "0", false, 0},
        {"6 integer with boolean", 5, true, 1},
        {"6 integer with integer", int64_t{9007199254740993}, int64_t{9007199254740992}, 1},
        {"7 integer with float", 1, 1.5, -1},
        {"7 text with integer as numbers", "9", 10, -1},
        {"7 text with float", "10,5", 9.5, 1},
        {"7 boolean with float", true, 0.5, 1},
        {"7 empty with zero", TVariant(), 0, 0},
    };
    // Each pair is compared both ways, so every rule must give the negated sign when its operands
    // are swapped.
    for (const Case &c : cases) {
        EXPECT_EQ(sign(VarCompare(c.left, c.right)), c.expected) << c.rule;
        EXPECT_EQ(sign(VarCompare(c.right, c.left)), -c.expected) << c.rule << " (swapped)";
    }
}

// A comparison that needs a failing conversion raises that conversion's error in either operand
// order, while a Null operand is settled before any conversion.
TEST_F(VariantTest, CompareRaisesWhatDoesNotConvert)
{
    EXPECT_EQ(messageOf<EVariantError>([] { VarCompare("x", 5); }),
              "Variante des Typs (String) konnte nicht in Typ (Double) konvertiert werden");
    EXPECT_THROW(VarCompare(5, "x"), EVariantError);
    EXPECT_THROW(VarCompare("ja", true), EVariantError);
    EXPECT_THROW(VarCompare(TVariant::FromDateTime(1), "abc"), EVariantError);
    EXPECT_THROW(VarCompare(Currency{1}, "abc"), EVariantError);
    EXPECT_THROW(VarCompare(std::vector<TVariant>{1}, std::vector<TVariant>{1}), EVariantError);
    // Null decides before any conversion.
    EXPECT_LT(VarCompare(TVariant::Null(), "x"), 0);
}

} // namespace
