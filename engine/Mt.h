/*
 * Mt.h - the table engine's whole interface.
 *
 * A table file holds a field list, field attributes, named indexes and
 * records.  Callers reach it only through an engine handle (a cursor): each
 * handle opens one file and has its own position, active index and filter.
 * Several handles may stand on one file in one process; what one writes the
 * others see at their next move.
 *
 * Conventions
 *   - Texts crossing this interface (names, record images, attribute texts,
 *     error texts) are Windows-1252 bytes, zero-terminated.  Returned names
 *     fill a caller buffer of MT_NAME_BUFFER bytes.
 *   - A record image is MtRecordSize() bytes: one not-null byte per field
 *     (field n at byte n, 0 = null), then each field's value at the offset
 *     MtFieldInfo() gives.  Values are little-endian, unaligned:
 *       A, I   signed 32-bit integer
 *       B      16-bit truth value, non-zero = true
 *       C, D, F, R   8-byte IEEE double (D: days since 1899-12-30)
 *       S      characters, zero-terminated within the engine size
 *       L, G, M, E   4-byte blob reference (the record's identity); the
 *              content is reached through MtBlob.  A blob field is null
 *              exactly when its content is empty; writes ignore its
 *              not-null byte and reference
 *   - Operations returning int answer a negative value on failure and leave
 *     a text for MtErrorText.  Where the answer is a truth value it is 1 or 0.
 *   - The number in brackets after each operation is its ordinal.  Ordinals
 *     1 to 61 are the classic set; 62 and up are this engine's additions for
 *     creating, checking and batch-writing table files, and for the mapping
 *     of names onto this file system.
 *
 * Ordinals
 *    1 MtCreate            2 MtDestroy           3 MtOpenTable
 *    4 MtCloseTable        5 MtReadRecord        6 MtWriteRecord
 *    7 MtGotoRecNo         8 MtGetRecNo          9 MtRecordSize
 *   11 MtFieldCount       12 MtFieldName        13 MtFieldInfo
 *   15 MtIsBof            16 MtIsEof            17 MtNoCurrent
 *   18 MtFirst            19 MtLast             20 MtNext
 *   21 MtPrior            22 MtRecordCount      24 MtInsert
 *   25 MtUpdate           26 MtCancel           27 MtDelete
 *   28 MtLock             33 MtGetIndexName     34 MtFindIndex
 *   35 MtSetIndex         43 MtFieldAttribute   44 MtMakeBookmark
 *   45 MtFreeBookmark     46 MtGotoBookmark     47 MtRecordId
 *   48 MtPrepareKey       49 MtSearchKey        50 MtIsOpen
 *   51 MtSetFilterCallbacks                     52 MtEnableFilter
 *   54 MtFound            55 MtErrorText        56 MtSelectFilters
 *   58 MtBookmarkValid    60 MtBlob             61 MtInitRecord
 *   62 MtCreateTable      63 MtCheckTable       64 MtIndexCount
 *   65 MtIndexInfo        66 MtBeginBatch       67 MtEndBatch
 *   68 MtSetFilterKey     69 MtGotoPosition     70 MtResolveName
 */
#ifndef QUORVEL_ENGINE_MT_H
#define QUORVEL_ENGINE_MT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct MtCursor *MtHandle;

enum {
    MT_NAME_BUFFER = 256,   /* size of every returned name or text buffer */
    MT_MAX_NAME = 255,      /* longest name in characters */
    MT_MAX_KEY_FIELDS = 16, /* most fields in one index or search key */

    MT_MODE_READ = 0,       /* read only, beside writers */
    MT_MODE_WRITE = 34,     /* read and write; shuts out other processes' writers */

    /* MtOpenTable results */
    MT_OPEN_OK = 0,
    MT_OPEN_IN_USE = -1,    /* another process has the file open for writing */
    MT_OPEN_MISSING = -2,   /* no such file */
    MT_OPEN_NOT_TABLE = -3, /* not a table file (garbage, foreign database) */
    MT_OPEN_DAMAGED = -4,   /* a table file, but truncated or damaged */
    MT_OPEN_FAILED = -5,    /* bad arguments, already open, system error */

    /* MtFieldAttribute kinds */
    MT_ATTR_REQUIRED = 0,
    MT_ATTR_DEFAULT = 1,
    MT_ATTR_MIN = 2,
    MT_ATTR_MAX = 3,

