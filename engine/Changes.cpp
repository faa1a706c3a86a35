// Changes through a handle: insert, lock and update, cancel, delete, batches.
// Each is one committed write, or nothing.
#include "engine/Cursor.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstring>

#include "text/Cp1252.h"
#include "engine/Record.h"

using mt::fail;

void MtCursor::writeRecord(const uint8_t *image)
{
    requireWritable();
    std::memcpy(pending_.data(), image, pending_.size());
    hasPending_ = true;
}

void MtCursor::checkRequired(const uint8_t *image, int64_t identity)
{
    for (size_t i = 0; i < schema().fields.size(); ++i) {
        const mt::Field &field = schema().fields[i];
        if (field.type == 'A' || !schema().hasRequired(static_cast<int>(i)))
            continue;
        bool present = field.isBlob() ? !blobContent(identity, static_cast<int>(i)).empty() : image[i] != 0;
        if (!present)
            fail("field '" + field.name + "' requires a value");
    }
}

// Binds field i of the pending record to parameter p: its value in the
// pending image, or for a blob field the content held for identity (a memo
// as UTF-8 text, no content as null).
void MtCursor::bindPending(mt::Statement &row, int p, int i, int64_t identity)
{
    const mt::Field &field = schema().fields[static_cast<size_t>(i)];
    if (!field.isBlob()) {
        row.bindValue(p, mt::fieldValue(schema(), i, pending_.data()));
        return;
    }
    const std::string &content = blobContent(identity, i);
    if (content.empty())
        row.bindNull(p);
    else if (field.isMemo())
        row.bindText(p, cp1252::toUtf8(content));
    else
        row.bindBlob(p, content);
}

void MtCursor::insert()
{
    requireWritable();
    if (!hasPending_)
        fail("no record image was written (MtWriteRecord) before the insert");
    checkRequired(pending_.data(), 0);
    const auto &fields = schema().fields;
    // Without auto-increment fields the insert is one statement.
    bool counters = false;
    for (const mt::Field &field : fields)
        counters = counters || field.type == 'A';
    int64_t rid = 0;
    {
        mt::Write write(*file_, this, !counters);
        std::vector<int64_t> numbers(fields.size(), 0);
        for (size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].type != 'A')
                continue;
            mt::Statement counter = file_->statement("UPDATE mt_counters SET next = next + 1 WHERE field = ? "
                                                     "RETURNING next - 1");
            counter.bindInt(1, static_cast<int64_t>(i));
            if (!counter.step())
                fail("the counter of field '" + fields[i].name + "' is missing");
            numbers[i] = counter.columnInt(0);
            if (numbers[i] > INT32_MAX)
                fail("field '" + fields[i].name + "' has run out of numbers");
        }
        mt::Statement row = file_->statement(insert_);
        for (size_t i = 0; i < fields.size(); ++i) {
            int p = static_cast<int>(i) + 1;
            if (fields[i].type == 'A')
                row.bindInt(p, numbers[i]);
            else
                bindPending(row, p, static_cast<int>(i), 0);
        }
        row.run();
        rid = sqlite3_last_insert_rowid(file_->db());
        if (rid > INT32_MAX) {
            // An insert of one statement in a batch has no savepoint to roll
            // back, so the row is taken out again by hand.
            mt::Statement undo = file_->statement("DELETE FROM mt_records WHERE rid = ?");
            undo.bindInt(1, rid);
            undo.run();
            fail("table file '" + file_->path() + "' has run out of record numbers");
        }
        write.commit();
    }
    dropBlobs(0);
    hasPending_ = false;
    loadRid(rid);
    bof_ = eof_ = false;
}

// The current record, for a change through this handle: there must be one,
// and no other handle may hold its lock.
int64_t MtCursor::recordToChange(const char *change)
{
    requireWritable();
    if (!hasCurrent())
        fail(std::string("there is no current record to ") + change);
    int64_t rid = run_.rids[static_cast<size_t>(cur_)];
    const void *owner = file_->lockOwner(rid);
    if (owner && owner != this)
        fail("record " + std::to_string(rid) + " is locked by another handle");
    return rid;
}

void MtCursor::lock()
{
    int64_t rid = recordToChange("lock");
    if (locked_ && locked_ != rid)
        fail("this handle already holds the lock on record " + std::to_string(locked_));
    file_->lock(rid, this);
    locked_ = rid;
}

void MtCursor::update()
{
    requireWritable();
    if (!locked_)
        fail("no record is locked for the update (MtLock first)");
    if (!hasPending_)
        fail("no record image was written (MtWriteRecord) before the update");
    const int64_t rid = locked_;
    checkRequired(pending_.data(), rid);
    const auto &fields = schema().fields;
    // Counters never change, and a blob field changes only when content is
    // held for it.
    std::vector<int> assigned;
    std::string assignments;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].type == 'A' || (fields[i].isBlob() && !blobs_.count({rid, static_cast<int>(i)})))
            continue;
        assigned.push_back(static_cast<int>(i));
        assignments += (assignments.empty() ? "" : ", ") + fields[i].column + " = ?" + std::to_string(i + 1);
    }
    if (assignments.empty())
        assignments = "rid = rid";
    {
        mt::Write write(*file_, this);
        mt::Statement row = file_->statement("UPDATE mt_records SET " + assignments + " WHERE rid = ?" +
                                             std::to_string(fields.size() + 1));
        for (int i : assigned)
            bindPending(row, i + 1, i, rid);
        row.bindInt(static_cast<int>(fields.size()) + 1, rid);
        row.run();
        if (sqlite3_changes(file_->db()) != 1)
            fail("record " + std::to_string(rid) + " was deleted meanwhile");
        write.commit();
    }
    file_->unlock(rid);
    locked_ = 0;
    dropBlobs(rid);
    hasPending_ = false;
    if (!loadRid(rid))
        hasCurrent();
}

void MtCursor::cancel()
{
    requireOpen();
    hasPending_ = false;
    dropBlobs(0);
    if (locked_) {
        dropBlobs(locked_);
        file_->unlock(locked_);
        locked_ = 0;
    }
}

void MtCursor::remove()
{
    int64_t rid = recordToChange("delete");
    // A remembered filtered count loses the record if the filter shows it.
    // Another process's commit since the count shows at the next count,
    // which compares the data version the count was made at.
    const uint64_t before = file_->generation();
    bool keepCount = filteredCount_.valid && filterActive() && filteredCount_.generation == before;
    bool counted = keepCount && accepts(currentImage());
    {
        mt::Write write(*file_, this);
        mt::Statement row = file_->statement("DELETE FROM mt_records WHERE rid = ?");
        row.bindInt(1, rid);
        row.run();
        write.commit();
    }
    if (keepCount && file_->generation() == before + 1) {
        filteredCount_.generation = file_->generation();
        filteredCount_.count -= counted ? 1 : 0;
    }
    if (locked_ == rid) {
        file_->unlock(rid);
        locked_ = 0;
        hasPending_ = false;
    }
    dropBlobs(rid);
    afterDelete();
}

// The next record becomes current, else the prior one.
void MtCursor::afterDelete()
{
    keepPosition();
    run_.clear();
    // A fresh, short read-ahead: deleting one record after another (a
    // cascade) would otherwise read hundreds of rows ahead at every delete.
    batch_ = 0;
    if (move(true) || move(false)) {
        bof_ = eof_ = false;
        return;
    }
    bof_ = eof_ = true;
}

void MtCursor::beginBatch()
{
    requireWritable();
    file_->beginBatch(this);
}

void MtCursor::endBatch(bool commit)
{
    requireOpen();
    file_->endBatch(this, commit);
}
