#include "engine/Cursor.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/Codec.h"
#include "engine/Path.h"
#include "engine/Record.h"

using mt::fail;

namespace {

// Read-ahead grows while a cursor keeps going one way, so a grid's first
// screen costs little and a long scan costs few queries.
constexpr size_t kFirstBatch = 16;
constexpr size_t kLargestBatch = 512;

} // namespace

// ---- opening -------------------------------------------------------------

const mt::Schema &MtCursor::schema() const
{
    return file_->schema();
}

void MtCursor::requireOpen() const
{
    if (!file_)
        fail("no table is open on this handle");
}

void MtCursor::requireWritable() const
{
    requireOpen();
    if (!writable_)
        fail("table file '" + file_->path() + "' was opened for reading only");
}

void MtCursor::open(const std::string &name, int mode)
{
    if (file_)
        fail("this handle already has table file '" + file_->path() + "' open");
    if (mode != MT_MODE_READ && mode != MT_MODE_WRITE)
        fail("open mode " + std::to_string(mode) + " is not supported (0 reads, 34 writes)");
    try {
        file_ = mt::File::acquire(mt::resolvePath(name), mode == MT_MODE_WRITE);
    } catch (mt::Error &e) {
        e.text = "Cannot open table file '" + name + "': " + e.text;
        throw;
    }
    writable_ = mode == MT_MODE_WRITE;
    prepareSql();
    candidate_.assign(static_cast<size_t>(schema().recordSize), 0);
    pending_.assign(candidate_.size(), 0);
    try {
        first();
    } catch (...) {
        close();
        throw;
    }
}

void MtCursor::close()
{
    if (!file_)
        return;
    if (file_->batchOwner() == this) {
        try {
            file_->endBatch(this, false);
        } catch (const mt::SqlError &) {
            // The connection rolls back what is left when it closes.
        }
    }
    if (locked_)
        file_->unlock(locked_);
    if (writable_)
        file_->releaseWriter();
    file_.reset();
    *this = MtCursor();
}

// ---- the active order ------------------------------------------------------

const mt::Index *MtCursor::order() const
{
    return index_ == MT_NATURAL_ORDER ? nullptr : schema().findIndex(index_);
}

size_t MtCursor::keyCount() const
{
    const mt::Index *index = order();
    return index ? index->fields.size() : 0;
}

// Row columns, then the raw values of the order's key columns (what a
// position is compared with).  Built when the order changes, since every read
// uses it.
void MtCursor::prepareSql()
{
    std::string sql = "SELECT " + mt::rowColumns(schema());
    if (const mt::Index *index = order())
        for (int f : index->fields)
            sql += ", " + schema().fields[f].column;
    select_ = sql + " FROM mt_records";
    byRid_ = select_ + " WHERE rid = ?";
}

std::string MtCursor::orderSql(bool ascending) const
{
    std::string sql;
    if (const mt::Index *index = order())
        for (int f : index->fields)
            sql += schema().fields[f].column + (index->caseInsensitive ? " COLLATE NOCASE" : "") +
                   (ascending ? ", " : " DESC, ");
    return sql + (ascending ? "rid" : "rid DESC");
}

int MtCursor::findIndex(const std::string &name) const
{
    requireOpen();
    if (name.empty())
        return MT_NATURAL_ORDER;
    for (const mt::Index &index : schema().indexes)
        if (mtcodec::equalFolded(index.name, name))
            return index.number;
    fail("table file '" + file_->path() + "' has no index named '" + name + "'");
}

void MtCursor::setIndex(int number)
{
    requireOpen();
    if (number != MT_NATURAL_ORDER && !schema().findIndex(number))
        fail("table file '" + file_->path() + "' has no index number " + std::to_string(number));
    // The current record stays current; its key in the new order is read again.
    bool onRecord = hasCurrent();
    int64_t rid = onRecord ? run_.rids[static_cast<size_t>(cur_)] : 0;
    index_ = number;
    prepareSql();
    run_.clear();
    cur_ = -1;
    posKey_.clear();
    if (onRecord && !loadRid(rid))
        at_ = At::Start;
}

// ---- the read-ahead run ----------------------------------------------------

namespace {

void appendRowTo(std::vector<int64_t> &rids, std::vector<uint8_t> &images, std::vector<mt::Value> &keys,
                 const mt::Schema &schema, size_t keyCount, const mt::Statement &row)
{
    rids.push_back(row.columnInt(0));
    size_t at = images.size();
    images.resize(at + static_cast<size_t>(schema.recordSize));
    mt::decodeRow(schema, row, images.data() + at);
    int first = static_cast<int>(schema.fields.size()) + 1;
    for (size_t k = 0; k < keyCount; ++k)
        keys.push_back(row.columnValue(first + static_cast<int>(k)));
}

} // namespace

