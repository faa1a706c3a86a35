// The table layer's key searches on the company file, as the program runs
// them: LocateKey and LookupValues of "Firma" by "ID" on the company table
// ordered by "FirmaIx", each against a raw indexed SELECT of the company.
#pragma once

#include "bench/Benchmarks.h"

namespace bench {

// Builds the company file afresh and reads its layout into config.
void prepareCompanyFile(BenchConfig &config);
// Reads the layout of the company file made before into config.
void describeCompanyFile(BenchConfig &config);

SidePtr locateIdOurs(const BenchConfig &config);
SidePtr lookupIdOurs(const BenchConfig &config);
// The baseline of both: the company of each ID read by raw SQLite into a
// record image.
SidePtr companyByIdRaw(const BenchConfig &config);

// Both searches find the record raw SQLite finds for the same ID, and find
// nothing for an ID no company has; throws with the first difference.
void checkCompanySearch(const BenchConfig &config);

} // namespace bench
