/*
 * Finds the version section of a 64-bit ELF file and returns its bytes unchanged. It does this
 * from the section headers and the section-name table. Every offset and size taken from the file
 * is checked against the file's length before reading. VerQueryValue splits those bytes into
 * NUL-terminated texts and walks the tables they form, matching table and key case-insensitively.
 */
#include "platform/VersionInfo.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "text/Cp1252.h"

namespace platform {
namespace {

// Reads size bytes at offset; false when the file is shorter.
bool readAt(std::ifstream &in, uint64_t offset, void *out, size_t size)
{
    // Clears eof or fail flags left by an earlier short read, which would otherwise make the seek
    // and read do nothing.
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(static_cast<char *>(out), static_cast<std::streamsize>(size));
    return static_cast<size_t>(in.gcount()) == size;
}

// The NUL-terminated texts of block, in order.
std::vector<std::string> texts(const std::string &block)
{
    std::vector<std::string> out;
    // A trailing text without a NUL is kept as well; "A\0B\0\0" gives "A", "B" and an empty text.
    for (size_t at = 0; at < block.size();) {
        size_t end = block.find('\0', at);
        if (end == std::string::npos)
            end = block.size();
        out.push_back(block.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

} // namespace

std::optional<std::string> FileVersionInfo(const std::string &path)
{
    // Opening at the end lets tellg give the file size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return std::nullopt;
    // Sizes and offsets come from the file: none may point past its end.
    const auto fileSize = static_cast<uint64_t>(in.tellg());
    // The subtraction form avoids the overflow that offset plus size could produce for huge values
    // taken from the file.
    auto fits = [fileSize](uint64_t offset, uint64_t size) { return offset <= fileSize && size <= fileSize - offset; };
    Elf64_Ehdr header{};
    // Requires the ELF magic, the 64-bit class, section headers of the expected size and a
    // name-table index within the header count.
    if (!readAt(in, 0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr) ||
        header.e_shstrndx >= header.e_shnum)
        return std::nullopt;
    // The header count fits in 16 bits, so this product cannot overflow.
    if (!fits(header.e_shoff, uint64_t{header.e_shnum} * sizeof(Elf64_Shdr)))
        return std::nullopt;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    if (!readAt(in, header.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr)))
        return std::nullopt;
    const Elf64_Shdr &names = sections[header.e_shstrndx];
    if (!fits(names.sh_offset, names.sh_size))
        return std::nullopt;
    std::string nameTable(names.sh_size, '\0');
    if (!readAt(in, names.sh_offset, nameTable.data(), nameTable.size()))
        return std::nullopt;
    for (const Elf64_Shdr &section : sections) {
        // Skips entries whose name lies outside the table and sections with no bytes in the file;
        // strcmp stops at the NUL that c_str guarantees at the table's end. The first matching
        // section is returned.
        if (section.sh_name >= nameTable.size() || section.sh_type == SHT_NOBITS ||
            std::strcmp(nameTable.c_str() + section.sh_name, kVersionSection) != 0)
            continue;
        if (!fits(section.sh_offset, section.sh_size))
            return std::nullopt;
        std::string info(section.sh_size, '\0');
        if (!readAt(in, section.sh_offset, info.data(), info.size()))
            return std::nullopt;
        return info;
    }
    return std::nullopt;
}

std::optional<std::string> VerQueryValue(const std::string &info, const std::string &queryPath)
{
    const std::string prefix = "\\StringFileInfo\\";
    // The path must be longer than the prefix so that a table name can follow it.
    if (queryPath.size() <= prefix.size() || !cp1252::equalFolded(queryPath.substr(0, prefix.size()), prefix))
        return std::nullopt;
    const std::string rest = queryPath.substr(prefix.size());
    const size_t slash = rest.find('\\');
    if (slash == std::string::npos)
        return std::nullopt;
    // Everything after the first backslash is the key; "\StringFileInfo\040904E4\FileVersion"
    // gives table "040904E4" and key "FileVersion".
    const std::string table = rest.substr(0, slash), key = rest.substr(slash + 1);
    const std::vector<std::string> all = texts(info);
    // i stands on a table name, and the inner loop steps over key and value pairs until the empty
    // key. For "T","K","V","" it checks "K", stops at i=3, and then steps to 4.
    for (size_t i = 0; i < all.size();) {
        const bool wanted = cp1252::equalFolded(all[i], table);
        for (++i; i + 1 < all.size() && !all[i].empty(); i += 2)
            if (wanted && cp1252::equalFolded(all[i], key))
                return all[i + 1];
        ++i; // the empty key that ends the table
    }
    return std::nullopt;
}

} // namespace platform
