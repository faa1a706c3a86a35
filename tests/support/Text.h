// Texts in tests: the sources are UTF-8, the program's texts Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace testsupport {

// A UTF-8 literal as the program holds it (Windows-1252).
std::string w(std::string_view utf8);
// A program text as UTF-8, for comparisons and failure output.
std::string u(std::string_view cp1252);

} // namespace testsupport
