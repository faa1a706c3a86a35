/*
 * Gives the tests an in-memory table that drives the TDataSet cursor machinery through its
 * overrides, together with probes that log events. Columns are declared with AddColumn before
 * opening, and rows are filled with AddRow; each row keeps a byte image of fixed-offset slots, one
 * flag byte followed by the value. A record buffer is that image, followed by the calculated-field
 * area, an 8-byte info block (row id and bookmark flag) and a 4-byte bookmark holding the row id,
 * with the offsets set by layout() on open. FCursor indexes FRows, where -1 means before the first
 * row and RowCount() means after the last. Blob contents live in a map keyed by id and are read
 * and written through MemoryBlobStream.
 */
#include "tests/framework/MemoryDataSet.h"

#include "framework/Application.h"
#include "framework/Messages.h"
#include "text/Cp1252.h"

#include <algorithm>
#include <cstring>

namespace {

// Bookkeeping after the image and the calculated area: the row's id (-1 in
// a new record), the bookmark flag, then 4 bytes of bookmark data.
constexpr int kInfoSize = 8;
// Bookmarks are the 4-byte row id, which stays the same when rows are inserted or deleted; an
// index would not.
constexpr int kBookmarkSize = 4;

// Streams one blob field of the record that the current state exposes, through its content id in
// FBlobs. An id of 0 means no content, and then every read and write returns 0.
class MemoryBlobStream : public TStream {
public:
    // Only write modes create a new content, copied from the old one unless the mode is bomWrite,
    // and store its id in the slot, so the stored row keeps the old id until the record is posted.
    MemoryBlobStream(MemoryDataSet &dataSet, TField &field, TBlobOpenMode mode)
        : FDataSet(dataSet), FField(field) {
        TRecordBuffer buffer = dataSet.StateBuffer();
        // With no buffer (a browse on an empty set, for example), FId stays 0 and the stream stays
        // inert.
        if (!buffer)
            return;
        uint8_t *slot = dataSet.FieldSlot(buffer, field);
        auto *blob = dynamic_cast<TBlobField *>(&field);
        // The read-only and editing checks are skipped once the blob field is already marked
        // modified.
        if (mode != bomRead && !(blob && blob->Modified())) {
            if (field.ReadOnly())
                throw EDatabaseError(FormatMessage(Messages().fieldReadOnly, {field.DisplayName()}));
            if (dataSet.State() != dsEdit && dataSet.State() != dsInsert)
                throw EDatabaseError(Messages().notEditing);
        }
        int32_t id = 0;
        if (slot[0])
            std::memcpy(&id, slot + 1, 4);
        if (mode != bomRead) {
            // The record gets a content of its own; the stored row keeps the
            // old one until the record is posted.
            id = dataSet.NewBlob(mode == bomWrite || id == 0 ? std::string() : dataSet.BlobContent(id));
            slot[0] = 1;
            std::memcpy(slot + 1, &id, 4);
            // bomWrite counts as a change even if nothing is written, because it has already
            // replaced the content with an empty one.
            FWritten = mode == bomWrite;
        }
        FId = id;
    }

    // Sends the field change once the stream is done, after the writes rather than on each one. A
    // destructor must not throw, so any error from the handlers goes to the application handler.
    ~MemoryBlobStream() override {
        if (!FWritten)
            return;
        try {
            if (auto *blob = dynamic_cast<TBlobField *>(&FField))
                blob->SetModified(true);
            FDataSet.DataEvent(deFieldChange, &FField);
        } catch (...) {
            Application.HandleException();
        }
    }

    // Copies at most what lies between FPos and the end; a position past the end reads 0 bytes.
    int32_t Read(void *buffer, int32_t count) override {
        if (FId == 0)
            return 0;
        const std::string &content = FDataSet.BlobContent(FId);
        if (FPos >= static_cast<int32_t>(content.size()) || count <= 0)
            return 0;
        const int32_t got = std::min(count, static_cast<int32_t>(content.size()) - FPos);
        std::memcpy(buffer, content.data() + FPos, static_cast<size_t>(got));
        FPos += got;
        return got;
    }

