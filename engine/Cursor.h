// A handle: one cursor on one table file, with its own position, order,
// filter, bookmarks, pending change and pending blob content.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/File.h"
#include "engine/Mt.h"

struct MtCursor {
    // ---- opening ----
    void open(const std::string &name, int mode);
    // Opens a copy of a table file's bytes held in memory (see File::fromImage).
    void openImage(const std::string &name, const void *bytes, size_t size, int mode);
    void close();
    bool isOpen() const { return file_ != nullptr; }
    void requireOpen() const;   // fails unless a table is open
    const mt::Schema &schema() const;

    // ---- navigation ----
    void first();
    void last();
    void next();
    void prior();
    bool isBof() const { return bof_; }
    bool isEof() const { return eof_; }
    bool found() const { return found_; }
    bool hasCurrent();
    void readRecord(uint8_t *image);
    int64_t currentRid();          // -1 when none
    void gotoRecNo(int64_t rid);
    void gotoPosition(const uint8_t *image, int64_t rid);
    int64_t recordCount();

    // ---- bookmarks ----
    int32_t makeBookmark(int32_t identity);
    void freeBookmark(int32_t bookmark);
    bool gotoBookmark(int32_t bookmark);
    bool bookmarkValid(int32_t bookmark);

    // ---- changes ----
    void writeRecord(const uint8_t *image);
    void insert();
    void lock();
    void update();
    void cancel();
    void remove();
    void beginBatch();
    void endBatch(bool commit);

    // ---- order and search ----
    int activeIndex() const { return index_; }
    int findIndex(const std::string &name) const;
    void setIndex(int number);
    bool searchKey(const int32_t *fields, int32_t count, uint8_t *keyImage, int32_t partialLength,
                   bool caseInsensitive, bool move);

    // ---- filtering ----
    void setFilterCallbacks(MtFilterCallback event, void *eventContext, MtFilterCallback expr, void *exprContext);
    void selectFilters(bool useEvent, bool useExpression);
    void enableFilter(bool on);
    void setFilterKey(const int32_t *fields, int32_t count, const uint8_t *keyImage);

    // ---- blobs ----
    intptr_t blob(int operation, int field, int32_t position, int32_t count, intptr_t handle, void *buffer);

    std::string error; // the last failure, for MtErrorText

private:
    enum class At { Start, End, Record };

    // Rows read ahead in the active order: a run of neighbours, ascending.
    struct Run {
        std::vector<int64_t> rids;
        std::vector<uint8_t> images;
        std::vector<mt::Value> keys; // keyCount per row
        uint64_t generation = 0;
        size_t size() const { return rids.size(); }
        void clear()
        {
            rids.clear();
            images.clear();
            keys.clear();
        }
    };

    void attach(const std::string &name, int mode,
                const std::function<std::shared_ptr<mt::File>(bool writer)> &acquire);
    void requireWritable() const;
    const mt::Index *order() const;
    size_t keyCount() const;
    const mt::Field &keyField(int32_t f, const char *use) const;
    void prepareSql();
    std::string orderSql(bool ascending) const;

    void appendRow(Run &run, size_t keys, const mt::Statement &row) const;
    void readRows(Run &run, size_t keys, const std::string &sql, const std::vector<mt::Value> &binds,
                  std::initializer_list<int64_t> numbers) const;
    bool runValid() const;
    void keepPosition();
    void placeOnRow();
    bool loadRid(int64_t rid);
    bool exists(int64_t rid) const;   // whether the file holds record rid
    bool needsSort(const int32_t *fields, int32_t count) const;
    // The found match of a key search: made current, or copied into keyImage.
    void take(const Run &matches, size_t i, uint8_t *keyImage, bool move);
    void fetch(bool forward, size_t limit);
    bool step(bool forward);
    bool move(bool forward);
    void moveOff(bool forward);
    bool filterActive() const;
    // The filter key's SQL condition while it applies, else empty.
    const std::string &keyCondition() const;
    bool accepts(const uint8_t *image);
    const uint8_t *currentImage() const;
    void afterDelete();
    void checkRequired(const uint8_t *image, int64_t rid);
    int64_t recordToChange(const char *change);
    void bindPending(mt::Statement &row, int p, int i, int64_t identity);
    void dropBlobs(int64_t identity);
    std::string &pendingBlob(int64_t identity, int field);
    const std::string &blobContent(int64_t identity, int field);
    std::string storedBlob(int64_t rid, int field);

    std::shared_ptr<mt::File> file_;
    bool writable_ = false;
    int index_ = MT_NATURAL_ORDER;
    std::string select_, byRid_;       // row queries in the active order
    std::string insert_;               // the insert of a record, every field a parameter

    At at_ = At::Start;
    bool bof_ = false, eof_ = false, found_ = false;
    Run run_;
    long cur_ = -1;                    // row of run_ that is current, or -1
    std::vector<mt::Value> posKey_;    // the position when cur_ is -1
    int64_t posRid_ = 0;
    size_t batch_ = 0;                 // rows of the next read-ahead

    MtFilterCallback eventTest_ = nullptr, exprTest_ = nullptr;
    void *eventContext_ = nullptr, *exprContext_ = nullptr;
    bool useEvent_ = false, useExpr_ = false, filterOn_ = false;
    std::vector<uint8_t> candidate_;   // what a callback sees
    std::string keyWhere_;             // the filter key as SQL, and its values
    std::vector<mt::Value> keyBinds_;
    // The last filtered count, kept while it is certain to hold: the file
    // unchanged by this process (generation) and by others (data version),
    // the filter unchanged, and no event test taking part, since that may
    // answer differently from one call to the next.  This handle's own
    // deletes keep it up to date, so a loop that counts and deletes does not
    // scan the table each time.
    struct {
        bool valid = false;
        uint64_t generation = 0;
        int64_t dataVersion = 0;
        int64_t count = 0;
    } filteredCount_;
    bool countKept();   // whether filteredCount_ still holds

    std::map<int32_t, int64_t> bookmarks_;
    int32_t nextBookmark_ = 1;

    std::vector<uint8_t> pending_;     // image from MtWriteRecord
    bool hasPending_ = false;
    int64_t locked_ = 0;
    std::map<std::pair<int64_t, int>, std::string> blobs_; // (identity, field) -> held content
    struct {
        int64_t rid = 0;
        int field = -1;
        uint64_t generation = 0;
        std::string content;
    } storedCache_;
};
