// The window benchmark's folder: the program's two table files, generated
// (Data/tarife.mti and Data/Telefon.mti, named as the program names them
// relative to the current folder), and a vexal.ini whose lists hold the zone
// and day names of the generated lines.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

// Prepares folder for a window of lines tariff lines over kCompanyCount
// companies.  The tariff file is built once and reused while it holds lines
// records and is stored as the engine stores a file today; the company file
// and vexal.ini are written afresh.  Returns true when the tariff file had to
// be built.
bool prepareWindowFolder(const std::string &folder, int64_t lines);

// Writes folder's company file and vexal.ini afresh (its Data folder must
// exist): what prepareWindowFolder puts beside the tariff file.
void writeWindowCompanies(const std::string &folder);

// The tariff and company files of folder.
std::string windowTariffPath(const std::string &folder);
std::string windowCompanyPath(const std::string &folder);

} // namespace bench
