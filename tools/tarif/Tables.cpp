#include "tools/tarif/Tables.h"

#include "tools/mti/Error.h"
#include "tools/mti/TableLayer.h"

namespace tarif {
namespace {

// Runs step, turning the table layer's exceptions into mti::Error; the record
// tests' failures, which the table layer only reports, fail it too.
template <class Step>
auto guarded(Step step)
{
    try {
        mti::FilterFailures failures;
        auto result = step();
        failures.raise();
        return result;
    } catch (const Exception &e) {
        throw mti::Error(mti::messageOf(e));
    }
}

} // namespace

TTables::TTables(const std::string &tariffFile, const std::string &companyFile)
    : FReader(nullptr, tariffFile, companyFile)
{
    // Opened here through the table layer, so that a file that cannot be read
    // fails with the open's own message; each search reopens the tariff file
    // with its filter.
    mti::openTable(FReader.CompanyTable(), companyFile, true, {});
    mti::openTable(FReader.TariffTable(), tariffFile, true, {});
}

std::vector<searchrules::TResultLine> TTables::Search(const std::string &zone, const std::string &day,
                                                      std::optional<TDateTime> time)
{
    return guarded([&] { return FReader.Lines(zone, day, time); });
}

std::vector<tariffcheck::TFinding> TTables::Check()
{
    return guarded([&] { return tariffcheck::Check(FReader); });
}

} // namespace tarif
