// Writes the seed corpus of fuzz_open_table: a few small, sound table files
// (shrunk to 512-byte pages so that each stays a few KB) and some files that
// are not table files.  Run once by hand; the seeds are committed:
//   build/bin/fuzz_open_table_seeds fuzz/open_table/corpus
#include "engine/Mt.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Set by main from its one argument before any seed is made; every table path and every file that
// is not a table is joined below it with "/".
std::string folder;

// Prints what failed and, when a handle is given, that handle's error text (empty otherwise, since
// text starts zeroed), then ends the whole run with status 1.
[[noreturn]] void fail(const std::string &what, MtHandle h = nullptr)
{
    char text[MT_NAME_BUFFER] = {};
    if (h)
        MtErrorText(text, h, 1);
    std::fprintf(stderr, "seeds: %s %s\n", what.c_str(), text);
    std::exit(1);
}

// Opens or creates the SQLite file at path and runs statements on it. On failure the message comes
// from db and fail exits, so db is closed only on success.
void sql(const std::string &path, const char *statements)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK
        || sqlite3_exec(db, statements, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(path + ": " + sqlite3_errmsg(db));
    sqlite3_close(db);
}

// One new table file, kept open for writing. image is a single record buffer that blank, put, text
// and blob fill before insert adds it. finish destroys the handle, so it comes last.
struct Table {
    std::string path;
    MtHandle h;
    std::vector<unsigned char> image;

    Table(const std::string &name, const std::vector<MtFieldDef> &fields,
          const std::vector<MtIndexDef> &indexes, const std::vector<MtAttributeDef> &attributes)
        : path(folder + "/" + name), h(MtCreate(nullptr))
    {
        // A seed left from an earlier run is removed first, so MtCreateTable always starts without
        // a file.
        std::filesystem::remove(path);
        if (MtCreateTable(h, path.c_str(), fields.data(), static_cast<int>(fields.size()),
                          attributes.data(), static_cast<int>(attributes.size()), indexes.data(),
                          static_cast<int>(indexes.size())) < 0
            || MtOpenTable(h, path.c_str(), MT_MODE_WRITE) != MT_OPEN_OK)
            fail("cannot make " + path, h);
        // Sized only after the open, when the handle knows the record size.
        image.resize(static_cast<size_t>(MtRecordSize(h)));
    }

    void blank() { MtInitRecord(h, image.data()); }

    template <typename T> void put(int field, T value)
    {
        int offset, size;
        char type;
        MtFieldInfo(h, field, &offset, &size, &type);
        // Sets byte number field of the image to 1, as text does too, before the value goes to the
        // field's offset.
        image[static_cast<size_t>(field)] = 1;
        // The caller's C++ type decides how many bytes are copied: tariffs passes int16_t for the
        // 'B' field and double for the 'D' and 'C' fields.
        std::memcpy(image.data() + offset, &value, sizeof value);
    }
    void text(int field, const char *value)
    {
        int offset, size;
        char type;
        MtFieldInfo(h, field, &offset, &size, &type);
        image[static_cast<size_t>(field)] = 1;
        // Copies at most size - 1 bytes, so the field's last byte keeps what blank left there. A
        // shorter value is padded with zero bytes up to that limit.
        std::strncpy(reinterpret_cast<char *>(image.data() + offset), value, static_cast<size_t>(size - 1));
    }
    void blob(int field, const std::string &content)
    {
        intptr_t b = MtBlob(h, MT_BLOB_OPEN, field, 0, 0, 0, image.data());
        if (!b || MtBlob(h, MT_BLOB_WRITE, field, 0, static_cast<int32_t>(content.size()), b,
                         const_cast<char *>(content.data())) < 0)
            fail("blob", h);
    }
    void insert()
    {
        if (MtWriteRecord(h, image.data()) < 0 || MtInsert(h) < 0)
            fail("insert", h);
    }
    // Closes the table, shrinks the file and makes sure it is still sound.
    void finish()
    {
        // The handle is destroyed first, so the file is closed before SQLite rewrites it. The new
        // page size takes effect on an existing file only through VACUUM.
        MtDestroy(h);
        sql(path, "PRAGMA page_size = 512; VACUUM;");
        MtHandle checker = MtCreate(nullptr);
        // Only 0 counts as sound. Anything else stops the run with the checker's error text.
        if (MtCheckTable(checker, path.c_str()) != 0)
            fail("unsound seed " + path, checker);
        MtDestroy(checker);
        std::printf("%s: %ju bytes\n", path.c_str(), static_cast<uintmax_t>(std::filesystem::file_size(path)));
    }
};

