// Letter folding of Windows-1252: which bytes are capital letters and what
// their small letters are, and the order compareFolded gives.
#include "text/Cp1252.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Each capital letter of Windows-1252 with its small letter, written out by
// name rather than by the rule the code uses.
std::map<unsigned char, unsigned char> capitals()
{
    std::map<unsigned char, unsigned char> pairs = {
        {0x8A, 0x9A}, // S with caron
        {0x8C, 0x9C}, // ligature OE
        {0x8E, 0x9E}, // Z with caron
        {0x9F, 0xFF}, // Y with diaeresis
    };
    for (unsigned char c = 'A'; c <= 'Z'; ++c)
        pairs[c] = static_cast<unsigned char>(c - 'A' + 'a');
    for (unsigned c = 0xC0; c <= 0xDE; ++c)
        if (c != 0xD7) // the multiplication sign; 0xF7 is the division sign
            pairs[static_cast<unsigned char>(c)] = static_cast<unsigned char>(c + 0x20);
    return pairs;
}

TEST(Cp1252Folding, EveryCapitalBecomesItsSmallLetterAndNothingElseChanges)
{
    const auto pairs = capitals();
    for (unsigned b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const auto it = pairs.find(byte);
        const unsigned char expected = it == pairs.end() ? byte : it->second;
        EXPECT_EQ(static_cast<unsigned char>(cp1252::foldCase(static_cast<char>(byte))), expected)
            << "byte 0x" << std::hex << b;
    }
}

struct FoldCase {
    const char *a;
    const char *b; // both UTF-8
    int order;     // sign of compareFolded(a, b)
};

TEST(Cp1252Folding, ComparesTextsWithoutRegardToLetterCase)
{
    const FoldCase cases[] = {
        {"Übersee Tel", "übersee tel", 0},
        {"ärger Netz", "Ärger netz", 0},
        {"ŠKODA ŒUVRE Ÿ", "škoda œuvre ÿ", 0},
        {"Straße", "STRAßE", 0},
        {"Straße", "STRASSE", 1},     // ß is not ss
        {"Übersee", "Ubersee", 1},    // Ü is not U
        {"a×b", "a÷b", -1},           // signs, not letters
        {"Tele", "Telekom", -1},      // a prefix comes first
        {"ZONE", "zone2", -1},
        {"Müller", "MÜLLEB", 1},
    };
    for (const FoldCase &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const std::string a = cp1252::fromUtf8(c.a), b = cp1252::fromUtf8(c.b);
        const int order = cp1252::compareFolded(a, b);
        EXPECT_EQ((order > 0) - (order < 0), c.order);
        EXPECT_EQ(cp1252::compareFolded(b, a), -order) << "not symmetric";
        EXPECT_EQ(cp1252::equalFolded(a, b), c.order == 0);
    }
}

} // namespace
