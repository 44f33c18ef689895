// Small edits between adds and Update All: finding a pending file by title, renaming one
// with its IGF record, a game's new save size, and packing the file table.
#pragma once

#include <cstdint>
#include <string>

// Copies the name of the first pending file whose title equals `title`; 1, or 0.
int FindPendingFileName(const std::string& title, std::string& nameOut);
// The data of the first pending file whose title equals `title`, its rounded size in
// `sizeOut`; null (size untouched) when none.
std::uint8_t* FindPendingFileData(const std::string& title, std::uint32_t& sizeOut);
// Renames the pending file whose key equals `oldName`, then the first IGF record of that
// name; 1 when a pending file was renamed, 0 (records untouched) when none matched.
int RenamePendingFile(const std::string& oldName, const std::string& newName);
// Renames the used entry `oldName` in g_FileTable and every record in memory that names
// it (its queued file, its IGF record), whether the entry is pending or committed; 1, or 0
// when no used entry has that name (nothing changed then).
int RenameEntry(const std::string& oldName, const std::string& newName);
// Packs the used entries of g_FileTable to its front in their order; the rest 0xFF.
void CompactFileTable();
// Gives the named entry a new save area of (bits / 8) / 2048 pages; 1, or 0 when no used
// entry has the name or no free block is left for the new area (nothing changed then).
int SetSaveSize(const std::string& name, std::uint32_t bits);
