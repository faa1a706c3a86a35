// What the tariff units share about their table files: German messages
// written here in UTF-8 and given out in Windows-1252, and opening a file
// through a table of the unit's own.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

class TDidoZazuz;

namespace tablefile {

// pattern (UTF-8, "%s" for each of args) as a Windows-1252 text.
std::string Message(const char *utf8Pattern, std::initializer_list<std::string_view> args);

// "<what> „<file>“ lässt sich nicht lesen: die Datei ist keine Tabellendatei
// oder beschädigt.", what being "Die Tariftabelle" and the like.
std::string UnreadableText(const char *utf8What, const std::string &file);

// Opens file (an engine name) in table, read-only or for writing.  A name
// that is no table file's raises EDatabaseError with UnreadableText; what
// the engine refuses on opening is raised as it comes.
void Open(TDidoZazuz &table, const std::string &file, bool readOnly, const char *utf8What);

// Opens file read-only in table when it is there: false when it is missing;
// a file that cannot be opened as a table raises EDatabaseError with
// UnreadableText.
bool OpenIfThere(TDidoZazuz &table, const std::string &file, const char *utf8What);

} // namespace tablefile
