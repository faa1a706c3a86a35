/*
 * Gives blob fields their values by asking the dataset for a fresh stream on each access.
 * BlobSize, IsNull, AsString and AsVariant each open their own read stream, and SetAsString opens
 * a write stream. Modified is bound to the record buffer that was active when it was set.
 */
#include "framework/BlobField.h"

#include "framework/DataSet.h"
#include "framework/Messages.h"

TBlobField::TBlobField(TComponent *owner) : TBlobField(owner, ftBlob) {}

TBlobField::TBlobField(TComponent *owner, TFieldType dataType) : TField(owner, dataType) {}

std::unique_ptr<TStream> TBlobField::CreateBlobStream(TBlobOpenMode mode) const {
    if (!DataSet())
        return nullptr;
    // NewBlobStream takes the field as non-const, so the const method casts it.
    return DataSet()->NewBlobStream(const_cast<TBlobField &>(*this), mode);
}

int32_t TBlobField::BlobSize() const {
    const std::unique_ptr<TStream> stream = CreateBlobStream(bomRead);
    return stream ? stream->Size() : 0;
}

// Each call opens a read stream, so an empty content and a null are the same.
bool TBlobField::IsNull() const { return BlobSize() == 0; }

void TBlobField::Clear() { SetAsString({}); }

std::string TBlobField::AsString() const {
    const std::unique_ptr<TStream> stream = CreateBlobStream(bomRead);
    return stream ? stream->ReadRest() : std::string();
}

void TBlobField::SetAsString(std::string_view value) {
    // Without a dataset this raises fieldWithoutDataSet; a dataset that gives no stream raises the
    // access error instead.
    if (!DataSet())
        throw EDatabaseError(FormatMessage(Messages().fieldWithoutDataSet, {DisplayName()}));
    std::unique_ptr<TStream> stream = CreateBlobStream(bomWrite);
    if (!stream)
        AccessError(FieldTypeName(DataType()));
    stream->WriteString(std::string(value));
}

TVariant TBlobField::AsVariant() const {
    std::string content = AsString();
    return content.empty() ? TVariant::Null() : TVariant(std::move(content));
}

void TBlobField::SetAsVariant(const TVariant &value) {
    // Clear also goes through SetAsString, so it needs a dataset too.
    if (value.IsNull() || value.IsEmpty())
        Clear();
    else
        SetAsString(value.ToString());
}

bool TBlobField::Modified() const {
    const TDataSet *dataSet = DataSet();
    if (!FModifiedRecord || !dataSet)
        return false;
    // Once the dataset leaves dsEdit or dsInsert, this reads false even if the same buffer is
    // still active.
    if (dataSet->State() != dsEdit && dataSet->State() != dsInsert)
        return false;
    return dataSet->ActiveBuffer() == FModifiedRecord;
}

void TBlobField::SetModified(bool value) {
    // Only the buffer's address is kept and later compared by identity; false or no dataset stores
    // nullptr.
    FModifiedRecord = value && DataSet() ? DataSet()->ActiveBuffer() : nullptr;
}

std::string TBlobField::GetText(bool) const {
    const bool empty = IsNull();
    switch (DataType()) {
    case ftGraphic: return empty ? "(Graphic)" : "(GRAPHIC)";
    case ftMemo:
    case ftFmtMemo: return empty ? "(Memo)" : "(MEMO)";
    default: return empty ? "(Blob)" : "(BLOB)";
    }
}

TMemoField::TMemoField(TComponent *owner) : TMemoField(owner, ftMemo) {}

TMemoField::TMemoField(TComponent *owner, TFieldType dataType) : TBlobField(owner, dataType) {}

std::string TMemoField::GetText(bool displayText) const {
    return displayText ? TBlobField::GetText(true) : AsString();
}

TFmtMemoField::TFmtMemoField(TComponent *owner) : TMemoField(owner, ftFmtMemo) {}

TGraphicField::TGraphicField(TComponent *owner) : TBlobField(owner, ftGraphic) {}
