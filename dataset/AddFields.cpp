/*
 * Rebuilds an engine table file with extra fields appended after its existing ones. It opens the
 * old file for writing and reads its fields, attributes and indexes. It then creates a copy beside
 * it under a name carrying the process number, with the new fields added at the end. Every record
 * and its blob content is copied in one batch, and the copy is then renamed over the original.
 * Results come back as text, where an empty string means success; failures found after both
 * handles close remove the copy and its side files.
 */
#include "dataset/AddFields.h"

#include "dataset/TableName.h"
#include "engine/Mt.h"
#include "text/Cp1252.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One engine handle, destroyed (its table closed) on every way out.
class THandle {
public:
    // The handle starts with no table, and the destructor's MtDestroy releases whatever it opened,
    // so each early return in AddFieldsToTableFile closes its tables.
    THandle() : FHandle(MtCreate(nullptr)) {}
    ~THandle() { MtDestroy(FHandle); }
    THandle(const THandle &) = delete;
    THandle &operator=(const THandle &) = delete;
    // The implicit conversion lets a THandle be passed straight to the Mt functions.
    operator MtHandle() const { return FHandle; }

private:
    MtHandle FHandle;
};

// A field of the file as the engine describes it, with its attributes.
struct TField {
    std::string Name;
    // The engine's one-letter type code; isBlob treats 'L', 'G', 'M' and 'E' as blob types.
    char Type = 'S';
    int Size = 0;
    // The field's byte position inside the record image that MtReadRecord fills.
    int Offset = 0;
};

// One attribute a field has: Field is the field's position, Kind one of the four MT_ATTR_ kinds
// read, Text its value.
struct TAttribute {
    int Field = 0;
    int Kind = 0;
    std::string Text;
};

struct TLayout {
    std::vector<TField> Fields;
    std::vector<TAttribute> Attributes;
    // MtIndexDef keeps only a pointer to its name, so the string is held here and the pointer is
    // set just before MtCreateTable.
    std::vector<std::pair<std::string, MtIndexDef>> Indexes; // the name kept beside its definition
};

std::string errorText(MtHandle h)
{
    // The zeroed buffer makes an empty message come back as an empty string.
    char text[MT_NAME_BUFFER] = {};
    MtErrorText(text, h, 1);
    return text;
}

bool isBlob(char type) { return type == 'L' || type == 'G' || type == 'M' || type == 'E'; }

bool exists(const std::string &path)
{
    struct stat info {};
    // lstat, so a dangling symbolic link also counts as existing.
    return ::lstat(path.c_str(), &info) == 0;
}

void removeCopy(const std::string &path)
{
    // unlink's result is ignored, so files that are not there are simply skipped.
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        ::unlink((path + suffix).c_str());
}

