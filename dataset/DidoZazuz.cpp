// TDidoZazuz: construction, properties, opening and closing, fetching,
// navigation, bookmarks and engine errors.
#include "dataset/DidoZazuz.h"

#include "dataset/FieldConversion.h"
#include "dataset/TableName.h"
#include "framework/Application.h"
#include "framework/Format.h"
#include "framework/Messages.h"

#include <cstring>

namespace {

// Used whenever neither the cause nor the engine gives any text.
const char *const kFallbackError = "Unexpected internal DidoZazuz data handling error";

// Reads the index-th int32 of bookmark data by memcpy, so the data needs no alignment: index 0
// reads bytes 0 to 3 (the identity), index 1 reads bytes 4 to 7 (the engine bookmark).
int32_t word(const void *bookmark, int index)
{
    int32_t value;
    std::memcpy(&value, static_cast<const uint8_t *>(bookmark) + 4 * index, sizeof value);
    return value;
}

} // namespace

// ---- Construction and properties -------------------------------------------------

TDidoZazuz::TDidoZazuz(TComponent *owner)
    : TDataSet(owner), FHandle(MtCreate(nullptr)), FAbout("V4.0"), FExprFilter(std::make_unique<TExprFilter>(*this))
{
    // Construction fails without a handle, so every other method may use FHandle.
    if (!FHandle)
        RaiseEngineError();
}

TDidoZazuz::~TDidoZazuz()
{
    // The base class cannot reach this table's steps any more once its own
    // destructor runs, so the table is closed here, with its events.
    try {
        // Failures of the close go to the application's handler, since a destructor must not
        // raise; MtDestroy runs either way.
        Close();
    } catch (...) {
        ReportException(std::current_exception());
    }
    MtDestroy(FHandle);
    FHandle = nullptr;
}

void TDidoZazuz::SetTableName(const std::string &value)
{
    if (Active())
        throw EDatabaseError("DidoZazuz must be closed to set new table name.");
    if (!IsValidTableName(value))
        Application.MessageBox("Warning. " + value +
                                   " is an invalid table name - it does not exist or has an invalid format.",
                               Application.Title(), MB_OK | MB_ICONWARNING);
    FTableName = value;
}

void TDidoZazuz::SetReadOnly(bool value)
{
    // The mode is only read by OpenTable, so a change while open would not take effect.
    CheckInactive();
    FReadOnly = value;
}

std::string TDidoZazuz::IndexName() const
{
    // A closed table answers "" without asking the engine.
    if (!FCursorOpen)
        return {};
    char name[MT_NAME_BUFFER] = {};
    check(MtGetIndexName(name, FHandle));
    return name;
}

void TDidoZazuz::SetIndexName(const std::string &value)
{
    // While loading, the table cannot yet be open, so the name waits for AfterLoad.
    if (Loading()) {
        FPendingIndexName = value;
        return;
    }
    CheckActive();
    CheckBrowseMode();
    TCommand step(*this);
    int number = MtFindIndex(FHandle, value.c_str());
    // A missing index raises this message, not the engine's text.
    if (number < 0)
        throw EDatabaseError("Index name " + value + " not found.");
    check(MtSetIndex(FHandle, number));
    // Shows the new order from its first record.
    First();
}

void TDidoZazuz::AfterLoad()
{
    TDataSet::AfterLoad();
    if (!FPendingIndexName.empty()) {
        // The member is empty again before SetIndexName runs; Loading is over by then, so the call
        // takes the open-table path.
        std::string name = std::move(FPendingIndexName);
        FPendingIndexName.clear();
        SetIndexName(name);
    }
}

// ---- Opening and closing ------------------------------------------------------------

