// TDataSet: the record cursor to which fields, data sources and the
// application's event handlers attach.  The base class owns the window of
// record buffers, the state, the field objects, the events and the order in
// which everything happens; a concrete dataset supplies the steps that touch
// its storage (the pure virtual operations below) and may replace the ones
// that have a default.
//
// The buffer window holds BufferCount rows (the most rows any attached
// control shows, at least 1), of which the first RecordCount are valid, with
// the active record among them.  One further buffer, at index RecordCount,
// receives each fetch before it joins the window.  Bof and Eof tell that the
// window touches the first or the last record; both are set when there is no
// record at all.
//
// A concrete dataset promises:
//   - OpenTable opens the storage, loads the field definitions, makes the
//     field objects when there are no persistent ones (CreateFields), binds
//     them (BindFields(true)), sets the bookmark size, and leaves the cursor
//     before the first record, so that the first next-fetch reads it;
//   - CloseTable unbinds the fields (BindFields(false)), destroys fields made
//     from the definitions (DestroyFields) and closes the storage;
//   - FetchRecord computes the calculated fields of a fetched record
//     (CalculateFields) and writes its bookmark flag and data;
//   - PutFieldValue lets the field validate the value and, unless the state is
//     dsCalcFields, reports the change with DataEvent(deFieldChange, field);
//   - its destructor closes the dataset: the base cannot reach the buffer
//     steps any more when its own destructor runs.
#pragma once

#include "framework/BlobField.h"
#include "framework/Component.h"
#include "framework/Exceptions.h"
#include "framework/Field.h"
#include "framework/FieldDefs.h"
#include "framework/Fields.h"
#include "framework/Variant.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TDataSource;
class TDataLink;

// The number is what code compares.
enum TDataSetState {
    dsInactive = 0,
    dsBrowse = 1,
    dsEdit = 2,
    dsInsert = 3,
    dsSetKey = 4,
    dsCalcFields = 5,
    dsFilter = 6,
    dsNewValue = 7,
    dsOldValue = 8,
    dsCurValue = 9,
    dsBlockRead = 10,
    dsInternalCalc = 11,
};

enum TBookmarkFlag : uint8_t { bfCurrent = 0, bfBOF = 1, bfEOF = 2, bfInserted = 3 };
enum TGetMode { gmCurrent, gmNext, gmPrior };
enum TGetResult { grOK, grBOF, grEOF, grError };
enum TDataAction { daFail, daAbort, daRetry };

// Refetch modes, combined with |.
enum TResyncMode : unsigned { rmExact = 1, rmCenter = 2 };

// What the dataset tells its data sources and links.
enum TDataEvent {
    deFieldChange,     // field: a field's value changed
    deRecordChange,    // the active record changed as a whole
    deDataSetChange,   // the window was filled anew
    deDataSetScroll,   // distance: the window rows moved by
    deLayoutChange,    // fields or buffer count changed
    deUpdateRecord,    // controls: write your pending input now (post)
    deUpdateState,     // the state changed
    deCheckBrowseMode, // controls: hand over pending input (browse-mode check)
    deFocusControl,    // field: the control showing it takes the focus
};

enum TFilterOption : unsigned { foCaseInsensitive = 1, foNoPartialCompare = 2 };
using TFilterOptions = unsigned;
enum TKeySearchOption : unsigned { ksCaseInsensitive = 1, ksPartialKey = 2 };
using TKeySearchOptions = unsigned;

using TRecordBuffer = uint8_t *;
// A copy of a record's bookmark data; empty means none.
using TBookmark = std::vector<uint8_t>;

class TDataSet : public TComponent {
public:
    using TDataSetNotifyEvent = std::function<void(TDataSet &dataSet)>;
    using TDataSetErrorEvent =
        std::function<void(TDataSet &dataSet, EDatabaseError &error, TDataAction &action)>;
    using TFilterRecordEvent = std::function<void(TDataSet &dataSet, bool &accept)>;

    explicit TDataSet(TComponent *owner = nullptr);
    ~TDataSet() override;