// The directory entry of a rename reaches the disk only with its folder.
void syncFolder(const std::string &path)
{
    const size_t slash = path.rfind('/');
    // For example, "data/t.db" gives "data", "/t.db" gives "/" and "t.db" gives ".".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened is passed over silently, since the rename has already taken
    // place.
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Stops at the first failure, returning its text with layout only partly filled; an empty string
// means everything was read.
std::string readLayout(MtHandle h, TLayout &layout)
{
    const int count = MtFieldCount(h);
    for (int i = 0; i < count; ++i) {
        char name[MT_NAME_BUFFER] = {};
        TField field;
        if (MtFieldName(name, h, i) < 0 || MtFieldInfo(h, i, &field.Offset, &field.Size, &field.Type) < 0)
            return "the field list cannot be read";
        field.Name = name;
        if (field.Type == 'A')
            return "field '" + field.Name + "' numbers its records itself, and a copy would number them afresh";
        layout.Fields.push_back(field);
        // Only these four attribute kinds are read, so only they reach the copy.
        for (int kind : {MT_ATTR_REQUIRED, MT_ATTR_DEFAULT, MT_ATTR_MIN, MT_ATTR_MAX}) {
            char present = 0;
            char text[MT_NAME_BUFFER] = {};
            // At most MT_NAME_BUFFER - 1 bytes are asked for, so the zeroed last byte keeps the
            // text terminated.
            if (MtFieldAttribute(h, i, kind, MT_NAME_BUFFER - 1, &present, text) < 0)
                return "the attributes of field '" + field.Name + "' cannot be read";
            if (present)
                layout.Attributes.push_back({i, kind, text});
        }
    }
    const int indexes = MtIndexCount(h);
    // Indexes are numbered from 1, while fields above are numbered from 0.
    for (int n = 1; n <= indexes; ++n) {
        char name[MT_NAME_BUFFER] = {};
        MtIndexDef def{};
        if (MtIndexInfo(h, n, name, &def.fieldCount, def.fields, &def.caseInsensitive) < 0)
            return "the indexes cannot be read";
        layout.Indexes.emplace_back(name, def);
    }
    return "";
}

// Every record of from, in the file's own order, into to (open for
// writing, in a batch), with its blob content.
std::string copyRecords(MtHandle from, MtHandle to, const std::vector<TField> &fields)
{
    // The copy's offsets are read from the copy itself rather than assumed equal to the source's;
    // its first fields.size() fields are the source's fields in the same order.
    int toCount = MtFieldCount(to);
    std::vector<int> toOffsets(static_cast<size_t>(toCount));
    for (int i = 0; i < toCount; ++i) {
        int size = 0;
        char type = 0;
        MtFieldInfo(to, i, &toOffsets[static_cast<size_t>(i)], &size, &type);
    }
    std::vector<unsigned char> source(static_cast<size_t>(MtRecordSize(from)));
    std::vector<unsigned char> target(static_cast<size_t>(MtRecordSize(to)));
    std::string content;
    for (int moved = MtFirst(from); !MtIsEof(from); moved = MtNext(from)) {
        if (moved < 0 || MtReadRecord(from, source.data()) < 0)
            return "a record cannot be read";
        // Checked again after the read, so nothing is written once the source reports its end.
        if (MtIsEof(from))
            break;
        // Initialising the target gives the appended fields, which are never copied, the engine's
        // initial record values.
        MtInitRecord(to, target.data());
        for (size_t i = 0; i < fields.size(); ++i) {
            // The leading byte of each field is carried over unchanged; for a blob field a zero
            // byte means no content, and such fields are skipped below.
            target[i] = source[i];
            std::memcpy(&target[static_cast<size_t>(toOffsets[i])], &source[static_cast<size_t>(fields[i].Offset)],
                        static_cast<size_t>(fields[i].Size));
        }
        if (MtWriteRecord(to, target.data()) < 0)
            return "a record cannot be copied";
        // The blob content is looked up by the source record's id.
        const int32_t identity = MtRecordId(from);
        for (size_t i = 0; i < fields.size(); ++i) {
            if (!isBlob(fields[i].Type) || !source[i])
                continue;
            const int field = static_cast<int>(i);
            const intptr_t blob = MtBlob(from, MT_BLOB_OPEN, field, identity, 0, 0, source.data());
            const intptr_t size = blob > 0 ? MtBlob(from, MT_BLOB_SIZE, field, 0, 0, blob, nullptr) : -1;
            if (size < 0)
                return "the content of field '" + fields[i].Name + "' cannot be read";
            // The buffer is reused for every blob and resized to this one's size.
            content.assign(static_cast<size_t>(size), '\0');
            if (MtBlob(from, MT_BLOB_READ, field, 0, static_cast<int32_t>(size), blob, content.data()) != size)
                return "the content of field '" + fields[i].Name + "' cannot be read";
            // The copy's blob is opened against the target image before MtInsert stores the
            // record.
            const intptr_t copy = MtBlob(to, MT_BLOB_OPEN, field, 0, 0, 0, target.data());
            if (copy <= 0 ||
                MtBlob(to, MT_BLOB_WRITE, field, 0, static_cast<int32_t>(size), copy, content.data()) != size)
                return "the content of field '" + fields[i].Name + "' cannot be copied";
        }
        if (MtInsert(to) < 0)
            return "a record cannot be stored in the copy: " + errorText(to);
    }
    return "";
}

} // namespace

