// The version information a program file carries: string tables named by
// language and code page ("040904E4"), each a list of keys with values.
//
// On this platform a program carries it as the ELF section ".qv_version":
// NUL-terminated texts, a table's name followed by its key and value pairs,
// the table ended by an empty key; tables follow one another.  The build puts
// the program's own in app/VersionResource.cpp.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The name of the section that holds the version information.
inline constexpr const char *kVersionSection = ".qv_version";

// The version information of the file at path (UTF-8), as it is stored; none
// when the file cannot be read, is no ELF file or has no such section.
std::optional<std::string> FileVersionInfo(const std::string &path);

// The value at a query path "\StringFileInfo\<table>\<key>" in info (names
// compared without regard to letter case); none when the table or key is
// missing or the path has another form.
std::optional<std::string> VerQueryValue(const std::string &info, const std::string &queryPath);

} // namespace platform
