// THistoryList: the list of texts a history combo box offers, newest first,
// kept in one section of a profile (INI) file under the keys "0", "1", …
// The box's rules live here, so they can be used and tested without a window.
#pragma once

#include <string>
#include <vector>

class TIniFile;

class THistoryList {
public:
    const std::vector<std::string> &Items() const { return FItems; }

    // Replaces the list by the section's values, in the order their keys stand
    // in the file; a key with an empty value gives no entry.  A missing file
    // or section gives an empty list.
    void Load(const TIniFile &ini, const std::string &section);

    // Writes entry i under key i.  Numbered keys the list does not fill (left
    // from an earlier, longer list) are removed, so the next Load reads the
    // list as it is; keys that are not numbers stay.  An empty list writes
    // nothing.  Raises the INI file's error when the file cannot be written;
    // the entries after the failed one are then not written.
    void Save(TIniFile &ini, const std::string &section) const;

    // The adding rule: an empty text, or one the list holds in any letter case,
    // adds nothing.  Otherwise, when the list holds maxItem entries or more,
    // the one at position maxItem - 1 goes (one entry, even when the list is
    // longer), and text comes first.  True when the list changed.
    bool Add(const std::string &text, int maxItem);

private:
    std::vector<std::string> FItems;
};