    /* MtBlob operations */
    MT_BLOB_OPEN = 0,
    MT_BLOB_READ = 1,
    MT_BLOB_WRITE = 2,
    MT_BLOB_TRUNCATE = 3,
    MT_BLOB_SIZE = 4,

    /* MtSetIndex / MtFindIndex: the file's own order (insertion order) */
    MT_NATURAL_ORDER = 0
};

/* A record test: answers non-zero to keep the record.  Called synchronously
 * from inside moves and counts while filtering is on; it may call the engine
 * on other handles. */
typedef int (*MtFilterCallback)(void *context, const void *image);

/* Key descriptor made by MtPrepareKey and handed back to MtSearchKey.  The
 * caller owns it; it needs no freeing. */
typedef struct MtKeyDescriptor {
    int32_t count;
    int32_t fields[MT_MAX_KEY_FIELDS];
    int32_t caseSensitive;
} MtKeyDescriptor;

/* ---- handles and files ------------------------------------------------ */

/* (1) A new, closed handle; window is the caller's window handle (unused). */
MtHandle MtCreate(void *window);
/* (2) Closes the handle's table (dropping pending changes) and frees it. */
void MtDestroy(MtHandle h);

/* (3) Opens a table file.  '\' and '/' both separate folders; each path
 * part is matched without regard to letter case, and where a folder holds
 * several names that differ in case only, every spelling reaches the first
 * of them in byte order (MtCreateTable and MtCheckTable name files the same
 * way).  mode is MT_MODE_WRITE or MT_MODE_READ.  Returns MT_OPEN_OK or one of
 * the negative MT_OPEN_ codes; a refused file is never changed.  After
 * opening the first record is current, as after MtFirst. */
int MtOpenTable(MtHandle h, const char *name, int mode);
/* (4) Releases the table: drops a pending change, its lock and its blobs. */
int MtCloseTable(MtHandle h);
/* (50) 1 when the handle has a table open, else 0. */
int MtIsOpen(MtHandle h);

/* ---- structure ---------------------------------------------------------- */

/* (9) Size of a record image in bytes. */
int MtRecordSize(MtHandle h);
/* (11) Number of fields. */
int MtFieldCount(MtHandle h);
/* (12) Name of field index (from 0) into out. */
int MtFieldName(char out[MT_NAME_BUFFER], MtHandle h, int index);
/* (13) Offset and engine size in the image, and the type letter. */
int MtFieldInfo(MtHandle h, int index, int *offset, int *size, char *type);
/* (43) Attribute kind (MT_ATTR_) of field index: *present is set to 1 when
 * the file has one, and text receives at most maxLength characters. */
int MtFieldAttribute(MtHandle h, int index, int kind, int maxLength,
                     char *present, char *text);

/* ---- navigation --------------------------------------------------------- */
/* Moves follow the active index, or without one the file's own order (the
 * order of insertion).  Equal keys come in insertion order.  With filtering
 * on they skip every record an enabled callback rejects. */

int MtFirst(MtHandle h);   /* (18) first record; on an empty view: Bof and Eof */
int MtLast(MtHandle h);    /* (19) last record */
int MtNext(MtHandle h);    /* (20) next record; past the last one: Eof */
int MtPrior(MtHandle h);   /* (21) prior record; before the first one: Bof */
int MtIsBof(MtHandle h);   /* (15) 1 when a move ran off the start */
int MtIsEof(MtHandle h);   /* (16) 1 when a move ran off the end */
int MtNoCurrent(MtHandle h); /* (17) 1 when no record is current */
/* (54) 1 when the last move or key search landed on a record. */
int MtFound(MtHandle h);

/* (5) Copies the current record's image into buffer.  A current record that
 * another handle deleted gives way to its right neighbour (else its left).
 * With no current record (after running off either end) it writes a blank
 * image and succeeds. */
int MtReadRecord(MtHandle h, void *buffer);
/* (8) Physical record number of the current record: stable for the record's
 * life and never reused.  -1 when none is current. */
int32_t MtGetRecNo(MtHandle h);
/* (7) Makes record number recNo current, in any order.  -1 is accepted and
 * changes nothing (a new record has no number yet). */
int MtGotoRecNo(MtHandle h, int32_t recNo);
/* (69) As MtGotoRecNo, for a record whose image the caller read earlier
 * (the key values of the active order are taken from it).  When the record
 * no longer exists, the handle stands at its former place in the active
 * order: the next move continues from there, and a read gives way to the
 * right neighbour (else the left one). */
