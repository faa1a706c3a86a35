#include "bench/WindowFolder.h"

#include "bench/CompanyFile.h"
#include "bench/TariffFile.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace bench {
namespace {

namespace fs = std::filesystem;

// The history boxes' file: one section per box, keys "0", "1", ... in list
// order, values in Windows-1252 as the program keeps them.
void writeVexalIni(const fs::path &path)
{
    std::ofstream ini(path, std::ios::binary | std::ios::trunc);
    ini << "[Tarifzone]\n";
    for (size_t i = 0; i < kTariffZones.size(); ++i)
        ini << i << "=" << kTariffZones[i] << "\n";
    ini << "\n[Tag]\n";
    for (size_t i = 0; i < kTariffDays.size(); ++i)
        ini << i << "=" << kTariffDays[i] << "\n";
    if (!ini.flush())
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace

std::string windowTariffPath(const std::string &folder) { return (fs::path(folder) / "Data" / "tarife.mti").string(); }

std::string windowCompanyPath(const std::string &folder)
{
    return (fs::path(folder) / "Data" / "Telefon.mti").string();
}

bool prepareWindowFolder(const std::string &folder, int64_t lines)
{
    fs::create_directories(fs::path(folder) / "Data");
    // A file the engine makes now, to tell whether the big file is still
    // stored the same way.
    const std::string reference = (fs::path(folder) / "reference.mti").string();
    createTariffFile(reference, 100);
    const bool built = ensureTariffFile(windowTariffPath(folder), lines, reference);
    removeTableFile(reference);
    writeWindowCompanies(folder);
    return built;
}

void writeWindowCompanies(const std::string &folder)
{
    createCompanyFile(windowCompanyPath(folder), kCompanyCount);
    writeVexalIni(fs::path(folder) / "vexal.ini");
}

} // namespace bench
