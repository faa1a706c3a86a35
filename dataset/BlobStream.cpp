// TBlobStream: a blob field's content through the engine's MtBlob calls, and
// the table's factory for it.
#include "dataset/BlobStream.h"

#include "dataset/DidoZazuz.h"
#include "framework/Application.h"
#include "framework/Messages.h"

namespace {

// The framework's refusal of a field or dataset of the wrong class, in the
// form of its other field access errors.
[[noreturn]] void castError(const TField &field)
{
    throw EDatabaseError(FormatMessage(Messages().fieldTypeConvert, {field.DisplayName(), "Blob"}));
}

} // namespace

std::unique_ptr<TStream> TDidoZazuz::NewBlobStream(TField &field, TBlobOpenMode mode)
{
    auto *blobField = dynamic_cast<TBlobField *>(&field);
    if (!blobField)
        castError(field);
    return std::make_unique<TBlobStream>(*blobField, mode);
}

TBlobStream::TBlobStream(TBlobField &field, TBlobOpenMode mode) : FBlobField(field)
{
    FTable = dynamic_cast<TDidoZazuz *>(field.DataSet());
    if (!FTable)
        castError(field);
    FFieldIndex = field.FieldNo() - 1;

    uint8_t *buffer = FTable->StateBuffer();
    if (!buffer)
        return;

    // A buffer being inserted (record number -1) still carries the bookmark
    // data of the record it was inserted before, or of the last record when
    // appending.  Its blob is the one the engine holds for the new record,
    // identity 0, and stores with it at MtInsert; the neighbour's identity
    // would put the new text on the neighbour's blob instead.
    int32_t identity = 0;
    if (FTable->recordNumberOf(buffer) != -1)
        identity = FTable->identityOf(buffer);
    FEngineBlob = MtBlob(FTable->FHandle, MT_BLOB_OPEN, FFieldIndex, identity, 0, 0, buffer);
    if (FEngineBlob <= 0) {
        FEngineBlob = 0;
        throw EDatabaseError("Unable to access blob data");
    }
    // After the open, as the engine would have refused it first.
    if (FTable->State() == dsFilter)
        throw EDatabaseError("Unable to access blob fields in filter mode");

    if (mode != bomRead && !field.Modified()) {
        if (field.ReadOnly())
            throw EDatabaseError(FormatMessage(Messages().fieldReadOnly, {field.DisplayName()}));
        if (FTable->State() != dsEdit && FTable->State() != dsInsert)
            throw EDatabaseError(Messages().notEditing);
    }
    if (mode == bomWrite) {
        checked(MtBlob(FTable->FHandle, MT_BLOB_TRUNCATE, FFieldIndex, 0, 0, FEngineBlob, buffer));
        FWritten = true;
    }
}

TBlobStream::~TBlobStream()
{
    if (!FEngineBlob || !FWritten)
        return;
    FBlobField.SetModified(true);
    // Sets the table's modified flag, so the next browse-mode check posts the
    // record, and refreshes the controls showing the field.  A handler behind
    // it may raise; a destructor must not.
    try {
        FTable->DataEvent(deFieldChange, &FBlobField);
    } catch (...) {
        Application.HandleException(std::current_exception());
    }
}

intptr_t TBlobStream::checked(intptr_t result) const
{
    if (result < 0)
        FTable->RaiseEngineError();
    return result;
}

int32_t TBlobStream::Read(void *buffer, int32_t count)
{
    if (!FEngineBlob)
        return 0;
    const auto got = static_cast<int32_t>(
        checked(MtBlob(FTable->FHandle, MT_BLOB_READ, FFieldIndex, FPos, count, FEngineBlob, buffer)));
    FPos += got;
    return got;
}

int32_t TBlobStream::Write(const void *buffer, int32_t count)
{
    if (!FEngineBlob)
        return 0;
    const auto written = static_cast<int32_t>(checked(MtBlob(FTable->FHandle, MT_BLOB_WRITE, FFieldIndex,
                                                             FPos, count, FEngineBlob,
                                                             const_cast<void *>(buffer))));
    FPos += written;
    FWritten = true;
    return written;
}

int32_t TBlobStream::Seek(int32_t offset, int origin)
{
    if (!FEngineBlob)
        return 0;
    // Computed wide and wrapped to 32 bits: the position is not range-checked,
    // and a position before the start is refused by the engine at the next
    // read or write.
    int64_t position = FPos;
    switch (origin) {
    case soFromBeginning:
        position = offset;
        break;
    case soFromCurrent:
        position = int64_t{FPos} + offset;
        break;
    case soFromEnd:
        position = int64_t{offset} +
                   checked(MtBlob(FTable->FHandle, MT_BLOB_SIZE, 0, 0, 0, FEngineBlob, nullptr));
        break;
    default:
        break;
    }
    FPos = static_cast<int32_t>(position);
    return FPos;
}
