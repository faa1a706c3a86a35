// TDataSet: opening and closing, the buffer window and navigation.  The
// changing commands are in DataSetEdit.cpp, fields and calculated values in
// DataSetFields.cpp.
#include "framework/DataSet.h"

#include "framework/DataSource.h"
#include "framework/Messages.h"

#include <algorithm>
#include <cstdlib>

TDataSet::TDataSet(TComponent *owner) : TComponent(owner) {}

// The list of data sources is copied before the loop, so it stays valid even if a call on a source
// changes FDataSources; each source loses its dataset and is told to update its state.
TDataSet::~TDataSet() {
    // The concrete dataset has closed itself; only the attachments are left.
    for (TDataSource *source : std::vector<TDataSource *>(FDataSources)) {
        source->RemoveFreeNotification(this);
        source->FDataSet = nullptr;
        source->updateState();
    }
    FDataSources.clear();
    // Every field loses its back pointer before FOwnedFields is cleared, which destroys the fields
    // made from the definitions; persistent fields live on without a dataset.
    for (TField *field : FFields)
        field->FDataSet = nullptr;
    FFields.clear();
    FOwnedFields.clear();
}

// Never returns: with Name "Orders" and message "x" the error text is "Orders: x", and with an
// empty name it is just "x".
void TDataSet::DatabaseError(std::string_view message) const {
    if (Name().empty())
        throw EDatabaseError(std::string(message));
    throw EDatabaseError(Name() + ": " + std::string(message));
}

void TDataSet::CheckActive() const {
    if (FState == dsInactive)
        DatabaseError(Messages().datasetClosed);
}

void TDataSet::CheckInactive() const {
    if (FState != dsInactive)
        DatabaseError(Messages().datasetOpen);
}

// ---- Opening and closing ------------------------------------------------------------

void TDataSet::SetActive(bool value) {
    // While loading, only the wanted value is kept; AfterLoad applies it once loading ends.
    if (FLoading) {
        FStreamedActive = value;
        return;
    }
    if (value == Active())
        return;
    if (value) {
        // Only opening is bracketed for NavigationBegins/NavigationEnds, because closing fetches
        // nothing.
        TCommand command(*this);
        // If BeforeOpen throws, the open stops before anything happens; AfterScroll follows
        // AfterOpen because the first record has just become active.
        run(BeforeOpen);
        openCursor();
        SetState(dsBrowse);
        run(AfterOpen);
        run(AfterScroll);
    } else {
        run(BeforeClose);
        // The state turns inactive, and data sources hear deUpdateState, while the buffers still
        // exist; closeCursor frees them afterwards.
        SetState(dsInactive);
        closeCursor(false);
        run(AfterClose);
    }
}

void TDataSet::AfterLoad() {
    // FLoading is cleared first, otherwise SetActive(true) would only store the value again.
    FLoading = false;
    if (FStreamedActive) {
        FStreamedActive = false;
        SetActive(true);
    }
}

void TDataSet::openCursor() {
    try {
        OpenTable();
        const int count = wantedBufferCount();
        // One buffer more than the window needs is made: with a link showing 5 rows, 6 buffers,
        // the last one being the spare at index FRecordCount that receives each fetch.
        for (int i = 0; i <= count; ++i)
            FBuffers.push_back(NewRecordBuffer());
        FBufferCount = count;
        clearBuffers();
        getNextRecords();
        // activateBuffers cleared FBOF when the first record arrived; it is set again because the
        // fresh window starts at the first record.
        FBOF = true;
    } catch (...) {
        // Buffers are freed and the storage closed, with any failure of the close swallowed,
        // before the original error is rethrown.
        closeCursor(true);
        throw;
    }
}

// Frees the window and closes the storage.  On the way out of a failed open a
// failure of the close itself must not hide the failure that led there.
void TDataSet::closeCursor(bool afterFailure) {
    // Buffers are disposed before CloseTable, while the concrete dataset can still free them.
    for (TRecordBuffer buffer : FBuffers)
        DisposeRecordBuffer(buffer);
    FBuffers.clear();
    FBufferCount = 0;
    FCalcBuffer = nullptr;
    clearBuffers();
    freeFieldBuffers();
    if (!afterFailure) {
        CloseTable();
        return;
    }
    try {
        CloseTable();
    } catch (...) {
    }
}

void TDataSet::SetState(TDataSetState state) {
    if (FState == state)
        return;
    FState = state;
    // Every real state change clears the modified flag and is announced as deUpdateState.
    FModified = false;
    DataEvent(deUpdateState);
}

