// Key search: the first record, in the active order, whose key fields equal
// those of a key image.
#include "engine/Cursor.h"

#include <algorithm>
#include <cstring>

#include "text/Cp1252.h"
#include "engine/Record.h"

using mt::fail;

// Whether the matches of a key on these fields come out of the storage in
// the active order only after a sort: not in the file's own order, nor when
// the key is the active index's leading fields.
bool MtCursor::needsSort(const int32_t *fields, int32_t count) const
{
    const mt::Index *index = order();
    if (!index)
        return false;
    if (static_cast<size_t>(count) > index->fields.size())
        return true;
    for (int32_t i = 0; i < count; ++i)
        if (std::find(fields, fields + count, index->fields[static_cast<size_t>(i)]) == fields + count)
            return true;
    return false;
}

bool MtCursor::searchKey(const int32_t *fields, int32_t count, uint8_t *keyImage, int32_t partialLength,
                         bool caseInsensitive, bool move)
{
    requireOpen();
    if (!fields || !keyImage || count < 1 || count > MT_MAX_KEY_FIELDS)
        fail("a key search needs 1 to 16 key fields and a key image");
    std::string where;
    std::vector<mt::Value> binds;
    for (int32_t i = 0; i < count; ++i) {
        const mt::Field &field = keyField(fields[i], "search key");
        mt::Value v = mt::fieldValue(schema(), fields[i], keyImage);
        const std::string &column = field.column;
        std::string collate = caseInsensitive && field.isText() ? std::string(" COLLATE ") + mt::kFoldedCollation : "";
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
            binds.push_back(mt::Value{mt::Value::Text, 0, 0, cp1252::toUtf8(std::string_view(text, length))});
        } else {
            where += column + " = ?" + collate;
            binds.push_back(v);
        }
    }

    // Matches come in the active order, a batch at a time, and go past the
    // filter with no statement open.
    const std::string &key = keyCondition();
    if (!key.empty()) {
        where += " AND " + key;
        binds.insert(binds.end(), keyBinds_.begin(), keyBinds_.end());
    }
    const size_t size = static_cast<size_t>(schema().recordSize);
    Run matches;
    // Under an index whose leading fields are not the key, the storage sorts
    // the matches into its order at every search.  Most searches match one
    // record or none (a key by ID), and then the order does not matter:
    // asking without it spares that sort.  Only with two matches or more, or
    // with a filter to pass, is the first in the active order looked for.
    const bool unsorted = !filterActive() && needsSort(fields, count);
    if (unsorted) {
        readRows(matches, keyCount(), select_ + " WHERE " + where + " LIMIT 2", binds, {});
        if (matches.size() == 1) {
            take(matches, 0, keyImage, move);
            return true;
        }
    }
    if (!unsorted || matches.size() > 1) {
        const std::string sql = select_ + " WHERE " + where + " ORDER BY " + orderSql(true) + " LIMIT ? OFFSET ?";
        const size_t batch = filterActive() ? 64 : 1;
        for (size_t offset = 0;; offset += batch) {
            matches.clear();
            readRows(matches, keyCount(), sql, binds, {static_cast<int64_t>(batch), static_cast<int64_t>(offset)});
            for (size_t i = 0; i < matches.size(); ++i) {
                const uint8_t *image = matches.images.data() + i * size;
                if (filterActive() && !accepts(image))
                    continue;
                take(matches, i, keyImage, move);
                return true;
            }
            if (matches.size() < batch)
                break;
        }
    }
    if (move)
        found_ = false;
    return false;
}

// Makes match i of matches the current record, or copies its image into
// keyImage without moving.
void MtCursor::take(const Run &matches, size_t i, uint8_t *keyImage, bool move)
{
    const size_t size = static_cast<size_t>(schema().recordSize);
    const uint8_t *image = matches.images.data() + i * size;
    if (!move) {
        std::memcpy(keyImage, image, size);
        return;
    }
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
}