    // ---- State and opening ---------------------------------------------------
    TDataSetState State() const { return FState; }
    bool Active() const { return FState != dsInactive; }
    // While the component is being loaded (BeginLoad .. AfterLoad) this only
    // remembers the value; AfterLoad opens the dataset when it was true.
    void SetActive(bool value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    void BeginLoad() { FLoading = true; }
    bool Loading() const { return FLoading; }
    // Called once the component's stored properties have been set.
    virtual void AfterLoad();

    // ---- Navigation -----------------------------------------------------------
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    // Moves the active record by distance rows; returns the rows moved.
    int MoveBy(int distance);
    bool Bof() const { return FBOF; }
    bool Eof() const { return FEOF; }
    bool IsEmpty() const { return FBOF && FEOF; }

    // ---- Changing -------------------------------------------------------------
    void Insert();
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Insert or append a record with these values for the first fields, stored
    // in one step (StoreNewRecord).  An empty value leaves its field as the
    // new record has it; a null value clears it.
    void InsertRecord(const std::vector<TVariant> &values);
    void AppendRecord(const std::vector<TVariant> &values);
    // Posts a changed record and cancels an unchanged one, after the controls
    // handed over their pending input.
    void CheckBrowseMode();
    // Asks the controls to write their pending input into the fields.
    void UpdateRecord();
    bool Modified() const { return FModified; }
    bool CanModify() { return Modifiable(); }

    // Fetches the window again around the current record (TResyncMode bits).
    void Resync(unsigned mode);
    // Re-reads the storage (Refresh) and the window.
    void RefreshData();

    // ---- Fields ---------------------------------------------------------------
    int FieldCount() const { return static_cast<int>(FFields.size()); }
    TField &Fields(int index) const { return *FFields.at(static_cast<size_t>(index)); }
    // Names are compared without regard to letter case.
    TField *FindField(std::string_view name) const;
    TField &FieldByName(std::string_view name) const;
    // The fields of a list of names separated by ";", each trimmed of blanks
    // and found as FieldByName finds it.
    std::vector<TField *> FieldList(const std::string &names) const;
    // The values of the named fields in the current state: one name gives its
    // field's value, several an array of their values in list order.
    TVariant FieldValues(const std::string &names) const;
    TFieldDefs &FieldDefs() { return FFieldDefs; }
    const TFieldDefs &FieldDefs() const { return FFieldDefs; }
    bool DefaultFields() const { return FDefaultFields; }
    bool AutoCalcFields() const { return FAutoCalcFields; }
    void SetAutoCalcFields(bool value) { FAutoCalcFields = value; }

    // ---- Bookmarks, numbers, counts -------------------------------------------
    virtual TBookmark NewBookmark();
    virtual void DisposeBookmark(TBookmark &bookmark);
    virtual bool IsBookmarkValid(const TBookmark &bookmark);
    // 0 when both name the same record.
    virtual int SameBookmark(const TBookmark &a, const TBookmark &b);
    void GotoBookmark(const TBookmark &bookmark);
    virtual int RecordNumber();
    virtual void SetRecordNumber(int value);
    // The records of the dataset (not of the window); -1 when unknown.
    int RecordCount() { return CountRecords(); }
    // Copies the whole active buffer; false when there is none.
    virtual bool CopyActiveRecord(void *target);

    // ---- Searching --------------------------------------------------------------
    virtual bool LocateKey(const std::string &keyFields, const TVariant &keyValues,
                           TKeySearchOptions options);
    // Null when no record matches.
    virtual TVariant LookupValues(const std::string &keyFields, const TVariant &keyValues,
                                  const std::string &resultFields);
    bool FindFirst() { return FindFiltered(true, true); }
    bool FindLast() { return FindFiltered(true, false); }
    bool FindNext() { return FindFiltered(false, true); }
    bool FindPrior() { return FindFiltered(false, false); }
    bool Found() const { return FFound; }

    // ---- Filtering --------------------------------------------------------------
    const std::string &Filter() const { return FFilterText; }
    virtual void SetFilter(const std::string &value) { FFilterText = value; }
    bool Filtered() const { return FFiltered; }
    virtual void SetFiltered(bool value) { FFiltered = value; }
    TFilterOptions FilterOptions() const { return FFilterOptions; }
    virtual void SetFilterOptions(TFilterOptions value) { FFilterOptions = value; }
    const TFilterRecordEvent &OnFilterRecord() const { return FOnFilterRecord; }
    virtual void SetOnFilterRecord(TFilterRecordEvent value) { FOnFilterRecord = std::move(value); }

    // ---- Blobs ------------------------------------------------------------------
    virtual std::unique_ptr<TStream> NewBlobStream(TField &field, TBlobOpenMode mode);

    // ---- Controls ---------------------------------------------------------------
    // Between these, data sources hear nothing; the last EnableControls tells
    // them that the data changed.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }
    // Tells the dataset and its data sources what happened.  Concrete datasets
    // report field changes with deFieldChange.
    void DataEvent(TDataEvent event, TField *field = nullptr, int distance = 0);

    // ---- Events -----------------------------------------------------------------
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent OnCalcFields, OnNewRecord;
    TDataSetErrorEvent OnDeleteError, OnEditError, OnPostError;

    // The value of field in the given state (dsOldValue: as stored).
    virtual TVariant OldFieldValue(TDataSetState state, const TField &field);
    // Reads or writes a field's value in its framework form (see Fields.h).
    virtual bool FetchFieldValue(const TField &field, void *target) = 0;
    virtual void PutFieldValue(TField &field, const void *value) = 0;

    // Raises EDatabaseError with the component's name and ": " before message.
    [[noreturn]] void DatabaseError(std::string_view message) const;
    void CheckActive() const;
    void CheckInactive() const;

protected:
    // Called around every command that fetches records (open, first, last,
    // move by, refetch, going to a bookmark, and the changing commands),
    // nested ones included, so that a concrete dataset can tell the fetches
    // of one command from those of the next.
    virtual void NavigationBegins() {}
    virtual void NavigationEnds() {}

    // ---- Steps with a default ---------------------------------------------------
    virtual void ClearCalculated(TRecordBuffer) {}
    virtual bool FindFiltered(bool restart, bool forward);
    virtual bool Modifiable() { return true; }
    virtual int CountRecords() { return -1; }
    virtual void CancelChange() {}
    virtual void LockForEdit() {}
    virtual void Refresh() {}

    // ---- Steps a concrete dataset supplies ----------------------------------------
    virtual TRecordBuffer NewRecordBuffer() = 0;
    virtual void DisposeRecordBuffer(TRecordBuffer buffer) = 0;
    virtual void ReadBookmarkData(TRecordBuffer buffer, void *target) = 0;
    virtual void WriteBookmarkData(TRecordBuffer buffer, const void *source) = 0;
    virtual TBookmarkFlag ReadBookmarkFlag(TRecordBuffer buffer) = 0;
    virtual void WriteBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) = 0;
    virtual TGetResult FetchRecord(TRecordBuffer buffer, TGetMode mode) = 0;
    virtual void StoreNewRecord(TRecordBuffer buffer, bool append) = 0;
    virtual void CloseTable() = 0;
    virtual void DeleteCurrentRecord() = 0;
    virtual void MoveToStart() = 0;
    virtual void MoveToEnd() = 0;
    virtual void GoToBookmarkData(const void *bookmark) = 0;
    virtual void ReportException(std::exception_ptr error) = 0;
    virtual void LoadFieldDefs() = 0;
    virtual void BlankRecord(TRecordBuffer buffer) = 0;
    virtual void OpenTable() = 0;
    virtual void PostRecord() = 0;
    virtual void PositionOnRecord(TRecordBuffer buffer) = 0;
    virtual bool TableIsOpen() = 0;

