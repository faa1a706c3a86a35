// TDlgTarifstand: asks from which day a company's new tariff set is valid
// ("Datei", "Neuer Tarifstand…").  A date box and OK / Abbrechen.
#pragma once

#include <QDialog>

#include <optional>
#include <string>

#include "framework/Convert.h"

class QDateEdit;
class QLabel;

class TDlgTarifstand : public QDialog {
    Q_OBJECT

public:
    // firma: the company's name (Windows-1252); proposed: the day shown first.
    TDlgTarifstand(QWidget *owner, const std::string &firma, TDateTime proposed);

    QLabel *LblGueltigAb = nullptr;
    QDateEdit *DEGueltigAb = nullptr;

    // The day chosen (a day number, no time of day).
    TDateTime Date() const;
};

// Shows the dialog; the day chosen, none when it was cancelled.
std::optional<TDateTime> AskTarifstandDate(QWidget *owner, const std::string &firma, TDateTime proposed);