// Field numbers are zero-based positions in the table's field list: {5} is Tarif and {1, 2} is
// Firma with Tarifzone.
MtIndexDef index(const char *name, std::vector<int> fields, int caseInsensitive)
{
    MtIndexDef def{};
    def.name = name;
    def.fieldCount = static_cast<int>(fields.size());
    for (size_t i = 0; i < fields.size(); ++i)
        def.fields[i] = fields[i];
    def.caseInsensitive = caseInsensitive;
    return def;
}

void tariffs()
{
    Table t("tarife.mti",
            {{"ID", 'A', 0}, {"Firma", 'S', 21}, {"Tarifzone", 'S', 11}, {"Tag", 'S', 3},
             {"ZeitAnfang", 'D', 0}, {"Tarif", 'C', 0}, {"Aktiv", 'B', 0}, {"Text", 'M', 0}},
            {index("TarifIx", {5}, 0), index("FirmaIx", {1, 2}, 1)},
            {{1, MT_ATTR_REQUIRED, "1"}, {3, MT_ATTR_DEFAULT, "WT"}, {5, MT_ATTR_MIN, "0"}});
    const char *firms[] = {"Telekom", "Mobilcom", "M\xFCller & S\xF6hne", "telekom", ""};
    // Traced for i = 0..4: Tarifzone alternates City/Fern, Tag is WT for 0–2 and WE for 3–4,
    // ZeitAnfang runs 0 to 1.0 in steps of 0.25, Tarif falls from 0.12 to 0.08, and Aktiv is i %
    // 2. The last record has an empty firm and no memo.
    for (int i = 0; i < 5; ++i) {
        t.blank();
        t.text(1, firms[i]);
        t.text(2, i % 2 ? "Fern" : "City");
        t.text(3, i < 3 ? "WT" : "WE");
        t.put(4, 0.25 * i);
        t.put(5, 0.12 - 0.01 * i);
        t.put(6, static_cast<int16_t>(i % 2));
        if (i != 4)
            t.blob(7, std::string("Notiz \x80 ") + firms[i]);
        t.insert();
    }
    t.finish();
}

void everyType()
{
    Table t("alle_typen.mti",
            {{"A", 'A', 0}, {"B", 'B', 0}, {"C", 'C', 0}, {"D", 'D', 0}, {"E", 'E', 0}, {"F", 'F', 0},
             {"G", 'G', 0}, {"I", 'I', 0}, {"L", 'L', 0}, {"M", 'M', 0}, {"R", 'R', 0}, {"S", 'S', 255}},
            {index("S", {11}, 0)}, {});
    // The first record fills every field except 'A'. The second is inserted straight after blank,
    // so it holds only what MtInitRecord set.
    t.blank();
    t.put(1, int16_t(1));
    t.put(2, 12.3456);
    t.put(3, 36526.5);
    t.put(5, -1e300);
    t.put(7, int32_t(-7));
    t.put(10, 0.5);
    t.text(11, "\x80\x81\x8D\x8F\x90\x9D\xFF");
    t.blob(4, "E");
    // The explicit length of 3 keeps the embedded zero byte, which a C string would cut off.
    t.blob(6, std::string("\0\x01\xFF", 3));
    t.blob(8, "L");
    t.blob(9, "Memo");
    t.insert();
    t.blank();
    t.insert();
    t.finish();
}

void empty()
{
    // A table with one case-insensitive index and no records.
    Table t("leer.mti", {{"Name", 'S', 40}, {"Nummer", 'I', 0}}, {index("NameIx", {0}, 1)}, {});
    t.finish();
}

void notTables()
{
    // The fixed seed makes zufall.bin the same bytes on every run.
    std::mt19937 random(1);
    std::string bytes(2048, '\0');
    for (char &c : bytes)
        c = static_cast<char>(random());
    std::ofstream(folder + "/zufall.bin", std::ios::binary) << bytes;
    std::ofstream(folder + "/text.txt", std::ios::binary) << "ID;Firma;Tarif\r\n1;Telekom;0,12\r\n";
    std::string foreign = folder + "/fremd.db";
    // Removed first, since CREATE TABLE would fail on the file from an earlier run.
    std::filesystem::remove(foreign);
    sql(foreign, "PRAGMA page_size = 512; CREATE TABLE kunden(id INTEGER PRIMARY KEY, name TEXT);"
                 "INSERT INTO kunden(name) VALUES('Meier'), ('Schulze');");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    folder = argv[1];
    // Made with any missing parents before the first file is written. A folder that already exists
    // is accepted.
    std::filesystem::create_directories(folder);
    tariffs();
    everyType();
    empty();
    notTables();
    return 0;
}
