// TDataSet: the changing commands (insert, append, edit, post, cancel,
// delete) and the browse-mode check, with their events in the contract's
// order.
#include "framework/DataSet.h"

#include "framework/Messages.h"

void TDataSet::CheckBrowseMode() {
    CheckActive();
    DataEvent(deCheckBrowseMode);
    switch (FState) {
    case dsEdit:
    case dsInsert:
        UpdateRecord();
        if (FModified)
            Post();
        else
            Cancel();
        break;
    case dsSetKey:
        Post();
        break;
    default:
        break;
    }
}

void TDataSet::UpdateRecord() {
    if (FState != dsEdit && FState != dsInsert && FState != dsSetKey)
        DatabaseError(Messages().notEditing);
    DataEvent(deUpdateRecord);
}

void TDataSet::checkCanModify() {
    if (!Modifiable())
        DatabaseError(Messages().datasetReadOnly);
}

void TDataSet::initRecord(TRecordBuffer buffer) {
    BlankRecord(buffer);
    ClearCalculated(buffer);
    WriteBookmarkFlag(buffer, bfInserted);
}

void TDataSet::beginInsertAppend() {
    CheckBrowseMode();
    checkCanModify();
    run(BeforeInsert);
    run(BeforeScroll);
}

void TDataSet::endInsertAppend() {
    SetState(dsInsert);
    try {
        run(OnNewRecord);
    } catch (...) {
        // The new record is dropped, with whatever the handler already handed
        // the storage (a memo's content), and the window shows what the
        // storage has.
        dropChange();
        try {
            backToBrowse();
        } catch (...) {
            SetState(dsBrowse);
            clearBuffers();
            DataEvent(deDataSetChange);
        }
        throw;
    }
    FModified = false;
    DataEvent(deDataSetChange);
    run(AfterInsert);
    run(AfterScroll);
}

void TDataSet::Insert() {
    TCommand command(*this);
    beginInsertAppend();
    const bool empty = FRecordCount == 0;
    std::vector<uint8_t> before(static_cast<size_t>(FBookmarkSize > 0 ? FBookmarkSize : 0));
    if (!empty && !before.empty())
        ReadBookmarkData(ActiveBuffer(), before.data());
    // The spare buffer becomes the new row at the active position; a failure
    // while it is blanked leaves the window as it was.
    TRecordBuffer buffer = FBuffers[static_cast<size_t>(FRecordCount)];
    initRecord(buffer);
    moveBuffer(FRecordCount, FActiveRecord);
    if (empty)
        WriteBookmarkFlag(buffer, bfBOF);
    else if (!before.empty())
        WriteBookmarkData(buffer, before.data());
    if (FRecordCount < FBufferCount)
        ++FRecordCount;
    endInsertAppend();
}

void TDataSet::Append() {
    TCommand command(*this);
    beginInsertAppend();
    TRecordBuffer buffer = FBuffers[static_cast<size_t>(FRecordCount)];
    initRecord(buffer);
    WriteBookmarkFlag(buffer, bfEOF);
    moveBuffer(FRecordCount, 0);
    clearBuffers();
    FRecordCount = 1;
    FBOF = false;
    try {
        getPriorRecords();
    } catch (...) {
        try {
            Resync(0);
        } catch (...) {
            clearBuffers();
            DataEvent(deDataSetChange);
        }
        throw;
    }
    // A window that did not fill up reached the first record.
    FBOF = FRecordCount < FBufferCount;
    endInsertAppend();
}

void TDataSet::Edit() {
    if (FState == dsEdit || FState == dsInsert)
        return;
    if (FRecordCount == 0) {
        Insert();
        return;
    }
    CheckBrowseMode();
    checkCanModify();
    run(BeforeEdit);
    checkOperation([this] { LockForEdit(); }, OnEditError);
    try {
        CalculateFields(ActiveBuffer());
    } catch (...) {
        // The record stays in browse state, where nothing would ever cancel
        // the lock just taken: it goes now, or no table could edit the record
        // again.
        dropChange();
        throw;
    }
    SetState(dsEdit);
    DataEvent(deRecordChange);
    run(AfterEdit);
}

