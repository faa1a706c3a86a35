/*
 * Parses a mask string once into a list of positions, each a literal or an input of some kind with
 * its required flag and its letter case, plus the save-literals flag, the blank character and the
 * leading-blanks flag. Every other method reads only that list and those flags. TextOf and
 * EditTextOf convert between the answered text and the shown edit text, and Accepts and IsComplete
 * check characters. CloseGroup reshuffles one group while a person types, and QtInputMask respells
 * the list in Qt's letters. The case helpers below work on single Windows-1252 bytes, so all text
 * here is handled byte by byte.
 */
#include "framework/ui/EditMask.h"

#include <algorithm>
#include <cstring>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Letters of Windows-1252: A-Z, a-z, the accented letters from 0xC0 on
// (without the multiplication and division signs) and Š Œ Ž š œ ž Ÿ.
bool isLetter(char c)
{
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'))
        return true;
    if (b >= 0xC0)
        return b != 0xD7 && b != 0xF7;
    return b == 0x8A || b == 0x8C || b == 0x8E || b == 0x9A || b == 0x9C || b == 0x9E || b == 0x9F;
}

// Most upper and lower case letters lie 0x20 apart, so 'a' becomes 'A'; a few letters outside
// those ranges have their own offsets, and any other byte comes back unchanged.
char toUpper(char c)
{
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7))
        return static_cast<char>(b - 0x20);
    if (b == 0x9A || b == 0x9C || b == 0x9E)
        return static_cast<char>(b - 0x10);
    return b == 0xFF ? '\x9F' : c;
}

char toLower(char c)
{
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7))
        return static_cast<char>(b + 0x20);
    if (b == 0x8A || b == 0x8C || b == 0x8E)
        return static_cast<char>(b + 0x10);
    return b == 0x9F ? '\xFF' : c;
}

} // namespace

TEditMask::TEditMask(std::string_view mask) : FMask(mask)
{
    // The positions end at the first ';' that no '\' escapes.
    size_t end = 0;
    // An escaped character is stepped over, so "\;" stays a literal. A trailing '\' steps past the
    // end, which the min below pulls back.
    while (end < mask.size() && mask[end] != ';')
        end += mask[end] == '\\' ? 2 : 1;
    end = std::min(end, mask.size());
    // Example "!90:00;1;_": end stops at 6, rest is "1;_", literals are saved and the blank is
    // '_'. An empty rest keeps literals saved, and with no second ';' or nothing after it the
    // blank stays '_'.
    if (end < mask.size()) {
        const std::string_view rest = mask.substr(end + 1);
        const size_t semicolon = rest.find(';');
        FSaveLiterals = rest.empty() || rest[0] != '0';
        if (semicolon != std::string_view::npos && semicolon + 1 < rest.size())
            FBlank = rest[semicolon + 1];
    }

    // The case carries over from one input position to the next until another modifier changes it;
    // literals ignore it.
    Case letterCase = Case::AsTyped;
    auto input = [&](Kind kind, bool required) {
        FPositions.push_back({kind, required, letterCase, 0});
    };
    auto literal = [&](char c) { FPositions.push_back({Kind::Literal, true, Case::AsTyped, c}); };
    for (size_t i = 0; i < end; ++i) {
        const char c = mask[i];
        switch (c) {
        case '!': FLeadingBlanks = true; break;
        case '>': letterCase = Case::Upper; break;
        case '<':
            // "<>" is taken as one modifier rather than '<' followed by '>'.
            if (i + 1 < end && mask[i + 1] == '>') {
                letterCase = Case::AsTyped;
                ++i;
            } else {
                letterCase = Case::Lower;
            }
            break;
        case '\\':
            // A '\' at the very end of the positions has nothing to escape and is dropped.
            if (i + 1 < end)
                literal(mask[++i]);
            break;
        case '0': input(Kind::Digit, true); break;
        case '9': input(Kind::Digit, false); break;
        case 'L': input(Kind::Letter, true); break;
        case 'l': input(Kind::Letter, false); break;
        case 'A': input(Kind::AlphaNumeric, true); break;
        case 'a': input(Kind::AlphaNumeric, false); break;
        case 'C': input(Kind::Any, true); break;
        case 'c': input(Kind::Any, false); break;
        case '#': input(Kind::DigitOrSign, false); break;
        case '_': literal(' '); break;
        default: literal(c); break;
        }
    }
}

