// Telephone numbers as a call list gives them, read the way they are dialled
// from Germany: "+49 30 1234567", "0049301234567" and "030/123 45-67" are all
// 0301234567; "+44 20 1234567" is 0044201234567.  A call-by-call prefix at
// the start ("010xy", "0100xy") is taken off and kept, and the number's kind
// (mobile, free, premium, emergency, ...) comes from the numbering plan.
// The plan's rules live in libphonenumber; this unit is the only one that
// sees that library, the rest of the program sees plain strings and a kind.
// Texts are Windows-1252.
#pragma once

#include <optional>
#include <string>

namespace phonenumber {

enum class TNumberKind {
    Festnetz,        // a fixed line (or one the plan cannot tell from it)
    Mobilfunk,       // a mobile number
    Ausland,         // outside Germany
    Notruf,          // 110, 112
    Kurzwahl,        // other short numbers: 115, 116117, 11833, ...
    Gebuehrenfrei,   // 0800
    Sonderrufnummer, // shared cost and personal numbers: 0180, 0137, 0700, ...
    Mehrwertdienst,  // premium rate: 0900
    Intern           // internal calls of the own telephone system: **610
};

// The kind as a person reads it ("Festnetz", "Gebührenfrei", ...).
std::string KindText(TNumberKind kind);
// The kind of a KindText, nothing for another text.
std::optional<TNumberKind> KindOfText(const std::string &text);
// Whether calls of this kind are priced at call-by-call tariffs: fixed
// lines, mobile and foreign numbers; the rest is billed by its own rules.
bool IsPriced(TNumberKind kind);

struct TNumber {
    // The number as dialled from Germany: national numbers with their 0,
    // foreign ones with 00 and the country code, short and internal numbers
    // as they are.  A local number (no leading 0) stays as it is when no own
    // area code is known, so its zone can still be read after one.
    std::string Digits;
    // The call-by-call prefix dialled before it ("01070"), empty for none.
    std::string Vorwahl;
    TNumberKind Kind = TNumberKind::Festnetz;
};

// Reads text (blanks, "/", "-", ".", "(" and ")" are dropped; "+" only at
// the start) for a line whose own area code is ownAreaCode (with its 0,
// empty when unknown): a number without a leading 0 that is no short number
// is local, read after the area code.  Nothing when text is no telephone
// number.
std::optional<TNumber> Normalise(const std::string &text, const std::string &ownAreaCode);

} // namespace phonenumber
