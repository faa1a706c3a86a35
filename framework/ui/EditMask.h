// TEditMask: what an edit mask such as "!90:00;1;_" means, apart from any
// widget.  A mask has three parts separated by ';':
//
//   the positions   0 digit, required        9 digit or blank
//                   L letter, required       l letter or blank
//                   A letter or digit        a letter, digit or blank
//                   C any character          c any character or blank
//                   # digit, sign or blank
//                   \x the character x as a literal; any other character
//                   (':' '/' '-' ...) is a literal; '_' is a literal blank
//   modifiers       > upper case from here, < lower case, <> neither;
//                   ! anywhere: a text shorter than its group fills the
//                   group from the right (leading blanks), else from the left
//   literals saved  "1" (default): the text keeps the literals; "0": it
//                   holds the typed characters only
//   blank           the character shown in an empty position while typing
//                   ('_' by default)
//
// Two forms of the same content matter:
//   edit text  what the edit shows: every position, an empty one shown as
//              the blank character ("_8:30");
//   text       what the edit answers: an empty position is a space, and the
//              literals are there only when they are saved (" 8:30").  An
//              untouched "!90:00;1;_" reads "  :  ".
//
// Qt's input masks use some of the same letters for other things (Qt's 9 is
// a required digit and its 0 an optional one, its ! switches case off), so
// QtInputMask() spells the mask in Qt's letters.  A Qt line edit with that
// mask shows the edit text in its display text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class TEditMask {
public:
    // No mask: every text is taken as it is.
    TEditMask() = default;
    explicit TEditMask(std::string_view mask);

    bool IsMasked() const { return !FPositions.empty(); }
    const std::string &Mask() const { return FMask; }
    bool SavesLiterals() const { return FSaveLiterals; }
    char BlankChar() const { return FBlank; }
    bool LeadingBlanks() const { return FLeadingBlanks; }
    // The positions of the edit text.
    int Length() const { return static_cast<int>(FPositions.size()); }
    bool IsLiteral(int position) const;

    // The text of an untouched edit ("  :  ").
    std::string EmptyText() const;
    // The edit text of an untouched edit ("__:__").
    std::string EmptyEditText() const;
    // The text an edit showing editText answers ("_8:30" gives " 8:30").
    std::string TextOf(std::string_view editText) const;
    // A text (as a field or a program gives it) placed in the positions:
    // with saved literals it is split at them (at the literal that stands
    // right after a whole group, when it does: a text the edit answered
    // places the same edit text) and each part fills its group (from the
    // right with '!', else from the left); a character that does
    // not fit its position leaves it blank, and what is left over is dropped
    // ("8:30" gives "_8:30", "08:30:00" gives "08:30").
    std::string EditTextOf(std::string_view text) const;
    // Every required position of editText holds a character.
    bool IsComplete(std::string_view editText) const;
    // Typing a group's closing literal (the ':' of "!90:00") with '!' moves
    // the group's characters to its end: "8_:__" becomes "_8:__".  Answers
    // the new edit text and the position after the literal, or -1 when c
    // does not close the group at position.
    int CloseGroup(std::string &editText, int position, char c) const;
    // c may stand at position (a blank only where the position is optional).
    bool Accepts(int position, char c) const;

    // The same mask in Qt's input-mask letters, with the blank character
    // ("09:99;_" for "!90:00;1;_"); empty without a mask.
    std::string QtInputMask() const;

private:
    enum class Kind { Literal, Digit, Letter, AlphaNumeric, Any, DigitOrSign };
    enum class Case { AsTyped, Upper, Lower };
    struct Position {
        Kind kind;
        bool required;
        Case letterCase;
        char literal; // for Kind::Literal
    };

    std::string FMask;
    std::vector<Position> FPositions;
    bool FSaveLiterals = true;
    bool FLeadingBlanks = false;
    char FBlank = '_';

    static bool fits(const Position &position, char c);
    char cased(const Position &position, char c) const;
    // Fills the input positions [from, to) from part, as '!' says.
    void fillGroup(std::string &editText, int from, int to, std::string_view part) const;
    // Puts c at position, or the blank when it does not fit there.
    void put(std::string &editText, int position, char c) const;
};
