// The local restore file: the page map then the file table, 65536 bytes each, no header.
// Update All writes it just before it rewrites the cart's tables, so the tables can be
// brought back after a failed or unwanted run.
#pragma once

#include <functional>
#include <string>

#include "cart/CartTables.h"

// The restore file's path: the program folder and "1.dat" ("%s1.dat").
std::string RestoreFilePath();
// Writes both tables; false when the file cannot be created or fully written.
bool WriteRestoreFile(const std::string& path, const PageMap& pageMap, const FileTable& table);
// Reads both tables; false (and nothing changed) when the file is missing or short.
bool ReadRestoreFile(const std::string& path, PageMap& pageMap, FileTable& table);

// The program's marker that a restore file exists (kept in the option store); the engine
// calls it after a successful restore-file write. Without a handler it does nothing.
using RestoreMarkerHandler = std::function<void()>;
RestoreMarkerHandler SetRestoreMarkerHandler(RestoreMarkerHandler handler);
void SetRestorePending();