TDataSetState TDataSet::SetTempState(TDataSetState state) {
    const TDataSetState old = FState;
    // The saved flag is restored by RestoreState; while FSavedModified is not empty, notify tells
    // the data sources nothing.
    FSavedModified.push_back(FModified);
    FState = state;
    FModified = false;
    return old;
}

void TDataSet::RestoreState(TDataSetState state) {
    FState = state;
    // The flag of the change in progress survives the calculation or test
    // that ran in between, so a later browse-mode check still posts it.
    FModified = false;
    // Without a matching SetTempState the flag simply stays false.
    if (!FSavedModified.empty()) {
        FModified = FSavedModified.back();
        FSavedModified.pop_back();
    }
}

// ---- The window ------------------------------------------------------------------

TRecordBuffer TDataSet::ActiveBuffer() const {
    return FRecordCount > 0 ? FBuffers[static_cast<size_t>(FActiveRecord)] : nullptr;
}

TRecordBuffer TDataSet::TempBuffer() const {
    // The spare buffer sits right after the valid rows: with 3 of 5 rows filled it is FBuffers[3].
    return FBuffers.empty() ? nullptr : FBuffers[static_cast<size_t>(FRecordCount)];
}

void TDataSet::clearBuffers() {
    FRecordCount = 0;
    FActiveRecord = 0;
    // -1 means the storage position matches no row, so the next setCurrentRecord always
    // repositions it; both flags set mean an empty dataset.
    FCurrentRecord = -1;
    FBOF = true;
    FEOF = true;
}

void TDataSet::activateBuffers() {
    // The first fetch went into FBuffers[0], the spare of an empty window, which now becomes its
    // only row.
    FRecordCount = 1;
    FActiveRecord = 0;
    FCurrentRecord = 0;
    FBOF = false;
    FEOF = false;
}

// Moves the buffer at row from to row to, shifting the rows between.
void TDataSet::moveBuffer(int from, int to) {
    if (from == to)
        return;
    TRecordBuffer buffer = FBuffers[static_cast<size_t>(from)];
    FBuffers.erase(FBuffers.begin() + from);
    FBuffers.insert(FBuffers.begin() + to, buffer);
    // FCurrentRecord follows the rows: moving 0 to 4 turns a current row 2 into 1, and moving 4 to
    // 0 turns it into 3.
    if (FCurrentRecord == from)
        FCurrentRecord = to;
    else if (from < to && FCurrentRecord > from && FCurrentRecord <= to)
        --FCurrentRecord;
    else if (from > to && FCurrentRecord >= to && FCurrentRecord < from)
        ++FCurrentRecord;
}

// Puts the storage on the record of row index, as its bookmark flag says.
void TDataSet::setCurrentRecord(int index) {
    if (FCurrentRecord == index)
        return;
    TRecordBuffer buffer = FBuffers[static_cast<size_t>(index)];
    switch (ReadBookmarkFlag(buffer)) {
    case bfCurrent:
    // Rows flagged bfBOF or bfEOF have no stored record to position on, so the storage goes to its
    // start or end instead.
    case bfInserted: PositionOnRecord(buffer); break;
    case bfBOF: MoveToStart(); break;
    case bfEOF: MoveToEnd(); break;
    }
    FCurrentRecord = index;
}

void TDataSet::UpdateCursorPos() {
    if (FRecordCount > 0)
        setCurrentRecord(FActiveRecord);
}

// Fetches the record after the last row.  It joins the window at its end; a
// full window drops its first row for it.
bool TDataSet::getNextRecord() {
    if (FRecordCount > 0) {
        // Nothing follows a record being appended.
        if (ReadBookmarkFlag(FBuffers[static_cast<size_t>(FRecordCount - 1)]) == bfEOF)
            return false;
        // The storage stands on the last row, so that gmNext reads the record after it.
        setCurrentRecord(FRecordCount - 1);
    }
    if (FetchRecord(FBuffers[static_cast<size_t>(FRecordCount)], gmNext) != grOK) {
        // A failed fetch may have moved the storage, so its position is marked unknown.
        CursorPosChanged();
        return false;
    }
    if (FRecordCount == 0)
        activateBuffers();
    else if (FRecordCount < FBufferCount)
        ++FRecordCount;
    else
        moveBuffer(0, FRecordCount);
    FCurrentRecord = FRecordCount - 1;
    return true;
}

