// The local restore file: the page map then the file table, 65536 bytes each, no header.
// Update All and Delete write it with the tables they are about to write to the cart, so
// the cart's tables can be brought back after a table write that did not finish.
#pragma once

#include <functional>
#include <string>

#include "cart/CartTables.h"

// The restore file's path: the program folder and "1.dat" ("%s1.dat").
std::string RestoreFilePath();
// Writes both tables beside the file and puts them in its place only when complete; false
// (and an earlier restore file as it was) when that failed.
bool WriteRestoreFile(const std::string& path, const PageMap& pageMap, const FileTable& table);
// Reads both tables; false (and nothing changed) when the file is missing, short or not a
// regular file (which is never opened: a FIFO would wait for a writer that never comes).
bool ReadRestoreFile(const std::string& path, PageMap& pageMap, FileTable& table);

// Why a restore file must not be written to the cart.
enum class RestoreFileFault {
  kNone,
  kNotRegular,  // a folder, a FIFO or a device: never opened
  kMissing,     // missing, unreadable or shorter than both tables
  kDamaged,     // longer than both tables, or tables no table write of the program leaves
};
// Reads both tables for the restore command, which writes them to the cart: the file must
// be exactly both tables long, every slot free (first byte 0xFF) or used, and every used
// entry within the NAND (not IsDamagedEntry), its first page and save pages used in the
// file's own map. kNone, or why not (and nothing changed).
RestoreFileFault LoadRestoreFile(const std::string& path, PageMap& pageMap, FileTable& table);

// How the tables fetched from the cart stand against the restore file.
enum class RestoreFileMatch {
  kNoRestoreFile,  // missing or short: nothing to compare with
  kMatch,          // the cart holds what the last table write (or restore) wrote
  kDiffer,         // the last table write did not finish
};
// Compares a page map and file table fetched from the cart with the restore file's, its
// entries committed as the restore command commits them. The window calls it after each
// fetch while the restore marker is set (with a marker that is not set, the restore file
// speaks for no table write). Reads nothing from the cart.
RestoreFileMatch TablesMatchRestoreFile(const std::string& path, const PageMap& pageMap,
                                        const FileTable& table);
// The same for the restore file's path and g_PageMap, g_FileTable.
RestoreFileMatch TablesMatchRestoreFile();

// The program's marker that a restore file exists (kept in the option store). The engine
// sets it after a successful restore-file write and clears it when the format job erases
// the data the tables speak of. Without a handler each does nothing.
using RestoreMarkerHandler = std::function<void()>;
RestoreMarkerHandler SetRestoreMarkerHandler(RestoreMarkerHandler handler);
RestoreMarkerHandler SetRestoreMarkerClearHandler(RestoreMarkerHandler handler);
void SetRestorePending();
void ClearRestorePending();
