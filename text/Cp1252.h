// Windows-1252 <-> UTF-8.  Inside the program a text is Windows-1252 bytes,
// one byte a character; files, the GUI and the command line speak UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace cp1252 {

// Every byte maps to one code point; the five bytes that Windows-1252 leaves
// undefined map to the C1 control of the same number, so nothing is lost.
std::string toUtf8(std::string_view cp1252);

// A character Windows-1252 cannot hold, or a malformed UTF-8 sequence,
// becomes '?'.
std::string fromUtf8(std::string_view utf8);

// The same into a fixed buffer: writes at most capacity bytes and answers how
// many it wrote.  Used where a record image is filled, so nothing allocates.
size_t fromUtf8(std::string_view utf8, char *out, size_t capacity);

// True when text is well-formed UTF-8.
bool isUtf8(std::string_view text);

// Letter folding, the rule for "without regard to letter case": every
// capital letter of Windows-1252 becomes its small letter (A-Z, the accented
// capitals 0xC0-0xDE except the multiplication sign, S and Z with caron, the
// ligature OE, Y with diaeresis).  Sharp s has no capital here and stays
// itself; everything else is not a letter and stays as it is.
char foldCase(char c);
bool equalFolded(std::string_view a, std::string_view b);
// Orders two texts as their folded bytes, unsigned: equal exactly when
// equalFolded says so.
int compareFolded(std::string_view a, std::string_view b);

} // namespace cp1252
