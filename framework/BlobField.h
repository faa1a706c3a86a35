// Blob fields: untyped blobs, memos, formatted memos and graphics.  The record
// buffer holds only a reference; the content goes through a stream that the
// dataset makes for the field (NewBlobStream), one for each whole-value access.
#pragma once

#include "framework/Field.h"
#include "framework/Stream.h"

#include <memory>

enum TBlobOpenMode { bomRead = 0, bomWrite = 1, bomReadWrite = 2 };

class TBlobField : public TField {
public:
    explicit TBlobField(TComponent *owner = nullptr);
    int DataSize() const override { return 0; }

    // A stream on the content of the current record, or nullptr when the
    // dataset has none (no dataset, or one that keeps no blobs).
    std::unique_ptr<TStream> CreateBlobStream(TBlobOpenMode mode) const;
    // The length of the content; 0 when there is none.
    int32_t BlobSize() const;

    // An empty content counts as null.
    bool IsNull() const override;
    void Clear() override;
    // The whole content as bytes.
    std::string AsString() const override;
    void SetAsString(std::string_view value) override;
    TVariant AsVariant() const override;
    void SetAsVariant(const TVariant &value) override;

    // Set when a stream wrote the content of the current record, and bound to
    // that record: it reads false on any other record and after the dataset
    // stored or dropped its change.
    bool Modified() const;
    void SetModified(bool value);

protected:
    TBlobField(TComponent *owner, TFieldType dataType);
    std::string GetText(bool displayText) const override;

private:
    friend class TDataSet;
    const void *FModifiedRecord = nullptr;
};

// Text; shown as "(Memo)" when empty and "(MEMO)" otherwise in lists, and as
// the text itself when edited.
class TMemoField : public TBlobField {
public:
    explicit TMemoField(TComponent *owner = nullptr);

protected:
    TMemoField(TComponent *owner, TFieldType dataType);
    std::string GetText(bool displayText) const override;
};

// Text with formatting.
class TFmtMemoField : public TMemoField {
public:
    explicit TFmtMemoField(TComponent *owner = nullptr);
};

class TGraphicField : public TBlobField {
public:
    explicit TGraphicField(TComponent *owner = nullptr);
};
