/*
 * Shows the outcome of the tariff checks. The label gives the number of findings, or a sentence
 * saying there are none, and the list holds each finding's text in the given order.
 */
#include "app/DlgTarifePruefen.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "framework/ui/CloseButton.h"
#include "framework/ui/QtText.h"

TDlgTarifePruefen::TDlgTarifePruefen(QWidget *owner, const std::vector<tariffcheck::TFinding> &findings)
    : QDialog(owner)
{
    setObjectName("DlgTarifePruefen");
    setWindowTitle(QString::fromUtf8("Tarife prüfen"));

    LbErgebnis = new QLabel(this);
    LbErgebnis->setObjectName("LbErgebnis");
    LbErgebnis->setWordWrap(true);
    if (findings.empty())
        LbErgebnis->setText(QString::fromUtf8("Keine Befunde: Die Tarife haben keine Lücken, keine "
                                              "Überschneidungen und keine fehlerhaften Zeilen."));
    else if (findings.size() == 1)
        LbErgebnis->setText("1 Befund:");
    else
        LbErgebnis->setText(QString::number(findings.size()) + " Befunde:");

    LBBefunde = new QListWidget(this);
    LBBefunde->setObjectName("LBBefunde");
    LBBefunde->setAccessibleName("Befunde");
    for (const tariffcheck::TFinding &finding : findings)
        LBBefunde->addItem(toQString(finding.Text));
    // As the list's buddy, the label names it and moves focus to it.
    LbErgebnis->setBuddy(LBBefunde);

    QDialogButtonBox *buttons = NewCloseButtonBox(*this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LbErgebnis);
    layout->addWidget(LBBefunde, 1);
    layout->addWidget(buttons);
    resize(620, 360);
}