void TDidoZazuz::OpenTable()
{
    int result = MtOpenTable(FHandle, FTableName.c_str(), FReadOnly ? MT_MODE_READ : MT_MODE_WRITE);
    if (result < 0) {
        // An open refused because the file is in use gets its own message; every other failure is
        // reported as possible corruption.
        if (result == MT_OPEN_IN_USE)
            throw EDatabaseError("The table " + FTableName + " cannot be opened for exclusive use");
        throw EDatabaseError("The table " + FTableName + " cannot be opened - it may be corrupted. Suggest rebuild");
    }
    FCursorOpen = true;
    // Marked as at the start, so the first gmNext reads the record the engine stands on instead of
    // moving past it.
    FEdge = edgeStart;
    // A failure from here on propagates; the framework then closes the table.
    LoadFieldDefs();
    // Persistent fields are kept; default fields are made only when there are none.
    if (FieldCount() == 0)
        CreateFields();
    BindFields(true);

    SetBookmarkSize(kBookmarkSize);
    FImageSize = check(MtRecordSize(FHandle));
    FEngineFields.clear();
    int count = check(MtFieldCount(FHandle));
    for (int i = 0; i < count; ++i) {
        TEngineField field{};
        check(MtFieldInfo(FHandle, i, &field.offset, &field.size, &field.type));
        FEngineFields.push_back(field);
    }
    // Buffer layout, for example: an image of 100 bytes gives FCalcOffset 101; with 20 bytes of
    // calculated fields, FInfoOffset is 121, FBookmarkOffset is 129 and FBufferSize is 137.
    FCalcOffset = FImageSize + 1;
    FInfoOffset = FCalcOffset + CalcFieldsSize();
    FBookmarkOffset = FInfoOffset + kInfoSize;
    FBufferSize = FBookmarkOffset + kBookmarkSize;

    ApplyFieldAttributes();

    FFilterBuffer.assign(static_cast<size_t>(FBufferSize), 0);
    // Both record tests get this table as their context, and they are registered again at every
    // open.
    check(MtSetFilterCallbacks(FHandle, &EventFilterCallback, this, &ExprFilterCallback, this));
    // Filter settings stored while closed are applied at the first fetch, or in ReadThrough.
    FFilterPending = true;
}

void TDidoZazuz::LoadFieldDefs()
{
    bool openedHere = false;
    try {
        // Works on a closed table too: the file is opened read-only just for the definitions. A
        // file that cannot be opened leaves FieldDefs untouched and raises nothing.
        if (MtIsOpen(FHandle) != 1) {
            if (MtOpenTable(FHandle, FTableName.c_str(), MT_MODE_READ) < 0)
                return;
            openedHere = true;
        }
        FieldDefs().Clear();
        int count = check(MtFieldCount(FHandle));
        for (int i = 0; i < count; ++i) {
            int offset = 0;
            int size = 0;
            char type = 0;
            check(MtFieldInfo(FHandle, i, &offset, &size, &type));
            char name[MT_NAME_BUFFER] = {};
            check(MtFieldName(name, FHandle, i));
            TFieldType dataType = FieldTypeOfLetter(type);
            // An 'S' field's engine size counts one byte beyond its characters, hence size - 1.
            // Field numbers start at 1 here, so engine numbers elsewhere are FieldNo() - 1.
            FieldDefs().Add(name, dataType, dataType == ftString ? size - 1 : 0, false, i + 1);
        }
        if (openedHere) {
            // Cleared before the close, so a close that fails is not closed again in the handler.
            openedHere = false;
            check(MtCloseTable(FHandle));
        }
    } catch (...) {
        if (openedHere)
            MtCloseTable(FHandle);
        // Every failure leaves as EDidoZazuzError, with any other message kept.
        RaiseEngineError(std::current_exception());
    }
}

void TDidoZazuz::CloseTable()
{
    // The fields are unbound and default ones destroyed before the engine closes.
    BindFields(false);
    if (DefaultFields())
        DestroyFields();
    int result = 0;
    if (FCursorOpen) {
        result = MtCloseTable(FHandle);
        // Cleared even when the close failed.
        FCursorOpen = false;
    }
    // The buffers of this open period go even when the engine's close failed:
    // the table counts as closed either way.
    FFilterBuffer.clear();
    FFilterBuffer.shrink_to_fit();
    FEngineFields.clear();
    // The filter key is rebuilt at the next open.
    FKeyDecides = false;
    FKeyFields.clear();
    // Raised only after all the per-open state is gone.
    if (result < 0)
        RaiseEngineError();
}

// ---- Record buffers ----------------------------------------------------------------

TRecordBuffer TDidoZazuz::NewRecordBuffer()
{
    // The trailing () zero-fills the buffer, so the spare bytes, the calculated area and the
    // bookkeeping start at 0.
    return new uint8_t[static_cast<size_t>(FBufferSize)]();
}

void TDidoZazuz::DisposeRecordBuffer(TRecordBuffer buffer)
{
    delete[] buffer;
}

void TDidoZazuz::ReadBookmarkData(TRecordBuffer buffer, void *target)
{
    std::memcpy(target, buffer + FBookmarkOffset, kBookmarkSize);
}

void TDidoZazuz::WriteBookmarkData(TRecordBuffer buffer, const void *source)
{
    std::memcpy(buffer + FBookmarkOffset, source, kBookmarkSize);
}

TBookmarkFlag TDidoZazuz::ReadBookmarkFlag(TRecordBuffer buffer)
{
    // One byte, at FInfoOffset + 5.
    return static_cast<TBookmarkFlag>(buffer[FInfoOffset + kFlagOffset]);
}

void TDidoZazuz::WriteBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag)
{
    buffer[FInfoOffset + kFlagOffset] = flag;
}