bool TEditMask::IsLiteral(int position) const
{
    return FPositions.at(static_cast<size_t>(position)).kind == Kind::Literal;
}

bool TEditMask::fits(const Position &position, char c)
{
    switch (position.kind) {
    case Kind::Literal: return c == position.literal;
    case Kind::Digit: return isDigit(c);
    case Kind::Letter: return isLetter(c);
    case Kind::AlphaNumeric: return isDigit(c) || isLetter(c);
    // An Any position takes every byte except the control characters below 0x20 and 0x7F.
    case Kind::Any: return static_cast<unsigned char>(c) >= 0x20 && c != 0x7F;
    case Kind::DigitOrSign: return isDigit(c) || c == '+' || c == '-';
    }
    return false;
}

bool TEditMask::Accepts(int position, char c) const
{
    if (position < 0 || position >= Length())
        return false;
    const Position &p = FPositions[static_cast<size_t>(position)];
    // A space at an input position stands for leaving it empty, so only an optional position takes
    // it. At a literal position, a space fits only a '_' literal.
    if (c == ' ' && p.kind != Kind::Literal)
        return !p.required;
    return fits(p, c);
}

char TEditMask::cased(const Position &position, char c) const
{
    switch (position.letterCase) {
    case Case::Upper: return toUpper(c);
    case Case::Lower: return toLower(c);
    case Case::AsTyped: break;
    }
    return c;
}

std::string TEditMask::EmptyEditText() const
{
    std::string text;
    for (const Position &p : FPositions)
        text += p.kind == Kind::Literal ? p.literal : FBlank;
    return text;
}

std::string TEditMask::EmptyText() const { return TextOf(EmptyEditText()); }

std::string TEditMask::TextOf(std::string_view editText) const
{
    if (!IsMasked())
        return std::string(editText);
    std::string text;
    for (size_t i = 0; i < FPositions.size(); ++i) {
        const Position &p = FPositions[i];
        if (p.kind == Kind::Literal) {
            if (FSaveLiterals)
                text += p.literal;
            continue;
        }
        // A position past the end of a short edit text reads as blank, and every blank becomes a
        // space: "_8:30" gives " 8:30", or " 830" when literals are not saved.
        const char c = i < editText.size() ? editText[i] : FBlank;
        text += c == FBlank ? ' ' : c;
    }
    return text;
}

void TEditMask::fillGroup(std::string &editText, int from, int to, std::string_view part) const
{
    const int width = to - from;
    const int length = std::min(width, static_cast<int>(part.size()));
    // Example: a group of width 2 with '!' and part "8" gives length 1 and offset 1, so '8' lands
    // in the second position. The first position keeps what it held, which is the blank after
    // EmptyEditText.
    const int offset = FLeadingBlanks ? width - length : 0;
    for (int k = 0; k < length; ++k)
        put(editText, from + offset + k, part[static_cast<size_t>(k)]);
}

void TEditMask::put(std::string &editText, int position, char c) const
{
    // A space, the blank character itself, or a character the position refuses all leave the
    // position blank; an accepted letter is cased first.
    const bool typed = c != ' ' && c != FBlank && Accepts(position, c);
    editText[static_cast<size_t>(position)] =
        typed ? cased(FPositions[static_cast<size_t>(position)], c) : FBlank;
}

