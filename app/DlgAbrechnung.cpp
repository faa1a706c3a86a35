/*
 * Builds the billing dialog over a TCallTables of its own: two grids with navigators on its two
 * data sources, four flag boxes and the area code edit. The constructor offers to create missing
 * table files before it opens the tables, so a file made empty can open at once. It then enables
 * each grid by whether its table came up active. Each toggle of a flag box stores all four flags
 * through FStoreFlags and shows the stored ones again when that fails. Closing posts pending rows
 * and stores the area code first. The destructor detaches grids and navigators before it deletes
 * the tables.
 */
#include "app/DlgAbrechnung.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/CallTables.h"
#include "framework/Application.h"
#include "framework/ui/CloseButton.h"
#include "framework/ui/DBGrid.h"
#include "framework/ui/DBNavigator.h"
#include "framework/ui/Guard.h"
#include "framework/ui/QtText.h"
#include "text/Cp1252.h"

namespace {

// As the main window's tariff grid: Tab leaves the grid, Ctrl+Del asks.
constexpr TDBGridOptions kGridOptions =
    dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgConfirmDelete | dgCancelOnExit;

// Both grids share kGridOptions; the grid is a child of parent, so Qt deletes it with the dialog.
TDBGrid *newGrid(QWidget *parent, const char *name, TDataSource *source)
{
    auto *grid = new TDBGrid(parent);
    grid->setObjectName(name);
    grid->SetOptions(kGridOptions);
    grid->SetDataSource(source);
    return grid;
}

// The title is turned from UTF-8 into Windows-1252 for the column; an empty pick list leaves the
// column without one.
void addColumn(TDBGrid &grid, const char *field, const char *title, int width,
               const std::vector<std::string> &pickList = {})
{
    TColumn &column = grid.Columns().Add();
    column.SetFieldName(field);
    column.SetTitle(cp1252::fromUtf8(title));
    column.SetWidth(width);
    column.SetPickList(pickList);
}

TDBNavigator *newNavigator(QWidget *parent, const char *name, TDataSource *source)
{
    auto *navigator = new TDBNavigator(parent);
    navigator->setObjectName(name);
    // Nine buttons, with no refresh button.
    navigator->SetVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel});
    navigator->SetShowHint(true);
    navigator->SetDataSource(source);
    return navigator;
}

// Pressing the label's mnemonic focuses the buddy, and the buddy's accessible name is the caption
// with every '&' removed, e.g. "&Vorwahlen" gives "Vorwahlen".
QLabel *newLabel(QWidget *parent, const char *name, const QString &caption, QWidget *buddy)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    buddy->setAccessibleName(QString(caption).remove('&'));
    return label;
}

} // namespace

