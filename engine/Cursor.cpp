#include "engine/Cursor.h"

#include <algorithm>
#include <cstring>

#include "text/Cp1252.h"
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
    attach(name, mode, [&name](bool writer) { return mt::File::acquire(mt::resolvePath(name), writer); });
}

void MtCursor::openImage(const std::string &name, const void *bytes, size_t size, int mode)
{
    attach(name, mode, [&](bool writer) { return mt::File::fromImage(name, bytes, size, writer); });
}

// Takes the File that acquire answers and places the cursor on its first record.
void MtCursor::attach(const std::string &name, int mode,
                      const std::function<std::shared_ptr<mt::File>(bool writer)> &acquire)
{
    if (file_)
        fail("this handle already has table file '" + file_->path() + "' open");
    if (mode != MT_MODE_READ && mode != MT_MODE_WRITE)
        fail("open mode " + std::to_string(mode) + " is not supported (0 reads, 34 writes)");
    try {
        file_ = acquire(mode == MT_MODE_WRITE);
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
    std::string columns, values;
    for (const mt::Field &field : schema().fields) {
        columns += (columns.empty() ? "" : ", ") + field.column;
        values += values.empty() ? "?" : ", ?";
    }
    insert_ = "INSERT INTO mt_records(" + columns + ") VALUES(" + values + ")";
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

// Field number f, for a key: it must exist and must not be a blob field.
const mt::Field &MtCursor::keyField(int32_t f, const char *use) const
{
    if (f < 0 || f >= static_cast<int32_t>(schema().fields.size()))
        fail("key field number " + std::to_string(f) + " does not exist");
    const mt::Field &field = schema().fields[static_cast<size_t>(f)];
    if (field.isBlob())
        fail("blob field '" + field.name + "' cannot be a " + use);
    return field;
}

int MtCursor::findIndex(const std::string &name) const
{
    requireOpen();
    if (name.empty())
        return MT_NATURAL_ORDER;
    for (const mt::Index &index : schema().indexes)
        if (cp1252::equalFolded(index.name, name))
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

void MtCursor::appendRow(Run &run, size_t keys, const mt::Statement &row) const
{
    run.rids.push_back(row.columnInt(0));
    size_t at = run.images.size();
    run.images.resize(at + static_cast<size_t>(schema().recordSize));
    mt::decodeRow(schema(), row, run.images.data() + at);
    int first = static_cast<int>(schema().fields.size()) + 1;
    for (size_t k = 0; k < keys; ++k)
        run.keys.push_back(row.columnValue(first + static_cast<int>(k)));
}

// Appends the rows of sql to run: its parameters are binds, then numbers.
// The statement is given back before this returns, so the filter callbacks
// that see the rows next may use the engine.
void MtCursor::readRows(Run &run, size_t keys, const std::string &sql, const std::vector<mt::Value> &binds,
                        std::initializer_list<int64_t> numbers) const
{
    mt::Statement rows = file_->statement(sql);
    int p = 1;
    for (const mt::Value &v : binds)
        rows.bindValue(p++, v);
    for (int64_t n : numbers)
        rows.bindInt(p++, n);
    while (rows.step())
        appendRow(run, keys, rows);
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
    appendRow(run_, keyCount(), row);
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
    const std::string orderBy = " ORDER BY " + orderSql(forward) + " LIMIT ?";

    const std::string &key = keyCondition();
    auto query = [&](const std::string &where, std::vector<mt::Value> binds) {
        if (run_.size() >= limit)
            return;
        std::string all = where.empty() ? key : key.empty() ? where : where + " AND " + key;
        if (!key.empty())
            binds.insert(binds.end(), keyBinds_.begin(), keyBinds_.end());
        readRows(run_, keyCount(), select_ + (all.empty() ? "" : " WHERE " + all) + orderBy, binds,
                 {static_cast<int64_t>(limit - run_.size())});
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

// Leaves the rows: past the end going forward, before the start going back.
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

// From before the start, one visible row forward.
void MtCursor::first()
{
    requireOpen();
    moveOff(false);
    found_ = move(true);
    bof_ = eof_ = !found_;
}

// From past the end, one visible row back.
void MtCursor::last()
{
    requireOpen();
    moveOff(true);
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

void MtCursor::gotoPosition(const uint8_t *image, int64_t rid)
{
    requireOpen();
    if (!image)
        fail("a position needs the record's image");
    if (rid == -1)
        return;
    if (rid > 0 && ((at_ == At::Record && cur_ >= 0 && runValid() && run_.rids[static_cast<size_t>(cur_)] == rid) ||
                    loadRid(rid))) {
        bof_ = eof_ = false;
        return;
    }
    // The record is gone: stand where it was, as a current record deleted
    // through another handle does, so that moves continue from its place.
    cur_ = -1;
    run_.clear();
    posRid_ = rid;
    posKey_.clear();
    if (const mt::Index *index = order())
        for (int f : index->fields)
            posKey_.push_back(mt::fieldValue(schema(), f, image));
    at_ = At::Record;
    batch_ = 0;
    bof_ = eof_ = false;
}

int64_t MtCursor::recordCount()
{
    requireOpen();
    if (!filterActive())
        return mt::queryInt(file_->db(), "SELECT count(*) FROM mt_records");
    if (countKept())
        return filteredCount_.count;
    // Asked before the scan, so that a commit during it shows next time.
    const int64_t version = file_->dataVersion();
    // Every record goes past the callbacks, a batch at a time; no statement
    // stays open while they run, since they may use the engine themselves.
    const std::string &key = keyCondition();
    const std::string sql = "SELECT " + mt::rowColumns(schema()) + " FROM mt_records WHERE " +
                            (key.empty() ? "" : key + " AND ") + "rid > ? ORDER BY rid LIMIT ?";
    const std::vector<mt::Value> binds = key.empty() ? std::vector<mt::Value>() : keyBinds_;
    const size_t size = static_cast<size_t>(schema().recordSize);
    Run batch;
    int64_t count = 0, after = 0;
    for (;;) {
        batch.clear();
        readRows(batch, 0, sql, binds, {after, static_cast<int64_t>(kLargestBatch)});
        for (size_t i = 0; i < batch.size(); ++i)
            count += accepts(batch.images.data() + i * size) ? 1 : 0;
        if (batch.size() < kLargestBatch)
            break;
        after = batch.rids.back();
    }
    filteredCount_ = {!(useEvent_ && eventTest_), file_->generation(), version, count};
    return count;
}

bool MtCursor::countKept()
{
    return filteredCount_.valid && filteredCount_.generation == file_->generation() &&
           filteredCount_.dataVersion == file_->dataVersion();
}

// ---- filtering -------------------------------------------------------------

void MtCursor::setFilterCallbacks(MtFilterCallback event, void *eventContext, MtFilterCallback expr,
                                  void *exprContext)
{
    requireOpen();
    filteredCount_.valid = false;
    eventTest_ = event;
    eventContext_ = eventContext;
    exprTest_ = expr;
    exprContext_ = exprContext;
}

void MtCursor::selectFilters(bool useEvent, bool useExpression)
{
    requireOpen();
    filteredCount_.valid = false;
    useEvent_ = useEvent;
    useExpr_ = useExpression;
}

void MtCursor::enableFilter(bool on)
{
    requireOpen();
    filteredCount_.valid = false;
    filterOn_ = on;
}

bool MtCursor::filterActive() const
{
    return filterOn_ && ((useEvent_ && eventTest_) || (useExpr_ && exprTest_));
}

const std::string &MtCursor::keyCondition() const
{
    static const std::string none;
    return filterOn_ && useExpr_ && exprTest_ ? keyWhere_ : none;
}

void MtCursor::setFilterKey(const int32_t *fields, int32_t count, const uint8_t *keyImage)
{
    requireOpen();
    if (count < 0 || count > MT_MAX_KEY_FIELDS || (count > 0 && (!fields || !keyImage)))
        fail("a filter key needs 0 to 16 fields and a key image");
    std::string where;
    std::vector<mt::Value> binds;
    for (int32_t i = 0; i < count; ++i) {
        const mt::Field &field = keyField(fields[i], "filter key");
        mt::Value v = mt::fieldValue(schema(), fields[i], keyImage);
        where += (where.empty() ? "" : " AND ") + field.column + (v.kind == mt::Value::Null ? " IS NULL" : " = ?");
        if (v.kind != mt::Value::Null)
            binds.push_back(std::move(v));
    }
    filteredCount_.valid = false;
    keyWhere_ = where.empty() ? where : "(" + where + ")";
    keyBinds_ = std::move(binds);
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
    return it != bookmarks_.end() && exists(it->second);
}

bool MtCursor::exists(int64_t rid) const
{
    mt::Statement row = file_->statement("SELECT 1 FROM mt_records WHERE rid = ?");
    row.bindInt(1, rid);
    return row.step();
}

