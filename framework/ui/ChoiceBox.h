// A drop-down list to choose one of given texts: items in their order, the
// current text chosen; a current text the items lack stands first, so what
// was chosen elsewhere can still be seen and chosen.
#pragma once

#include <string>
#include <vector>

class QComboBox;
class QWidget;

// Texts are Windows-1252.
QComboBox *NewChoiceBox(QWidget *parent, const char *name, const std::vector<std::string> &items,
                        const std::string &current);
