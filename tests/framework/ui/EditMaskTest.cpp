// Edit masks without a window: the texts of "!90:00;1;_" and of other masks,
// how a text is placed in the positions, and the same mask in Qt's letters.
#include "framework/ui/EditMask.h"

#include <gtest/gtest.h>

namespace {

const char *const Time = "!90:00;1;_";

TEST(EditMask, TheTimeMaskReadsTwoBlanksColonTwoBlanksWhenUntouched)
{
    const TEditMask mask(Time);
    EXPECT_TRUE(mask.IsMasked());
    EXPECT_EQ(mask.EmptyText(), "  :  ");
    EXPECT_EQ(mask.EmptyEditText(), "__:__");
    EXPECT_EQ(mask.Length(), 5);
    EXPECT_TRUE(mask.SavesLiterals());
    EXPECT_TRUE(mask.LeadingBlanks());
    // Qt's 9 is a required digit and its 0 an optional one: the opposite.
    EXPECT_EQ(mask.QtInputMask(), "09:99;_");
}

struct TextCase {
    const char *editText;
    const char *text;
    bool complete;
};

class TimeMaskText : public ::testing::TestWithParam<TextCase> {};

TEST_P(TimeMaskText, AnEmptyPositionIsABlankAndTheColonStays)
{
    const TEditMask mask(Time);
    EXPECT_EQ(mask.TextOf(GetParam().editText), GetParam().text);
    EXPECT_EQ(mask.IsComplete(GetParam().editText), GetParam().complete);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeMaskText,
                         ::testing::Values(TextCase{"__:__", "  :  ", false},
                                           TextCase{"_8:30", " 8:30", true},
                                           TextCase{"08:30", "08:30", true},
                                           TextCase{"1_:__", "1 :  ", false},
                                           TextCase{"_8:3_", " 8:3 ", false},
                                           TextCase{"23:59", "23:59", true}));

struct PlaceCase {
    const char *text;
    const char *editText;
};

class TimeMaskPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(TimeMaskPlace, ATextFillsEachGroupFromTheRight)
{
    EXPECT_EQ(TEditMask(Time).EditTextOf(GetParam().text), GetParam().editText);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeMaskPlace,
    ::testing::Values(PlaceCase{"", "__:__"}, PlaceCase{"  :  ", "__:__"},
                      PlaceCase{" 8:30", "_8:30"}, PlaceCase{"8:30", "_8:30"},
                      PlaceCase{"08:30", "08:30"},
                      // A field's long time: the seconds have no place.
                      PlaceCase{"08:30:00", "08:30"},
                      // Without the colon the digits fill the positions in order.
                      PlaceCase{"0830", "08:30"}, PlaceCase{"12:3", "12:_3"},
                      // What does not fit its position leaves it empty.
                      PlaceCase{"x8:3y", "_8:3_"}, PlaceCase{"30.12.1899", "30:_1"}));

// An empty position reads as a blank, the same character as a literal blank
// ('_' in a mask): the blank of an empty position before such a literal must
// not end its group early, or a text read from the edit and written back
// moves its characters.
struct RoundCase {
    const char *mask;
    const char *editText;
    const char *text;
};

class BlankLiteral : public ::testing::TestWithParam<RoundCase> {};

TEST_P(BlankLiteral, TheTextAnEditAnswersPlacesTheSameEditText)
{
    const TEditMask mask(GetParam().mask);
    EXPECT_EQ(mask.TextOf(GetParam().editText), GetParam().text);
    EXPECT_EQ(mask.EditTextOf(GetParam().text), GetParam().editText);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlankLiteral,
    ::testing::Values(RoundCase{"9_0", "_ 1", "  1"}, RoundCase{"9_0", "_ _", "   "},
                      RoundCase{"9_0", "1 2", "1 2"}, RoundCase{"!99_00", "_1 23", " 1 23"},
                      RoundCase{"99_99", "1_ _2", "1   2"}, RoundCase{"99_99;1;*", "*1 2*", " 1 2 "},
                      RoundCase{"9\\ 9-9", "_ 1-_", "  1- "}));

// A shorter text, as a field gives it, still ends its group at the first blank.
TEST(EditMask, AShortTextEndsItsGroupAtTheFirstBlankLiteral)
{
    EXPECT_EQ(TEditMask("!99_00").EditTextOf("1 23"), "_1 23");
    EXPECT_EQ(TEditMask("99_99").EditTextOf("1 2"), "1_ 2_");
    EXPECT_EQ(TEditMask("9_0").EditTextOf(" 1"), "_ 1");
}

TEST(EditMask, OnlyAnOptionalPositionTakesABlank)
{
    const TEditMask mask(Time);
    EXPECT_TRUE(mask.Accepts(0, ' '));
    EXPECT_TRUE(mask.Accepts(0, '7'));
    EXPECT_FALSE(mask.Accepts(1, ' '));
    EXPECT_FALSE(mask.Accepts(1, 'a'));
    EXPECT_TRUE(mask.Accepts(2, ':'));
    EXPECT_FALSE(mask.Accepts(2, '5'));
    EXPECT_FALSE(mask.Accepts(5, '5'));
}

TEST(EditMask, TypingTheColonMovesTheHourToTheEndOfItsGroup)
{
    const TEditMask mask(Time);
    std::string editText = "8_:__";
    EXPECT_EQ(mask.CloseGroup(editText, 1, ':'), 3);
    EXPECT_EQ(editText, "_8:__");
    // A full group stays as it is; another character closes nothing.
    editText = "12:__";
    EXPECT_EQ(mask.CloseGroup(editText, 1, ':'), 3);
    EXPECT_EQ(editText, "12:__");
    EXPECT_EQ(mask.CloseGroup(editText, 1, '.'), -1);
    // The minutes end no group.
    EXPECT_EQ(mask.CloseGroup(editText, 3, ':'), -1);
    // Without '!' the characters stay where they were typed.
    std::string plain = "8_:__";
    EXPECT_EQ(TEditMask("90:00;1;_").CloseGroup(plain, 1, ':'), -1);
}

struct QtCase {
    const char *mask;
    const char *qt;
};

class QtMask : public ::testing::TestWithParam<QtCase> {};

TEST_P(QtMask, EveryPositionIsSpeltInQtsLetters)
{
    EXPECT_EQ(TEditMask(GetParam().mask).QtInputMask(), GetParam().qt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QtMask,
    ::testing::Values(QtCase{"", ""}, QtCase{"00:00", "99:99;_"}, QtCase{"90:00;0;*", "09:99;*"},
                      QtCase{"LlAaCc#", "AaNnXx#;_"}, QtCase{">LL<ll<>cc", ">AA<aa!xx;_"},
                      // Letters that mean something to Qt only are escaped.
                      QtCase{"N-00", "\\N-99;_"}, QtCase{"\\0\\9-00", "\\0\\9-99;_"},
                      QtCase{"00_00", "99 99;_"}));

TEST(EditMask, WithoutSavedLiteralsTheTextHoldsTheTypedCharactersOnly)
{
    const TEditMask mask("00:00;0;_");
    EXPECT_FALSE(mask.SavesLiterals());
    EXPECT_EQ(mask.EmptyText(), "    ");
    EXPECT_EQ(mask.TextOf("12:34"), "1234");
    EXPECT_EQ(mask.TextOf("12:3_"), "123 ");
    EXPECT_EQ(mask.EditTextOf("1234"), "12:34");
    EXPECT_EQ(mask.EditTextOf("12"), "12:__");
}

TEST(EditMask, CaseModifiersChangeTheLettersPlaced)
{
    const TEditMask mask(">LL-<ll;1;*");
    EXPECT_EQ(mask.BlankChar(), '*');
    EXPECT_EQ(mask.EmptyText(), "  -  ");
    EXPECT_EQ(mask.EditTextOf("ab-CD"), "AB-cd");
    EXPECT_EQ(mask.EditTextOf("\xe4\xdf-\xc4x"), "\xc4\xdf-\xe4x"); // ä ß - Ä x
}

TEST(EditMask, NoMaskTakesEveryTextAsItIs)
{
    const TEditMask mask("");
    EXPECT_FALSE(mask.IsMasked());
    EXPECT_EQ(mask.EmptyText(), "");
    EXPECT_EQ(mask.TextOf("frei"), "frei");
    EXPECT_EQ(mask.EditTextOf(" 8:30"), " 8:30");
    EXPECT_TRUE(mask.IsComplete(""));
}

} // namespace
