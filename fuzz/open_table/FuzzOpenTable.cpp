// Opens arbitrary bytes as a table file and uses whatever opens: every
// record, every field, every blob, the key search, a write and the check.  Nothing may crash, hang or leak, whatever the bytes.  The bytes are
// opened from memory, through the same structure reading and checks as a
// file, so that no file is written for each input.
#include "engine/Image.h"
#include "engine/Mt.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Reads every field of the current record, blobs included.
void readCurrent(MtHandle h, std::vector<unsigned char> &image)
{
    if (MtReadRecord(h, image.data()) < 0)
        return;
    const int count = MtFieldCount(h);
    const int32_t identity = MtRecordId(h);
    for (int i = 0; i < count; ++i) {
        int offset = 0, size = 0;
        char type = 0;
        if (MtFieldInfo(h, i, &offset, &size, &type) < 0)
            continue;
        if (type != 'L' && type != 'G' && type != 'M' && type != 'E')
            continue;
        intptr_t blob = MtBlob(h, MT_BLOB_OPEN, i, identity, 0, 0, image.data());
        if (blob == 0)
            continue;
        intptr_t length = MtBlob(h, MT_BLOB_SIZE, i, 0, 0, blob, nullptr);
        if (length <= 0)
            continue;
        std::vector<char> content(static_cast<size_t>(length < (1 << 20) ? length : (1 << 20)));
        MtBlob(h, MT_BLOB_READ, i, 0, static_cast<int32_t>(content.size()), blob, content.data());
    }
}

// The read-ahead grows from 16 rows to its largest, 512, after about a
// thousand rows, alike in either direction and in any order; one long walk
// forwards in the natural order goes that far.  Every other walk stops after
// a few runs, past the point where a run continues from its last row.
constexpr int kLongWalk = 2000;
constexpr int kShortWalk = 100;

// The records forwards (at most limit), then backwards (at most kShortWalk).
// A move that fails (damaged storage) ends that way: trying it again reaches
// nothing new.
void walk(MtHandle h, std::vector<unsigned char> &image, int limit)
{
    int visited = 0;
    for (int moved = MtFirst(h); moved >= 0 && !MtIsEof(h) && visited < limit; moved = MtNext(h), ++visited)
        readCurrent(h, image);
    visited = 0;
    for (int moved = MtLast(h); moved >= 0 && !MtIsBof(h) && visited < kShortWalk; moved = MtPrior(h), ++visited)
        MtGetRecNo(h);
}

int acceptAll(void *, const void *)
{
    return 1;
}

// Everything a table offers, on a handle open for writing.
void useTable(MtHandle h)
{
    const int size = MtRecordSize(h);
    const int count = MtFieldCount(h);
    if (size <= 0 || count <= 0 || size > (1 << 20))
        return;
    std::vector<unsigned char> image(static_cast<size_t>(size));
    char text[MT_NAME_BUFFER];
    for (int i = 0; i < count; ++i) {
        MtFieldName(text, h, i);
        for (int kind = MT_ATTR_REQUIRED; kind <= MT_ATTR_MAX; ++kind) {
            char present = 0;
            MtFieldAttribute(h, i, kind, MT_MAX_NAME, &present, text);
        }
    }
    walk(h, image, kLongWalk);
    MtRecordCount(h);

    // Every index, and a key search on the first field of each.
    const int indexes = MtIndexCount(h);
    for (int n = 1; n <= indexes && n <= 32; ++n) {
        int fieldCount = 0, caseInsensitive = 0;
        int fields[MT_MAX_KEY_FIELDS] = {};
        if (MtIndexInfo(h, n, text, &fieldCount, fields, &caseInsensitive) < 0)
            continue;
        MtFindIndex(h, text);
        if (MtSetIndex(h, n) < 0)
            continue;
        walk(h, image, kShortWalk);
        MtFirst(h);
        if (MtReadRecord(h, image.data()) >= 0 && fieldCount > 0) {
            int32_t key[1] = {fields[0]};
            MtKeyDescriptor descriptor{};
            if (MtPrepareKey(h, key, 1, !caseInsensitive, &descriptor) >= 0) {
                MtSearchKey(h, key, 1, image.data(), &descriptor, 0, caseInsensitive, 0);
                MtSearchKey(h, key, 1, image.data(), &descriptor, 1, 1, 1);
            }
        }
    }
    MtSetIndex(h, MT_NATURAL_ORDER);

    MtSetFilterCallbacks(h, acceptAll, nullptr, acceptAll, nullptr);
    MtSelectFilters(h, 1, 1);
    MtEnableFilter(h, 1);
    walk(h, image, kShortWalk);
    MtEnableFilter(h, 0);

    // A write: it succeeds or fails cleanly.
    if (MtFirst(h) >= 0 && !MtNoCurrent(h) && MtLock(h) >= 0 && MtReadRecord(h, image.data()) >= 0) {
        MtWriteRecord(h, image.data());
        MtUpdate(h);
        MtCancel(h);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One thread, and nobody asks SQLite for its memory figures: it need not
    // lock or count around every allocation.  Set before its first use.
    static const bool configured = sqlite3_config(SQLITE_CONFIG_SINGLETHREAD) == SQLITE_OK &&
                                   sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    if (!configured)
        std::abort();
    if (size > (1 << 20))
        return 0;
    // Opened for writing only: that reads the bytes as opening for reading
    // does and adds the write.  An image takes no writer's lock, so a second
    // open for reading would differ in nothing but refusing the write.
    MtHandle h = MtCreate(nullptr);
    if (!h)
        std::abort();
    if (MtOpenTableImage(h, "eingabe.mti", data, size, MT_MODE_WRITE) == MT_OPEN_OK)
        useTable(h);
    char text[MT_NAME_BUFFER];
    MtErrorText(text, h, 1);
    MtDestroy(h);
    MtHandle checker = MtCreate(nullptr);
    MtCheckTableImage(checker, "eingabe.mti", data, size);
    MtDestroy(checker);
    return 0;
}