void MtCursor::appendRow(const mt::Statement &row)
{
    appendRowTo(run_.rids, run_.images, run_.keys, schema(), keyCount(), row);
}

bool MtCursor::runValid() const
{
    return cur_ >= 0 && run_.generation == file_->generation();
}

// Remembers the current row's place in the order, so the run can go.
void MtCursor::keepPosition()
{
    if (cur_ >= 0 && at_ == At::Record) {
        size_t row = static_cast<size_t>(cur_);
        size_t k = keyCount();
        posRid_ = run_.rids[row];
        posKey_.assign(run_.keys.begin() + static_cast<long>(row * k),
                       run_.keys.begin() + static_cast<long>((row + 1) * k));
    }
    cur_ = -1;
}

bool MtCursor::loadRid(int64_t rid)
{
    mt::Statement row = file_->statement(byRid_);
    row.bindInt(1, rid);
    if (!row.step())
        return false;
    run_.clear();
    run_.generation = file_->generation();
    appendRow(row);
    cur_ = 0;
    at_ = At::Record;
    batch_ = 0;
    return true;
}

// Reads up to limit rows beyond the position, in the given direction, into a
// fresh run.  A position is (key values, rid) in the active order, and keys
// sort with null first; "beyond" splits into ranges that each use the index:
// same keys and a larger rid, then a larger last key, ... then a larger first
// key.
void MtCursor::fetch(bool forward, size_t limit)
{
    run_.clear();
    run_.generation = file_->generation();
    const std::string base = select_;
    const std::string orderBy = " ORDER BY " + orderSql(forward) + " LIMIT ?";

    auto query = [&](const std::string &where, const std::vector<mt::Value> &binds) {
        if (run_.size() >= limit)
            return;
        mt::Statement rows = file_->statement(base + (where.empty() ? "" : " WHERE " + where) + orderBy);
        int p = 1;
        for (const mt::Value &v : binds)
            rows.bindValue(p++, v);
        rows.bindInt(p, static_cast<int64_t>(limit - run_.size()));
        while (rows.step())
            appendRow(rows);
    };

    if (at_ == At::Start) {
        if (forward)
            query("", {});
    } else if (at_ == At::End) {
        if (!forward)
            query("", {});
    } else {
        const mt::Index *index = order();
        size_t k = keyCount();
        auto column = [&](size_t j) {
            return schema().fields[index->fields[j]].column + (index->caseInsensitive ? " COLLATE NOCASE" : "");
        };
        // prefixes[j]: the first j keys equal to the position's.
        std::vector<std::string> prefixes(1);
        std::vector<std::vector<mt::Value>> binds(1);
        for (size_t j = 0; j < k; ++j) {
            const mt::Value &v = posKey_[j];
            prefixes.push_back(prefixes[j] + column(j) + (v.kind == mt::Value::Null ? " IS NULL AND " : " = ? AND "));
            binds.push_back(binds[j]);
            if (v.kind != mt::Value::Null)
                binds.back().push_back(v);
        }
        std::vector<mt::Value> withRid = binds[k];
        withRid.push_back(mt::Value{mt::Value::Integer, posRid_, 0, {}});
        query(prefixes[k] + (forward ? "rid > ?" : "rid < ?"), withRid);
        for (size_t j = k; j-- > 0;) {
            const mt::Value &v = posKey_[j];
            std::vector<mt::Value> withKey = binds[j];
            withKey.push_back(v);
            if (forward) {
                if (v.kind == mt::Value::Null)
                    query(prefixes[j] + column(j) + " IS NOT NULL", binds[j]);
                else
                    query(prefixes[j] + column(j) + " > ?", withKey);
            } else if (v.kind != mt::Value::Null) {
                query(prefixes[j] + column(j) + " < ?", withKey);
                query(prefixes[j] + column(j) + " IS NULL", binds[j]);
            }
        }
    }

    if (!forward) {
        size_t n = run_.size(), size = static_cast<size_t>(schema().recordSize), k = keyCount();
        std::reverse(run_.rids.begin(), run_.rids.end());
        for (size_t i = 0; i < n / 2; ++i) {
            std::swap_ranges(run_.images.begin() + static_cast<long>(i * size),
                             run_.images.begin() + static_cast<long>((i + 1) * size),
                             run_.images.begin() + static_cast<long>((n - 1 - i) * size));
            std::swap_ranges(run_.keys.begin() + static_cast<long>(i * k),
                             run_.keys.begin() + static_cast<long>((i + 1) * k),
                             run_.keys.begin() + static_cast<long>((n - 1 - i) * k));
        }
    }
}

