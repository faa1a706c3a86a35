/*
 * Adds a company's left-out mark in front of the displayed name, looking the mark up in a map that
 * SetFlags fills beforehand.
 */
#include "app/CompanyMarkField.h"

#include "framework/DataSet.h"

TCompanyMarkField::TCompanyMarkField(TComponent *owner) : TStringField(owner) {}

void TCompanyMarkField::SetFlags(const std::map<int, companyflags::TCompanyFlags> &flags)
{
    // Only companies whose LeftOutText is non-empty are kept, so an empty map means no line is
    // marked.
    FMarks.clear();
    for (const auto &[id, companyFlags] : flags) {
        std::string mark = companyflags::LeftOutText(companyFlags);
        if (!mark.empty())
            FMarks.emplace(id, std::move(mark));
    }
}

std::string TCompanyMarkField::GetText(bool displayText) const
{
    std::string text = TStringField::GetText(displayText);
    // The value and the edit text stay bare, and the name alone is returned when no row can be
    // looked up.
    if (!displayText || FMarks.empty() || !DataSet() || DataSet()->IsEmpty())
        return text;
    const TField *key = DataSet()->FindField(KeyFields());
    if (!key || key->IsNull())
        return text;
    const auto mark = FMarks.find(key->AsInteger());
    if (mark == FMarks.end())
        return text;
    return "(" + mark->second + ") " + text;
}