std::string TEditMask::EditTextOf(std::string_view text) const
{
    if (!IsMasked())
        return std::string(text);
    // Starting from the empty edit text puts every literal in place and leaves each position not
    // written below blank.
    std::string editText = EmptyEditText();
    const int count = Length();
    if (!FSaveLiterals) {
        // The text holds the typed characters only: they fill the input
        // positions in order, as one group.
        std::vector<int> inputs;
        for (int i = 0; i < count; ++i)
            if (!IsLiteral(i))
                inputs.push_back(i);
        const size_t length = std::min(inputs.size(), text.size());
        // Example "!90:00;0;_" with "830": there are four inputs, the length is 3 and the offset
        // 1, so the characters go to positions 1, 3 and 4, giving "_8:30".
        const size_t offset = FLeadingBlanks ? inputs.size() - length : 0;
        for (size_t k = 0; k < length; ++k)
            put(editText, inputs[offset + k], text[k]);
        return editText;
    }
    size_t at = 0;
    int p = 0;
    while (p < count) {
        if (IsLiteral(p)) {
            // A literal missing from the text is tolerated: the position keeps its literal and the
            // text is not advanced.
            if (at < text.size() && text[at] == FPositions[static_cast<size_t>(p)].literal)
                ++at;
            ++p;
            continue;
        }
        int q = p;
        while (q < count && !IsLiteral(q))
            ++q;
        // This group's part of the text runs to the literal that ends the
        // group, when the text has it, else it is as long as the group.  A
        // literal standing right where the whole group ends wins over an
        // earlier one: an empty position reads as a blank, so in a text the
        // edit answered, a literal blank also stands inside the group.
        const std::string_view rest = text.substr(std::min(at, text.size()));
        const size_t width = static_cast<size_t>(q - p);
        size_t length = std::min(rest.size(), width);
        if (q < count) {
            const char literal = FPositions[static_cast<size_t>(q)].literal;
            const size_t found = rest.find(literal);
            // Example "8:30": rest is "8:30", width 2, and ':' is found at 1 while rest[2] is '3',
            // so length becomes 1 and '8' fills the group from the right. For " 8:30", rest[2] is
            // ':', so length stays 2 and the space becomes a blank.
            if (found != std::string_view::npos && !(width < rest.size() && rest[width] == literal))
                length = found;
        }
        fillGroup(editText, p, q, rest.substr(0, length));
        // Text left over after the last group is never read, so "08:30:00" stops at "08:30".
        at += length;
        p = q;
    }
    return editText;
}

bool TEditMask::IsComplete(std::string_view editText) const
{
    for (size_t i = 0; i < FPositions.size(); ++i) {
        const Position &p = FPositions[i];
        if (p.kind == Kind::Literal || !p.required)
            continue;
        // Literals and optional positions are not checked, and a required position past the end of
        // editText counts as empty.
        if (i >= editText.size() || !fits(p, editText[i]))
            return false;
    }
    return true;
}

int TEditMask::CloseGroup(std::string &editText, int position, char c) const
{
    const int count = Length();
    // This works only with '!' and only on an edit text of full length; otherwise nothing changes
    // and -1 comes back.
    if (!FLeadingBlanks || position < 0 || position >= count ||
        editText.size() != static_cast<size_t>(count) || IsLiteral(position))
        return -1;
    int end = position;
    while (end < count && !IsLiteral(end))
        ++end;
    // The group must be followed by a literal equal to c. The last group has none, so no character
    // closes it.
    if (end == count || FPositions[static_cast<size_t>(end)].literal != c)
        return -1;
    int begin = position;
    while (begin > 0 && !IsLiteral(begin - 1))
        --begin;
    std::string typed;
    for (int i = begin; i < end; ++i)
        if (editText[static_cast<size_t>(i)] != FBlank)
            typed += editText[static_cast<size_t>(i)];
    // The group's non-blank characters are padded on the left with spaces to the full width, so
    // they land at the group's end and the spaces turn back into blanks. Example "8_:__" at
    // position 1 with ':': typed is "8", the part is " 8", the edit text becomes "_8:__", and the
    // answer is 3.
    fillGroup(editText, begin, end, std::string(static_cast<size_t>(end - begin) - typed.size(), ' ') + typed);
    return end + 1;
}

std::string TEditMask::QtInputMask() const
{
    if (!IsMasked())
        return {};
    std::string qt;
    Case letterCase = Case::AsTyped;
    for (const Position &p : FPositions) {
        if (p.kind == Kind::Literal) {
            // Literals that Qt reads as mask letters or modifiers get a '\'. The check for 0 is
            // needed because strchr also finds the string's terminating zero.
            if (p.literal != 0 && std::strchr("AaNnXx90Dd#HhBb<>!\\[]{};", p.literal))
                qt += '\\';
            qt += p.literal;
            continue;
        }
        // A case modifier is written only where the case differs from the previous input
        // position's case.
        if (p.letterCase != letterCase) {
            letterCase = p.letterCase;
            qt += letterCase == Case::Upper ? '>' : letterCase == Case::Lower ? '<' : '!';
        }
        switch (p.kind) {
        case Kind::Digit: qt += p.required ? '9' : '0'; break;
        case Kind::Letter: qt += p.required ? 'A' : 'a'; break;
        case Kind::AlphaNumeric: qt += p.required ? 'N' : 'n'; break;
        case Kind::Any: qt += p.required ? 'X' : 'x'; break;
        case Kind::DigitOrSign: qt += '#'; break;
        case Kind::Literal: break;
        }
    }
    // The blank character follows ';', where Qt reads its own blank character.
    qt += ';';
    qt += FBlank;
    return qt;
}
