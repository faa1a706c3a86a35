// TDidoZazuz: one engine table file as a record cursor of the dataset
// framework.  TDataSet owns the window of buffers, the states, the fields and
// the events; this class supplies what only the engine can: opening and
// closing the table, its field definitions, the layout of a record buffer,
// fetching records, record numbers, the record count and bookmarks.
//
// A record buffer (FBufferSize bytes, zero-filled when allocated):
//
//   0                 the engine's record image (FImageSize bytes)
//   FImageSize        one spare byte
//   FCalcOffset       calculated and lookup fields: per field a not-null byte
//                     and its value in the framework's form
//   FInfoOffset       record number (int32, -1 in a new record), lock state
//                     (1 byte: 0 free, 1 locked, 2 deleted), bookmark flag
//                     (1 byte), two spare bytes
//   FBookmarkOffset   bookmark data: two int32 words
//
// Bookmark data holds the record's identity twice.  A bookmark handed to the
// application keeps the identity in the first word and an engine bookmark in
// the second; everything asked of the engine about a bookmark uses the second
// word, and two bookmarks are the same when their first words are.
//
// Every engine failure becomes EDidoZazuzError with the engine's error text
// (the text of the call that failed: the engine clears it at every call), or
// "Unexpected internal DidoZazuz data handling error" when it has none.
#pragma once

#include "dataset/Exceptions.h"
#include "dataset/ImageField.h"
#include "engine/Mt.h"
#include "filter/ExprFilter.h"
#include "framework/DataSet.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TDidoZazuz : public TDataSet {
public:
    explicit TDidoZazuz(TComponent *owner = nullptr);
    ~TDidoZazuz() override;

    // ---- Published properties ----------------------------------------------------
    const std::string &TableName() const { return FTableName; }
    // Refused while open.  A name that names no file, or a file without a
    // table extension, draws a warning box and is stored all the same.
    void SetTableName(const std::string &value);
    bool ReadOnly() const { return FReadOnly; }
    // Refused while open.
    void SetReadOnly(bool value);
    const std::string &About() const { return FAbout; }
    void SetAbout(std::string value) { FAbout = std::move(value); }
    // The engine's active index while open, "" while closed.
    std::string IndexName() const;
    // Selects the named index and moves to the first record in its order.
    // While the component is loaded the name is kept for AfterLoad.
    void SetIndexName(const std::string &value);

    void AfterLoad() override;

    // ---- Filtering ------------------------------------------------------------------
    // On a closed table the writers only store the value; it takes effect at
    // the first fetch after opening.  On an open table each runs the
    // browse-mode check, applies the change to the engine and moves to the
    // first record of the new view, except where noted.
    //
    // Filtered: moves to the first record even when the value is unchanged.
    void SetFiltered(bool value) override;
    // Parsed at once only on an open, filtered table; the same text again
    // changes nothing and does not move.  A text that fails keeps the old
    // expression in force and raises the filter language's message.
    void SetFilter(const std::string &value) override;
    // Prepares the expression again on an open, filtered table; otherwise read
    // at the next activation.  An unchanged value does nothing.
    void SetFilterOptions(TFilterOptions value) override;
    // Takes part from the next opening, or at once on an open, filtered table.
    void SetOnFilterRecord(TFilterRecordEvent value) override;

    // ---- Framework operations the application calls ------------------------------
    int RecordNumber() override;
    void SetRecordNumber(int value) override;
    TBookmark NewBookmark() override;
    void DisposeBookmark(TBookmark &bookmark) override;
    bool IsBookmarkValid(const TBookmark &bookmark) override;
    int SameBookmark(const TBookmark &a, const TBookmark &b) override;
    bool CopyActiveRecord(void *target) override;
    TVariant OldFieldValue(TDataSetState state, const TField &field) override;
    bool FetchFieldValue(const TField &field, void *target) override;
    void PutFieldValue(TField &field, const void *value) override;

    // ---- Searching ----------------------------------------------------------------
    // keyFields names one or more fields separated by ";"; keyValues is one
    // value for one field, else an array with a value per field.  A null value
    // asks for a null field.
    //
    // Makes the first matching record in the active order current; false, and
    // nothing moves, when none matches.  BeforeScroll fires either way.
    bool LocateKey(const std::string &keyFields, const TVariant &keyValues,
                   TKeySearchOptions options) override;
    // The values of resultFields (one value, or an array for several names) of
    // the first matching record, or null; the current record and the scroll
    // events stay untouched.
    TVariant LookupValues(const std::string &keyFields, const TVariant &keyValues,
                          const std::string &resultFields) override;

    // ---- Blobs --------------------------------------------------------------------
    // A stream on field's content in the record of the current state.
    std::unique_ptr<TStream> NewBlobStream(TField &field, TBlobOpenMode mode) override;

    // ---- Reading straight through ------------------------------------------------
    // For a reader that wants the values of every record of the view and
    // nothing else: calls visit with the engine's record image of each record
    // of the open table's view (its order and filter), first to last, with no
    // record buffer, field object or scroll event in between.  The table is on
    // its first record again afterwards, also when visit raises.
    void ReadThrough(const std::function<void(const uint8_t *image)> &visit);
    // Where the open table's data field name lies in those images; raises as
    // FieldByName does for a name the table does not have, and for a
    // calculated or lookup field.
    TImageField ImageField(const std::string &name);

    // The engine handle, held from construction to destruction.
    MtHandle Handle() const { return FHandle; }
    // Size in bytes of every record buffer of the open table.
    int BufferSize() const { return FBufferSize; }

