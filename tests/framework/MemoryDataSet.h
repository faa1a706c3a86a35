// A dataset over rows kept in memory, written for the framework's tests: it
// implements every step a concrete dataset supplies (insert, post, cancel,
// delete, bookmarks, blobs, locate and lookup included), so each operation of
// TDataSet can be driven and its events recorded.  Beside it, a probe that
// records the dataset's events and a probe link that records what a data-aware
// control hears, both into one log, so their order can be compared.
#pragma once

#include "framework/DataSet.h"
#include "framework/DataSource.h"
#include "tests/support/Text.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

using Log = std::vector<std::string>;

class MemoryDataSet : public TDataSet {
public:
    explicit MemoryDataSet(TComponent *owner = nullptr);
    ~MemoryDataSet() override;

    // The storage's fields, in order (set while closed).
    void AddColumn(std::string name, TFieldType type, int size = 0, bool required = false);
    // A stored row; values by column, null or empty for none.  Rows added to
    // an open dataset show at its next fetch.
    void AddRow(const std::vector<TVariant> &values);
    int RowCount() const { return static_cast<int>(FRows.size()); }
    // Removes a stored row behind the dataset's back (another user's delete).
    void RemoveRow(int index) { FRows.erase(FRows.begin() + index); }
    // Moves the storage's cursor behind the dataset's back.
    void SetCursor(int index) { FCursor = index; }
    // A stored value as a variant (null for none).
    TVariant Stored(int row, const std::string &column) const;
    // Where the storage's cursor stands: -1 before the first row, RowCount()
    // after the last.
    int Cursor() const { return FCursor; }
    int LiveBuffers() const { return FLiveBuffers; }

    // Opened for reading only: the dataset cannot be modified.
    bool ReadOnlyTable = false;
    // Run inside the steps of the same name; a test raises from them to make
    // the step fail.
    std::function<void()> OnOpenStep, OnLockStep, OnPostStep, OnDeleteStep, OnBlankStep;
    // When set, each step called appends "step:<name>" here.
    Log *StepLog = nullptr;

    bool FetchFieldValue(const TField &field, void *target) override;
    void PutFieldValue(TField &field, const void *value) override;
    TVariant OldFieldValue(TDataSetState state, const TField &field) override;

    int RecordNumber() override;
    void SetRecordNumber(int value) override;
    bool IsBookmarkValid(const TBookmark &bookmark) override;
    bool CopyActiveRecord(void *target) override;
    bool LocateKey(const std::string &keyFields, const TVariant &keyValues,
                   TKeySearchOptions options) override;
    TVariant LookupValues(const std::string &keyFields, const TVariant &keyValues,
                          const std::string &resultFields) override;
    std::unique_ptr<TStream> NewBlobStream(TField &field, TBlobOpenMode mode) override;

    // For the blob stream.
    std::string &BlobContent(int32_t id) { return FBlobs[id]; }
    int32_t NewBlob(std::string content);
    uint8_t *FieldSlot(TRecordBuffer buffer, const TField &field) const;
    TRecordBuffer StateBuffer() const;
    using TDataSet::RestoreState;
    using TDataSet::SetTempState;

protected:
    void ClearCalculated(TRecordBuffer buffer) override;
    bool Modifiable() override { return !ReadOnlyTable; }
    int CountRecords() override { return Active() ? RowCount() : -1; }
    void CancelChange() override { step("CancelChange"); }
    void LockForEdit() override;

    TRecordBuffer NewRecordBuffer() override;
    void DisposeRecordBuffer(TRecordBuffer buffer) override;
    void ReadBookmarkData(TRecordBuffer buffer, void *target) override;
    void WriteBookmarkData(TRecordBuffer buffer, const void *source) override;
    TBookmarkFlag ReadBookmarkFlag(TRecordBuffer buffer) override;
    void WriteBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) override;
    TGetResult FetchRecord(TRecordBuffer buffer, TGetMode mode) override;
    void StoreNewRecord(TRecordBuffer buffer, bool append) override;
    void CloseTable() override;
    void DeleteCurrentRecord() override;
    void MoveToStart() override;
    void MoveToEnd() override;
    void GoToBookmarkData(const void *bookmark) override;
    void ReportException(std::exception_ptr error) override;
    void LoadFieldDefs() override;
    void BlankRecord(TRecordBuffer buffer) override;
    void OpenTable() override;
    void PostRecord() override;
    void PositionOnRecord(TRecordBuffer buffer) override;
    bool TableIsOpen() override { return FOpen; }

private:
    struct Column {
        std::string name;
        TFieldType type;
        int size;
        bool required;
        int offset; // of its not-null byte in the image
    };
    struct Row {
        int32_t id;
        std::vector<uint8_t> image;
    };

    std::vector<Column> FColumns;
    std::vector<Row> FRows;
    std::map<int32_t, std::string> FBlobs;
    int32_t FNextId = 1;
    int32_t FNextBlob = 1;
    int FImageSize = 0;
    int FInfoOffset = 0;
    int FBookmarkOffset = 0;
    int FBufferSize = 0;
    int FCursor = -1;
    bool FOpen = false;
    int FLiveBuffers = 0;
    std::vector<uint8_t> FFilterBuffer;
    TRecordBuffer FOldBuffer = nullptr;

    void step(const char *name);
    void layout();
    static int storageSize(TFieldType type, int size);
    int indexOfId(int32_t id) const;
    int32_t bufferId(TRecordBuffer buffer) const;
    void insertRow(int index, TRecordBuffer buffer);
    int findRow(const std::string &keyFields, const TVariant &keyValues, bool caseInsensitive,
                bool partial);
};

// Records every event of a dataset as its name ("BeforeScroll", ...).
class EventProbe {
public:
    EventProbe(TDataSet &dataSet, Log &log);
};

// A data link that records what it hears as "link:<what>".
class ProbeLink : public TDataLink {
public:
    explicit ProbeLink(Log &log, std::string name = "link") : FLog(log), FName(std::move(name)) {}
    // Raised from UpdateData when set (a control whose text does not convert).
    std::function<void()> OnUpdate;

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void RecordChanged(TField *field) override;
    void DataSetChanged() override;
    void DataSetScrolled(int distance) override;
    void LayoutChanged() override;
    void UpdateData() override;
    void CheckBrowseMode() override;
    void FocusControl(TField *field) override;

private:
    Log &FLog;
    std::string FName;
};

using testsupport::u;
using testsupport::w;
