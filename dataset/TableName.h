// The check a table name gets when it is assigned: the file must exist and
// carry one of the table extensions.  Names are resolved as the engine
// resolves them, so "Data\Telefon.mti" is found as data/telefon.mti.
#pragma once

#include <string>

// True when name (Windows-1252) names an existing file whose extension, in
// capitals, is ".MTI" or "._MT".  A relative name is taken from the current
// directory.
bool IsValidTableName(const std::string &name);

// True when something of that name (Windows-1252) is there, whatever it is:
// a table file, another file or a folder.  Found as the engine finds names.
bool TableNameExists(const std::string &name);

// The path of this file system (UTF-8) that name reaches, as the engine maps
// it; empty when it cannot be mapped.  For a caller that must do to the file
// what the engine does not (set its permissions).
std::string TablePath(const std::string &name);