// One row further in the order, ignoring the filter.
bool MtCursor::step(bool forward)
{
    if (at_ == At::Record && runValid()) {
        long next = cur_ + (forward ? 1 : -1);
        if (next >= 0 && next < static_cast<long>(run_.size())) {
            cur_ = next;
            return true;
        }
    }
    keepPosition();
    batch_ = batch_ ? std::min(batch_ * 2, kLargestBatch) : kFirstBatch;
    fetch(forward, batch_);
    if (run_.size() == 0)
        return false;
    cur_ = forward ? 0 : static_cast<long>(run_.size()) - 1;
    at_ = At::Record;
    return true;
}

void MtCursor::moveOff(bool forward)
{
    keepPosition();
    run_.clear();
    at_ = forward ? At::End : At::Start;
    batch_ = 0;
}

// One visible row further: skips what the filter rejects.
bool MtCursor::move(bool forward)
{
    while (step(forward)) {
        if (!filterActive() || accepts(currentImage()))
            return true;
    }
    moveOff(forward);
    return false;
}

const uint8_t *MtCursor::currentImage() const
{
    return run_.images.data() + static_cast<size_t>(cur_) * static_cast<size_t>(schema().recordSize);
}

// ---- navigation ------------------------------------------------------------

void MtCursor::first()
{
    requireOpen();
    keepPosition();
    run_.clear();
    at_ = At::Start;
    batch_ = 0;
    found_ = move(true);
    bof_ = eof_ = !found_;
}

void MtCursor::last()
{
    requireOpen();
    keepPosition();
    run_.clear();
    at_ = At::End;
    batch_ = 0;
    found_ = move(false);
    bof_ = eof_ = !found_;
}

void MtCursor::next()
{
    requireOpen();
    found_ = at_ != At::End && move(true);
    bof_ = false;
    eof_ = !found_;
}

void MtCursor::prior()
{
    requireOpen();
    found_ = at_ != At::Start && move(false);
    eof_ = false;
    bof_ = !found_;
}

// Whether a record is current, after catching up with changes made through
// other handles: a record deleted meanwhile gives way to its right
// neighbour, else its left one.
bool MtCursor::hasCurrent()
{
    requireOpen();
    if (at_ != At::Record)
        return false;
    if (runValid())
        return true;
    keepPosition();
    if (loadRid(posRid_) || move(true) || move(false))
        return true;
    bof_ = eof_ = true;
    return false;
}

void MtCursor::readRecord(uint8_t *image)
{
    if (hasCurrent())
        std::memcpy(image, currentImage(), static_cast<size_t>(schema().recordSize));
    else
        mt::blankImage(schema(), image);
}

int64_t MtCursor::currentRid()
{
    return hasCurrent() ? run_.rids[static_cast<size_t>(cur_)] : -1;
}

void MtCursor::gotoRecNo(int64_t rid)
{
    requireOpen();
    if (rid == -1)
        return;
    if (at_ == At::Record && (cur_ >= 0 ? run_.rids[static_cast<size_t>(cur_)] : posRid_) == rid) {
        // Already there; a record deleted meanwhile gives way at the next read.
        if (!runValid())
            loadRid(rid);
        return;
    }
    if (rid <= 0 || !loadRid(rid))
        fail("record number " + std::to_string(rid) + " does not exist in table file '" + file_->path() + "'");
    bof_ = eof_ = false;
}

int64_t MtCursor::recordCount()
{
    requireOpen();
    if (!filterActive())
        return mt::queryInt(file_->db(), "SELECT count(*) FROM mt_records");
    // Every record goes past the callbacks, a batch at a time; no statement
    // stays open while they run, since they may use the engine themselves.
    const std::string sql = "SELECT " + mt::rowColumns(schema()) + " FROM mt_records WHERE rid > ? ORDER BY rid LIMIT ?";
    const size_t size = static_cast<size_t>(schema().recordSize);
    std::vector<int64_t> rids;
    std::vector<uint8_t> images;
    std::vector<mt::Value> noKeys;
    int64_t count = 0, after = 0;
    for (;;) {
        rids.clear();
        images.clear();
        {
            mt::Statement rows = file_->statement(sql);
            rows.bindInt(1, after);
            rows.bindInt(2, static_cast<int64_t>(kLargestBatch));
            while (rows.step())
                appendRowTo(rids, images, noKeys, schema(), 0, rows);
        }
        for (size_t i = 0; i < rids.size(); ++i)
            count += accepts(images.data() + i * size) ? 1 : 0;
        if (rids.size() < kLargestBatch)
            return count;
        after = rids.back();
    }
}

