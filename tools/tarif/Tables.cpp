#include "tools/tarif/Tables.h"

#include "tools/mti/Error.h"
#include "tools/mti/TableLayer.h"

namespace tarif {
namespace {

TDidoZazuz *newTable(TComponent *owner, const char *name)
{
    auto *table = new TDidoZazuz(owner);
    table->SetName(name);
    return table;
}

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

TTables::TTables(const std::string &tariffFile, const std::string &companyFile) : FTariffFile(tariffFile)
{
    FCompanies = newTable(this, "Companies");
    FSearch = newTable(this, "Search");
    FSearch->SetFiltered(true);
    searchrules::AddSearchFields(this, *FSearch, *FCompanies);
    mti::openTable(*FCompanies, companyFile, true, {});
    // Opened once here, so that a file that cannot be read fails with the
    // open's own message; each search reopens it with its filter.
    mti::openTable(*FSearch, tariffFile, true, {});
}

TTables::~TTables()
{
    try {
        FSearch->Close();
        FCompanies->Close();
    } catch (...) {
    }
    DestroyComponents();
}

std::vector<searchrules::TResultLine> TTables::Search(const std::string &zone, const std::string &day,
                                                      std::optional<TDateTime> time)
{
    FSearch->SetOnFilterRecord([time](TDataSet &line, bool &accept) {
        accept = !time || searchrules::Accepts(line, *time);
    });
    return guarded([&] {
        searchrules::Open(*FSearch, zone, day);
        return searchrules::ReadLines(*FSearch);
    });
}

std::vector<searchrules::TResultLine> TTables::AllLines()
{
    return guarded([&] {
        FSearch->SetFiltered(false);
        auto lines = searchrules::ReadLines(*FSearch);
        FSearch->SetFiltered(true);
        return lines;
    });
}

std::map<int, std::string> TTables::Companies()
{
    return guarded([&] {
        std::map<int, std::string> companies;
        for (FCompanies->First(); !FCompanies->Eof(); FCompanies->Next())
            companies[FCompanies->FieldByName("ID").AsInteger()] = FCompanies->FieldByName("Firma").AsString();
        return companies;
    });
}

} // namespace tarif
