/*
 * Asks for the first day of a company's new tariff set. The dialog shows an explanation naming the
 * company, a date box starting on proposed, and OK and Abbrechen. Date reads the box back as a day
 * number. AskTarifstandDate runs the dialog modally and gives a date only when it is accepted.
 */
#include "app/DlgTarifstand.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/ui/QtText.h"

TDlgTarifstand::TDlgTarifstand(QWidget *owner, const std::string &firma, TDateTime proposed) : QDialog(owner)
{
    setObjectName("DlgTarifstand");
    setWindowTitle(QString::fromUtf8("Neuer Tarifstand"));
    auto *intro = new QLabel(
        QString::fromUtf8("Die Tarife von „%1“, die an diesem Tag gelten, werden als neuer Tarifstand ab diesem Tag "
                          "kopiert; der bisherige Stand endet am Tag davor.")
            .arg(toQString(firma)),
        this);
    intro->setObjectName("LblErklaerung");
    intro->setWordWrap(true);

    int year = 0, month = 0, day = 0;
    // The date is split so QDate can take it; any time of day in proposed is dropped.
    DecodeDate(proposed, year, month, day);
    DEGueltigAb = new QDateEdit(QDate(year, month, day), this);
    DEGueltigAb->setObjectName("DEGueltigAb");
    DEGueltigAb->setCalendarPopup(true);
    DEGueltigAb->setDisplayFormat("dd.MM.yyyy");
    LblGueltigAb = new QLabel(QString::fromUtf8("&Gültig ab:"), this);
    LblGueltigAb->setObjectName("LblGueltigAb");
    LblGueltigAb->setBuddy(DEGueltigAb);
    DEGueltigAb->setAccessibleName(QString::fromUtf8("Gültig ab"));

    auto *buttons = new QDialogButtonBox(this);
    buttons->setObjectName("Buttons");
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("BtnOK");
    // As the default button, OK is what Enter presses.
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName("BtnAbbrechen");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(LblGueltigAb, DEGueltigAb);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(360);
    // Typing goes to the date box first.
    DEGueltigAb->setFocus();
}

TDateTime TDlgTarifstand::Date() const
{
    const QDate date = DEGueltigAb->date();
    // The day number is rebuilt from the box's year, month and day, with no time of day.
    return EncodeDate(date.year(), date.month(), date.day());
}

std::optional<TDateTime> AskTarifstandDate(QWidget *owner, const std::string &firma, TDateTime proposed)
{
    TDlgTarifstand dialog(owner, firma, proposed);
    // Abbrechen or closing the window both end without Accepted, which gives none.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Date();
}