// ---- filtering -------------------------------------------------------------

void MtCursor::setFilterCallbacks(MtFilterCallback event, void *eventContext, MtFilterCallback expr,
                                  void *exprContext)
{
    requireOpen();
    eventTest_ = event;
    eventContext_ = eventContext;
    exprTest_ = expr;
    exprContext_ = exprContext;
}

void MtCursor::selectFilters(bool useEvent, bool useExpression)
{
    requireOpen();
    useEvent_ = useEvent;
    useExpr_ = useExpression;
}

void MtCursor::enableFilter(bool on)
{
    requireOpen();
    filterOn_ = on;
}

bool MtCursor::filterActive() const
{
    return filterOn_ && ((useEvent_ && eventTest_) || (useExpr_ && exprTest_));
}

bool MtCursor::accepts(const uint8_t *image)
{
    // The callbacks get a copy: they may move other handles, or this
    // handle's run may be refilled before they return.
    std::memcpy(candidate_.data(), image, candidate_.size());
    if (useExpr_ && exprTest_ && !exprTest_(exprContext_, candidate_.data()))
        return false;
    if (useEvent_ && eventTest_ && !eventTest_(eventContext_, candidate_.data()))
        return false;
    return true;
}

// ---- key search ------------------------------------------------------------

bool MtCursor::searchKey(const int32_t *fields, int32_t count, uint8_t *keyImage, int32_t partialLength,
                         bool caseInsensitive, bool move)
{
    requireOpen();
    if (!fields || !keyImage || count < 1 || count > MT_MAX_KEY_FIELDS)
        fail("a key search needs 1 to 16 key fields and a key image");
    std::string where;
    std::vector<mt::Value> binds;
    for (int32_t i = 0; i < count; ++i) {
        int32_t f = fields[i];
        if (f < 0 || f >= static_cast<int32_t>(schema().fields.size()))
            fail("key field number " + std::to_string(f) + " does not exist");
        const mt::Field &field = schema().fields[static_cast<size_t>(f)];
        if (field.isBlob())
            fail("blob field '" + field.name + "' cannot be a search key");
        mt::Value v = mt::fieldValue(schema(), f, keyImage);
        std::string column = field.column;
        std::string collate = caseInsensitive && field.isText() ? " COLLATE NOCASE" : "";
        where += where.empty() ? "" : " AND ";
        if (v.kind == mt::Value::Null) {
            where += column + " IS NULL";
        } else if (i == count - 1 && partialLength > 0 && field.isText()) {
            // The first partialLength characters; counted in the image's
            // single-byte characters, which are characters in the file too.
            const char *text = reinterpret_cast<const char *>(keyImage + field.offset);
            size_t length = std::min(strnlen(text, static_cast<size_t>(field.size - 1)),
                                     static_cast<size_t>(partialLength));
            where += "substr(" + column + ", 1, ?) = ?" + collate;
            binds.push_back(mt::Value{mt::Value::Integer, partialLength, 0, {}});
            binds.push_back(mt::Value{mt::Value::Text, 0, 0, mtcodec::toUtf8(std::string_view(text, length))});
        } else {
            where += column + " = ?" + collate;
            binds.push_back(v);
        }
    }

    // Matches come in the active order, a batch at a time, and go past the
    // filter with no statement open.
    const std::string sql = select_ + " WHERE " + where + " ORDER BY " + orderSql(true) + " LIMIT ? OFFSET ?";
    const size_t batch = filterActive() ? 64 : 1;
    const size_t size = static_cast<size_t>(schema().recordSize);
    Run matches;
    for (size_t offset = 0;; offset += batch) {
        matches.clear();
        {
            mt::Statement rows = file_->statement(sql);
            int p = 1;
            for (const mt::Value &v : binds)
                rows.bindValue(p++, v);
            rows.bindInt(p++, static_cast<int64_t>(batch));
            rows.bindInt(p, static_cast<int64_t>(offset));
            while (rows.step())
                appendRowTo(matches.rids, matches.images, matches.keys, schema(), keyCount(), rows);
        }
        for (size_t i = 0; i < matches.size(); ++i) {
            const uint8_t *image = matches.images.data() + i * size;
            if (filterActive() && !accepts(image))
                continue;
            if (move) {
                keepPosition();
                run_.clear();
                run_.generation = file_->generation();
                run_.rids.push_back(matches.rids[i]);
                run_.images.assign(image, image + size);
                run_.keys.assign(matches.keys.begin() + static_cast<long>(i * keyCount()),
                                 matches.keys.begin() + static_cast<long>((i + 1) * keyCount()));
                cur_ = 0;
                at_ = At::Record;
                batch_ = 0;
                bof_ = eof_ = false;
                found_ = true;
            } else {
                std::memcpy(keyImage, image, size);
            }
            return true;
        }
        if (matches.size() < batch)
            break;
    }
    if (move)
        found_ = false;
    return false;
}

