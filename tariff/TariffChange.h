// A change of tariff entered ahead: from a given day on, a company's lines
// valid on that day form a new set, copied from the old one, and the old set
// ends the day before.  The person then edits the copy; past calls keep the
// old prices.
//
// The lines carry their days of validity in the fields GueltigAb and
// GueltigBis of the tariff file (searchrules::ValidOn; empty: open).  A file
// without them gets them, whole, the first time a change is entered
// (dataset/AddFields.h).  Texts are Windows-1252.
#pragma once

#include <string>

#include "framework/Convert.h"

namespace tariffchange {

inline constexpr const char *kTariffFile = "Data/tarife.mti";

// Whether a line valid from first to last (0: open) is split by a new set
// from date: it is valid on date and began before it.  Such a line is copied
// into the new set (from date, to its own last day) and ends the day before
// date.  A line that begins on date itself already belongs to the new set
// and stays as it is, as do lines valid only before or only after date.
bool Splits(TDateTime first, TDateTime last, TDateTime date);

// Whether the file has both fields GueltigAb and GueltigBis.  EDatabaseError
// in German naming the file when it is there but no table file.
bool HasValidityFields(const std::string &file = kTariffFile);

// Adds the two date fields after the file's own when it lacks them; nothing
// when it has them.  Every handle of this process on the file must be closed
// (AddFieldsToTableFile).  EDatabaseError with a German message naming the
// file when it cannot be done; the file is then as it was.
void AddValidityFields(const std::string &file = kTariffFile);

// Enters the new set of company id from date in the file, which must have
// the fields: every line of the company that Splits is copied and ended, all
// in one batch, so the file holds both sets whole or the old one alone.
// Returns how many lines were copied.  Opens a table of its own on the file
// for writing (beside other tables of this process on it); EDatabaseError
// in German when it cannot be stored, nothing then changed.
int EnterChange(int id, TDateTime date, const std::string &file = kTariffFile);

} // namespace tariffchange
