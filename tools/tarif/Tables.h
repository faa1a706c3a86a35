// The two table files as the tarif tool reads them: the company file and the
// tariff file, checked first, then read by the program's own tariff reader
// through mti's table layer.  Every failure is an mti::Error: a file the tool
// cannot use gives one German line that names it and what is wrong; a
// failure while reading keeps the table layer's message, in UTF-8.  Texts
// stay in Windows-1252.
#pragma once

#include "tariff/CallData.h"
#include "tariff/TariffCheck.h"
#include "tariff/TariffReader.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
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
extern const TFileKind kBillingFile;
extern const TFileKind kPrefixFile;

// Throws mti::Error with one German line, "die Tarifdatei 'FILE' gibt es
// nicht" and the like, unless file is a table file with the fields of kind.
// Field names are compared as the table layer finds them, without regard to
// letter case; further fields are allowed.
void CheckTableFile(const std::string &file, const TFileKind &kind);

// The billing and prefix files a command reads (names as given, UTF-8):
// those given, which must be there, else the current folder's
// Data/takte.mti and Data/vorwahlen.mti when they are; empty for a file
// that is not read.  Each file read is checked like the tables above.
struct TCallFiles {
    std::optional<std::string> Takte;
    std::optional<std::string> Vorwahlen;
};
TCallFiles FindCallFiles(const std::optional<std::string> &takte, const std::optional<std::string> &vorwahlen);
// The billing file alone, for a command that reads no prefixes.
std::optional<std::string> FindBillingFile(const std::optional<std::string> &takte);

// The rows of those files; a file not named is not read: no rows.  For pricing a call (lenient false) a faulty row
// fails with one German line naming its file; for the checks (lenient true)
// rows are read as they are stored, so that their faults can be reported.
calldata::TCallData ReadCallFiles(const TCallFiles &files, bool lenient);

class TTables {
public:
    // Checks both files, the tariff file first.
    TTables(const std::string &tariffFile, const std::string &companyFile);

    // The search's result for zone and day, cheapest first: the lines that
    // apply at time, or every line of the zone and day when time is empty.
    std::vector<searchrules::TResultLine> Search(const std::string &zone, const std::string &day,
                                                  std::optional<TDateTime> time);
    // Every company by ID, its name and prefix cut as a result line shows them.
    std::map<int, searchrules::TCompany> Companies();
    // The companies no choice falls on: blocked, or not registered where they
    // need it (companyflags::LeftOut of the company file's flags).
    std::set<int> LeftOut();
    // The findings of the tariff checks on the two files.
    std::vector<tariffcheck::TFinding> Check();
    // What keeps the billing and prefix rows of data from serving, one
    // German line each (Windows-1252): calldata's faults of the rows, then
    // billing rows whose ID names no company or whose zone none of the
    // company's lines has, and prefixes into a zone no line has.  Each line
    // begins with the name of its file as files give it.
    std::vector<std::string> CheckCallData(const calldata::TCallData &data, const TCallFiles &files);

private:
    std::unique_ptr<searchrules::TTariffReader> FReader;
    std::string FCompanyFile;
};

} // namespace tarif
