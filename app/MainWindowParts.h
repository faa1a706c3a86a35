// TMainWindowParts: what the data module's rules reach in the main window,
// and nothing more: the save and cancel menu items, the two history boxes
// and the tariff grid.  The window implements it and hands itself to the
// data module; the module's tests hand it a small fake, so the rules run
// without a window.
#pragma once

#include <string>
#include <vector>

class TMainWindowParts {
public:
    // The zone box HCBTarifzonen and the day box HCBTag.
    enum class THistoryBox { Tarifzonen, Tag };

    virtual ~TMainWindowParts() = default;

    // Speichern1 and Abbrechen1 together.
    virtual void SetSaveCancelEnabled(bool enabled) = 0;
    // The box's items, in list order (Windows-1252).
    virtual std::vector<std::string> HistoryItems(THistoryBox box) const = 0;
    // Adds text to the box's history exactly as the box adds a typed text when
    // it loses the focus (first place; the entry at MaxItem - 1 goes when the
    // list is full), shows the new list and leaves no item selected.
    virtual void AddToHistory(THistoryBox box, const std::string &text) = 0;
    // Replaces the pick list of the tariff grid's column that shows
    // fieldName, wherever the user has moved it.
    virtual void SetTariffPickList(const std::string &fieldName, const std::vector<std::string> &items) = 0;
    // Gives the input focus to the tariff grid.
    virtual void FocusTariffGrid() = 0;
};