    // Grows the content to fit FPos + count. After a seek past the end, resize fills the gap with
    // zero bytes.
    int32_t Write(const void *buffer, int32_t count) override {
        if (FId == 0)
            return 0;
        std::string &content = FDataSet.BlobContent(FId);
        if (content.size() < static_cast<size_t>(FPos + count))
            content.resize(static_cast<size_t>(FPos + count));
        std::memcpy(content.data() + FPos, buffer, static_cast<size_t>(count));
        FPos += count;
        FWritten = true;
        return count;
    }

    // The new position is not clamped to the content; an unknown origin leaves it unchanged.
    int32_t Seek(int32_t offset, int origin) override {
        const int32_t size = FId == 0 ? 0 : static_cast<int32_t>(FDataSet.BlobContent(FId).size());
        if (origin == soFromBeginning)
            FPos = offset;
        else if (origin == soFromCurrent)
            FPos += offset;
        else if (origin == soFromEnd)
            FPos = size + offset;
        return FPos;
    }

private:
    // The stream refers to the data set and field, so both must outlive it.
    MemoryDataSet &FDataSet;
    TField &FField;
    int32_t FId = 0;
    int32_t FPos = 0;
    bool FWritten = false;
};

} // namespace

MemoryDataSet::MemoryDataSet(TComponent *owner) : TDataSet(owner) {}

// Close may run user events; the destructor swallows any exception they throw.
MemoryDataSet::~MemoryDataSet() {
    try {
        Close();
    } catch (...) {
    }
}

// Logs "step:" plus the name into the test's list, if one is set.
void MemoryDataSet::step(const char *name) {
    if (StepLog)
        StepLog->push_back(std::string("step:") + name);
}

// Bytes per value, not counting the flag byte: strings add one byte for a terminating zero;
// booleans are int16; float, currency and datetime are doubles; date, time, integers and blob ids
// take 4 bytes.
int MemoryDataSet::storageSize(TFieldType type, int size) {
    switch (type) {
    case ftString: return size + 1;
    case ftBoolean: return 2;
    case ftFloat:
    case ftCurrency:
    case ftDateTime: return 8;
    default: return 4;
    }
}

// Each column starts right after the previous one's flag byte and value. For example, a string of
// size 10 at offset 0 takes 1 + 11 bytes, so the next column starts at 12. Existing rows are
// widened with zeros, which leaves the new column null.
void MemoryDataSet::AddColumn(std::string name, TFieldType type, int size, bool required) {
    CheckInactive();
    int offset = 0;
    if (!FColumns.empty())
        offset = FColumns.back().offset + 1 + storageSize(FColumns.back().type, FColumns.back().size);
    FColumns.push_back({std::move(name), type, size, required, offset});
    FImageSize = offset + 1 + storageSize(type, size);
    for (Row &row : FRows)
        row.image.resize(static_cast<size_t>(FImageSize), 0);
}

// Values are matched to columns by position, and any extra values are ignored. Null or empty
// values leave the slot's flag at 0, which reads back as null.
void MemoryDataSet::AddRow(const std::vector<TVariant> &values) {
    Row row{FNextId++, std::vector<uint8_t>(static_cast<size_t>(FImageSize), 0)};
    for (size_t i = 0; i < values.size() && i < FColumns.size(); ++i) {
        const Column &column = FColumns[i];
        const TVariant &value = values[i];
        if (value.IsNull() || value.IsEmpty())
            continue;
        uint8_t *slot = row.image.data() + column.offset;
        slot[0] = 1;
        switch (column.type) {
        case ftString: {
            // The image is zero-filled, so a text cut to the column size still ends in a
            // terminating zero.
            const std::string text = value.ToString().substr(0, static_cast<size_t>(column.size));
            std::memcpy(slot + 1, text.data(), text.size());
            break;
        }
        case ftBoolean: {
            const int16_t v = value.ToBoolean() ? 1 : 0;
            std::memcpy(slot + 1, &v, 2);
            break;
        }
        case ftFloat:
        case ftCurrency: {
            const double v = value.ToFloat();
            std::memcpy(slot + 1, &v, 8);
            break;
        }
        case ftDate:
        case ftTime:
        case ftDateTime: {
            TTimeStamp stamp;
            // Date columns keep the day number, time columns the milliseconds of the day, and
            // datetime columns the whole stamp in milliseconds as a double.
            TryDateTimeToTimeStamp(value.ToDateTime(), stamp);
            if (column.type == ftDate)
                std::memcpy(slot + 1, &stamp.Date, 4);
            else if (column.type == ftTime)
                std::memcpy(slot + 1, &stamp.Time, 4);
            else {
                const double v = TimeStampToMSecs(stamp);
                std::memcpy(slot + 1, &v, 8);
            }
            break;
        }
        case ftBlob:
        case ftMemo:
        case ftFmtMemo:
        case ftGraphic: {
            const int32_t id = NewBlob(value.ToString());
            std::memcpy(slot + 1, &id, 4);
            break;
        }
        default: {
            const int32_t v = value.ToInteger();
            std::memcpy(slot + 1, &v, 4);
            break;
        }
        }
    }
    FRows.push_back(std::move(row));
}