// ---- bookmarks -------------------------------------------------------------

int32_t MtCursor::makeBookmark(int32_t identity)
{
    requireOpen();
    if (identity <= 0)
        fail("identity " + std::to_string(identity) + " names no record");
    if (nextBookmark_ == INT32_MAX)
        fail("this handle has run out of bookmarks");
    bookmarks_[nextBookmark_] = identity;
    return nextBookmark_++;
}

void MtCursor::freeBookmark(int32_t bookmark)
{
    requireOpen();
    if (bookmarks_.erase(bookmark) == 0)
        fail("bookmark " + std::to_string(bookmark) + " is not known to this handle");
}

bool MtCursor::gotoBookmark(int32_t bookmark)
{
    requireOpen();
    auto it = bookmarks_.find(bookmark);
    if (it == bookmarks_.end())
        fail("bookmark " + std::to_string(bookmark) + " is not known to this handle");
    if (!loadRid(it->second))
        return false;
    bof_ = eof_ = false;
    return true;
}

bool MtCursor::bookmarkValid(int32_t bookmark)
{
    requireOpen();
    auto it = bookmarks_.find(bookmark);
    if (it == bookmarks_.end())
        return false;
    mt::Statement row = file_->statement("SELECT 1 FROM mt_records WHERE rid = ?");
    row.bindInt(1, it->second);
    return row.step();
}

// ---- changes ---------------------------------------------------------------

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

namespace {

void bindBlob(mt::Statement &statement, int p, const mt::Field &field, const std::string &content)
{
    if (content.empty())
        statement.bindNull(p);
    else if (field.type == 'M' || field.type == 'E')
        statement.bindText(p, mtcodec::toUtf8(content));
    else
        statement.bindBlob(p, content);
}

} // namespace

void MtCursor::insert()
{
    requireWritable();
    if (!hasPending_)
        fail("no record image was written (MtWriteRecord) before the insert");
    checkRequired(pending_.data(), 0);
    const auto &fields = schema().fields;
    std::string columns, values;
    for (const mt::Field &field : fields) {
        columns += (columns.empty() ? "" : ", ") + field.column;
        values += values.empty() ? "?" : ", ?";
    }

    int64_t rid = 0;
    {
        mt::Write write(*file_, this);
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
        mt::Statement row = file_->statement("INSERT INTO mt_records(" + columns + ") VALUES(" + values + ")");
        for (size_t i = 0; i < fields.size(); ++i) {
            int p = static_cast<int>(i) + 1;
            if (fields[i].type == 'A')
                row.bindInt(p, numbers[i]);
            else if (fields[i].isBlob())
                bindBlob(row, p, fields[i], blobContent(0, static_cast<int>(i)));
            else
                row.bindValue(p, mt::fieldValue(schema(), static_cast<int>(i), pending_.data()));
        }
        row.run();
        rid = sqlite3_last_insert_rowid(file_->db());
        if (rid > INT32_MAX)
            fail("table file '" + file_->path() + "' has run out of record numbers");
        write.commit();
    }
    dropBlobs(0);
    hasPending_ = false;
    loadRid(rid);
    bof_ = eof_ = false;
}