void TDidoZazuz::ClearCalculated(TRecordBuffer buffer)
{
    // Only the calculated area, up to FInfoOffset; the image and the bookkeeping are kept.
    std::memset(buffer + FCalcOffset, 0, static_cast<size_t>(FInfoOffset - FCalcOffset));
}

int32_t TDidoZazuz::readInt32(const uint8_t *at) const
{
    // memcpy because the offsets need not be aligned: FInfoOffset may be odd (121 in the example
    // above).
    int32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// ---- Fetching and moving ------------------------------------------------------------

TGetResult TDidoZazuz::FetchRecord(TRecordBuffer buffer, TGetMode mode)
{
    TCommand step(*this);
    try {
        if (FFilterPending)
            ApplyPendingFilter();
        TGetResult result = grOK;
        switch (mode) {
        case gmCurrent:
            // When there is no current record the result is grError, yet the read below still
            // runs.
            if (check(MtNoCurrent(FHandle)))
                result = grError;
            break;
        case gmNext:
            // After MtFirst or an open the engine already stands on the first record, so moving
            // would skip it.
            if (FEdge != edgeStart)
                check(MtNext(FHandle));
            if (check(MtIsEof(FHandle)))
                result = grEOF;
            break;
        case gmPrior:
            // Likewise after MtLast for the last record.
            if (FEdge != edgeEnd)
                check(MtPrior(FHandle));
            if (check(MtIsBof(FHandle)))
                result = grBOF;
            break;
        }
        check(MtReadRecord(FHandle, buffer));
        // After any fetch the engine stands on a fetched record, so the next gmNext or gmPrior
        // moves.
        FEdge = edgeNone;
        if (result == grOK) {
            // The bookkeeping first: a calculation that reads a memo opens it
            // by this record's identity.
            int32_t recNo = MtGetRecNo(FHandle);
            std::memcpy(buffer + FInfoOffset, &recNo, sizeof recNo);
            lockState(buffer) = lsFree;
            WriteBookmarkFlag(buffer, bfCurrent);
            const int32_t identity = MtRecordId(FHandle);
            // Both words hold the identity; NewBookmark later replaces the second with an engine
            // bookmark.
            const int32_t bookmark[2] = {identity, identity};
            WriteBookmarkData(buffer, bookmark);
            CalculateFields(buffer);
        }
        return result;
    } catch (...) {
        // Failures of calculations raised inside the fetch are reported as EDidoZazuzError too,
        // except an EAbort.
        RaiseEngineError(std::current_exception());
    }
}

// The framework's buffers are left as they are while the engine runs
// through the view; First then brings both back to the first record.
void TDidoZazuz::ReadThrough(const std::function<void(const uint8_t *image)> &visit)
{
    CheckBrowseMode();
    // One image is reused for every record, so visit must copy whatever it keeps.
    std::vector<uint8_t> image(static_cast<size_t>(FImageSize));
    std::exception_ptr failure;
    {
        TCommand step(*this);
        try {
            if (FFilterPending)
                ApplyPendingFilter();
            // The engine cursor moves without the framework's buffers following, which is why
            // First runs afterwards.
            for (check(MtFirst(FHandle)); !check(MtIsEof(FHandle)); check(MtNext(FHandle))) {
                check(MtReadRecord(FHandle, image.data()));
                visit(image.data());
            }
        } catch (...) {
            // Kept rather than raised, so the step ends and First can run first.
            failure = std::current_exception();
        }
    }
    if (failure) {
        try {
            First();
        } catch (...) {
            // The first failure is the one the caller hears of.
        }
        std::rethrow_exception(failure);
    }
    First();
}

TImageField TDidoZazuz::ImageField(const std::string &name)
{
    TField &field = FieldByName(name);
    // Only data fields with an engine number qualify; calculated and lookup fields raise the
    // not-found message.
    if (field.FieldKind() != fkData || field.FieldNo() < 1)
        DatabaseError(FormatMessage(Messages().fieldNotFound, {name}));
    const TEngineField &engine = engineField(field);
    return TImageField(field.FieldName(), field.FieldNo() - 1, engine.offset, engine.size, engine.type);
}

void TDidoZazuz::MoveToStart()
{
    // In the insert state the engine is not moved.
    if (State() == dsInsert)
        return;
    TCommand step(*this);
    check(MtFirst(FHandle));
    // The next gmNext reads this first record without moving.
    FEdge = edgeStart;
}

void TDidoZazuz::MoveToEnd()
{
    if (State() == dsInsert)
        return;
    TCommand step(*this);
    check(MtLast(FHandle));
    FEdge = edgeEnd;
}

void TDidoZazuz::PositionOnRecord(TRecordBuffer buffer)
{
    TCommand step(*this);
    // By position, not by number alone: a record another table deleted since
    // it was fetched leaves the engine at its place, so the window's moves
    // and refetches go on from there.
    check(MtGotoPosition(FHandle, buffer, recordNumberOf(buffer)));
    // The engine stands on a record that was fetched: the next fetch moves.
    FEdge = edgeNone;
}

void TDidoZazuz::GoToBookmarkData(const void *bookmark)
{
    // Asks about the second word, the engine bookmark; an answer of 0 means the record is gone.
    if (check(MtGotoBookmark(FHandle, word(bookmark, 1))) == 0)
        throw EDatabaseError("The bookmarked record is unavailable or deleted");
    FEdge = edgeNone;
}

// ---- Numbers, counts, bookmarks -------------------------------------------------------

int TDidoZazuz::RecordNumber()
{
    TRecordBuffer active = ActiveBuffer();
    // An empty view or no active buffer answers -1.
    if ((Bof() && Eof()) || !active)
        return -1;
    return recordNumberOf(active);
}

void TDidoZazuz::SetRecordNumber(int value)
{
    // A relative move: from record 5 to record 8 is MoveBy(3).
    MoveBy(value - RecordNumber());
}

int TDidoZazuz::CountRecords()
{
    // With filtering on the engine tests every record for the count.
    TCommand step(*this);
    return check(MtRecordCount(FHandle));
}

TBookmark TDidoZazuz::NewBookmark()
{
    TBookmark bookmark = TDataSet::NewBookmark();
    // Only bookmarks of full size get an engine bookmark, made from the identity in the first
    // word.
    if (bookmark.size() == kBookmarkSize) {
        int32_t second = check(MtMakeBookmark(FHandle, word(bookmark.data(), 0)));
        std::memcpy(bookmark.data() + 4, &second, sizeof second);
    }
    return bookmark;
}

void TDidoZazuz::DisposeBookmark(TBookmark &bookmark)
{
    CheckActive();
    if (bookmark.size() == kBookmarkSize)
        check(MtFreeBookmark(FHandle, word(bookmark.data(), 1)));
    // Cleared even when the bookmark was not of full size.
    bookmark.clear();
}

bool TDidoZazuz::IsBookmarkValid(const TBookmark &bookmark)
{
    CheckActive();
    if (bookmark.size() != kBookmarkSize)
        return false;
    return MtBookmarkValid(FHandle, word(bookmark.data(), 1)) >= 0;
}

int TDidoZazuz::SameBookmark(const TBookmark &a, const TBookmark &b)
{
    if (&a == &b)
        return 0;
    // Two bookmarks that are not of full size are the same only when both are empty.
    if (a.size() != kBookmarkSize || b.size() != kBookmarkSize)
        return a.empty() && b.empty() ? 0 : 1;
    // Only the identities are compared, so two bookmarks of one record count as the same even when
    // their engine bookmarks differ.
    return word(a.data(), 0) == word(b.data(), 0) ? 0 : 1;
}

bool TDidoZazuz::CopyActiveRecord(void *target)
{
    TRecordBuffer active = ActiveBuffer();
    if (IsEmpty() || !active)
        return false;
    // The whole buffer is copied, bookkeeping included; target must hold BufferSize() bytes.
    std::memcpy(target, active, static_cast<size_t>(FBufferSize));
    return true;
}

bool TDidoZazuz::Modifiable()
{
    // ReadOnly cannot change while the table is open.
    return FCursorOpen && !FReadOnly;
}

// ---- Errors -------------------------------------------------------------------------

int TDidoZazuz::check(int result) const
{
    if (result < 0)
        RaiseEngineError();
    return result;
}

void TDidoZazuz::ReportException(std::exception_ptr error)
{
    Application.HandleException(error);
}

void TDidoZazuz::RaiseEngineError(std::exception_ptr cause) const
{
    if (cause) {
        std::string text;
        try {
            // Rethrown only to sort the cause by its type.
            std::rethrow_exception(cause);
        } catch (const EDidoZazuzError &) {
            throw; // already the engine's own report
        } catch (const EAbort &) {
            throw; // the silent abort stays silent
        } catch (const Exception &e) {
            text = e.Message();
        } catch (const std::exception &e) {
            text = e.what();
        } catch (...) {
        }
        // A cause without text also gets the fallback text.
        throw EDidoZazuzError(text.empty() ? kFallbackError : text);
    }
    char text[MT_NAME_BUFFER] = {};
    // Must follow the failing call directly, as the engine clears its text at every call.
    MtErrorText(text, FHandle, 1);
    throw EDidoZazuzError(*text ? text : kFallbackError);
}
