// Deleting a company with its tariff lines from the main window: the
// navigator's delete (its question answered) until the window shows the next
// company, on a copy of a large tariff file in which every company has the
// same number of lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// The lines of each company in the cascade folder.
inline constexpr int64_t kCascadeCompanyLines = 500;

// Keeps folder/source with a tariff file of lines lines dealt out over
// lines / 500 companies and their company file, built once and reused, and
// a vexal.ini.  Returns true when the tariff file had to be built.
bool prepareCascadeFolder(const std::string &folder, int64_t lines);

// Deletes one company from the window repeats times, each on fresh copies of
// the files in folder/run, and answers the time of each: from the click on
// the navigator's delete to the window showing the next company with its
// lines.  Afterwards the files are checked by raw SQLite: the company and
// its 500 lines gone, every other line there; a difference throws
// std::runtime_error.  Needs a QApplication.
std::vector<double> measureGuiCascade(const std::string &folder, int64_t lines, int repeats);

} // namespace bench
