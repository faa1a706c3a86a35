// TDidoZazuz: the changing steps the framework's edit, insert, append, post,
// cancel and delete commands run.  The framework has already put the engine
// on the active record (PositionOnRecord) when a step begins; each step keeps
// the buffer's lock state in line with what it did in the engine.
#include "dataset/DidoZazuz.h"

#include "dataset/FieldConversion.h"

#include <cstring>

void TDidoZazuz::LockForEdit()
{
    TRecordBuffer active = ActiveBuffer();
    // A dataset error, so that OnEditError hears of it.
    if (lockState(active) != lsFree)
        throw EDatabaseError("That record is already locked");
    check(MtLock(FHandle));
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
    if (TRecordBuffer active = ActiveBuffer())
        lockState(active) = lsFree;
}

void TDidoZazuz::DeleteCurrentRecord()
{
    check(MtDelete(FHandle));
    // The engine stands on the deleted record's neighbour, which the refetch
    // reads as the current record.
    FEdge = edgeNone;
    lockState(ActiveBuffer()) = lsDeleted;
}
