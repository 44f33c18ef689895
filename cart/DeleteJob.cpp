#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <utility>

#include "cart/CartFolders.h"
#include "cart/CartLink.h"
#include "cart/DeleteJob.h"
#include "cart/FileTable.h"
#include "cart/IgfRecords.h"
#include "cart/JobSignals.h"
#include "cart/LiveSaveRecord.h"
#include "cart/PageAllocator.h"
#include "cart/PageChains.h"
#include "cart/PendingEdits.h"
#include "cart/PendingQueue.h"
#include "cart/RestoreFile.h"
#include "cart/SaveAreas.h"
#include "link/OptionFlags.h"

namespace {

// The automatic backups of the running delete that failed, for the window once it has ended.
std::mutex g_failedBackupsLock;
std::vector<FailedSaveBackup> g_failedBackups;

// The save of a game on the cart, copied to the default folder. Its failure does not stop
// the delete, nor become its outcome: it is noted by name for the window to say.
void AutoBackup(const std::string& name) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  const std::string file =
      AutoBackupSaveName(name, utc.tm_mon + 1, utc.tm_mday, utc.tm_year + 1900);
  int code = 0;
  if (!BackupSaveKeepingCode(name, JoinFolder(g_szDefaultDir.Get(), file), code) && code != 0) {
    std::lock_guard lock(g_failedBackupsLock);
    g_failedBackups.push_back({name, code});
  }
}

// The pages a committed entry holds, gathered from the cart before anything is freed. A
// chain that turns out broken gives back the blocks walked before the break.
struct CommittedPages {
  PageList data;
  PageList save;
  PageList igf;
};

CommittedPages GatherCommittedPages(const FileTableEntry& entry) {
  CommittedPages pages;
  WalkBlockChain(entry.romPage, pages.data, true);
  if (entry.savePage != kNoPage) {
    WalkBlockChain(entry.savePage, pages.save, false);
  }
  if (!FindIgfRecord(entry.Name()) && entry.Kind() == kKindGame && entry.igfPage != kNoPage &&
      entry.igfPage != 0) {  // 0 marks a game whose hooking failed: it has no area
    WalkBlockChain(entry.igfPage, pages.igf, false);
  }
  return pages;
}

void DeleteCommitted(const FileTableEntry& entry) {
  if (ReadLiveSaveRecord().PointsTo(entry.savePage)) {
    ClearLiveSaveRecord();
  }
  CommittedPages pages = GatherCommittedPages(entry);
  ReleaseBlockList(pages.data);
  ReleaseBlockList(pages.save);
  if (IgfRecord* record = FindIgfRecord(entry.Name())) {
    ReleasePageList(record->pages);
    RemoveIgfRecord(entry.Name());
  } else {
    ReleaseBlockList(pages.igf);
  }
  g_nDeleteDone += 1;
}

void DeletePending(const FileTableEntry& entry) {
  PageList save;
  PageList data = UnlinkPendingFile(entry.Name(), save);
  g_nPendingBytes -= std::min(g_nPendingBytes.load(), entry.size);
  ReleasePageList(data);
  ReleasePageList(save);
  if (IgfRecord* record = FindIgfRecord(entry.Name())) {
    ReleasePageList(record->pages);
    RemoveIgfRecord(entry.Name());
  }
  g_nDeleteDone += static_cast<std::uint32_t>(
      (static_cast<std::uint64_t>(entry.size) + kBlockDataSize - 1) / kBlockDataSize);
}

void RemoveFromTable(const std::string& name) {
  const int slot = FindTableSlot(name);
  if (slot >= 0) {
    g_FileTable[static_cast<std::size_t>(slot)] = FileTableEntry();
  }
  CompactFileTable();
}

// The cart's tables after a delete: the page map as it is, the file table without the
// entries that are still pending. The restore file gets them first, as Update All does,
// so that a table write cut short can be restored to what this delete meant to write.
void WriteTablesAfterDelete() {
  g_FileTableCopy = g_FileTable;
  for (std::size_t slot = 0; slot < kListedSlots; ++slot) {
    if (g_FileTableCopy[slot].IsUsed() && g_FileTableCopy[slot].IsPending()) {
      g_FileTableCopy[slot] = FileTableEntry();
    }
  }
  if (!WriteRestoreFile(RestoreFilePath(), g_PageMap, g_FileTableCopy)) {
    g_nCartError = kErrCreateFile;
    return;
  }
  SetRestorePending();
  WriteTablesToNor(g_PageMap, g_FileTableCopy);
}

// Works through the names; false when a name is missing (the cart's tables are then left).
bool DeleteNames(const DeleteNameList& list, bool& committedDeleted) {
  const std::uint32_t length = std::min<std::uint32_t>(g_nDeleteNamesLength, kDeleteNameListSize);
  std::uint32_t pos = 0;
  while (pos < length) {
    const char* start = list.bytes + pos;
    const std::size_t len = strnlen(start, kDeleteNameListSize - pos);
    if (pos + len >= kDeleteNameListSize) {
      break;  // no terminating NUL inside the buffer
    }
    const std::string name(start, len);
    pos += static_cast<std::uint32_t>(len) + 1;
    FileTableEntry entry;
    if (!FindTableEntry(name, entry)) {
      return false;
    }
    g_szCurrentName.Set(name);
    // A queued file has no save on the cart to back up.
    if (g_bAutoBackupSave && IsCommittedEntry(entry)) {
      AutoBackup(name);
    }
    if (IsCommittedEntry(entry)) {
      committedDeleted = true;
      DeleteCommitted(entry);
    } else {
      DeletePending(entry);
    }
    RemoveFromTable(name);
  }
  return true;
}

}  // namespace

std::string AutoBackupSaveName(const std::string& name, int month, int day, int year) {
  char date[32];
  std::snprintf(date, sizeof date, "%02d%02d%04d.sav", month, day, year);
  return SafeFileName(name) + date;
}

std::vector<FailedSaveBackup> TakeFailedSaveBackups() {
  std::lock_guard lock(g_failedBackupsLock);
  return std::exchange(g_failedBackups, {});
}

unsigned DeleteFilesThread(void* parameter) {
  TakeFailedSaveBackups();  // only this delete's backups are told
  // A lost link ends the job through the runner; the cart's tables are then not
  // rewritten, and a later refresh brings the cart's view back.
  bool committedDeleted = false;
  if (parameter && DeleteNames(*static_cast<const DeleteNameList*>(parameter), committedDeleted)) {
    if (committedDeleted) {
      WriteTablesAfterDelete();
    } else {
      CartLink().Sync();
    }
  }
  return 0;
}
