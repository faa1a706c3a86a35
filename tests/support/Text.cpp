/*
 * Converts between UTF-8 test literals and the program's Windows-1252 texts by passing them to the
 * cp1252 helpers.
 */
#include "tests/support/Text.h"

#include "text/Cp1252.h"

namespace testsupport {

std::string w(std::string_view utf8) { return cp1252::fromUtf8(utf8); }
std::string u(std::string_view cp1252) { return cp1252::toUtf8(cp1252); }

} // namespace testsupport