int MtGotoPosition(MtHandle h, const void *image, int32_t recNo);
/* (47) Identity of the current record (equal to its record number). */
int32_t MtRecordId(MtHandle h);
/* (22) Number of records; with filtering on, of those the enabled
 * callbacks accept.  A count made by the expression test alone is remembered
 * until the file changes, in this process or another (the handle's own
 * deletes keep it exact), or the filter is set again (MtSetFilterCallbacks,
 * MtSelectFilters, MtEnableFilter, MtSetFilterKey), so the expression test
 * must answer from the record and the filter's settings alone.  While the
 * event test takes part, every count asks it again. */
int32_t MtRecordCount(MtHandle h);

/* ---- bookmarks ---------------------------------------------------------- */

/* (44) A new bookmark for the record of that identity; every call answers a
 * different bookmark.  Negative on failure. */
int32_t MtMakeBookmark(MtHandle h, int32_t identity);
/* (45) Forgets a bookmark. */
int MtFreeBookmark(MtHandle h, int32_t bookmark);
/* (46) Makes the bookmarked record current: 1 reached, 0 record gone. */
int MtGotoBookmark(MtHandle h, int32_t bookmark);
/* (58) >= 0 when the bookmark is known and its record exists. */
int MtBookmarkValid(MtHandle h, int32_t bookmark);

/* ---- changes ------------------------------------------------------------ */
/* Every insert, update and delete is committed before the call returns
 * (unless a batch is open); a failed one leaves the file as it was. */

/* (61) A blank image (every field null) into buffer. */
int MtInitRecord(MtHandle h, void *buffer);
/* (6) buffer becomes the pending image for MtInsert or MtUpdate. */
int MtWriteRecord(MtHandle h, const void *buffer);
/* (24) Stores the pending image as a new record, with blob content written
 * under identity 0; auto-increment fields get the next number.  The new
 * record becomes current. */
int MtInsert(MtHandle h);
/* (28) Locks the current record for this handle.  A record locked by
 * another handle of the process cannot be locked. */
int MtLock(MtHandle h);
/* (25) Stores the pending image and blob content over the locked record and
 * unlocks it.  On failure the lock stays. */
int MtUpdate(MtHandle h);
/* (26) Drops the pending image and blob content, unlocks. */
int MtCancel(MtHandle h);
/* (27) Deletes the current record; the next record becomes current, else
 * the prior one. */
int MtDelete(MtHandle h);

/* ---- indexes and key search -------------------------------------------- */

/* (33) Name of the active index into out (empty: the file's own order). */
int MtGetIndexName(char out[MT_NAME_BUFFER], MtHandle h);
/* (34) Number of the named index (names compared without regard to letter
 * case); the empty name answers MT_NATURAL_ORDER; negative: no such index. */
int MtFindIndex(MtHandle h, const char *name);
/* (35) Makes index number the order of all further moves.  The current
 * record stays current. */
int MtSetIndex(MtHandle h, int number);
/* (48) Describes a search on the given fields (indexes from 0). */
int MtPrepareKey(MtHandle h, const int32_t *fields, int32_t count,
                 int32_t caseSensitive, MtKeyDescriptor *out);
/* (49) Searches the first record, in the active order, whose key fields
 * equal those of keyImage (a record image; a null field matches null).
 * partialLength > 0 compares only that many leading characters of the last
 * key field (a text field).  caseInsensitive folds every letter of
 * Windows-1252 (text/Cp1252.h says which).  With move set the match
 * becomes current; without, its image is copied into keyImage
 * and the handle's position is left alone.  With filtering on only records
 * the enabled callbacks accept match.  1 found, 0 not found, < 0 failure. */
int MtSearchKey(MtHandle h, const int32_t *fields, int32_t count,
                void *keyImage, const MtKeyDescriptor *key,
                int32_t partialLength, int32_t caseInsensitive, int32_t move);

/* ---- filtering ---------------------------------------------------------- */

/* (51) Registers the two record tests for the life of the open table. */
int MtSetFilterCallbacks(MtHandle h, MtFilterCallback eventTest,
                         void *eventContext, MtFilterCallback exprTest,
                         void *exprContext);
/* (56) Which of the two tests take part. */
int MtSelectFilters(MtHandle h, int useEvent, int useExpression);
/* (52) Filtering on or off. */
int MtEnableFilter(MtHandle h, int on);
/* (68) A condition every record must meet before the expression test sees
 * it: the listed fields (indexes from 0) equal those of keyImage, compared
 * exactly (text byte for byte, numbers as stored, null with null).  It
 * applies while filtering is on and the expression test takes part, so the
 * engine can skip, inside the storage, records the expression would reject
 * anyway; the caller passes only conditions its expression implies.  A count
 * of 0 removes it. */
