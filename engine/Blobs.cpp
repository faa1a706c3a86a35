// Blob content of a record's blob fields, and the content a handle holds
// until the record is posted.
#include "engine/Cursor.h"

#include <algorithm>
#include <cstring>

#include "text/Cp1252.h"

using mt::fail;

// Drops the held content of every field of one record identity. Identity 0 holds the content of a
// record that is not yet inserted.
void MtCursor::dropBlobs(int64_t identity)
{
    for (auto it = blobs_.begin(); it != blobs_.end();)
        it = it->first.first == identity ? blobs_.erase(it) : std::next(it);
}

std::string MtCursor::storedBlob(int64_t rid, int field)
{
    const mt::Field &f = schema().fields[static_cast<size_t>(field)];
    // A rid with no matching row gives empty content.
    mt::Statement row = file_->statement("SELECT " + f.column + " FROM mt_records WHERE rid = ?");
    row.bindInt(1, rid);
    if (!row.step())
        return {};
    std::string_view bytes = row.columnBytes(0);
    // Memo columns are stored as UTF-8 and come back as Windows-1252; other blob columns come back
    // byte for byte.
    return f.isMemo() ? cp1252::fromUtf8(bytes) : std::string(bytes);
}

std::string &MtCursor::pendingBlob(int64_t identity, int field)
{
    auto key = std::make_pair(identity, field);
    auto it = blobs_.find(key);
    if (it == blobs_.end())
        it = blobs_.emplace(key, identity ? storedBlob(identity, field) : std::string()).first;
    return it->second;
}

const std::string &MtCursor::blobContent(int64_t identity, int field)
{
    static const std::string empty;
    auto it = blobs_.find({identity, field});
    if (it != blobs_.end())
        return it->second;
    // A new record with no held content has nothing stored to read.
    if (identity == 0)
        return empty;
    // One stored content is cached per cursor and read again when the record, the field or the
    // file's generation changes, so reading a blob in chunks runs one query.
    if (storedCache_.rid != identity || storedCache_.field != field ||
        storedCache_.generation != file_->generation()) {
        storedCache_.content = storedBlob(identity, field);
        storedCache_.rid = identity;
        storedCache_.field = field;
        storedCache_.generation = file_->generation();
    }
    return storedCache_.content;
}

intptr_t MtCursor::blob(int operation, int field, int32_t position, int32_t count, intptr_t handle, void *buffer)
{
    requireOpen();
    const auto &fields = schema().fields;
    if (operation == MT_BLOB_OPEN) {
        if (field < 0 || field >= static_cast<int>(fields.size()) || !fields[static_cast<size_t>(field)].isBlob())
            fail("field number " + std::to_string(field) + " is not a blob field");
        if (position < 0)
            fail("identity " + std::to_string(position) + " names no record");
        if (position > 0 && !blobs_.count({position, field}) && !exists(position))
            fail("record " + std::to_string(position) + " does not exist, so its blob cannot be opened");
        // The record goes in the upper bits and field+1 in the low 16 bits, so no handle is 0. For
        // example, record 5 and field 2 give (5<<16)|3 = 327683.
        return (static_cast<intptr_t>(position) << 16) | (field + 1);
    }

    // This decodes the packing above: 327683 & 0xFFFF = 3, so f is 2, and 327683 >> 16 = 5.
    int f = static_cast<int>(handle & 0xFFFF) - 1;
    int64_t identity = handle >> 16;
    if (handle <= 0 || f < 0 || f >= static_cast<int>(fields.size()) || !fields[static_cast<size_t>(f)].isBlob())
        fail("blob handle " + std::to_string(handle) + " is not valid");
    if (position < 0 || count < 0)
        fail("blob position and count must not be negative");
    auto requireHeld = [&] {
        requireWritable();
        // A new record (identity 0) needs no lock; an existing record's blob changes only under
        // this handle's lock.
        if (identity != 0 && identity != locked_)
            fail("record " + std::to_string(identity) + " is not locked by this handle, so its blob cannot change");
    };
    const size_t at = static_cast<size_t>(position), n = static_cast<size_t>(count);
    switch (operation) {
    case MT_BLOB_READ: {
        const std::string &content = blobContent(identity, f);
        // For example, with 10 bytes of content and count 5, position 8 moves 2 bytes and position
        // 12 moves none.
        size_t moved = at >= content.size() ? 0 : std::min(n, content.size() - at);
        if (moved)
            std::memcpy(buffer, content.data() + at, moved);
        return static_cast<intptr_t>(moved);
    }
    case MT_BLOB_WRITE: {
        requireHeld();
        std::string &content = pendingBlob(identity, f);
        // Writing past the end fills the gap with zeros. For example, 3 bytes written at position
        // 6 into 4 bytes of content give 9 bytes, with bytes 4 and 5 set to zero.
        if (content.size() < at + n)
            content.resize(at + n, '\0');
        if (n)
            std::memcpy(content.data() + at, buffer, n);
        return count;
    }
    case MT_BLOB_TRUNCATE: {
        requireHeld();
        std::string &content = pendingBlob(identity, f);
        // Truncation only shortens; a position at or past the size leaves the content as it is.
        if (at < content.size())
            content.resize(at);
        return 0;
    }
    case MT_BLOB_SIZE:
        // The size counts held content that has not yet been posted.
        return static_cast<intptr_t>(blobContent(identity, f).size());
    default:
        fail("blob operation " + std::to_string(operation) + " does not exist");
    }
}
