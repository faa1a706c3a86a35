// Texts crossing into and out of widgets: Windows-1252 to Qt and back.
#include "framework/ui/QtText.h"
#include "tests/support/Text.h"

#include <gtest/gtest.h>

namespace {

using testsupport::w;

TEST(QtText, EveryWindows1252CharacterCrossesBothWays)
{
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(fromQString(toQString(all)), all);
    EXPECT_EQ(toQString(w("Übersee €")), QString::fromUtf8("Übersee €"));
}

TEST(QtText, ACharacterWindows1252CannotHoldBecomesAQuestionMark)
{
    EXPECT_EQ(fromQString(QString::fromUtf8("Kyiv Київ")), "Kyiv ????");
}

} // namespace
