// The two table files as the tarif tool reads them: the company file and the
// tariff file, opened read-only through mti's table layer and read by the
// program's own tariff reader.  Every failure is an mti::Error with the
// table layer's message in UTF-8.  Texts stay in Windows-1252.
#pragma once

#include "app/TariffCheck.h"
#include "app/TariffReader.h"

#include <optional>
#include <string>
#include <vector>

namespace tarif {

class TTables {
public:
    TTables(const std::string &tariffFile, const std::string &companyFile);

    // The search's result for zone and day, cheapest first: the lines that
    // apply at time, or every line of the zone and day when time is empty.
    std::vector<searchrules::TResultLine> Search(const std::string &zone, const std::string &day,
                                                  std::optional<TDateTime> time);
    // The findings of the tariff checks on the two files.
    std::vector<tariffcheck::TFinding> Check();

private:
    searchrules::TTariffReader FReader;
};

} // namespace tarif
