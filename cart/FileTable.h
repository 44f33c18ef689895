// Lookups in the in-memory file table and the small name helpers every cart operation uses.
#pragma once

#include <cstdint>
#include <string>

#include "cart/CartTables.h"

// Copies the first used entry named `name` (exact, case-sensitive) into `out`; 1 or 0.
int FindTableEntry(const std::string& name, FileTableEntry& out);
// That entry in g_FileTable, or null.
FileTableEntry* FindTableEntryPtr(const std::string& name);
// The slot of that entry, or -1.
int FindTableSlot(const std::string& name);
int IsNameInTable(const std::string& name);
int IsCommittedEntry(const FileTableEntry& entry);
// Byte offset (slot x 64) of the first free slot; 0x10000 when every slot is used.
std::uint32_t FindFreeTableSlot();
std::uint32_t GetEntryFileSize(const std::string& name);
// Appends "." and the entry's extension to `name` when the name is in the table.
void AppendEntryExtension(std::string& name);
// The lower-cased characters after the last dot among the last 12 characters; "" when
// those hold no dot.
std::string GetExtension(const std::string& path);
void CutAtFirstDot(std::string& text);
// The file's title (no folder) cut at its first dot; 1, or 0 when it cannot be opened.
int GetFileTitleNoExt(const std::string& path, std::string& out);
// The name of a path without its folder.
std::string FileTitleOf(const std::string& path);
// Whether the path names a regular file (links followed). Only those are read: a folder or
// a FIFO opened as a file has no end or never answers.
bool IsRegularFile(const std::string& path);
// A cart name made fit for a PC file name: '/', '\\', control characters and the other
// characters that cannot stand in a file name become '_'.
std::string SafeFileName(const std::string& name);
