// THistComboBox: a combo box that offers a history of texts kept in a
// profile file next to the executable.  It loads the list once its
// properties are set (Loaded), puts a new text first when it loses the focus,
// and writes the list back when it is destroyed.  The list and its rules are
// THistoryList's; this class only ties them to the box.
#pragma once

#include <QComboBox>

#include <string>

#include "widgets/HistoryList.h"

class THistComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit THistComboBox(QWidget *parent = nullptr);
    // Saves the history; an error is shown, never passed on.
    ~THistComboBox() override;

    // The list length at which adding a text first removes an entry.
    int MaxItem() const { return FMaxItem; }
    void SetMaxItem(int value) { FMaxItem = value; }
    // The file's name, relative to the settings folder (an absolute path
    // stands for itself), and the section that holds the list.  Windows-1252.
    const std::string &IniFilename() const { return FIniFilename; }
    void SetIniFilename(std::string name) { FIniFilename = std::move(name); }
    const std::string &IniSection() const { return FIniSection; }
    void SetIniSection(std::string section) { FIniSection = std::move(section); }

    // The folder the file's name is relative to (UTF-8): the executable's
    // unless set.
    void SetIniFolder(std::string folder) { FIniFolder = std::move(folder); }

    // Called once the properties are set: loads the list and shows it.
    void Loaded();

    const THistoryList &History() const { return FHistory; }
    // The adding rule for text, as when the box loses the focus with text in
    // it: the list and the items change when the rule adds it.  True then.
    bool AddToHistory(const std::string &text);
    // The box's text, Windows-1252.
    std::string Text() const;

protected:
    // Leaving the box for another control of the window runs the adding rule.
    void focusOutEvent(QFocusEvent *event) override;

private:
    int FMaxItem = 5;
    std::string FIniFilename;
    std::string FIniSection;
    std::string FIniFolder;
    THistoryList FHistory;

    bool hasFile() const { return !FIniFilename.empty() && !FIniSection.empty(); }
    std::string iniPath() const;
    void LoadHistory();
    void SaveHistory();
    void ShowHistory();
};
