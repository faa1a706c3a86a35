// The C interface: argument checks, and failures turned into a negative
// result plus the handle's error text.  The work is done by MtCursor.
#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <string>

#include "engine/Cursor.h"
#include "engine/Image.h"
#include "engine/Path.h"
#include "engine/Record.h"

namespace {

// The error of a call that had no handle to keep it (MtCreate, a null handle).
thread_local std::string orphanError;

// Copies at most capacity - 1 bytes and always ends the output with a NUL, so longer text is cut
// short. For example, "table" with capacity 4 becomes "tab". A null buffer or a capacity of 0
// writes nothing at all.
void copyText(char *out, size_t capacity, const std::string &text)
{
    if (!out || capacity == 0)
        return;
    size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// Runs body on the handle.  A failure leaves its text on the handle and
// answers failed (or, with useCode, the failure's own MT_OPEN_ code).
template <class Body>
auto guarded(MtHandle h, decltype(std::declval<Body>()(std::declval<MtCursor &>())) failed, Body body,
             bool useCode = false) -> decltype(body(*h))
{
    // With no handle there is nowhere to keep the error. The text goes to the thread-local
    // orphanError, which MtErrorText reads back when it is given a null handle.
    if (!h) {
        orphanError = "no engine handle was given";
        return failed;
    }
    // Cleared before each call, so after a successful call MtErrorText reports an empty text
    // rather than an older failure.
    h->error.clear();
    try {
        return body(*h);
    } catch (const mt::Error &e) {
        h->error = e.text;
        // Only the open calls pass useCode. They answer with the failure's own MT_OPEN_ code.
        // Every other caller gets its fixed failed value.
        return useCode ? static_cast<decltype(failed)>(e.code) : failed;
    } catch (const mt::SqlError &e) {
        // Errors from the storage layer get a general prefix here. Like out of memory, they then
        // fall through to answer failed even when useCode is set.
        h->error = "the table file cannot be read or written: " + e.text;
    } catch (const std::bad_alloc &) {
        h->error = "out of memory";
    }
    return failed;
}

// The common failure result. Calls that answer a count, flag or number can tell it apart, because
// a real answer is never -2.
constexpr int kFailed = -2;

// Runs check on the table called name; a finding names the table.
template <class Check>
int checkTable(MtHandle h, const char *name, Check check)
{
    // The handle is needed only to hold the error text; the cursor is not used. mt::Error is
    // caught by non-const reference so its text can be prefixed and rethrown as is. A SqlError is
    // turned into an mt::Error, so guarded keeps the "not sound" wording instead of its own
    // storage prefix.
    return guarded(h, kFailed, [&](MtCursor &) {
        std::string shown = name ? name : "";
        try {
            check(shown);
        } catch (mt::Error &e) {
            e.text = "Table file '" + shown + "' is not sound: " + e.text;
            throw;
        } catch (const mt::SqlError &e) {
            mt::fail("Table file '" + shown + "' is not sound: " + e.text);
        }
        return 0;
    });
}

} // namespace

extern "C" {

// The argument is ignored. When allocation fails there is no handle, so the text goes to
// orphanError and the caller gets null.
MtHandle MtCreate(void *)
{
    try {
        return new MtCursor();
    } catch (const std::bad_alloc &) {
        orphanError = "out of memory";
        return nullptr;
    }
}

// close may throw while releasing the table. The exception is swallowed so that delete always runs
// and the handle is never leaked.
void MtDestroy(MtHandle h)
{
    if (!h)
        return;
    try {
        h->close();
    } catch (...) {
        // A handle being destroyed has nobody left to tell.
    }
    delete h;
}

int MtOpenTable(MtHandle h, const char *name, int mode)
{
    // An empty name is rejected before the cursor is touched. This answers with MT_OPEN_FAILED,
    // while failures inside open answer with their own code.
    return guarded(h, static_cast<int>(MT_OPEN_FAILED), [&](MtCursor &c) {
        if (!name || !*name)
            mt::fail("Cannot open a table file without a name");
        c.open(name, mode);
        return static_cast<int>(MT_OPEN_OK);
    }, true);
}

int MtOpenTableImage(MtHandle h, const char *name, const void *bytes, size_t size, int mode)
{
    return guarded(h, static_cast<int>(MT_OPEN_FAILED), [&](MtCursor &c) {
        // Null bytes are allowed only with a size of 0, which lets an empty image through to
        // openImage.
        if (!bytes && size > 0)
            mt::fail("Cannot open a table image without its bytes");
        c.openImage(name ? name : "", bytes, size, mode);
        return static_cast<int>(MT_OPEN_OK);
    }, true);
}

int MtCloseTable(MtHandle h)
{
    return guarded(h, kFailed, [](MtCursor &c) { c.close(); return 0; });
}

int MtIsOpen(MtHandle h)
{
    // Answers 0 both for a closed table and for a null handle. Only the orphan error text
    // separates the two.
    return guarded(h, 0, [](MtCursor &c) { return c.isOpen() ? 1 : 0; });
}

int MtRecordSize(MtHandle h)
{
    return guarded(h, kFailed, [](MtCursor &c) {
        // Schema values only exist for an open table. requireOpen turns a closed handle into an
        // error text instead of a read of an absent schema.
        c.requireOpen();
        return c.schema().recordSize;
    });
}

int MtFieldCount(MtHandle h)
{
    return guarded(h, kFailed, [](MtCursor &c) {
        c.requireOpen();
        return static_cast<int>(c.schema().fields.size());
    });
}

namespace {

// Checks that a table is open before checking the range, so the bound comes from the open table's
// schema. Valid numbers run from 0 to fields.size() - 1.
const mt::Field &fieldAt(MtCursor &c, int index)
{
    c.requireOpen();
    if (index < 0 || index >= static_cast<int>(c.schema().fields.size()))
        mt::fail("field number " + std::to_string(index) + " does not exist");
    return c.schema().fields[static_cast<size_t>(index)];
}

} // namespace

int MtFieldName(char out[MT_NAME_BUFFER], MtHandle h, int index)
{
    return guarded(h, kFailed, [&](MtCursor &c) {
        copyText(out, MT_NAME_BUFFER, fieldAt(c, index).name);
        return 0;
    });
}

int MtFieldInfo(MtHandle h, int index, int *offset, int *size, char *type)
{
    return guarded(h, kFailed, [&](MtCursor &c) {
        const mt::Field &field = fieldAt(c, index);
        if (offset)
            *offset = field.offset;
        if (size)
            *size = field.size;
        if (type)
            *type = field.type;
        return 0;
    });
}

int MtFieldAttribute(MtHandle h, int index, int kind, int maxLength, char *present, char *text)
{
    return guarded(h, kFailed, [&](MtCursor &c) {
        // Called only for its check of the field number. The result is thrown away.
        fieldAt(c, index);
        if (kind < MT_ATTR_REQUIRED || kind > MT_ATTR_MAX || maxLength < 0)
            mt::fail("attribute kind " + std::to_string(kind) + " does not exist");
        const auto &attributes = c.schema().attributes;
        auto it = attributes.find({index, kind});
        if (present)
            *present = it != attributes.end() ? 1 : 0;
        // The capacity is maxLength + 1, so up to maxLength characters fit plus the NUL. A
        // maxLength of 0 writes just the NUL. An attribute that is absent gives empty text, with
        // present set to 0.
        copyText(text, static_cast<size_t>(maxLength) + 1, it != attributes.end() ? it->second : std::string());
        return 0;
    });
}

int MtFirst(MtHandle h) { return guarded(h, kFailed, [](MtCursor &c) { c.first(); return 0; }); }
int MtLast(MtHandle h) { return guarded(h, kFailed, [](MtCursor &c) { c.last(); return 0; }); }
int MtNext(MtHandle h) { return guarded(h, kFailed, [](MtCursor &c) { c.next(); return 0; }); }
int MtPrior(MtHandle h) { return guarded(h, kFailed, [](MtCursor &c) { c.prior(); return 0; }); }

int MtIsBof(MtHandle h) { return guarded(h, kFailed, [](MtCursor &c) { return c.isBof() ? 1 : 0; }); }
int MtIsEof(MtHandle h) { return guarded(h, kFailed, [](MtCursor &c) { return c.isEof() ? 1 : 0; }); }
int MtFound(MtHandle h) { return guarded(h, kFailed, [](MtCursor &c) { return c.found() ? 1 : 0; }); }

int MtNoCurrent(MtHandle h)
{
    // Inverts hasCurrent, so 1 means there is no current record.
    return guarded(h, kFailed, [](MtCursor &c) { return c.hasCurrent() ? 0 : 1; });
}

int MtReadRecord(MtHandle h, void *buffer)
{
    return guarded(h, kFailed, [&](MtCursor &c) {
        if (!buffer)
            mt::fail("no buffer was given for the record");
        c.readRecord(static_cast<uint8_t *>(buffer));
        return 0;
    });
}

int32_t MtGetRecNo(MtHandle h)
{
    // Gives -1 both on failure and when there is no current record, since currentRid answers -1
    // then. The 64-bit id is narrowed to 32 bits.
    return guarded(h, int32_t{-1}, [](MtCursor &c) { return static_cast<int32_t>(c.currentRid()); });
}

int MtGotoRecNo(MtHandle h, int32_t recNo)
{
    return guarded(h, kFailed, [&](MtCursor &c) { c.gotoRecNo(recNo); return 0; });
}

int MtGotoPosition(MtHandle h, const void *image, int32_t recNo)
{
    return guarded(h, kFailed, [&](MtCursor &c) {
        c.gotoPosition(static_cast<const uint8_t *>(image), recNo);
        return 0;
    });
}

int32_t MtRecordId(MtHandle h)
{
    return guarded(h, int32_t{kFailed}, [](MtCursor &c) {
        int64_t rid = c.currentRid();
        // Unlike MtGetRecNo, having no current record answers 0 here, while a failure answers -2.
        return static_cast<int32_t>(rid < 0 ? 0 : rid);
    });
}

int32_t MtRecordCount(MtHandle h)
{
    // The 64-bit count is narrowed to int32_t on the way out.
    return guarded(h, int32_t{kFailed}, [](MtCursor &c) { return static_cast<int32_t>(c.recordCount()); });
}

int32_t MtMakeBookmark(MtHandle h, int32_t identity)
{
    return guarded(h, int32_t{kFailed}, [&](MtCursor &c) { return c.makeBookmark(identity); });
}

int MtFreeBookmark(MtHandle h, int32_t bookmark)
{
    return guarded(h, kFailed, [&](MtCursor &c) { c.freeBookmark(bookmark); return 0; });
}

int MtGotoBookmark(MtHandle h, int32_t bookmark)
{
    // Answers 1 when the bookmark was reached and 0 when it was not. Only a thrown failure gives
    // -2.
    return guarded(h, kFailed, [&](MtCursor &c) { return c.gotoBookmark(bookmark) ? 1 : 0; });
}

int MtBookmarkValid(MtHandle h, int32_t bookmark)
{
    return guarded(h, kFailed, [&](MtCursor &c) {
        // Unlike MtGotoBookmark, an invalid bookmark is reported as a failure with error text, not
        // as 0.
        if (!c.bookmarkValid(bookmark))
            mt::fail("bookmark " + std::to_string(bookmark) + " is unknown or its record is gone");
        return 0;
    });
}

int MtInitRecord(MtHandle h, void *buffer)
{
    return guarded(h, kFailed, [&](MtCursor &c) {
        c.requireOpen();
        if (!buffer)
            mt::fail("no buffer was given for the record");
        mt::blankImage(c.schema(), static_cast<uint8_t *>(buffer));
        return 0;
    });
}

int MtWriteRecord(MtHandle h, const void *buffer)
{
    return guarded(h, kFailed, [&](MtCursor &c) {
        if (!buffer)
            mt::fail("no buffer was given for the record");
        c.writeRecord(static_cast<const uint8_t *>(buffer));
        return 0;
    });
}

int MtInsert(MtHandle h) { return guarded(h, kFailed, [](MtCursor &c) { c.insert(); return 0; }); }
int MtLock(MtHandle h) { return guarded(h, kFailed, [](MtCursor &c) { c.lock(); return 0; }); }
int MtUpdate(MtHandle h) { return guarded(h, kFailed, [](MtCursor &c) { c.update(); return 0; }); }
int MtCancel(MtHandle h) { return guarded(h, kFailed, [](MtCursor &c) { c.cancel(); return 0; }); }
int MtDelete(MtHandle h) { return guarded(h, kFailed, [](MtCursor &c) { c.remove(); return 0; }); }

int MtGetIndexName(char out[MT_NAME_BUFFER], MtHandle h)
{
    return guarded(h, kFailed, [&](MtCursor &c) {
        c.requireOpen();
        // When the active number matches no index, findIndex answers null and the caller receives
        // an empty name.
        const mt::Index *index = c.schema().findIndex(c.activeIndex());
        copyText(out, MT_NAME_BUFFER, index ? index->name : std::string());
        return 0;
    });
}

int MtFindIndex(MtHandle h, const char *name)
{
    return guarded(h, kFailed, [&](MtCursor &c) { return c.findIndex(name ? name : ""); });
}

int MtSetIndex(MtHandle h, int number)
{
    return guarded(h, kFailed, [&](MtCursor &c) { c.setIndex(number); return 0; });
}

int MtPrepareKey(MtHandle h, const int32_t *fields, int32_t count, int32_t caseSensitive, MtKeyDescriptor *out)
{
    return guarded(h, kFailed, [&](MtCursor &c) {
        c.requireOpen();
        // Every field number is checked through fieldAt before the descriptor is written. A bad
        // field therefore leaves *out untouched.
        if (!fields || !out || count < 1 || count > MT_MAX_KEY_FIELDS)
            mt::fail("a key needs 1 to 16 fields and a descriptor to fill");
        for (int32_t i = 0; i < count; ++i)
            fieldAt(c, fields[i]);
        *out = MtKeyDescriptor{};
        out->count = count;
        std::memcpy(out->fields, fields, sizeof(int32_t) * static_cast<size_t>(count));
        out->caseSensitive = caseSensitive ? 1 : 0;
        return 0;
    });
}

// The descriptor parameter is unnamed and unused. The search takes its fields, count and case rule
// from the other arguments.
int MtSearchKey(MtHandle h, const int32_t *fields, int32_t count, void *keyImage, const MtKeyDescriptor *,
                int32_t partialLength, int32_t caseInsensitive, int32_t move)
{
    return guarded(h, kFailed, [&](MtCursor &c) {
        return c.searchKey(fields, count, static_cast<uint8_t *>(keyImage), partialLength, caseInsensitive != 0,
                           move != 0)
                   ? 1
                   : 0;
    });
}

int MtSetFilterCallbacks(MtHandle h, MtFilterCallback eventTest, void *eventContext, MtFilterCallback exprTest,
                         void *exprContext)
{
    return guarded(h, kFailed, [&](MtCursor &c) {
        c.setFilterCallbacks(eventTest, eventContext, exprTest, exprContext);
        return 0;
    });
}

int MtSelectFilters(MtHandle h, int useEvent, int useExpression)
{
    return guarded(h, kFailed, [&](MtCursor &c) { c.selectFilters(useEvent != 0, useExpression != 0); return 0; });
}

int MtEnableFilter(MtHandle h, int on)
{
    return guarded(h, kFailed, [&](MtCursor &c) { c.enableFilter(on != 0); return 0; });
}

int MtSetFilterKey(MtHandle h, const int32_t *fields, int32_t count, const void *keyImage)
{
    return guarded(h, kFailed, [&](MtCursor &c) {
        c.setFilterKey(fields, count, static_cast<const uint8_t *>(keyImage));
        return 0;
    });
}

intptr_t MtBlob(MtHandle h, int operation, int field, int32_t position, int32_t count, intptr_t blob, void *buffer)
{
    // For MT_BLOB_OPEN the failure value is 0, so a blob handle of 0 means the open failed. Every
    // other operation fails with -2. A buffer is demanded only for reads and writes of a positive
    // count.
    return guarded(h, intptr_t{operation == MT_BLOB_OPEN ? 0 : kFailed}, [&](MtCursor &c) {
        if (!buffer && count > 0 && (operation == MT_BLOB_READ || operation == MT_BLOB_WRITE))
            mt::fail("no buffer was given for the blob bytes");
        return c.blob(operation, field, position, count, blob, buffer);
    });
}

int MtErrorText(char out[MT_NAME_BUFFER], MtHandle h, int)
{
    // Never fails and changes nothing. It shows the handle's last error, or the calling thread's
    // orphan error when the handle is null. The third argument is ignored.
    copyText(out, MT_NAME_BUFFER, h ? h->error : orphanError);
    return 0;
}

int MtCreateTable(MtHandle h, const char *name, const MtFieldDef *fields, int fieldCount,
                  const MtAttributeDef *attributes, int attributeCount, const MtIndexDef *indexes, int indexCount)
{
    // Creating a table does not use the cursor. The handle only carries the error text. mt::Error
    // failures get the file name prefixed, while SqlError keeps guarded's storage prefix.
    return guarded(h, kFailed, [&](MtCursor &) {
        std::string shown = name ? name : "";
        try {
            if (shown.empty())
                mt::fail("no file name was given");
            mt::Schema schema =
                mt::Schema::fromDefinitions(fields, fieldCount, attributes, attributeCount, indexes, indexCount);
            // The name is mapped by resolvePath before creation, the same mapping that
            // MtResolveName exposes.
            mt::createFile(mt::resolvePath(shown), schema);
        } catch (mt::Error &e) {
            e.text = "Cannot create table file '" + shown + "': " + e.text;
            throw;
        }
        return 0;
    });
}

int MtCheckTable(MtHandle h, const char *name)
{
    // Checks the file at the resolved path. Any finding is prefixed with the name as the caller
    // gave it, not the resolved path.
    return checkTable(h, name, [](const std::string &shown) { mt::checkFile(mt::resolvePath(shown)); });
}

int MtCheckTableImage(MtHandle h, const char *name, const void *bytes, size_t size)
{
    return checkTable(h, name, [&](const std::string &) {
        if (!bytes && size > 0)
            mt::fail("no bytes were given");
        // The name is used only in error text. The bytes are checked in memory, and an empty image
        // with null bytes is passed through.
        mt::checkImage(bytes, size);
    });
}

int MtIndexCount(MtHandle h)
{
    return guarded(h, kFailed, [](MtCursor &c) {
        c.requireOpen();
        return static_cast<int>(c.schema().indexes.size());
    });
}

int MtIndexInfo(MtHandle h, int number, char out[MT_NAME_BUFFER], int *fieldCount, int fields[MT_MAX_KEY_FIELDS],
                int *caseInsensitive)
{
    return guarded(h, kFailed, [&](MtCursor &c) {
        c.requireOpen();
        const mt::Index *index = c.schema().findIndex(number);
        if (!index)
            mt::fail("index number " + std::to_string(number) + " does not exist");
        copyText(out, MT_NAME_BUFFER, index->name);
        if (fieldCount)
            *fieldCount = static_cast<int>(index->fields.size());
        // Copies every field of the index. The caller's array is declared with MT_MAX_KEY_FIELDS
        // entries.
        if (fields)
            std::copy(index->fields.begin(), index->fields.end(), fields);
        if (caseInsensitive)
            *caseInsensitive = index->caseInsensitive ? 1 : 0;
        return 0;
    });
}

int MtBeginBatch(MtHandle h) { return guarded(h, kFailed, [](MtCursor &c) { c.beginBatch(); return 0; }); }

int MtEndBatch(MtHandle h, int commit)
{
    return guarded(h, kFailed, [&](MtCursor &c) { c.endBatch(commit != 0); return 0; });
}

// Takes no handle, so every failure text goes to orphanError. A null out is accepted with capacity
// 0, which only asks for the length.
int MtResolveName(const char *name, char *out, int capacity)
{
    if (!name || capacity < 0 || (!out && capacity > 0)) {
        orphanError = "no name or no room for the path was given";
        return kFailed;
    }
    try {
        const std::string path = mt::resolvePath(name);
        // Guards the narrowing of the length into the int return value.
        if (path.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
            orphanError = "the path is too long";
            return kFailed;
        }
        copyText(out, static_cast<size_t>(capacity), path);
        // Answers the full length even when the copy was cut short. For example, a 20-character
        // path with capacity 10 copies 9 characters and answers 20. A result greater than or equal
        // to capacity therefore means a larger buffer is needed.
        return static_cast<int>(path.size());
    } catch (const std::bad_alloc &) {
        orphanError = "out of memory";
    } catch (const std::exception &e) {
        orphanError = std::string("the name cannot be mapped: ") + e.what();
    }
    return kFailed;
}

} // extern "C"
