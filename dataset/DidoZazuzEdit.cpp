// TDidoZazuz: the changing steps the framework's edit, insert, append, post,
// cancel and delete commands run.  The framework has already put the engine
// on the active record (PositionOnRecord) when a step begins; each step keeps
// the buffer's lock state in line with what it did in the engine.
#include "dataset/DidoZazuz.h"

#include "dataset/FieldConversion.h"
#include "framework/Messages.h"

#include <cstring>
#include <vector>

// When another table deleted the buffer's record since it was fetched, the
// engine gives way to a neighbour at the first question about its position:
// locking or deleting there would change a record the user never saw.
void TDidoZazuz::CheckStillCurrent(TRecordBuffer buffer)
{
    if (MtGetRecNo(FHandle) == recordNumberOf(buffer))
        return;
    // -1 is also the engine's answer when it fails; its text tells.
    char text[MT_NAME_BUFFER] = {};
    MtErrorText(text, FHandle, 1);
    if (*text)
        RaiseEngineError();
    DatabaseError(Messages().recordNotFound);
}

void TDidoZazuz::LockForEdit()
{
    TRecordBuffer active = ActiveBuffer();
    // Dataset errors, so that OnEditError hears of them.
    if (lockState(active) != lsFree)
        throw EDatabaseError("That record is already locked");
    CheckStillCurrent(active);
    // Another table may have stored a change since the buffer was fetched:
    // the edit starts from what is stored now, so that its post keeps it.
    std::vector<uint8_t> stored(static_cast<size_t>(FImageSize));
    check(MtReadRecord(FHandle, stored.data()));
    check(MtLock(FHandle));
    std::memcpy(active, stored.data(), stored.size());
    lockState(active) = lsLocked;
}

void TDidoZazuz::BlankRecord(TRecordBuffer buffer)
{
    check(MtInitRecord(FHandle, buffer));
    const int32_t none = -1;
    std::memcpy(buffer + FInfoOffset, &none, sizeof none);
    lockState(buffer) = lsFree;
    for (int i = 0; i < FieldCount(); ++i) {
        const TField &field = Fields(i);
        // A default belongs to the engine field the field is bound to, so a
        // calculated or lookup field ahead of it in the list cannot shift it
        // onto another field's slot.
        if (field.DefaultExpression().empty() || field.FieldKind() != fkData || field.FieldNo() <= 0)
            continue;
        const TEngineField &info = engineField(field);
        std::string_view text = field.DefaultExpression();
        ConvertDefaultText(text.substr(0, MT_MAX_NAME), info.type, info.size,
                           buffer + (field.FieldNo() - 1), buffer + info.offset);
    }
}

void TDidoZazuz::PostRecord()
{
    TRecordBuffer active = ActiveBuffer();
    check(MtWriteRecord(FHandle, active));
    check(State() == dsEdit ? MtUpdate(FHandle) : MtInsert(FHandle));
    // The stored record is the engine's current one; the refetch reads it.
    FEdge = edgeNone;
    lockState(active) = lsFree;
}

void TDidoZazuz::StoreNewRecord(TRecordBuffer buffer, bool)
{
    check(MtWriteRecord(FHandle, buffer));
    check(MtInsert(FHandle));
    FEdge = edgeNone;
}

void TDidoZazuz::CancelChange()
{
    check(MtCancel(FHandle));
    TRecordBuffer active = ActiveBuffer();
    if (!active)
        return;
    lockState(active) = lsFree;
    if (State() != dsInsert)
        return;
    // A new record has no place in the engine, so positioning on it left the
    // engine wherever the last fetch of the window put it.  The refetch that
    // follows reads the engine's current record: the record the new one was
    // inserted before, or the last one after an append.
    switch (ReadBookmarkFlag(active)) {
    case bfInserted:
        // The bookmark data names the record the new one was inserted
        // before.  A record deleted meanwhile cannot be reached; the refetch
        // then falls back on a neighbour.
        MtGotoRecNo(FHandle, identityOf(active));
        break;
    case bfEOF:
        check(MtLast(FHandle));
        break;
    default:
        break;
    }
    FEdge = edgeNone;
}

void TDidoZazuz::DeleteCurrentRecord()
{
    CheckStillCurrent(ActiveBuffer());
    check(MtDelete(FHandle));
    // The engine stands on the deleted record's neighbour, which the refetch
    // reads as the current record.
    FEdge = edgeNone;
    lockState(ActiveBuffer()) = lsDeleted;
}

TBatch::TBatch(TDidoZazuz &table) : FTable(table)
{
    if (MtBeginBatch(FTable.Handle()) < 0)
        FTable.RaiseEngineError();
    FOpen = true;
}

TBatch::~TBatch()
{
    if (FOpen)
        MtEndBatch(FTable.Handle(), 0);
}

void TBatch::Commit()
{
    FOpen = false;
    if (MtEndBatch(FTable.Handle(), 1) < 0)
        FTable.RaiseEngineError();
}
