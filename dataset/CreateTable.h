// A new, empty table file made through the engine.  The record cursor opens
// files and never makes one; a program that makes its own optional files
// (the call's billing and prefix tables) describes the file here, in the
// table layer's terms, and never reaches the engine itself.
#pragma once

#include <string>
#include <vector>

// One field of a new file: its name, the engine's type letter ('I', 'S',
// 'C', ...), the size of an 'S' field (characters + 1, else 0), and the
// attributes the file keeps for it (empty: none).
struct TNewTableField {
    std::string Name;
    char Type = 'S';
    int Size = 0;
    bool Required = false;
    std::string Min;
    std::string Default;
};

// The file's one index: its name and its fields by position.
struct TNewTableIndex {
    std::string Name;
    std::vector<int> Fields;
};

// Makes file with fields and index; an error of the engine's (the file is
// there already, the folder cannot be written) is returned as its text,
// "" when the file was made.
std::string CreateTableFile(const std::string &file, const std::vector<TNewTableField> &fields,
                            const TNewTableIndex &index);
