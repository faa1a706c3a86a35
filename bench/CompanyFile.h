// The benchmark's company file: one record per telephone company, shaped like
// the program's own company file, made through the engine.
#pragma once

#include "bench/EngineTable.h"

#include <cstdint>
#include <string>

namespace bench {

// The company file's fields in file order.
enum CompanyField { kCompanyId, kFirma, kStrasse, kPlz, kStadt, kNetzvorwahl, kText, kCompanyFieldCount };

// Company id's record image (ID, name, address, dial prefix; the memo flag
// set when it has a note) and its note, empty for none: always the same for
// the same id.
void fillCompany(const Layout &layout, int32_t id, unsigned char *image, std::string &note);

// The company name fillCompany gives id, in Windows-1252.
std::string companyName(int32_t id);

// Creates a table file with the company fields and the indexes "FirmaIx" (on
// Firma) and "IdIx" (on ID), holding companies 1..count in ID order, so that
// the file's own order ends with the largest ID.  Built under a temporary
// name and renamed into place when complete.
void createCompanyFile(const std::string &path, int32_t count);

// Checks that an open table has the company fields in file order.
void checkCompanyLayout(const Layout &layout);

} // namespace bench