void MtCursor::lock()
{
    requireWritable();
    if (!hasCurrent())
        fail("there is no current record to lock");
    int64_t rid = run_.rids[static_cast<size_t>(cur_)];
    const void *owner = file_->lockOwner(rid);
    if (owner && owner != this)
        fail("record " + std::to_string(rid) + " is locked by another handle");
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
    std::string assignments;
    for (size_t i = 0; i < fields.size(); ++i) {
        bool held = blobs_.count({rid, static_cast<int>(i)}) != 0;
        if (fields[i].type == 'A' || (fields[i].isBlob() && !held))
            continue;
        assignments += (assignments.empty() ? "" : ", ") + fields[i].column + " = ?" + std::to_string(i + 1);
    }
    if (assignments.empty())
        assignments = "rid = rid";
    {
        mt::Write write(*file_, this);
        mt::Statement row = file_->statement("UPDATE mt_records SET " + assignments + " WHERE rid = ?" +
                                             std::to_string(fields.size() + 1));
        for (size_t i = 0; i < fields.size(); ++i) {
            int p = static_cast<int>(i) + 1;
            auto held = blobs_.find({rid, static_cast<int>(i)});
            if (fields[i].type == 'A' || (fields[i].isBlob() && held == blobs_.end()))
                continue;
            if (fields[i].isBlob())
                bindBlob(row, p, fields[i], held->second);
            else
                row.bindValue(p, mt::fieldValue(schema(), static_cast<int>(i), pending_.data()));
        }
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
    requireWritable();
    if (!hasCurrent())
        fail("there is no current record to delete");
    int64_t rid = run_.rids[static_cast<size_t>(cur_)];
    const void *owner = file_->lockOwner(rid);
    if (owner && owner != this)
        fail("record " + std::to_string(rid) + " is locked by another handle");
    {
        mt::Write write(*file_, this);
        mt::Statement row = file_->statement("DELETE FROM mt_records WHERE rid = ?");
        row.bindInt(1, rid);
        row.run();
        write.commit();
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

// ---- blobs -----------------------------------------------------------------

void MtCursor::dropBlobs(int64_t identity)
{
    for (auto it = blobs_.begin(); it != blobs_.end();)
        it = it->first.first == identity ? blobs_.erase(it) : std::next(it);
}

std::string MtCursor::storedBlob(int64_t rid, int field)
{
    const mt::Field &f = schema().fields[static_cast<size_t>(field)];
    mt::Statement row = file_->statement("SELECT " + f.column + " FROM mt_records WHERE rid = ?");
    row.bindInt(1, rid);
    if (!row.step())
        return {};
    std::string_view bytes = row.columnBytes(0);
    return (f.type == 'M' || f.type == 'E') ? mtcodec::fromUtf8(bytes) : std::string(bytes);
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
    if (identity == 0)
        return empty;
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
        if (position > 0 && !blobs_.count({position, field})) {
            mt::Statement row = file_->statement("SELECT 1 FROM mt_records WHERE rid = ?");
            row.bindInt(1, position);
            if (!row.step())
                fail("record " + std::to_string(position) + " does not exist, so its blob cannot be opened");
        }
        return (static_cast<intptr_t>(position) << 16) | (field + 1);
    }

    int f = static_cast<int>(handle & 0xFFFF) - 1;
    int64_t identity = handle >> 16;
    if (handle <= 0 || f < 0 || f >= static_cast<int>(fields.size()) || !fields[static_cast<size_t>(f)].isBlob())
        fail("blob handle " + std::to_string(handle) + " is not valid");
    if (position < 0 || count < 0)
        fail("blob position and count must not be negative");
    auto requireHeld = [&] {
        requireWritable();
        if (identity != 0 && identity != locked_)
            fail("record " + std::to_string(identity) + " is not locked by this handle, so its blob cannot change");
    };
    const size_t at = static_cast<size_t>(position), n = static_cast<size_t>(count);
    switch (operation) {
    case MT_BLOB_READ: {
        const std::string &content = blobContent(identity, f);
        size_t moved = at >= content.size() ? 0 : std::min(n, content.size() - at);
        if (moved)
            std::memcpy(buffer, content.data() + at, moved);
        return static_cast<intptr_t>(moved);
    }
    case MT_BLOB_WRITE: {
        requireHeld();
        std::string &content = pendingBlob(identity, f);
        if (content.size() < at + n)
            content.resize(at + n, '\0');
        if (n)
            std::memcpy(content.data() + at, buffer, n);
        return count;
    }
    case MT_BLOB_TRUNCATE: {
        requireHeld();
        std::string &content = pendingBlob(identity, f);
        if (at < content.size())
            content.resize(at);
        return 0;
    }
    case MT_BLOB_SIZE:
        return static_cast<intptr_t>(blobContent(identity, f).size());
    default:
        fail("blob operation " + std::to_string(operation) + " does not exist");
    }
}
