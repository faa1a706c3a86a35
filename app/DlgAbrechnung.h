// TDlgAbrechnung: the billing rules of the current company, the dialling
// prefixes and the own area code, as a person keeps them ("Extras",
// "Abrechnung und Vorwahlen…").  Two data-bound grids with a navigator each,
// over the tables of TCallTables, which holds the rules; and the area code,
// kept in vexal.ini as "Ortsnetz" of section "Anschluss".
//
// A table file that is missing is named, and made empty when the person
// agrees; otherwise its grid stays empty and disabled.  Rows are stored as
// they are posted; on closing, a row still being changed is posted (a new
// one nobody typed into is dropped) and the area code stored, and a row or area code that cannot be stored keeps the
// dialog open with its message.
#pragma once

#include <QDialog>

#include "tariff/CompanyFlags.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class TCallTables;
class TDBGrid;
class TDBNavigator;

class TDlgAbrechnung : public QDialog {
    Q_OBJECT

public:
    // company: the ID and name (Windows-1252) of the company whose billing
    // rows are shown, none when there is no company; zones: the zone box's
    // items, offered in the zone columns; iniPath: vexal.ini.
    struct TCompany {
        int ID = 0;
        std::string Firma;
    };
    // flags: the company's flags as stored; storeFlags stores the company's four flags as a box is changed (it
    // raises when it cannot, and the box goes back); none: the boxes cannot
    // be changed (no company, or one being edited).
    using TStoreFlags = std::function<void(const companyflags::TCompanyFlags &)>;
    TDlgAbrechnung(QWidget *owner, const std::optional<TCompany> &company, const std::vector<std::string> &zones,
                   std::string iniPath, const companyflags::TCompanyFlags &flags = {}, TStoreFlags storeFlags = {});
    ~TDlgAbrechnung() override;

    QLabel *LblTakte = nullptr, *LblVorwahlen = nullptr, *LblOrtsnetz = nullptr;
    TDBNavigator *DBNvTakte = nullptr, *DBNvVorwahlen = nullptr;
    TDBGrid *DBGrTakte = nullptr, *DBGrVorwahlen = nullptr;
    QLineEdit *EdOrtsnetz = nullptr;
    // The current company's flags: gesperrt, Anmeldung nötig, angemeldet,
    // Tarifansage.
    QCheckBox *CkGesperrt = nullptr, *CkAnmeldungNoetig = nullptr, *CkAngemeldet = nullptr, *CkTarifansage = nullptr;
    TCallTables *Tables() const { return FTables; }

    // Closing: pending rows posted and the area code stored first; the
    // dialog stays open when either fails.
    void done(int result) override;

private:
    TCallTables *FTables = nullptr;
    std::string FIniPath;
    std::string FStoredAreaCode;
    TStoreFlags FStoreFlags;
    companyflags::TCompanyFlags FStoredFlags;

    std::array<QCheckBox *, 4> flagBoxes() const;
    void showFlags(const companyflags::TCompanyFlags &flags);
    void storeFlags();

    void offerMissingFiles(bool billing);
    bool storeAreaCode();
};
