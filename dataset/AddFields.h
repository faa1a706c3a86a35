// Fields added to an existing table file, whole or not at all.  The engine
// has no way to change a file's field list in place, and a file half
// changed would be worse than either layout: so the file is copied beside
// itself with the new fields after its own (every record in its order, with
// its blob content, every attribute and every index), and the copy is
// renamed over it in one step.  A failure at any point before the rename
// leaves the old file as it was and takes the copy away.
//
// The rename gives the name a new file, so a handle open on the old one
// would go on reading and writing a file nobody reads again: every handle of
// this process on the file must be closed before the call, and the file is
// refused while another process has it open (its log or shared-memory file
// beside it is there).
#pragma once

#include <string>
#include <vector>

#include "dataset/CreateTable.h"

// Adds fields after the existing ones of file (an engine name,
// Windows-1252).  The records get no value in them (null), as a new record
// would without a default.  Returns "" when the file has them, else the
// reason in English: the file cannot be opened for writing, a name is
// already there, a record cannot be copied, the copy cannot be put in place.
// A file with an auto-increment field is refused: the copy would number its
// records afresh.
std::string AddFieldsToTableFile(const std::string &file, const std::vector<TNewTableField> &fields);