// Returns an empty string on success, otherwise the reason.
std::string AddFieldsToTableFile(const std::string &file, const std::vector<TNewTableField> &fields)
{
    const std::string path = TablePath(file);
    if (path.empty() || !exists(path))
        return "table file '" + file + "' does not exist";
    // Beside the file, so the rename stays in one file system; the process
    // number keeps two programs apart.  A copy an earlier run of this
    // process number left is a leftover of a crash.
    const std::string copyPath = path + ".add-" + std::to_string(::getpid());
    // The engine gets the name in cp1252, while the file-system calls below use the UTF-8 path.
    const std::string copyName = cp1252::fromUtf8(copyPath);
    removeCopy(copyPath);

    std::string error;
    {
        // Opened for writing so that no other process writes while the copy
        // is made: what it wrote would be lost with the old file.
        THandle from;
        const int opened = MtOpenTable(from, file.c_str(), MT_MODE_WRITE);
        if (opened == MT_OPEN_IN_USE)
            return "table file '" + file + "' is open for writing in another program";
        if (opened != MT_OPEN_OK)
            return errorText(from);
        TLayout layout;
        error = readLayout(from, layout);
        if (!error.empty())
            return error;
        // Names are compared with cp1252 case folding, and a clash rejects the whole call before
        // any copy is created.
        for (const TNewTableField &field : fields)
            for (const TField &old : layout.Fields)
                if (cp1252::equalFolded(field.Name, old.Name))
                    return "table file '" + file + "' has a field '" + old.Name + "' already";

        std::vector<MtFieldDef> defs;
        for (const TField &field : layout.Fields)
            defs.push_back({field.Name.c_str(), field.Type, field.Size});
        std::vector<MtAttributeDef> attributes;
        for (const TAttribute &attribute : layout.Attributes)
            attributes.push_back({attribute.Field, attribute.Kind, attribute.Text.c_str()});
        // New fields go after every old one, so old field i is field i of the copy, which
        // copyRecords relies on.
        for (const TNewTableField &field : fields) {
            const int at = static_cast<int>(defs.size());
            defs.push_back({field.Name.c_str(), field.Type, field.Size});
            if (field.Required)
                attributes.push_back({at, MT_ATTR_REQUIRED, "TRUE"});
            if (!field.Min.empty())
                attributes.push_back({at, MT_ATTR_MIN, field.Min.c_str()});
            if (!field.Default.empty())
                attributes.push_back({at, MT_ATTR_DEFAULT, field.Default.c_str()});
        }
        std::vector<MtIndexDef> indexes;
        // Binding by reference keeps name's storage, and thus def.name, valid through
        // MtCreateTable.
        for (auto &[name, def] : layout.Indexes) {
            def.name = name.c_str();
            indexes.push_back(def);
        }
        THandle to;
        if (MtCreateTable(to, copyName.c_str(), defs.data(), static_cast<int>(defs.size()), attributes.data(),
                          static_cast<int>(attributes.size()), indexes.data(), static_cast<int>(indexes.size())) < 0)
            return errorText(to);
        // A failed copy ends the batch with 0 and a complete one with 1; a failing end is also
        // reported as an error.
        if (MtOpenTable(to, copyName.c_str(), MT_MODE_WRITE) != MT_OPEN_OK || MtBeginBatch(to) < 0) {
            error = errorText(to);
        } else {
            error = copyRecords(from, to, layout.Fields);
            if (!error.empty())
                MtEndBatch(to, 0);
            else if (MtEndBatch(to, 1) < 0)
                error = errorText(to);
        }
        // Both handles close here: the copy's log goes into it, and the
        // old file's lock is let go only once the copy is complete.
    }
    // With both handles closed, a log or shared-memory file left beside the copy means it was not
    // closed cleanly.
    if (error.empty() && (exists(copyPath + "-wal") || exists(copyPath + "-shm")))
        error = "the copy of table file '" + file + "' was not closed cleanly";
    // A log or shared-memory file of the old file is there while another
    // program reads it, and would be taken for the new file's own.
    if (error.empty() && (exists(path + "-wal") || exists(path + "-shm")))
        error = "table file '" + file + "' is open in another program";
    // The copy sits in the same folder, so the rename replaces the old file in one step.
    if (error.empty() && ::rename(copyPath.c_str(), path.c_str()) != 0)
        error = "the copy of table file '" + file + "' cannot be put in its place";
    if (!error.empty()) {
        removeCopy(copyPath);
        return error;
    }
    // Reached only after a successful rename, so the new directory entry is made durable.
    syncFolder(path);
    return "";
}
