// TFormStorage: the layout store of a window.  It keeps a profile file
// (Form.ini) with the window's placement and the column order and widths of
// one data-bound grid, and holds the window at its designed size.
//
// The window calls its three passes: Restore when it is shown (the grid's
// columns are read back; the placement is written only, never read), Save on
// a close request the window agreed to, and Destroyed when it goes (a save
// unless one ran since the last restore, even one that failed).  A window
// never shown writes nothing.  An error of Restore is shown through the
// application object; Save and Destroyed pass theirs on to the window, which
// tells the person about its settings files together.  No error stops the
// window from opening or closing.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QWidget;
class TDBGrid;
class TIniFile;

// A grid column as the store sees it: its field and width, in column order.
struct TStoredColumn {
    std::string field;
    int width = 0;
};

// The columns after a restore: each column's value "position,width" (read
// by valueOf from the key of its field; empty when absent) gives its target
// position and width, either part kept as it is when it does not read as a
// whole number.  Then for each position p from the first on, the first
// column (in the order given) whose target is p moves there; targets out of
// range or claimed twice move nothing more.
std::vector<TStoredColumn> RestoredColumns(const std::vector<TStoredColumn> &columns,
                                           const std::function<std::string(const std::string &field)> &valueOf);

// What the placement section records of a window, in the platform's nearest
// equivalents: nothing reads it back.
struct TPlacement {
    int flags = 0;
    int showCmd = 1;        // 1 normal, 2 minimised, 3 maximised
    int pixelsPerInch = 96;
    int minMaxPos[4] = {-1, -1, -1, -1}; // minimised x, y, maximised x, y
    int normPos[4] = {0, 0, 0, 0};       // left, top, right, bottom
    int screenWidth = 0, screenHeight = 0;
};

// Writes the placement section: "Flags", "ShowCmd", "PixelsPerInch", then
// "MinMaxPos" and "NormPos" each under the key with the screen's size as
// suffix ("NormPos(1024x768)") and under the plain key, then "Visible".
// The section is not cleared: keys of other screen sizes stay.
void WritePlacement(TIniFile &ini, const std::string &section, const TPlacement &placement, bool visible);

class TFormStorage {
public:
    // window: the window whose class name ("TFRVexal") names the sections;
    // grid: the grid whose layout is kept (its object name names its keys).
    TFormStorage(QWidget &window, std::string className, TDBGrid &grid);

    // The profile file (UTF-8 path); empty: nothing is read or written.
    void SetIniFileName(std::string path) { FIniFileName = std::move(path); }
    const std::string &IniFileName() const { return FIniFileName; }

    void Restore();
    void Save();
    void Destroyed();

    // Holds the window at its current size: no maximise button, no sizing.
    void PreventResize();

private:
    QWidget &FWindow;
    std::string FClassName;
    TDBGrid &FGrid;
    std::string FIniFileName;
    bool FRestored = false;
    bool FSaved = false;

    std::string gridSection() const;
    std::string columnKey(const std::string &field) const;
    void save(bool destroying);
};