    // ---- Helpers for concrete datasets ------------------------------------------
    // The active record's buffer; nullptr when the window is empty.
    TRecordBuffer ActiveBuffer() const;
    // The buffer whose calculated fields are being or were last computed.
    TRecordBuffer CalcBuffer() const { return FCalcBuffer; }
    // The spare buffer after the window (free between fetches).
    TRecordBuffer TempBuffer() const;
    int BookmarkSize() const { return FBookmarkSize; }
    void SetBookmarkSize(int size) { FBookmarkSize = size; }
    // Bytes of the calculated area, fixed by BindFields(true).
    int CalcFieldsSize() const { return FCalcFieldsSize; }

    // Temporary states (dsCalcFields, dsFilter, dsOldValue, ...): the old
    // state is returned for RestoreState; data sources hear nothing meanwhile
    // and the modified flag reads false.  RestoreState puts back the state and
    // the modified flag that were in force before.
    TDataSetState SetTempState(TDataSetState state);
    void RestoreState(TDataSetState state);

    void CreateFields();
    void BindFields(bool binding);
    void DestroyFields();
    // Clears the calculated area of buffer, gives each lookup field its value
    // and runs OnCalcFields, in the calculated-fields state.  For a dataset
    // without calculated fields and without OnCalcFields nothing is computed;
    // the buffer still becomes CalcBuffer.
    void CalculateFields(TRecordBuffer buffer);
    // The storage's position no longer matches any buffer of the window.
    void CursorPosChanged() { FCurrentRecord = -1; }
    // Puts the storage on the active record, unless it stands there already.
    void UpdateCursorPos();
    void SetFound(bool value) { FFound = value; }
    void SetState(TDataSetState state);

