/*
 * Maps the list onto one section of a TIniFile: Load rebuilds it from the section's keys, Save
 * writes entries by index and then drops leftover numbered keys, and Add compares texts
 * case-insensitively in Windows-1252.
 */
#include "widgets/HistoryList.h"

#include <algorithm>

#include "text/Cp1252.h"
#include "widgets/IniFile.h"

namespace {

// Only a non-empty run of digits counts as a number, so Save keeps keys like "-1" or "a1".
bool isNumber(const std::string &key)
{
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

void THistoryList::Load(const TIniFile &ini, const std::string &section)
{
    FItems.clear();
    for (const std::string &key : ini.ReadSection(section)) {
        std::string value = ini.ReadString(section, key, "");
        if (!value.empty())
            FItems.push_back(std::move(value));
    }
}

void THistoryList::Save(TIniFile &ini, const std::string &section) const
{
    if (FItems.empty())
        return;
    for (size_t i = 0; i < FItems.size(); ++i)
        ini.WriteString(section, std::to_string(i), FItems[i]);
    // What the loop wrote are the keys "0" to "n-1" exactly; any other number
    // ("7" beyond the end, "03") would load as an entry of its own.
    auto written = [this](const std::string &key) {
        for (size_t i = 0; i < FItems.size(); ++i)
            if (std::to_string(i) == key)
                return true;
        return false;
    };
    // The section is read after the writes, so the keys just written are present and are kept.
    for (const std::string &key : ini.ReadSection(section))
        if (isNumber(key) && !written(key))
            ini.DeleteKey(section, key);
}

bool THistoryList::Add(const std::string &text, int maxItem)
{
    if (text.empty())
        return false;
    if (std::any_of(FItems.begin(), FItems.end(), [&](const std::string &item) { return cp1252::equalFolded(item, text); }))
        return false;
    // Example: with maxItem 5 and 5 entries, index 4 goes and the insert leaves 5 entries; with 7
    // loaded entries, still only one goes. A maxItem below 1 removes nothing.
    if (maxItem >= 1 && FItems.size() >= static_cast<size_t>(maxItem))
        FItems.erase(FItems.begin() + (maxItem - 1));
    FItems.insert(FItems.begin(), text);
    return true;
}
