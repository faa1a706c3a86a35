// TDlgTarifePruefen: the findings of the tariff checks, one line each, in
// the order the checks give them, or a line saying there are none.
#pragma once

#include <QDialog>

#include <vector>

#include "tariff/TariffCheck.h"

class QLabel;
class QListWidget;

class TDlgTarifePruefen : public QDialog {
    Q_OBJECT

public:
    TDlgTarifePruefen(QWidget *owner, const std::vector<tariffcheck::TFinding> &findings);

    QLabel *LbErgebnis = nullptr;
    QListWidget *LBBefunde = nullptr;
};
