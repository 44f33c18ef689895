/*
 * Counts, drops and re-sums the changes waiting for Update All, all keyed by file name so that one
 * file changed in several ways counts once; the two text helpers word the question and the notice
 * around such a count.
 */
#include "app/monitor/core/PendingChanges.h"

#include <set>

#include "cart/CartTables.h"
#include "cart/FileTable.h"
#include "cart/HeldPages.h"
#include "cart/IgfRecords.h"
#include "cart/JobSignals.h"
#include "cart/MovedSaveAreas.h"
#include "cart/PendingQueue.h"
#include "cart/RestoreFile.h"

namespace {

// A set, so a name that is a pending entry, a queued file and an IGF record at once is counted one
// time.
std::set<std::string> PendingChangeNames() {
  std::set<std::string> names;
  for (std::size_t slot = 0; slot < kListedSlots; ++slot) {
    const FileTableEntry& entry = g_FileTable[slot];
    if (entry.IsUsed() && entry.IsPending()) names.insert(entry.Name());
  }
  for (const PendingFile& file : g_pPendingFiles)
    names.insert(file.Key());
  for (const IgfRecord& record : g_pIgfRecords)
    names.insert(record.name);
  return names;
}

}  // namespace

std::size_t CountPendingChanges() {
  return PendingChangeNames().size();
}

std::size_t CountPendingChangesOutsideRestoreFile() {
  std::set<std::string> names = PendingChangeNames();
  PageMap map;
  FileTable table;
  // An absent or unreadable restore file brings nothing back, so every waiting name counts.
  if (!ReadRestoreFile(RestoreFilePath(), map, table)) return names.size();
  for (const FileTableEntry& entry : table) {
    if (entry.IsUsed()) names.erase(entry.Name());
  }
  return names.size();
}

void DropPendingChanges() {
  g_pPendingFiles.clear();
  g_pIgfRecords.clear();
  ForgetMovedSaveAreas();
  ForgetHeldPages();
  g_nPendingBytes = 0;
}

void RecountPendingBytes() {
  std::uint32_t bytes = 0;
  for (const PendingFile& file : g_pPendingFiles) {
    // Each queued file adds the size GetEntryFileSize gives for its key.
    bytes += GetEntryFileSize(file.Key());
  }
  g_nPendingBytes = bytes;
}

std::string DropPendingQuestion(std::size_t count) {
  return std::to_string(count) +
         " file(s) waiting for Update All will be dropped when the cart's tables are read "
         "again. Go on?";
}

std::string DroppedPendingText(std::size_t count) {
  return std::to_string(count) +
         " file(s) waiting for Update All were dropped: the cart's tables were read again.";
}
