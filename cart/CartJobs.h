// The five long cart jobs, each run on its own worker thread. A job reports only through
// the signals of JobSignals.h; it sets its busy flag first and clears it (and every phase
// flag it set) on every way out, a lost link included. The return value is the thread's
// exit code (always 0).
#pragma once

#include <string>

// Update All: writes the queued files, their fresh save areas and the IGF areas, the
// restore file, then the cart's page map and file table with every entry committed.
unsigned UpdateCartThread(void* parameter);
// Delete: `parameter` is a DeleteNameList of g_nDeleteNamesLength bytes.
unsigned DeleteFilesThread(void* parameter);
// File backup: `parameter` is a BackupThreadParams (name and PC path).
unsigned BackupGameThread(void* parameter);
// Cartridge dump: `parameter` is a BackupThreadParams (PC path and sizeMB). The starter
// sets g_bDumpBusy, g_nBackupTotal and g_nDumpDone first.
unsigned DumpOriginalCartThread(void* parameter);
// Format: erases the NOR units of loader, logo and tables, every good NAND block, and the
// live-save record.
unsigned FormatCartThread(void* parameter);

// The automatic save backup's file name for a table name on a date (UTC): the name, with
// characters that cannot stand in a file name replaced by '_', then "%02d%02d%04d.sav"
// of month, day and year.
std::string AutoBackupSaveName(const std::string& name, int month, int day, int year);