int MtSetFilterKey(MtHandle h, const int32_t *fields, int32_t count, const void *keyImage);

/* ---- blobs -------------------------------------------------------------- */

/* (60) Blob content of a record's blob field.
 *   MT_BLOB_OPEN      position = record identity (0: the record being
 *                     inserted), buffer = its image -> blob handle, 0 when
 *                     the blob cannot be reached
 *   MT_BLOB_READ      count bytes at position into buffer -> bytes read
 *   MT_BLOB_WRITE     count bytes from buffer at position -> bytes written
 *   MT_BLOB_TRUNCATE  cuts the content at position -> 0
 *   MT_BLOB_SIZE      -> length in bytes
 * Writes are held by the handle and stored with the record by MtUpdate
 * (the locked record) or MtInsert (identity 0); MtCancel drops them.  The
 * blob handle needs no closing.  Negative on failure. */
intptr_t MtBlob(MtHandle h, int operation, int field, int32_t position,
                int32_t count, intptr_t blob, void *buffer);

/* ---- errors ------------------------------------------------------------- */

/* (55) The handle's last error text into out (may be empty).  value 1 asks
 * for the text; h may be NULL for a failed MtCreate. */
int MtErrorText(char out[MT_NAME_BUFFER], MtHandle h, int value);

/* ---- additions: creating and checking files, batches ------------------- */

typedef struct MtFieldDef {
    const char *name;   /* Windows-1252, unique without regard to case */
    char type;          /* A B C D E F G I L M R S */
    int size;           /* engine size for S (2..255), ignored otherwise */
} MtFieldDef;

typedef struct MtAttributeDef {
    int field;          /* field index from 0 */
    int kind;           /* MT_ATTR_ */
    const char *text;
} MtAttributeDef;

typedef struct MtIndexDef {
    const char *name;
    int fieldCount;
    int fields[MT_MAX_KEY_FIELDS]; /* field indexes from 0 */
    int caseInsensitive;
} MtIndexDef;

/* (62) Creates a new, empty table file; never overwrites an existing file.
 * h only carries the error text. */
int MtCreateTable(MtHandle h, const char *name,
                  const MtFieldDef *fields, int fieldCount,
                  const MtAttributeDef *attributes, int attributeCount,
                  const MtIndexDef *indexes, int indexCount);
/* (63) Verifies the file (storage integrity and metadata) without changing
 * it: 0 sound, < 0 with the finding in MtErrorText. */
int MtCheckTable(MtHandle h, const char *name);
/* (64) Number of named indexes of the open table. */
int MtIndexCount(MtHandle h);
/* (65) Index number (from 1): name into out, key fields and case flag. */
int MtIndexInfo(MtHandle h, int number, char out[MT_NAME_BUFFER],
                int *fieldCount, int fields[MT_MAX_KEY_FIELDS],
                int *caseInsensitive);
/* (66) Starts a batch on the handle's file: later changes through this
 * handle are committed together by MtEndBatch. */
int MtBeginBatch(MtHandle h);
/* (67) Ends the batch: commit non-zero stores every change of the batch,
 * zero drops them all and leaves the file as it was before MtBeginBatch. */
int MtEndBatch(MtHandle h, int commit);

/* ---- additions: names ---------------------------------------------------- */

/* (70) The path of this file system that name reaches, mapped as
 * MtOpenTable, MtCreateTable and MtCheckTable map it, so that a caller can
 * ask whether something of that name is there without opening it.  name is
 * Windows-1252; '\' and '/' both separate folders.  Each part is matched
 * among its folder's entries without regard to letter case; of several that
 * differ in case only, every spelling reaches the first in byte order.  "."
 * and ".." stay as written, and from the first part that matches nothing on
 * the parts stay as written (a file still to be made).  A relative name stays
 * relative to the current folder.  Unlike the other texts of this interface
 * the answer is the file system's own spelling, UTF-8.  At most capacity - 1
 * bytes and a terminating zero go into out (out may be NULL when capacity
 * is 0); the answer is the whole path's length in bytes, so a caller whose
 * buffer was too small calls again with a capacity above it.  Negative when
 * name is NULL or capacity below 0, with the text for MtErrorText(NULL). */
int MtResolveName(const char *name, char *out, int capacity);

#ifdef __cplusplus
}
#endif

#endif