void TDataSet::Post() {
    TCommand command(*this);
    if (FState == dsSetKey) {
        SetState(dsBrowse);
        return;
    }
    if (FState != dsEdit && FState != dsInsert)
        return;
    UpdateRecord();
    checkRequiredFields();
    run(BeforePost);
    checkOperation([this] { PostRecord(); }, OnPostError);
    backToBrowse();
    run(AfterPost);
}

void TDataSet::Cancel() {
    TCommand command(*this);
    if (FState == dsSetKey) {
        SetState(dsBrowse);
        return;
    }
    if (FState != dsEdit && FState != dsInsert)
        return;
    run(BeforeCancel);
    const bool inserting = FState == dsInsert;
    if (inserting)
        run(BeforeScroll);
    UpdateCursorPos();
    CancelChange();
    backToBrowse();
    run(AfterCancel);
    if (inserting)
        run(AfterScroll);
}

void TDataSet::Delete() {
    TCommand command(*this);
    CheckActive();
    if (FState == dsInsert || FState == dsSetKey) {
        Cancel();
        return;
    }
    // An edit ends first, its changes dropped: its lock and blob streams go
    // while the record is still there, and the controls leave the edit on it
    // rather than on a record already deleted.
    if (FState == dsEdit)
        Cancel();
    if (FRecordCount == 0)
        DatabaseError(Messages().datasetEmpty);
    checkCanModify();
    DataEvent(deCheckBrowseMode);
    run(BeforeDelete);
    run(BeforeScroll);
    checkOperation([this] { DeleteCurrentRecord(); }, OnDeleteError);
    backToBrowse();
    run(AfterDelete);
    run(AfterScroll);
}

void TDataSet::InsertRecord(const std::vector<TVariant> &values) { storeNewRecord(values, false); }

void TDataSet::AppendRecord(const std::vector<TVariant> &values) { storeNewRecord(values, true); }

// A new record stored in one step: what is not stored is not left behind
// half-filled, the insert is cancelled.
void TDataSet::storeNewRecord(const std::vector<TVariant> &values, bool append) {
    TCommand command(*this);
    if (append)
        Append();
    else
        Insert();
    try {
        // An empty value gives nothing: the field keeps what the new record
        // has (its default, or an auto-increment number to come).
        for (size_t i = 0; i < values.size() && i < FFields.size(); ++i)
            if (!values[i].IsEmpty())
                FFields[i]->SetAsVariant(values[i]);
        checkRequiredFields();
        run(BeforePost);
        checkOperation([this, append] { StoreNewRecord(ActiveBuffer(), append); }, OnPostError);
    } catch (...) {
        Cancel();
        throw;
    }
    backToBrowse();
    run(AfterPost);
}

void TDataSet::checkRequiredFields() {
    for (TField *field : FFields) {
        if (field->FieldKind() == fkData && field->Required() && !field->ReadOnly() &&
            field->IsNull()) {
            field->FocusControl();
            DatabaseError(FormatMessage(Messages().fieldRequired, {field->DisplayName()}));
        }
    }
}

// Runs a changing step on the active record.  A dataset error goes to the
// error event, which fails (raise again), aborts silently or retries; other
// failures pass at once.
void TDataSet::checkOperation(const std::function<void()> &step, const TDataSetErrorEvent &onError) {
    for (;;) {
        try {
            UpdateCursorPos();
            step();
            return;
        } catch (EDatabaseError &error) {
            if (!onError)
                throw;
            TDataAction action = daFail;
            onError(*this, error, action);
            if (action == daFail)
                throw;
            if (action == daAbort)
                Abort();
        }
    }
}

// Drops the change of the active record in the storage (an edit's lock, what
// a new record already handed it) on the way out of a command that failed.
// The failure that led here is the one to report, so one of the drop itself
// is not raised over it.
void TDataSet::dropChange() {
    try {
        UpdateCursorPos();
        CancelChange();
    } catch (...) {
    }
}

// Ends a changing command, stored or dropped: the blob fields forget the
// change and the window shows what the storage has.
void TDataSet::backToBrowse() {
    freeFieldBuffers();
    SetState(dsBrowse);
    Resync(0);
}

void TDataSet::freeFieldBuffers() {
    for (TField *field : FFields)
        if (auto *blob = dynamic_cast<TBlobField *>(field))
            blob->FModifiedRecord = nullptr;
}
