/*
 * Makes a dialog's one-button row, labelled in German, whose button closes the dialog.
 */
#include "framework/ui/CloseButton.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

QDialogButtonBox *NewCloseButtonBox(QDialog &dialog)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    // German also where Qt's own translations are missing.
    QPushButton *close = buttons->button(QDialogButtonBox::Close);
    close->setText(QString::fromUtf8("Schließen"));
    close->setAccessibleName(close->text());
    // Close has the reject role, so a click emits rejected and ends the dialog as Esc does.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}