// Reads a stored row by name, bypassing fields and buffers, so tests can check what was posted. A
// bad row index throws from at(), and an unknown name throws Exception.
TVariant MemoryDataSet::Stored(int rowIndex, const std::string &name) const {
    const Row &row = FRows.at(static_cast<size_t>(rowIndex));
    for (const Column &column : FColumns) {
        if (column.name != name)
            continue;
        const uint8_t *slot = row.image.data() + column.offset;
        if (!slot[0])
            return TVariant::Null();
        switch (column.type) {
        case ftString: return TVariant(std::string(reinterpret_cast<const char *>(slot + 1)));
        case ftBoolean: {
            int16_t v;
            std::memcpy(&v, slot + 1, 2);
            return TVariant(v != 0);
        }
        case ftFloat:
        case ftCurrency:
        case ftDateTime: {
            double v;
            std::memcpy(&v, slot + 1, 8);
            return TVariant(v);
        }
        case ftBlob:
        case ftMemo:
        case ftFmtMemo:
        case ftGraphic: {
            int32_t id;
            std::memcpy(&id, slot + 1, 4);
            // An id with no content reads as an empty string.
            auto found = FBlobs.find(id);
            return TVariant(found == FBlobs.end() ? std::string() : found->second);
        }
        // Date and time columns land here and come back as their raw 4-byte number.
        default: {
            int32_t v;
            std::memcpy(&v, slot + 1, 4);
            return TVariant(v);
        }
        }
    }
    throw Exception("no column " + name);
}

// Each call gets the next id from FNextBlob, so contents are never shared between ids.
int32_t MemoryDataSet::NewBlob(std::string content) {
    const int32_t id = FNextBlob++;
    FBlobs[id] = std::move(content);
    return id;
}

// Must run after the fields are bound, because the calculated area's size depends on them. The
// filter buffer is sized to a full record so the search can use it as the dsFilter buffer.
void MemoryDataSet::layout() {
    FInfoOffset = FImageSize + CalcFieldsSize();
    FBookmarkOffset = FInfoOffset + kInfoSize;
    FBufferSize = FBookmarkOffset + kBookmarkSize;
    FFilterBuffer.assign(static_cast<size_t>(FBufferSize), 0);
}

// Linear scan; -1 when the row was deleted or the id is -1 (a new record).
int MemoryDataSet::indexOfId(int32_t id) const {
    for (size_t i = 0; i < FRows.size(); ++i)
        if (FRows[i].id == id)
            return static_cast<int>(i);
    return -1;
}

int32_t MemoryDataSet::bufferId(TRecordBuffer buffer) const {
    int32_t id;
    std::memcpy(&id, buffer + FInfoOffset, 4);
    return id;
}

// Data fields have positive numbers and map to column slots. Any other number maps into the
// calculated area, which also starts each slot with a flag byte.
uint8_t *MemoryDataSet::FieldSlot(TRecordBuffer buffer, const TField &field) const {
    if (field.FieldNo() > 0)
        return buffer + FColumns[static_cast<size_t>(field.FieldNo() - 1)].offset;
    return buffer + FImageSize + field.Offset();
}

// Picks the buffer the base class means by the current state. dsOldValue uses FOldBuffer, which is
// set only while OldFieldValue runs.
TRecordBuffer MemoryDataSet::StateBuffer() const {
    switch (State()) {
    case dsBrowse: return IsEmpty() ? nullptr : ActiveBuffer();
    case dsEdit:
    case dsInsert:
    case dsNewValue: return ActiveBuffer();
    case dsCalcFields: return CalcBuffer();
    case dsFilter: return const_cast<uint8_t *>(FFilterBuffer.data());
    case dsOldValue: return FOldBuffer;
    default: return nullptr;
    }
}

