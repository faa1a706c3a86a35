// The two table files as the tarif tool reads them: the company file and the
// tariff file, checked first, then read by the program's own tariff reader
// through mti's table layer.  Every failure is an mti::Error: a file the tool
// cannot use gives one German line that names it and what is wrong; a
// failure while reading keeps the table layer's message, in UTF-8.  Texts
// stay in Windows-1252.
#pragma once

#include "app/TariffCheck.h"
#include "app/TariffReader.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarif {

// What a field must hold for the tool to read it.
enum class TValueKind { WholeNumber, Text, Amount, Time };

struct TExpectedField {
    const char *Name;
    TValueKind Kind;
};

// A kind of table file the tool takes: what a person calls the file and a
// table of that kind in messages, and the fields the tool reads from it.
struct TFileKind {
    const char *FileWord;  // "Tarifdatei"
    const char *TableWord; // "Tariftabelle"
    std::vector<TExpectedField> Fields;
};

extern const TFileKind kTariffFile;
extern const TFileKind kCompanyFile;

// Throws mti::Error with one German line, "die Tarifdatei 'FILE' gibt es
// nicht" and the like, unless file is a table file with the fields of kind.
// Field names are compared as the table layer finds them, without regard to
// letter case; further fields are allowed.
void CheckTableFile(const std::string &file, const TFileKind &kind);

class TTables {
public:
    // Checks both files, the tariff file first.
    TTables(const std::string &tariffFile, const std::string &companyFile);

    // The search's result for zone and day, cheapest first: the lines that
    // apply at time, or every line of the zone and day when time is empty.
    std::vector<searchrules::TResultLine> Search(const std::string &zone, const std::string &day,
                                                  std::optional<TDateTime> time);
    // The findings of the tariff checks on the two files.
    std::vector<tariffcheck::TFinding> Check();

private:
    std::unique_ptr<searchrules::TTariffReader> FReader;
};

} // namespace tarif
