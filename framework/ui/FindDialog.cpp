/*
 * Builds, lays out and connects the dialog's controls once in the constructor. The getters and
 * setters only pass values through to the widgets, converting the text between Windows-1252 and
 * QString. Execute and CloseDialog show and hide the same object, so the text and options carry
 * over from one search to the next.
 */
#include "framework/ui/FindDialog.h"

#include "framework/ui/Guard.h"
#include "framework/ui/QtText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFindDialog::TFindDialog(QWidget *parent)
    : QDialog(parent), FText(new QLineEdit(this)),
      FWholeWord(new QCheckBox(QString::fromUtf8("Nur ganzes Wort"), this)),
      FMatchCase(new QCheckBox(QString::fromUtf8("Groß-/Kleinschreibung"), this)),
      FFind(new QPushButton(QString::fromUtf8("Weitersuchen"), this)),
      FCancel(new QPushButton(QString::fromUtf8("Abbrechen"), this))
{
    setWindowTitle(QString::fromUtf8("Suchen"));
    // Not modal: the rest of the application stays usable while the dialog is shown.
    setModal(false);

    auto *label = new QLabel(QString::fromUtf8("Suchen nach:"), this);
    label->setBuddy(FText);
    // Accessible names are taken from the visible texts, so they match the labels.
    FText->setAccessibleName(label->text());
    FWholeWord->setAccessibleName(FWholeWord->text());
    FMatchCase->setAccessibleName(FMatchCase->text());
    FFind->setAccessibleName(FFind->text());
    FCancel->setAccessibleName(FCancel->text());
    // Fixed object names let each control be found by name with findChild.
    FText->setObjectName(QStringLiteral("FindText"));
    FWholeWord->setObjectName(QStringLiteral("WholeWord"));
    FMatchCase->setObjectName(QStringLiteral("MatchCase"));
    FFind->setObjectName(QStringLiteral("FindNext"));
    FCancel->setObjectName(QStringLiteral("Cancel"));

    // The text and the options on the left, the buttons on the right.
    auto *layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(FText, 0, 1);
    layout->addWidget(FWholeWord, 1, 0, 1, 2);
    layout->addWidget(FMatchCase, 2, 0, 1, 2);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(FFind);
    buttons->addWidget(FCancel);
    buttons->addStretch();
    // The button column spans all three rows, and the stretch keeps the buttons at the top.
    layout->addLayout(buttons, 0, 2, 3, 1);

    FFind->setDefault(true);
    // The button is disabled at first because the text starts empty. textChanged, which a
    // SetFindText call also emits, enables it.
    FFind->setEnabled(false);
    connect(FText, &QLineEdit::textChanged, this,
            [this](const QString &text) { FFind->setEnabled(!text.isEmpty()); });
    connect(FFind, &QPushButton::clicked, this, [this] {
        // An empty handler is skipped, since calling an empty std::function throws.
        if (OnFind)
            Guarded(OnFind);
    });
    connect(FCancel, &QPushButton::clicked, this, &TFindDialog::CloseDialog);
}

std::string TFindDialog::FindText() const { return fromQString(FText->text()); }

void TFindDialog::SetFindText(const std::string &text) { FText->setText(toQString(text)); }

bool TFindDialog::WholeWord() const { return FWholeWord->isChecked(); }

void TFindDialog::SetWholeWord(bool value) { FWholeWord->setChecked(value); }

bool TFindDialog::MatchCase() const { return FMatchCase->isChecked(); }

void TFindDialog::SetMatchCase(bool value) { FMatchCase->setChecked(value); }

void TFindDialog::Execute()
{
    show();
    // Raising and activating bring an already open dialog to the front so the focus call reaches
    // the text box. Selecting all lets a new search text replace the last one.
    raise();
    activateWindow();
    FText->setFocus(Qt::OtherFocusReason);
    FText->selectAll();
}

// Only hides the dialog, so the object and its settings stay for the next Execute.
void TFindDialog::CloseDialog() { hide(); }
