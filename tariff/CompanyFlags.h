// Which companies count for the person: four yes/no fields of our own after
// the design's fields of the company file (Data/Telefon.mti).  "Gesperrt":
// the person does not want the company offered; "AnmeldungNoetig" and
// "Angemeldet": it needs a registration, and the person has made it;
// "Tarifansage": it announces its price before the call.
//
// A company file without the fields works as if every flag were false, and
// gets them, whole, the first time a flag is set (dataset/AddFields.h).
// Texts are Windows-1252.
#pragma once

#include <map>
#include <set>
#include <string>

namespace companyflags {

inline constexpr const char *kCompanyFile = "Data/Telefon.mti";

struct TCompanyFlags {
    bool Gesperrt = false;
    bool AnmeldungNoetig = false;
    bool Angemeldet = false;
    bool Tarifansage = false;
    bool operator==(const TCompanyFlags &) const = default;
};

// Whether a company is offered where a choice is made: not blocked, and
// registered when it needs a registration.
bool Counts(const TCompanyFlags &flags);

// Why a company is left out, for a mark beside its name: "gesperrt",
// "nicht angemeldet"; empty when it counts.
std::string LeftOutText(const TCompanyFlags &flags);

// Every company's flags by ID; a file without the fields gives all false, a
// missing file no companies.  EDatabaseError with a German message naming
// the file when it is there but cannot be read as the company table.
std::map<int, TCompanyFlags> ReadCompanyFlags(const std::string &file = kCompanyFile);

// The IDs of the companies that do not count.
std::set<int> LeftOut(const std::map<int, TCompanyFlags> &flags);

// Whether the file has all four fields.
bool HasFlagFields(const std::string &file = kCompanyFile);

// Adds the four fields (type B, after the file's own) when the file lacks
// them; nothing when it has them.  Every handle of this process on the file
// must be closed (see AddFieldsToTableFile).  EDatabaseError with a German
// message naming the file when it cannot be done; the file is then as it
// was.
void AddFlagFields(const std::string &file = kCompanyFile);

// Stores the flags of company id through a table of its own, opened for
// writing (in this process beside other writing tables of the file).  The
// file must have the fields (AddFlagFields).  EDatabaseError in German when
// the company is not there or the record cannot be stored.
void WriteCompanyFlags(int id, const TCompanyFlags &flags, const std::string &file = kCompanyFile);

} // namespace companyflags
