// Delete: removes the named files from the cart (a committed game's save is first copied
// to the default folder when the automatic save backup is on) and rewrites the tables,
// after keeping the tables it writes in the restore file (code 7, and no table write, when
// that fails). The tables it writes leave out the queued files and the pages reserved for
// them; the games on the cart with changes that wait for Update All keep their place,
// committed, with the areas the table names written first (a moved save area fresh, an IGF
// area from its record).
#pragma once

#include <string>
#include <vector>

// The job's thread body: `parameter` is a DeleteNameList of g_nDeleteNamesLength bytes.
// The return value is the thread's exit code (always 0).
unsigned DeleteFilesThread(void* parameter);

// The automatic save backup's file name for a table name on a date (UTC): the name, with
// characters that cannot stand in a file name replaced by '_', then "%02d%02d%04d.sav"
// of month, day and year.
std::string AutoBackupSaveName(const std::string& name, int month, int day, int year);

// A game whose automatic save backup failed during a delete, and the code it failed with.
struct FailedSaveBackup {
  std::string name;
  int code = 0;
  bool operator==(const FailedSaveBackup&) const = default;
};
// The automatic save backups that failed in the last delete job, in the order of its
// names; taken once the job has ended (the list is then empty).
std::vector<FailedSaveBackup> TakeFailedSaveBackups();
