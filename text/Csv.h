// Writing CSV as RFC 4180 describes it: values separated by commas, records
// ending with CRLF, a value that holds a comma, a quote or a line break
// enclosed in double quotes with its quotes doubled.  Every CSV file the
// programs write (mti's export, the tarif tool, a saved search result) goes
// through here, so they all read back the same way.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace csv {

// One record as a line of CSV text, ending with CRLF.  A null (no value) is
// written as nothing; an empty text as "" so that it reads back as a text.
// The texts are written as they are (the callers give UTF-8).
std::string line(const std::vector<std::optional<std::string>> &values);

} // namespace csv