// ---- Opening ----------------------------------------------------------------------

void MemoryDataSet::OpenTable() {
    // The step is logged and the hook called before anything is set up, so a hook that throws
    // leaves the table closed.
    step("OpenTable");
    if (OnOpenStep)
        OnOpenStep();
    FOpen = true;
    FCursor = -1;
    LoadFieldDefs();
    // Fields are created from the definitions only when none exist yet; existing fields are bound
    // to them instead.
    if (FieldCount() == 0)
        CreateFields();
    BindFields(true);
    SetBookmarkSize(kBookmarkSize);
    layout();
}

void MemoryDataSet::CloseTable() {
    step("CloseTable");
    BindFields(false);
    DestroyFields();
    FOpen = false;
    FCursor = -1;
}

// Only string columns pass a size; the other types have a fixed size.
void MemoryDataSet::LoadFieldDefs() {
    FieldDefs().Clear();
    for (const Column &column : FColumns)
        FieldDefs().Add(column.name, column.type, column.type == ftString ? column.size : 0,
                        column.required);
}

// Sends errors that the base class reports to the application's handler, so tests can observe them
// there.
void MemoryDataSet::ReportException(std::exception_ptr error) { Application.HandleException(error); }

// ---- Buffers ------------------------------------------------------------------------

TRecordBuffer MemoryDataSet::NewRecordBuffer() {
    // FLiveBuffers lets tests check that every buffer allocated is disposed.
    ++FLiveBuffers;
    // Value-initialised, so a new buffer starts with every flag null.
    return new uint8_t[static_cast<size_t>(FBufferSize)]();
}

void MemoryDataSet::DisposeRecordBuffer(TRecordBuffer buffer) {
    --FLiveBuffers;
    delete[] buffer;
}

void MemoryDataSet::ReadBookmarkData(TRecordBuffer buffer, void *target) {
    std::memcpy(target, buffer + FBookmarkOffset, kBookmarkSize);
}

void MemoryDataSet::WriteBookmarkData(TRecordBuffer buffer, const void *source) {
    std::memcpy(buffer + FBookmarkOffset, source, kBookmarkSize);
}

TBookmarkFlag MemoryDataSet::ReadBookmarkFlag(TRecordBuffer buffer) {
    // The flag sits in the info block right after the 4-byte row id.
    return static_cast<TBookmarkFlag>(buffer[FInfoOffset + 4]);
}

void MemoryDataSet::WriteBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) {
    buffer[FInfoOffset + 4] = flag;
}

void MemoryDataSet::ClearCalculated(TRecordBuffer buffer) {
    std::memset(buffer + FImageSize, 0, static_cast<size_t>(CalcFieldsSize()));
}

// ---- Moving ---------------------------------------------------------------------------

TGetResult MemoryDataSet::FetchRecord(TRecordBuffer buffer, TGetMode mode) {
    // Next and prior moves stop at -1 and count. For example, with 2 rows and the cursor at 1,
    // gmNext moves to 2 and returns grEOF, and a further gmNext stays at 2.
    const int count = RowCount();
    switch (mode) {
    case gmCurrent:
        if (FCursor < 0 || FCursor >= count)
            return grError;
        break;
    case gmNext:
        if (FCursor < count)
            ++FCursor;
        if (FCursor >= count)
            return grEOF;
        break;
    case gmPrior:
        if (FCursor >= 0)
            --FCursor;
        if (FCursor < 0)
            return grBOF;
        break;
    }
    const Row &row = FRows[static_cast<size_t>(FCursor)];
    std::memcpy(buffer, row.image.data(), static_cast<size_t>(FImageSize));
    // The row id goes both into the info block (read by RecordNumber and OldFieldValue) and into
    // the bookmark.
    std::memcpy(buffer + FInfoOffset, &row.id, 4);
    WriteBookmarkFlag(buffer, bfCurrent);
    WriteBookmarkData(buffer, &row.id);
    // Calculated fields are filled after the image is in place, since they read the buffer's data
    // fields.
    CalculateFields(buffer);
    return grOK;
}

void MemoryDataSet::MoveToStart() {
    step("MoveToStart");
    FCursor = -1;
}

void MemoryDataSet::MoveToEnd() {
    step("MoveToEnd");
    FCursor = RowCount();
}

