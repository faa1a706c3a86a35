// tarif log: the person's own call list from the command line.  "import"
// adds call lists to Data/anrufe.mti of the current folder; "report" prices
// the stored calls (or the files given) at every company and writes CSV.
#pragma once

#include <string>
#include <vector>

namespace tarif {

// args[0] is "log".  The exit code; mti::Error and mti::UsageError as the
// other commands raise them.
int logCommand(const std::vector<std::string> &args);

} // namespace tarif
