// The person's own calls in a table file of our engine (Data/anrufe.mti):
// kept without duplicates across imports of overlapping lists, read back in
// the order of their start, removed before a date.  The file is optional:
// made empty by the first import, readable and writable by its owner only,
// since a call list is personal data.  Every change is one batch of the
// engine: an import or a removal killed at any moment leaves all of it or
// none.  Names are engine names (Windows-1252, relative to the current
// folder); texts are Windows-1252.
#pragma once

#include "tariff/CallLogReader.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace calllog {

inline constexpr const char *kCallFile = "Data/anrufe.mti";

// Makes the file empty, with the fields and index of data/anrufe.schema, its
// permissions for the owner alone whatever the umask; never over an existing
// file.  EDatabaseError with a German message naming the file when it cannot.
void CreateCallFile(const std::string &file = kCallFile);

// What an import did.
struct TImportResult {
    int Added = 0;   // calls new to the file
    int Present = 0; // calls it held already (or the list held twice)
    std::vector<TRefusedLine> Refused;
    bool Cancelled = false; // progress said stop: nothing was stored
};

// Called every kProgressCalls calls of an import with the reader (its
// LineNumber and BytesRead say how far it is); false stops the import and
// nothing is stored.
using TProgress = std::function<bool(const TCallLogReader &)>;
inline constexpr int kProgressCalls = 1000;

// Adds the reader's calls that the file does not hold yet (the same start,
// number, prefix and length are the same call), all in one batch, making the
// file first when it is missing.  An Exception with a German text names the
// file when it cannot be made, opened or written; then nothing is stored.
TImportResult ImportCalls(TCallLogReader &reader, const std::string &file = kCallFile,
                          const TProgress &progress = {});

// The period a person asks about: the calls that began on from or later and
// before the day after to; either end may be open.
struct TPeriod {
    std::optional<TDateTime> From; // a date, its time of day not counted
    std::optional<TDateTime> To;   // a date, the whole day counted
    bool Holds(TDateTime start) const;
};

// Calls visit with each stored call of period in the order of their start.
// A missing file holds no calls; one that is no call table raises
// EDatabaseError with a German message naming it.
void VisitCalls(const std::function<void(const TLoggedCall &)> &visit, const TPeriod &period = {},
                const std::string &file = kCallFile);
std::vector<TLoggedCall> ReadCalls(const TPeriod &period = {}, const std::string &file = kCallFile);

// Removes the calls that began before the date before (every call when
// none), in one batch; the number removed.  A missing file: 0.
int RemoveCalls(std::optional<TDateTime> before, const std::string &file = kCallFile);

} // namespace calllog