// Fetches the record before the first row.  It joins the window at its start,
// the other rows moving down (the active record with them); a full window
// drops its last row.
bool TDataSet::getPriorRecord() {
    if (FRecordCount > 0) {
        // Nothing comes before a record inserted into an empty dataset.
        if (ReadBookmarkFlag(FBuffers[0]) == bfBOF)
            return false;
        setCurrentRecord(0);
    }
    if (FetchRecord(FBuffers[static_cast<size_t>(FRecordCount)], gmPrior) != grOK) {
        CursorPosChanged();
        return false;
    }
    if (FRecordCount == 0) {
        activateBuffers();
    } else {
        // The fetched row moves from the spare to the front; in a full window the old last row
        // ends up at index FRecordCount and becomes the spare.
        moveBuffer(FRecordCount, 0);
        if (FRecordCount < FBufferCount)
            ++FRecordCount;
        // The active record keeps its row, one index lower; if it was the row just dropped, the
        // clamp leaves it on the new last row.
        FActiveRecord = std::min(FActiveRecord + 1, FRecordCount - 1);
    }
    FCurrentRecord = 0;
    return true;
}

int TDataSet::getNextRecords() {
    int fetched = 0;
    // The window fills until it is full or a fetch fails; the result counts the records added.
    while (FRecordCount < FBufferCount && getNextRecord())
        ++fetched;
    return fetched;
}

int TDataSet::getPriorRecords() {
    int fetched = 0;
    while (FRecordCount < FBufferCount && getPriorRecord())
        ++fetched;
    return fetched;
}

void TDataSet::setActiveRecordIndex(int index) {
    // An index outside the valid rows is ignored.
    if (index >= 0 && index < FRecordCount)
        FActiveRecord = index;
}

// The most rows any attached link shows, at least 1.
int TDataSet::wantedBufferCount() const {
    int count = 1;
    for (const TDataSource *source : FDataSources)
        for (const TDataLink *link : source->FLinks)
            count = std::max(count, link->BufferCount());
    return count;
}

void TDataSet::updateBufferCount() {
    // This only applies while the dataset is open, that is, while buffers exist.
    if (!FBuffers.empty())
        setBufferCount(wantedBufferCount());
}

// Resizes the window of an open dataset, keeping the active record in it.
void TDataSet::setBufferCount(int count) {
    // The bracket is made before the early return, so even an unchanged count calls both
    // navigation hooks.
    TCommand command(*this);
    if (count == FBufferCount)
        return;
    if (count > FBufferCount) {
        for (int i = FBufferCount; i < count; ++i)
            FBuffers.push_back(NewRecordBuffer());
        FBufferCount = count;
        // Rows are fetched after the window, then before it, but only in browse mode, so a record
        // being edited is not refetched.
        if (FRecordCount > 0 && FState == dsBrowse) {
            getNextRecords();
            getPriorRecords();
        }
    } else {
        while (FRecordCount > count) {
            // Rows leave from the end while the active record is not the last; otherwise the first
            // row goes and the active index drops. Example: 5 rows with row 4 active, shrunk to 3,
            // drops rows 0 and 1, leaving row 2 active.
            if (FActiveRecord < FRecordCount - 1) {
                moveBuffer(FRecordCount - 1, static_cast<int>(FBuffers.size()) - 1);
                FEOF = false;
            } else {
                moveBuffer(0, static_cast<int>(FBuffers.size()) - 1);
                --FActiveRecord;
                FBOF = false;
            }
            --FRecordCount;
        }
        // Only the window plus one spare is kept; the extra buffers past it are disposed.
        while (static_cast<int>(FBuffers.size()) > count + 1) {
            DisposeRecordBuffer(FBuffers.back());
            FBuffers.pop_back();
        }
        FBufferCount = count;
        // The buffers have moved, so the storage position no longer matches any row.
        CursorPosChanged();
    }
    DataEvent(deLayoutChange);
}

// ---- Navigation ------------------------------------------------------------------

void TDataSet::First() {
    TCommand command(*this);
    // Pending changes are posted or cancelled first, and BeforeScroll can abort by throwing before
    // the window is touched.
    CheckBrowseMode();
    run(BeforeScroll);
    clearBuffers();
    try {
        MoveToStart();
        getNextRecords();
    } catch (...) {
        FBOF = true;
        DataEvent(deDataSetChange);
        throw;
    }
    FBOF = true;
    DataEvent(deDataSetChange);
    run(AfterScroll);
}

