/*
 * Converts between Windows-1252 bytes and UTF-8 and folds letter case. Bytes below 0x80 pass
 * unchanged both ways; bytes 0x80 to 0x9F go through the kHigh table, and all other bytes are
 * their own code point. fromUtf8 reads one sequence at a time with decode and turns it into a byte
 * with toByte, writing '?' for what is malformed or has no byte; isUtf8 uses the same decoder.
 * equalFolded and compareFolded compare byte by byte after foldCase.
 */
#include "text/Cp1252.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace cp1252 {
namespace {

// Code points of the bytes 0x80..0x9F; the rest of Windows-1252 is Latin-1.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t codePoint(unsigned char byte)
{
    // A byte 0x80 to 0x9F picks its table entry by offset, e.g. 0x8A reads kHigh[10]; any other
    // byte is its own code point.
    return (byte >= 0x80 && byte < 0xA0) ? kHigh[byte - 0x80] : byte;
}

// Code points below 0x80 or in 0xA0 to 0xFF are their own byte; everything else is searched among
// the 32 table entries and becomes its offset plus 0x80, or '?' when not found.
char toByte(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == cp)
            return static_cast<char>(0x80 + i);
    return '?';
}

// All results of codePoint lie below 0x10000, so at most three bytes are written. Example: 0xE9
// gives 0xC0|3 = 0xC3 and 0x80|0x29 = 0xA9.
void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at text[i]; advances i.  Returns false for a
// malformed sequence (i then moves past its first byte only).
bool decode(std::string_view text, size_t &i, char32_t &cp)
{
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    // The length follows the lead byte's top bits: 0xxxxxxx 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4;
    // a continuation byte or a byte from 0xF8 up gives 0 and fails, as does a sequence cut off by
    // the end of the text.
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) {
        ++i;
        return false;
    }
    // The mask keeps the lead's payload bits: for length 2, 0x7F >> 2 = 0x1F keeps five bits.
    char32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return false;
        }
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    // Rejects overlong forms (C0 80 would decode to 0, below the minimum 0x80 for two bytes),
    // values beyond U+10FFFF and surrogates.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kMin[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        // Moving on by one byte lets the next byte be tried as a new lead: "C3 28" gives '?' and
        // then '('.
        ++i;
        return false;
    }
    i += length;
    cp = value;
    return true;
}

} // namespace

std::string toUtf8(std::string_view cp1252)
{
    std::string out;
    // The reserve is only a guess for bytes that grow to several UTF-8 bytes; appending grows the
    // string further when needed.
    out.reserve(cp1252.size() + cp1252.size() / 8);
    for (char c : cp1252) {
        if (static_cast<unsigned char>(c) < 0x80)
            out += c;
        else
            appendUtf8(out, codePoint(static_cast<unsigned char>(c)));
    }
    return out;
}

// Every character takes at least one byte in UTF-8 and exactly one here, so
// a buffer of the input's size always holds the whole text.
std::string fromUtf8(std::string_view utf8)
{
    std::string out(utf8.size(), '\0');
    out.resize(fromUtf8(utf8, out.data(), out.size()));
    return out;
}

size_t fromUtf8(std::string_view utf8, char *out, size_t capacity)
{
    size_t written = 0;
    // Stops when the buffer is full and drops the rest of the input; the return value tells how
    // much was written.
    for (size_t i = 0; i < utf8.size() && written < capacity;) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            out[written++] = utf8[i++];
            continue;
        }
        char32_t cp = 0;
        out[written++] = decode(utf8, i, cp) ? toByte(cp) : '?';
    }
    return written;
}

bool isUtf8(std::string_view text)
{
    // Stops at the first malformed sequence.
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        if (!decode(text, i, cp))
            return false;
    }
    return true;
}

char foldCase(char c)
{
    const auto b = static_cast<unsigned char>(c);
    // The capitals A-Z and 0xC0 to 0xDE sit 0x20 below their small letters; 0xD7 is left out, and
    // 0xDF lies outside the range and stays.
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7))
        return static_cast<char>(b + 0x20);
    switch (b) {
    case 0x8A: // S with caron
    case 0x8C: // ligature OE
    case 0x8E: // Z with caron
        // These three capitals lie 0x10 below their small letters, e.g. 0x8A becomes 0x9A.
        return static_cast<char>(b + 0x10);
    case 0x9F: // Y with diaeresis; its small letter is 0xFF
        return static_cast<char>(0xFF);
    default:
        return c;
    }
}

bool equalFolded(std::string_view a, std::string_view b)
{
    // The size check answers unequal lengths without walking the bytes; compareFolded would give
    // nonzero for them anyway.
    return a.size() == b.size() && compareFolded(a, b) == 0;
}

int compareFolded(std::string_view a, std::string_view b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(foldCase(a[i]));
        const auto y = static_cast<unsigned char>(foldCase(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one text is a prefix of the other, the shorter comes first: "Tele" against "Telekom"
    // gives -1.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace cp1252