// Finds the row by the id in the buffer's bookmark, not by position, because rows may have moved
// since it was fetched.
void MemoryDataSet::PositionOnRecord(TRecordBuffer buffer) {
    int32_t id;
    ReadBookmarkData(buffer, &id);
    const int index = indexOfId(id);
    if (index < 0)
        throw EDatabaseError("position: record gone");
    FCursor = index;
}

void MemoryDataSet::GoToBookmarkData(const void *bookmark) {
    int32_t id;
    std::memcpy(&id, bookmark, 4);
    const int index = indexOfId(id);
    if (index < 0)
        throw EDatabaseError("The bookmarked record is unavailable or deleted");
    FCursor = index;
}

// ---- Changing -------------------------------------------------------------------------

void MemoryDataSet::LockForEdit() {
    step("LockForEdit");
    if (OnLockStep)
        OnLockStep();
}

// The id -1 marks a record not stored yet, so RecordNumber gives -1 and OldFieldValue finds no
// row.
void MemoryDataSet::BlankRecord(TRecordBuffer buffer) {
    step("BlankRecord");
    if (OnBlankStep)
        OnBlankStep();
    std::memset(buffer, 0, static_cast<size_t>(FBufferSize));
    const int32_t none = -1;
    std::memcpy(buffer + FInfoOffset, &none, 4);
}

// Clamping lets -1 (before the first row, as on an empty table) insert at 0. The cursor ends on
// the new row.
void MemoryDataSet::insertRow(int index, TRecordBuffer buffer) {
    Row row{FNextId++, std::vector<uint8_t>(buffer, buffer + FImageSize)};
    index = std::clamp(index, 0, RowCount());
    FRows.insert(FRows.begin() + index, std::move(row));
    FCursor = index;
}

void MemoryDataSet::PostRecord() {
    step("PostRecord");
    if (OnPostStep)
        OnPostStep();
    TRecordBuffer buffer = ActiveBuffer();
    // An insert goes in at the cursor, ahead of the current row; an edit overwrites the image of
    // the row under the cursor, and at() throws if there is none.
    if (State() == dsInsert) {
        insertRow(FCursor, buffer);
    } else {
        Row &row = FRows.at(static_cast<size_t>(FCursor));
        row.image.assign(buffer, buffer + FImageSize);
    }
}

void MemoryDataSet::StoreNewRecord(TRecordBuffer buffer, bool append) {
    step("StoreNewRecord");
    if (OnPostStep)
        OnPostStep();
    // Appending adds at the end; otherwise the new row goes in at the cursor.
    insertRow(append ? RowCount() : FCursor, buffer);
}

void MemoryDataSet::DeleteCurrentRecord() {
    step("DeleteCurrentRecord");
    if (OnDeleteStep)
        OnDeleteStep();
    // The cursor now points at the row that followed the deleted one.
    FRows.erase(FRows.begin() + FCursor);
}

// ---- Field values ---------------------------------------------------------------------

bool MemoryDataSet::FetchFieldValue(const TField &field, void *target) {
    TRecordBuffer buffer = StateBuffer();
    // Field number 0 never has a slot. A missing buffer or a null flag means no value, and a null
    // target only asks whether one exists.
    if (!buffer || field.FieldNo() == 0)
        return false;
    const uint8_t *slot = FieldSlot(buffer, field);
    if (!slot[0])
        return false;
    if (target)
        std::memcpy(target, slot + 1, static_cast<size_t>(field.DataSize()));
    return true;
}

void MemoryDataSet::PutFieldValue(TField &field, const void *value) {
    TRecordBuffer buffer = StateBuffer();
    if (!buffer || field.FieldNo() == 0)
        DatabaseError(Messages().notEditing);
    uint8_t *slot = FieldSlot(buffer, field);
    // Data fields are validated first and copy the column's full storage size. A null value or an
    // empty string clears the flag and the bytes, so an empty text reads back as null.
    if (field.FieldNo() > 0) {
        // Calculated-field handlers may set only calculated fields.
        if (State() == dsCalcFields)
            throw EDatabaseError(Messages().notEditing);
        field.Validate(value);
        const Column &column = FColumns[static_cast<size_t>(field.FieldNo() - 1)];
        const int size = storageSize(column.type, column.size);
        const bool stored =
            value && !(column.type == ftString && static_cast<const char *>(value)[0] == '\0');
        if (stored) {
            std::memcpy(slot + 1, value, static_cast<size_t>(size));
            slot[0] = 1;
        } else {
            std::memset(slot, 0, static_cast<size_t>(size) + 1);
        }
    } else {
        slot[0] = value ? 1 : 0;
        if (value)
            std::memcpy(slot + 1, value, static_cast<size_t>(field.DataSize()));
    }
    // Calculation runs while fetching, so field changes in dsCalcFields send no event.
    if (State() != dsCalcFields)
        DataEvent(deFieldChange, &field);
}