void TDataSet::Last() {
    TCommand command(*this);
    CheckBrowseMode();
    run(BeforeScroll);
    clearBuffers();
    try {
        MoveToEnd();
        // The window fills backwards from the end, and each prior fetch moves the active row down
        // one. Fetching Z, then Y, then X gives X Y Z with row 2 active, the last record.
        getPriorRecords();
    } catch (...) {
        FEOF = true;
        DataEvent(deDataSetChange);
        throw;
    }
    FEOF = true;
    DataEvent(deDataSetChange);
    run(AfterScroll);
}

int TDataSet::MoveBy(int distance) {
    TCommand command(*this);
    CheckBrowseMode();
    run(BeforeScroll);
    // At an edge, or for a distance of 0, the method returns 0 without telling the data sources or
    // running AfterScroll.
    if (distance == 0 || (distance > 0 && FEOF) || (distance < 0 && FBOF))
        return 0;
    FBOF = false;
    FEOF = false;
    const int oldRecordCount = FRecordCount;
    // A negative value means the rows moved up: each record fetched into a full window counts -1,
    // each prior fetch counts +1.
    int scrolled = 0; // how far the rows moved in the window
    int moved = 0;
    try {
        while (distance > 0) {
            if (FActiveRecord < FRecordCount - 1) {
                ++FActiveRecord;
            } else {
                // Fullness is read before the fetch, because getNextRecord grows a window that is
                // not full without shifting its rows.
                const bool full = FRecordCount >= FBufferCount;
                if (!getNextRecord()) {
                    FEOF = true;
                    break;
                }
                if (full)
                    --scrolled;
                FActiveRecord = FRecordCount - 1;
            }
            --distance;
            ++moved;
        }
        while (distance < 0) {
            if (FActiveRecord > 0) {
                --FActiveRecord;
            } else {
                if (!getPriorRecord()) {
                    FBOF = true;
                    break;
                }
                // getPriorRecord always inserts at the front, so the rows shift even when the
                // window was not full.
                ++scrolled;
                // This sets the active row directly, overriding the index that getPriorRecord had
                // shifted.
                FActiveRecord = 0;
            }
            ++distance;
            --moved;
        }
    } catch (...) {
        DataEvent(deDataSetChange, nullptr, scrolled);
        throw;
    }
    // When the window grew, or every row was replaced (a full 3-row window scrolled by 5), the
    // sources redraw it all; otherwise they only shift by scrolled.
    if (FRecordCount != oldRecordCount || std::abs(scrolled) >= FBufferCount)
        DataEvent(deDataSetChange, nullptr, scrolled);
    else
        DataEvent(deDataSetScroll, nullptr, scrolled);
    run(AfterScroll);
    return moved;
}

void TDataSet::Resync(unsigned mode) {
    TCommand command(*this);
    CheckActive();
    // The record is read into the spare first and joins the window only once the fetch has
    // succeeded.
    TRecordBuffer target = FBuffers[static_cast<size_t>(FRecordCount)];
    if (mode & rmExact) {
        // rmExact demands the current record itself; without it the next or prior record also
        // serves, and if none exists the window becomes empty.
        CursorPosChanged();
        if (FetchRecord(target, gmCurrent) != grOK)
            DatabaseError(Messages().recordNotFound);
    } else if (FetchRecord(target, gmCurrent) != grOK && FetchRecord(target, gmNext) != grOK &&
               FetchRecord(target, gmPrior) != grOK) {
        clearBuffers();
        DataEvent(deDataSetChange);
        return;
    }
    // rmCenter puts the record in the middle: with a 5-row window, (5-1)/2 = 2 rows before it.
    // Otherwise it keeps its current row index.
    int before = (mode & rmCenter) ? (FBufferCount - 1) / 2 : FActiveRecord;
    moveBuffer(FRecordCount, 0);
    // The refetched record becomes the only row, so every other row is fetched anew around it.
    activateBuffers();
    try {
        while (before > 0 && getPriorRecord())
            --before;
        // Rows are filled after it, then before it again, for when the end of the data left rows
        // free.
        getNextRecords();
        getPriorRecords();
    } catch (...) {
        DataEvent(deDataSetChange);
        throw;
    }
    DataEvent(deDataSetChange);
}

void TDataSet::RefreshData() {
    TCommand command(*this);
    CheckBrowseMode();
    // The storage is put on the active record first, so Refresh and Resync(0) find the window
    // around it again.
    UpdateCursorPos();
    Refresh();
    Resync(0);
}

// ---- Bookmarks and the rest with defaults -------------------------------------------