TDlgAbrechnung::TDlgAbrechnung(QWidget *owner, const std::optional<TCompany> &company,
                               const std::vector<std::string> &zones, std::string iniPath, const companyflags::TCompanyFlags &flags,
                               TStoreFlags storeFlags)
    : QDialog(owner), FIniPath(std::move(iniPath)), FStoreFlags(std::move(storeFlags))
{
    setObjectName("DlgAbrechnung");
    setWindowTitle(QString::fromUtf8("Abrechnung und Vorwahlen"));
    // The tables have no owner and are deleted in the destructor; without a company they get ID 0.
    FTables = new TCallTables(nullptr, company ? company->ID : 0);

    DBGrTakte = newGrid(this, "DBGrTakte", FTables->DSTakte);
    // The zone box's items are offered as this column's pick list, as in the prefix grid's zone
    // column.
    addColumn(*DBGrTakte, "Tarifzone", "Tarifzone (leer: alle)", 150, zones);
    addColumn(*DBGrTakte, "ErsterTakt", "Erster Takt (s)", 100);
    addColumn(*DBGrTakte, "Folgetakt", "Folgetakt (s)", 100);
    addColumn(*DBGrTakte, "Einwahl", "Einwahl", 100);
    addColumn(*DBGrTakte, "Mindestpreis", "Mindestpreis", 100);
    DBNvTakte = newNavigator(this, "DBNvTakte", FTables->DSTakte);
    const QString takte = company ? QString::fromUtf8("&Abrechnung von %1").arg(toQString(company->Firma))
                                  : QString::fromUtf8("&Abrechnung (keine Gesellschaft gewählt)");
    LblTakte = newLabel(this, "LblTakte", takte, DBGrTakte);

    DBGrVorwahlen = newGrid(this, "DBGrVorwahlen", FTables->DSVorwahlen);
    addColumn(*DBGrVorwahlen, "Vorwahl", "Vorwahl", 150);
    addColumn(*DBGrVorwahlen, "Tarifzone", "Tarifzone", 150, zones);
    DBNvVorwahlen = newNavigator(this, "DBNvVorwahlen", FTables->DSVorwahlen);
    LblVorwahlen = newLabel(this, "LblVorwahlen", QString::fromUtf8("&Vorwahlen"), DBGrVorwahlen);

    EdOrtsnetz = new QLineEdit(this);
    EdOrtsnetz->setObjectName("EdOrtsnetz");
    EdOrtsnetz->setMaxLength(16);
    EdOrtsnetz->setToolTip(QString::fromUtf8("Die eigene Vorwahl: eine Rufnummer ohne 0 am Anfang "
                                             "wird als Ortsgespräch in diesem Ortsnetz gewählt."));
    LblOrtsnetz = newLabel(this, "LblOrtsnetz", QString::fromUtf8("&Ortsnetz"), EdOrtsnetz);
    // Kept so that closing writes the area code only when the text differs from it.
    FStoredAreaCode = calldata::ReadOwnAreaCode(FIniPath);
    EdOrtsnetz->setText(toQString(FStoredAreaCode));

    // The company's flags, stored as each box changes.
    const auto newBox = [this](const char *name, const char *caption, const char *hint) {
        auto *box = new QCheckBox(QString::fromUtf8(caption), this);
        box->setObjectName(name);
        box->setAccessibleName(QString::fromUtf8(caption).remove('&'));
        box->setToolTip(QString::fromUtf8(hint));
        return box;
    };
    CkGesperrt = newBox("CkGesperrt", "&gesperrt", "Die Gesellschaft wird bei Gesprächskosten und Anrufliste nicht "
                                                   "angeboten und im Suchergebnis markiert.");
    CkAnmeldungNoetig = newBox("CkAnmeldungNoetig", "Anmeldung &nötig",
                               "Die Gesellschaft ist nur nach einer Anmeldung zu nutzen.");
    CkAngemeldet = newBox("CkAngemeldet", "ange&meldet", "Die nötige Anmeldung ist gemacht.");
    CkTarifansage = newBox("CkTarifansage", "&Tarifansage", "Die Gesellschaft sagt den Preis vor dem Gespräch an.");
    // Without a company FStoredFlags keeps its default, and the boxes keep their unchecked start.
    if (company) {
        FStoredFlags = flags;
        showFlags(FStoredFlags);
    }
    // A box can be changed only when there is a company and a store function; every toggle, from
    // any box, stores all four flags.
    for (QCheckBox *box : flagBoxes()) {
        box->setEnabled(company && FStoreFlags);
        connect(box, &QCheckBox::toggled, this, [this] { this->storeFlags(); });
    }

    QDialogButtonBox *buttons = NewCloseButtonBox(*this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LblTakte);
    auto *flagRow = new QHBoxLayout;
    for (QCheckBox *box : flagBoxes())
        flagRow->addWidget(box);
    flagRow->addStretch(1);
    layout->addLayout(flagRow);
    layout->addWidget(DBNvTakte, 0, Qt::AlignLeft);
    layout->addWidget(DBGrTakte, 1);
    layout->addWidget(LblVorwahlen);
    layout->addWidget(DBNvVorwahlen, 0, Qt::AlignLeft);
    layout->addWidget(DBGrVorwahlen, 1);
    auto *areaCode = new QHBoxLayout;
    areaCode->addWidget(LblOrtsnetz);
    areaCode->addWidget(EdOrtsnetz);
    areaCode->addStretch(1);
    layout->addLayout(areaCode);
    layout->addWidget(buttons);
    resize(640, 520);
    setTabOrder(CkGesperrt, CkAnmeldungNoetig);
    setTabOrder(CkAnmeldungNoetig, CkAngemeldet);
    setTabOrder(CkAngemeldet, CkTarifansage);
    setTabOrder(CkTarifansage, DBGrTakte);
    setTabOrder(DBGrTakte, DBGrVorwahlen);
    setTabOrder(DBGrVorwahlen, EdOrtsnetz);

    // The billing file is offered only with a company, since its grid stays disabled without one;
    // the prefix file is always offered.
    if (company)
        offerMissingFiles(true);
    offerMissingFiles(false);
    Guarded([this] { FTables->Open(); });
    // A table that did not open leaves its grid and navigator disabled, so nobody edits an empty,
    // closed table.
    DBGrTakte->setEnabled(company && FTables->MTbTakte->Active());
    DBNvTakte->setEnabled(DBGrTakte->isEnabled());
    DBGrVorwahlen->setEnabled(FTables->MTbVorwahlen->Active());
    DBNvVorwahlen->setEnabled(DBGrVorwahlen->isEnabled());
    // The first input a person can use has the focus.
    for (QWidget *input : {static_cast<QWidget *>(DBGrTakte), static_cast<QWidget *>(DBGrVorwahlen),
                           static_cast<QWidget *>(EdOrtsnetz)})
        if (input->isEnabled()) {
            input->setFocus(Qt::OtherFocusReason);
            break;
        }
}