// While editing, the stored row is loaded into a temp buffer and exposed through FOldBuffer for
// the base class's read. For a new record (id -1), the buffer stays zeroed, so every old value is
// null.
TVariant MemoryDataSet::OldFieldValue(TDataSetState state, const TField &field) {
    if (state != dsOldValue || !ActiveBuffer())
        return TDataSet::OldFieldValue(state, field);
    // The stored row, not the buffer being edited.
    FOldBuffer = TempBuffer();
    std::memset(FOldBuffer, 0, static_cast<size_t>(FBufferSize));
    const int index = indexOfId(bufferId(ActiveBuffer()));
    if (index >= 0)
        std::memcpy(FOldBuffer, FRows[static_cast<size_t>(index)].image.data(),
                    static_cast<size_t>(FImageSize));
    TVariant value = TDataSet::OldFieldValue(state, field);
    FOldBuffer = nullptr;
    return value;
}

// ---- Numbers, bookmarks, searching ---------------------------------------------------

int MemoryDataSet::RecordNumber() {
    // The number is the 1-based index of the buffer's row, and -1 for an unposted record.
    if (!Active() || IsEmpty())
        return -1;
    const int32_t id = bufferId(ActiveBuffer());
    return id < 0 ? -1 : indexOfId(id) + 1;
}

// Moves relative to the current number; for example, from record 2 a value of 5 moves by 3.
void MemoryDataSet::SetRecordNumber(int value) { MoveBy(value - RecordNumber()); }

bool MemoryDataSet::IsBookmarkValid(const TBookmark &bookmark) {
    CheckActive();
    // Any bookmark that is not 4 bytes, or names a deleted row, is invalid.
    if (bookmark.size() != static_cast<size_t>(kBookmarkSize))
        return false;
    int32_t id;
    std::memcpy(&id, bookmark.data(), 4);
    return indexOfId(id) >= 0;
}

bool MemoryDataSet::CopyActiveRecord(void *target) {
    if (!Active() || IsEmpty() || !ActiveBuffer())
        return false;
    // Copies the whole buffer, info and bookmark included, so the target must hold FBufferSize
    // bytes.
    std::memcpy(target, ActiveBuffer(), static_cast<size_t>(FBufferSize));
    return true;
}

// Copies each row into the filter buffer and reads the key fields through dsFilter, restoring the
// state even on exceptions. A single key field takes keyValues whole; several fields index into
// it. With partial set, the stored text is cut to the key's length, so "Sch" matches "Schmidt".
int MemoryDataSet::findRow(const std::string &keyFields, const TVariant &keyValues,
                           bool caseInsensitive, bool partial) {
    const std::vector<TField *> fields = FieldList(keyFields);
    for (size_t row = 0; row < FRows.size(); ++row) {
        std::memcpy(FFilterBuffer.data(), FRows[row].image.data(), static_cast<size_t>(FImageSize));
        const TDataSetState old = SetTempState(dsFilter);
        bool match = true;
        try {
            for (size_t i = 0; i < fields.size() && match; ++i) {
                const TVariant key = fields.size() == 1 ? keyValues : keyValues[i];
                const TVariant value = fields[i]->AsVariant();
                if (key.Type() == TVarType::String && value.Type() == TVarType::String) {
                    std::string a = value.ToString();
                    const std::string b = key.ToString();
                    if (partial && a.size() > b.size())
                        a.resize(b.size());
                    match = caseInsensitive ? cp1252::equalFolded(a, b) : a == b;
                } else {
                    match = VarCompare(value, key) == 0;
                }
            }
        } catch (...) {
            RestoreState(old);
            throw;
        }
        RestoreState(old);
        if (match)
            return static_cast<int>(row);
    }
    return -1;
}

