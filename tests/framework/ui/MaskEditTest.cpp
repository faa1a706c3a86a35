// The masked edit driven by keys: what it answers for what a person types.
#include "framework/ui/MaskEdit.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

struct TypingCase {
    const char *keys;
    const char *text;
    bool complete;
};

class MaskEditTyping : public ::testing::TestWithParam<TypingCase> {};

TEST_P(MaskEditTyping, TheTextIsTheMasksText)
{
    TMaskEdit edit;
    edit.SetEditMask("!90:00;1;_");
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, QString::fromLatin1(GetParam().keys));
    EXPECT_EQ(edit.Text(), GetParam().text);
    EXPECT_EQ(edit.IsComplete(), GetParam().complete);
}

INSTANTIATE_TEST_SUITE_P(Cases, MaskEditTyping,
                         ::testing::Values(TypingCase{"", "  :  ", false},
                                           // Half past eight as blank, 8, 3, 0.
                                           TypingCase{" 830", " 8:30", true},
                                           TypingCase{"0830", "08:30", true},
                                           // 8, colon, 3, 0: the colon closes the hour.
                                           TypingCase{"8:30", " 8:30", true},
                                           TypingCase{"1", "1 :  ", false},
                                           TypingCase{"12:3", "12:3 ", false},
                                           // Letters and a blank where a digit is
                                           // required are not taken.
                                           TypingCase{"1a2 3x4", "12:34", true}));

TEST(MaskEdit, SetTextPlacesATextInTheMask)
{
    TMaskEdit edit;
    edit.SetEditMask("!90:00;1;_");
    EXPECT_EQ(edit.EditMask(), "!90:00;1;_");
    edit.SetText("8:30");
    EXPECT_EQ(edit.Text(), " 8:30");
    EXPECT_EQ(edit.displayText(), "_8:30");
    edit.SetText("17:45:00");
    EXPECT_EQ(edit.Text(), "17:45");
    edit.SetText("");
    EXPECT_EQ(edit.Text(), "  :  ");
    // Setting the mask anew empties the edit.
    edit.SetText("12:00");
    edit.SetEditMask("!90:00;1;_");
    EXPECT_EQ(edit.Text(), "  :  ");
}

TEST(MaskEdit, WithoutAMaskItIsAPlainEditWithAMaximumLength)
{
    TMaskEdit edit;
    edit.SetMaxLength(4);
    QTest::keyClicks(&edit, "Tarifzone");
    EXPECT_EQ(edit.Text(), "Tari");
    edit.SetText(" 8:30");
    EXPECT_EQ(edit.Text(), " 8:3");
    EXPECT_TRUE(edit.IsComplete());
}

} // namespace
