/*
 * Builds a combo box of Windows-1252 texts in the given order and chooses the current text by an
 * exact, case-sensitive match.
 */
#include "framework/ui/ChoiceBox.h"

#include <QComboBox>

#include "framework/ui/QtText.h"

QComboBox *NewChoiceBox(QWidget *parent, const char *name, const std::vector<std::string> &items,
                        const std::string &current)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    for (const std::string &item : items)
        box->addItem(toQString(item));
    int index = box->findText(toQString(current), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    // A current text the items lack goes first at index 0; an empty one that matches no item
    // leaves the index at -1, so nothing is chosen.
    if (index < 0 && !current.empty()) {
        box->insertItem(0, toQString(current));
        index = 0;
    }
    box->setCurrentIndex(index);
    return box;
}