bool MemoryDataSet::LocateKey(const std::string &keyFields, const TVariant &keyValues,
                              TKeySearchOptions options) {
    // BeforeScroll runs before the search, so it runs even when nothing is found; AfterScroll runs
    // only on a match.
    CheckBrowseMode();
    if (BeforeScroll)
        BeforeScroll(*this);
    const int row = findRow(keyFields, keyValues, options & ksCaseInsensitive, options & ksPartialKey);
    if (row < 0)
        return false;
    FCursor = row;
    CursorPosChanged();
    // Refills the buffers around the new cursor with the found record in the middle.
    Resync(rmExact | rmCenter);
    if (AfterScroll)
        AfterScroll(*this);
    return true;
}

TVariant MemoryDataSet::LookupValues(const std::string &keyFields, const TVariant &keyValues,
                                     const std::string &resultFields) {
    // The match is exact and case-sensitive, and the cursor does not move.
    CheckBrowseMode();
    const int row = findRow(keyFields, keyValues, false, false);
    if (row < 0)
        return TVariant::Null();
    std::memcpy(FFilterBuffer.data(), FRows[static_cast<size_t>(row)].image.data(),
                static_cast<size_t>(FImageSize));
    // Calculates fields on the found row so that calculated result fields hold values.
    CalculateFields(FFilterBuffer.data());
    const TDataSetState old = SetTempState(dsFilter);
    TVariant values;
    try {
        values = FieldValues(resultFields);
    } catch (...) {
        RestoreState(old);
        throw;
    }
    RestoreState(old);
    return values;
}

std::unique_ptr<TStream> MemoryDataSet::NewBlobStream(TField &field, TBlobOpenMode mode) {
    return std::make_unique<MemoryBlobStream>(*this, field, mode);
}

// ---- Probes -----------------------------------------------------------------------------

EventProbe::EventProbe(TDataSet &d, Log &log) {
    // Each handler captures the log by reference, so the log must outlive the data set's events.
    auto record = [&log](const char *name) {
        return [&log, name](TDataSet &) { log.emplace_back(name); };
    };
    d.BeforeOpen = record("BeforeOpen");
    d.AfterOpen = record("AfterOpen");
    d.BeforeClose = record("BeforeClose");
    d.AfterClose = record("AfterClose");
    d.BeforeInsert = record("BeforeInsert");
    d.AfterInsert = record("AfterInsert");
    d.BeforeEdit = record("BeforeEdit");
    d.AfterEdit = record("AfterEdit");
    d.BeforePost = record("BeforePost");
    d.AfterPost = record("AfterPost");
    d.BeforeCancel = record("BeforeCancel");
    d.AfterCancel = record("AfterCancel");
    d.BeforeDelete = record("BeforeDelete");
    d.AfterDelete = record("AfterDelete");
    d.BeforeScroll = record("BeforeScroll");
    d.AfterScroll = record("AfterScroll");
    d.OnNewRecord = record("OnNewRecord");
}

// Each handler appends "name:event" to the shared log so tests can check the order of link
// notifications.
void ProbeLink::ActiveChanged() { FLog.push_back(FName + ":active=" + (Active() ? "1" : "0")); }
void ProbeLink::EditingChanged() { FLog.push_back(FName + ":editing=" + (Editing() ? "1" : "0")); }
void ProbeLink::RecordChanged(TField *field) {
    // "*" marks a change of the whole record rather than of one field.
    FLog.push_back(FName + ":record(" + (field ? field->FieldName() : "*") + ")");
}
void ProbeLink::DataSetChanged() { FLog.push_back(FName + ":changed"); }
void ProbeLink::DataSetScrolled(int distance) {
    FLog.push_back(FName + ":scrolled(" + std::to_string(distance) + ")");
}
void ProbeLink::LayoutChanged() { FLog.push_back(FName + ":layout"); }
// The hook runs after logging, so a test can change fields while the data set asks links to
// update.
void ProbeLink::UpdateData() {
    FLog.push_back(FName + ":update");
    if (OnUpdate)
        OnUpdate();
}
void ProbeLink::CheckBrowseMode() { FLog.push_back(FName + ":check"); }
void ProbeLink::FocusControl(TField *field) {
    FLog.push_back(FName + ":focus(" + (field ? field->FieldName() : "") + ")");
}
