// TCompanyMarkField: the company's name on a line of the search's result,
// with a mark for a company that does not count for the person: "(gesperrt)
// Billig Fon", "(nicht angemeldet) Anton Tel" (companyflags::LeftOutText).
// The mark goes first because the grid's column is narrow: a long name is
// cut at its end, and the mark must stay in sight.  The search still shows
// every line in its order; the mark only tells which of them the person
// would not choose.
//
// The marks are the flags handed over with SetFlags, read from the company
// file when a search runs, so that painting a cell reads no file.  The
// company of a line is the one named by the field's key field (ID).  Only
// the display text carries the mark; the value and the edit text are the
// name alone.
#pragma once

#include "framework/Fields.h"
#include "tariff/CompanyFlags.h"

#include <map>
#include <string>

class TCompanyMarkField : public TStringField {
public:
    explicit TCompanyMarkField(TComponent *owner = nullptr);
    // The flags of the companies by ID; a company not among them has none.
    void SetFlags(const std::map<int, companyflags::TCompanyFlags> &flags);

protected:
    std::string GetText(bool displayText) const override;

private:
    // The mark of each company that has one, by ID.
    std::map<int, std::string> FMarks;
};