TDlgAbrechnung::~TDlgAbrechnung()
{
    // The grids leave their data sources before the tables go.
    DBGrTakte->SetDataSource(nullptr);
    DBGrVorwahlen->SetDataSource(nullptr);
    DBNvTakte->SetDataSource(nullptr);
    DBNvVorwahlen->SetDataSource(nullptr);
    delete FTables;
}

std::array<QCheckBox *, 4> TDlgAbrechnung::flagBoxes() const
{
    // The fixed order matches the value order in showFlags and the fields of the flags built in
    // storeFlags.
    return {CkGesperrt, CkAnmeldungNoetig, CkAngemeldet, CkTarifansage};
}

void TDlgAbrechnung::showFlags(const companyflags::TCompanyFlags &flags)
{
    const bool values[] = {flags.Gesperrt, flags.AnmeldungNoetig, flags.Angemeldet, flags.Tarifansage};
    // The blocker keeps setChecked from firing toggled; otherwise showing the flags would call
    // storeFlags and write them back, and a revert after a failed store would try to store again.
    for (size_t i = 0; i < 4; ++i) {
        const QSignalBlocker quiet(flagBoxes()[i]);
        flagBoxes()[i]->setChecked(values[i]);
    }
}

// A flag that cannot be stored goes back to what the file holds, after the
// message.
void TDlgAbrechnung::storeFlags()
{
    // Built in the order gesperrt, Anmeldung nötig, angemeldet, Tarifansage.
    const companyflags::TCompanyFlags flags{CkGesperrt->isChecked(), CkAnmeldungNoetig->isChecked(),
                                            CkAngemeldet->isChecked(), CkTarifansage->isChecked()};
    bool stored = false;
    // stored is set only after FStoreFlags returns, so a call that raises inside Guarded leaves it
    // false.
    Guarded([this, &flags, &stored] {
        FStoreFlags(flags);
        stored = true;
    });
    // On failure every box goes back to the last flags stored, not only the box just clicked.
    if (stored)
        FStoredFlags = flags;
    else
        showFlags(FStoredFlags);
}

void TDlgAbrechnung::offerMissingFiles(bool billing)
{
    // An existing file needs no question.
    if (billing ? FTables->BillingFileExists() : FTables->PrefixFileExists())
        return;
    const QString what = billing ? QString::fromUtf8("Die Abrechnungstabelle") : QString::fromUtf8("Die Vorwahltabelle");
    const std::string &file = billing ? FTables->BillingFile() : FTables->PrefixFile();
    const QString text = QString::fromUtf8("%1 „%2“ fehlt.\nSoll sie leer angelegt werden?").arg(what, toQString(file));
    if (Application.MessageBox(fromQString(text), fromQString(QString::fromUtf8("Datei fehlt")),
                               MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Made only after Yes; a failure inside Guarded leaves the file missing, and the table then
    // does not open.
    Guarded([this, billing] { billing ? FTables->CreateBillingFile() : FTables->CreatePrefixFile(); });
}

bool TDlgAbrechnung::storeAreaCode()
{
    const std::string code = fromQString(EdOrtsnetz->text());
    // An unchanged code is neither checked nor written, so a stored value passes even if
    // OwnAreaCodeFault would reject it.
    if (code == FStoredAreaCode)
        return true;
    // An empty text means the code is acceptable; any other text is the message shown.
    const std::string fault = calldata::OwnAreaCodeFault(code);
    if (!fault.empty()) {
        Application.MessageBox(fault, fromQString(QString::fromUtf8("Ortsnetz")), MB_OK | MB_ICONERROR);
        // The focus goes to the edit for correcting, and false keeps the dialog open.
        EdOrtsnetz->setFocus(Qt::OtherFocusReason);
        return false;
    }
    calldata::WriteOwnAreaCode(FIniPath, code);
    FStoredAreaCode = code;
    return true;
}

void TDlgAbrechnung::done(int result)
{
    bool stored = false;
    Guarded([this, &stored] {
        // Pending rows are posted first; if posting raises, storeAreaCode is not reached and
        // stored stays false.
        FTables->PostPending();
        stored = storeAreaCode();
    });
    // Either way of closing, accepted or rejected, is held back while a row or the area code
    // cannot be stored.
    if (stored)
        QDialog::done(result);
}