protected:
    void NavigationBegins() override;
    void NavigationEnds() override;
    void ClearCalculated(TRecordBuffer buffer) override;
    bool Modifiable() override;
    int CountRecords() override;
    void LockForEdit() override;
    void CancelChange() override;
    bool FindFiltered(bool restart, bool forward) override;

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
    bool TableIsOpen() override { return FCursorOpen; }

    // The buffer field values are read from and written to in the current
    // state; nullptr when there is none.
    TRecordBuffer StateBuffer() const;

    // The shared core of LocateKey and LookupValues: writes the key values
    // into the filter buffer and asks the engine for the first match.  With
    // moveCursor the match becomes the engine's current record; without, its
    // image lands in the filter buffer.
    bool KeySearch(const std::string &keyFields, const TVariant &keyValues,
                   TKeySearchOptions options, bool moveCursor);

    // Raises EDidoZazuzError.  Without a cause, or when the cause is the
    // engine's own failure, the text is the engine's last error text or the
    // fallback; any other cause (a handler that raised inside an engine step)
    // keeps its own message.
    [[noreturn]] void RaiseEngineError(std::exception_ptr cause = nullptr) const;

private:
    friend class TBlobStream;
    friend class TBatch;

    // The bookkeeping block after the calculated area: record number (int32,
    // -1 in a new record), lock state, bookmark flag, two spare bytes; then
    // the bookmark data.
    static constexpr int kLockOffset = 4;
    static constexpr int kFlagOffset = 5;
    static constexpr int kInfoSize = 8;
    static constexpr int kBookmarkSize = 8;

    // What this table did with the record in a buffer.
    enum TLockState : uint8_t { lsFree = 0, lsLocked = 1, lsDeleted = 2 };

    // Where the engine stands relative to the next fetch: after MtFirst the
    // first record is current but not yet fetched, after MtLast the last.
    enum TEdge { edgeNone, edgeStart, edgeEnd };

    // Offset, engine size and type letter of one engine field, read at open.
    struct TEngineField {
        int offset;
        int size;
        char type;
    };

    MtHandle FHandle = nullptr;
    std::string FTableName;
    bool FReadOnly = false;
    std::string FAbout;
    std::string FPendingIndexName;

    bool FCursorOpen = false;
    TEdge FEdge = edgeNone;

    // Buffer geometry of the open period.
    int FImageSize = 0;
    int FCalcOffset = 0;
    int FInfoOffset = 0;
    int FBookmarkOffset = 0;
    int FBufferSize = 0;
    std::vector<TEngineField> FEngineFields;

    TRecordBuffer FOldValueBuffer = nullptr;

    // Filtering: the candidate record of a record test and the key buffer of
    // searches.  The engine calls the two record tests, registered at open,
    // while its filtering is on.
    std::vector<uint8_t> FFilterBuffer;
    bool FExprFilterOn = false;
    bool FFilterPending = false;
    // The engine's filter key: its fields and values, and whether they are
    // the whole expression.
    bool FKeyDecides = false;
    std::vector<int32_t> FKeyFields;
    std::vector<uint8_t> FKeyImage;
    std::unique_ptr<TExprFilter> FExprFilter;

    // A failing record test is shown once per command of the dataset (one
    // open, first, last, move, refetch) or step of the table (one count), not
    // once per record the engine tests: the messages shown so far in the
    // outermost one running.
    std::vector<std::string> FShownFilterMessages;
    int FNavigationDepth = 0;

    // Answers result, or raises the engine's error when it is negative.
    int check(int result) const;
    // Raises "Datensatz nicht gefunden" when the engine does not stand on
    // buffer's record (another table deleted it since it was fetched).
    void CheckStillCurrent(TRecordBuffer buffer);
    // Gives a looked-up record's image in buffer the record's identity.
    void takeIdentityFromImage(TRecordBuffer buffer);
    void ApplyFieldAttributes();
    void ApplyPendingFilter();
    // Prepares the expression (on) or drops it (off) and turns the engine's
    // filtering on or off with the record tests and key that take part.
    void SwitchFilter(bool on);
    // Tells the engine which record tests take part, after a change of the
    // expression or its options.
    void ApplyEngineFilter();
    // Tells the engine which records the expression needs to see at all.
    void PushFilterKey();
    bool keyMatches(const uint8_t *image) const;
    static int EventFilterCallback(void *context, const void *image);
    static int ExprFilterCallback(void *context, const void *image);
    int filterFrame(const void *image, bool expression);
    // Shows the failure of a record test, unless the running navigation step
    // has shown the same message already.
    void reportFilterFailure(std::exception_ptr error);

    // The handler's record test takes part exactly while a handler is set.
    bool eventFilterOn() const { return static_cast<bool>(OnFilterRecord()); }
    int32_t readInt32(const uint8_t *at) const;
    int32_t recordNumberOf(TRecordBuffer buffer) const { return readInt32(buffer + FInfoOffset); }
    // The first word of the buffer's bookmark data.
    int32_t identityOf(TRecordBuffer buffer) const { return readInt32(buffer + FBookmarkOffset); }
    uint8_t &lockState(TRecordBuffer buffer) const { return buffer[FInfoOffset + kLockOffset]; }
    const TEngineField &engineField(const TField &field) const;
};

// The changes made through a table's file while a batch lives are stored
// together by Commit; a batch that ends without it (an error on the way)
// leaves the file as it was.  Each change alone would be committed on its
// own: a loop of them in a batch is all or nothing, and costs one commit.
class TBatch {
public:
    // Raises EDidoZazuzError when the engine cannot begin one.
    explicit TBatch(TDidoZazuz &table);
    ~TBatch();
    TBatch(const TBatch &) = delete;
    TBatch &operator=(const TBatch &) = delete;
    // Raises EDidoZazuzError when the engine cannot commit; nothing is then stored.
    void Commit();

private:
    TDidoZazuz &FTable;
    bool FOpen = false;
};
