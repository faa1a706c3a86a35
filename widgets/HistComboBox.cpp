#include "widgets/HistComboBox.h"

#include <QFocusEvent>
#include <QLineEdit>

#include <filesystem>

#include "framework/Application.h"
#include "framework/ui/QtText.h"
#include "platform/Executable.h"
#include "text/Cp1252.h"
#include "widgets/IniFile.h"

THistComboBox::THistComboBox(QWidget *parent) : QComboBox(parent), FIniFolder(platform::ExecutableFolder()) {}

THistComboBox::~THistComboBox()
{
    try {
        SaveHistory();
    } catch (...) {
        Application.HandleException();
    }
}

void THistComboBox::Loaded()
{
    LoadHistory();
    ShowHistory();
}

std::string THistComboBox::Text() const { return fromQString(currentText()); }

void THistComboBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    // Only a move to another control leaves the box; its own list opening or
    // another window taking over does not.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    AddToHistory(Text());
}

bool THistComboBox::AddToHistory(const std::string &text)
{
    if (!FHistory.Add(text, FMaxItem))
        return false;
    ShowHistory();
    return true;
}

std::string THistComboBox::iniPath() const
{
    return (std::filesystem::path(FIniFolder) / cp1252::toUtf8(FIniFilename)).string();
}

void THistComboBox::LoadHistory()
{
    if (!hasFile())
        return;
    FHistory.Load(TIniFile(iniPath()), FIniSection);
}

void THistComboBox::SaveHistory()
{
    if (!hasFile())
        return;
    // All keys of the list in one replacement of the file.
    TIniFile ini(iniPath());
    ini.BeginUpdate();
    FHistory.Save(ini, FIniSection);
    ini.UpdateFile();
}

// The items become the list; the text typed into an editable box stays, and
// a pick-only box keeps the entry it showed.
void THistComboBox::ShowHistory()
{
    const QString text = currentText();
    clear();
    for (const std::string &item : FHistory.Items())
        addItem(toQString(item));
    if (isEditable())
        setEditText(text);
    else
        setCurrentIndex(findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}
