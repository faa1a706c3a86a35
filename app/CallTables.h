// TCallTables: the billing rules of one company and the dialling prefixes as
// tables to browse and change, for the menu "Extras", "Abrechnung und
// Vorwahlen…".  Tables of their own on Data/takte.mti and Data/vorwahlen.mti,
// so the main window's tables stay where they are.
//
// The billing table shows the company's rows only (its filter "ID = n"), and
// a new row gets the company's ID.  A row is stored only when it could price
// a call (calldata::BillingRuleFaults, PrefixFaults, the file's other rows
// included): otherwise posting raises EDatabaseError with the first fault in
// German, and the row stays in its edit or insert state to be corrected or
// cancelled.  A file that is missing leaves its table closed; Create makes it
// empty with the shipped layout.
#pragma once

#include <optional>
#include <string>

#include "tariff/CallData.h"
#include "dataset/DidoZazuz.h"
#include "framework/Component.h"
#include "framework/DataSource.h"

class TCallTables : public TComponent {
public:
    TCallTables(TComponent *owner, int companyID, std::string billingFile = calldata::kBillingFile,
                std::string prefixFile = calldata::kPrefixFile);
    ~TCallTables() override;

    TDidoZazuz *MTbTakte = nullptr;
    TDidoZazuz *MTbVorwahlen = nullptr;
    TDataSource *DSTakte = nullptr;
    TDataSource *DSVorwahlen = nullptr;

    const std::string &BillingFile() const { return FBillingFile; }
    const std::string &PrefixFile() const { return FPrefixFile; }
    bool BillingFileExists() const;
    bool PrefixFileExists() const;
    // Creates the missing file empty (calldata::CreateBillingFile and
    // CreatePrefixFile).
    void CreateBillingFile();
    void CreatePrefixFile();
    // Opens each table whose file is there.
    void Open();
    // Stores the rows still being changed and drops a new row nobody typed
    // into; a row that cannot be stored raises as its post does and stays in
    // edit.
    void PostPending();

    // ---- The rules ----
    void MTbTakteNewRecord(TDataSet &dataSet);
    void MTbTakteBeforePost(TDataSet &dataSet);
    void MTbVorwahlenBeforePost(TDataSet &dataSet);
    // Prices with four decimals, as the search result shows them.
    void MTbTakteAfterOpen(TDataSet &dataSet);

private:
    int FCompanyID;
    std::string FBillingFile, FPrefixFile;
    // The row as stored when its edit began: the file's copy of it is not
    // one of the others a changed row may not repeat.
    std::optional<callprice::TBillingRule> FStoredRule;
    std::optional<callprice::TPrefix> FStoredPrefix;

    callprice::TBillingRule currentRule() const;
    callprice::TPrefix currentPrefix() const;
};