    // Brackets one command, or one step of a concrete dataset, for
    // NavigationBegins/NavigationEnds.
    class TCommand {
    public:
        explicit TCommand(TDataSet &dataSet) : FDataSet(dataSet) { FDataSet.NavigationBegins(); }
        ~TCommand() { FDataSet.NavigationEnds(); }
        TCommand(const TCommand &) = delete;
        TCommand &operator=(const TCommand &) = delete;

    private:
        TDataSet &FDataSet;
    };

private:

    friend class TField;
    friend class TBlobField;
    friend class TDataSource;
    friend class TDataLink;

    TDataSetState FState = dsInactive;
    bool FModified = false;
    bool FBOF = true;
    bool FEOF = true;
    bool FFound = false;
    bool FLoading = false;
    bool FStreamedActive = false;
    bool FAutoCalcFields = true;
    bool FDefaultFields = false;
    int FBookmarkSize = 0;
    int FCalcFieldsSize = 0;

    std::vector<TRecordBuffer> FBuffers; // BufferCount + 1 once open
    int FBufferCount = 0;
    int FRecordCount = 0;
    int FActiveRecord = 0;
    int FCurrentRecord = -1; // the window row the storage stands on; -1 unknown
    TRecordBuffer FCalcBuffer = nullptr;
    int FCalcDepth = 0;

    std::vector<TField *> FFields;
    std::vector<std::unique_ptr<TField>> FOwnedFields; // made from the definitions
    TFieldDefs FFieldDefs;

    std::string FFilterText;
    bool FFiltered = false;
    TFilterOptions FFilterOptions = 0;
    TFilterRecordEvent FOnFilterRecord;

    std::vector<TDataSource *> FDataSources;
    int FDisableCount = 0;
    // One modified flag per temporary state in force; empty outside them.
    std::vector<bool> FSavedModified;
    bool FChangedWhileDisabled = false;
    TDataSetState FStateWhenDisabled = dsInactive;

    // DataSet.cpp: opening, the window and navigation.
    void openCursor();
    void closeCursor(bool afterFailure);
    int wantedBufferCount() const;
    void setBufferCount(int count);
    void updateBufferCount();
    void clearBuffers();
    void activateBuffers();
    void moveBuffer(int from, int to);
    void setCurrentRecord(int index);
    bool getNextRecord();
    bool getPriorRecord();
    int getNextRecords();
    int getPriorRecords();
    void setActiveRecordIndex(int index);
    void notify(TDataEvent event, TField *field, int distance);

    // DataSetEdit.cpp: the changing commands.
    void checkCanModify();
    void initRecord(TRecordBuffer buffer);
    void beginInsertAppend();
    void endInsertAppend();
    void checkRequiredFields();
    void checkOperation(const std::function<void()> &step, const TDataSetErrorEvent &onError);
    void dropChange();
    void backToBrowse();
    void freeFieldBuffers();
    void storeNewRecord(const std::vector<TVariant> &values, bool append);
    void run(const TDataSetNotifyEvent &event) {
        if (event)
            event(*this);
    }

    // DataSetFields.cpp.
    void addField(TField *field);
    void removeField(TField *field);
    void computeLookupField(TField &field);
};