TBookmark TDataSet::NewBookmark() {
    TRecordBuffer buffer = ActiveBuffer();
    // An inserted or appended row (flag other than bfCurrent), an empty window, or an unset
    // bookmark size gives an empty bookmark.
    if (!Active() || !buffer || ReadBookmarkFlag(buffer) != bfCurrent || FBookmarkSize <= 0)
        return {};
    TBookmark bookmark(static_cast<size_t>(FBookmarkSize));
    ReadBookmarkData(buffer, bookmark.data());
    return bookmark;
}

void TDataSet::DisposeBookmark(TBookmark &bookmark) { bookmark.clear(); }

bool TDataSet::IsBookmarkValid(const TBookmark &) { return false; }

// Compares byte for byte and tells only equal (0) from different (1), with no ordering.
int TDataSet::SameBookmark(const TBookmark &a, const TBookmark &b) { return a == b ? 0 : 1; }

void TDataSet::GotoBookmark(const TBookmark &bookmark) {
    TCommand command(*this);
    if (bookmark.empty())
        return;
    CheckBrowseMode();
    run(BeforeScroll);
    GoToBookmarkData(bookmark.data());
    // Fails with "record not found" if the bookmarked record is gone; otherwise it is centred in
    // the window.
    Resync(rmExact | rmCenter);
    run(AfterScroll);
}

// The defaults below report no support: an unknown number, no copy, no match, a null result, no
// stream.
int TDataSet::RecordNumber() { return -1; }

void TDataSet::SetRecordNumber(int) {}

bool TDataSet::CopyActiveRecord(void *) { return false; }

bool TDataSet::LocateKey(const std::string &, const TVariant &, TKeySearchOptions) { return false; }

TVariant TDataSet::LookupValues(const std::string &, const TVariant &, const std::string &) {
    return TVariant::Null();
}

bool TDataSet::FindFiltered(bool, bool) { return false; }

std::unique_ptr<TStream> TDataSet::NewBlobStream(TField &, TBlobOpenMode) { return nullptr; }

TVariant TDataSet::OldFieldValue(TDataSetState state, const TField &field) {
    const TDataSetState old = SetTempState(state);
    TVariant value;
    try {
        value = field.AsVariant();
    } catch (...) {
        // The state is restored on both paths, keeping FSavedModified balanced; a leftover entry
        // would silence notify for good.
        RestoreState(old);
        throw;
    }
    RestoreState(old);
    return value;
}

// ---- Telling the data sources -------------------------------------------------------

void TDataSet::DisableControls() {
    // Calls nest; only the outermost one records the state and resets the change flag.
    if (FDisableCount++ == 0) {
        FChangedWhileDisabled = false;
        FStateWhenDisabled = FState;
    }
}

void TDataSet::EnableControls() {
    // An unmatched call is ignored, and only the last one notifies: deUpdateState if the state
    // differs from when controls were disabled, and deDataSetChange if a change was held back and
    // the dataset is still open.
    if (FDisableCount == 0 || --FDisableCount > 0)
        return;
    if (FState != FStateWhenDisabled)
        notify(deUpdateState, nullptr, 0);
    if (FChangedWhileDisabled && Active())
        notify(deDataSetChange, nullptr, 0);
}

void TDataSet::DataEvent(TDataEvent event, TField *field, int distance) {
    if (event == deFieldChange && field) {
        const bool editing = FState == dsEdit || FState == dsInsert;
        // Only data and internal calculated fields mark the record modified, and only while
        // editing or inserting; calculated fields are then recomputed for the active buffer.
        if (editing && (field->FieldKind() == fkData || field->FieldKind() == fkInternalCalc)) {
            FModified = true;
            if (FAutoCalcFields && FCalcFieldsSize > 0)
                CalculateFields(ActiveBuffer());
        }
        // Inside a temporary state the field's own change notice is held back.
        if (FSavedModified.empty())
            field->Changed();
    }
    notify(event, field, distance);
}

void TDataSet::notify(TDataEvent event, TField *field, int distance) {
    // Temporary states stay silent to data sources.
    if (!FSavedModified.empty())
        return;
    if (FDisableCount > 0) {
        // These three events ask the controls to act and are not data changes, so they do not
        // cause a deDataSetChange on EnableControls.
        if (event != deUpdateRecord && event != deCheckBrowseMode && event != deFocusControl)
            FChangedWhileDisabled = true;
        return;
    }
    // A copy of the list is walked, so a source that changes FDataSources does not disturb the
    // loop.
    for (TDataSource *source : std::vector<TDataSource *>(FDataSources))
        source->dataEvent(event, field, distance);
}
