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
#include "cart/HeldPages.h"
#include "cart/IgfAreaWrite.h"
#include "cart/IgfRecords.h"
#include "cart/JobSignals.h"
#include "cart/MovedSaveAreas.h"
#include "cart/PageAllocator.h"
#include "cart/PageChains.h"
#include "cart/PendingEdits.h"
#include "cart/PendingQueue.h"
#include "cart/PendingWork.h"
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
  if (!BackupCartSaveKeepingCode(name, JoinFolder(g_szDefaultDir.Get(), file), code) && code != 0) {
    std::lock_guard lock(g_failedBackupsLock);
    g_failedBackups.push_back({name, code});
  }
}

// The pages an entry on the cart holds, gathered before anything is freed: each area as
// many pages as the entry gives it, never past them. A chain that turns out broken gives
// back the blocks walked before the break.
struct CommittedPages {
  PageList data;
  PageList save;
  PageList igf;
};

CommittedPages GatherCommittedPages(const FileTableEntry& entry) {
  CommittedPages pages;
  WalkBlockChain(entry.romPage, pages.data, true, DataBlocksOf(entry));
  pages.save = EntrySaveArea(entry);
  if (!FindIgfRecord(entry.Name()) && entry.Kind() == kKindGame && entry.igfPage != kNoPage &&
      entry.igfPage != 0) {  // 0 marks a game whose hooking failed: it has no area
    WalkBlockChain(entry.igfPage, pages.igf, false, IgfBlocksOf(entry));
  }
  return pages;
}

// The game's pages stay held until the table this delete writes stops naming them; the
// live-save record goes with its save area then too.
void DeleteCommitted(const FileTableEntry& entry) {
  const CommittedPages pages = GatherCommittedPages(entry);
  HoldBlocks(pages.data);
  HoldPages(pages.save);
  if (IgfRecord* record = FindIgfRecord(entry.Name())) {
    ReleasePageList(record->pages);  // an area no table of the cart names yet
    RemoveIgfRecord(entry.Name());
  } else {
    HoldBlocks(pages.igf);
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

// The areas of the games on the cart whose changes wait for Update All (a moved save area,
// an IGF area held in memory): the table this delete writes names them, so the cart gets
// them first, and then they no longer wait.
bool WriteChangedAreas() {
  if (!WriteMovedSaveAreas()) {
    return false;
  }
  for (const IgfRecord& record : g_pIgfRecords) {
    const FileTableEntry* entry = FindTableEntryPtr(record.name);
    if (entry && !IsQueuedEntry(*entry)) {
      WriteIgfArea(record);
    }
  }
  return true;
}

// Slot by slot, whether the table this delete writes leaves the entry out: the queued files
// reach the cart with Update All.
std::vector<bool> QueuedSlots() {
  std::vector<bool> queued(kFileTableSlots, false);
  for (std::size_t slot = 0; slot < kFileTableSlots; ++slot) {
    queued[slot] = g_FileTable[slot].IsUsed() && IsQueuedEntry(g_FileTable[slot]);
  }
  return queued;
}

void FreePages(PageMap& map, const PageList& list) {
  for (const PageNode& node : list) {
    if (node.page < kNandPages) {
      map[node.page] = kPageFree;
    }
  }
}

// The page map this delete writes: the one in memory without the pages reserved for what
// its table leaves out (the queued files, their IGF areas) and without the pages given up.
PageMap MapWithoutQueuedFiles(const FileTable& written) {
  PageMap map = WithHeldPagesFree(g_PageMap);
  for (const PendingFile& node : g_pPendingFiles) {
    FreePages(map, node.romPages);
    FreePages(map, node.savePages);
  }
  for (const IgfRecord& record : g_pIgfRecords) {
    const bool kept = std::any_of(written.begin(), written.end(), [&record](const auto& e) {
      return IsRecordOfEntry(record, e);
    });
    if (!kept) {
      FreePages(map, record.pages);
    }
  }
  return map;
}

// Commits, in the in-memory table, the games whose changes the cart now holds, and lets go
// of their IGF records.
void CommitChangedEntries(const std::vector<bool>& queued) {
  for (std::size_t slot = 0; slot < kListedSlots; ++slot) {
    FileTableEntry& entry = g_FileTable[slot];
    if (entry.IsUsed() && !queued[slot]) {
      entry.flags &= kEntryKindMask;
    }
  }
  g_pIgfRecords.remove_if([](const IgfRecord& record) {
    const FileTableEntry* entry = FindTableEntryPtr(record.name);
    return entry && IsCommittedEntry(*entry);
  });
  ForgetMovedSaveAreas();
}

// The cart's tables after a delete: every entry but the queued files, committed, over a page
// map that marks used only what those entries hold. The restore file gets them first, as
// Update All does, so that a table write cut short can be restored to what this delete meant
// to write.
void WriteTablesAfterDelete() {
  if (!WriteChangedAreas()) {
    return;
  }
  const std::vector<bool> queued = QueuedSlots();
  g_FileTableCopy = g_FileTable;
  for (std::size_t slot = 0; slot < kFileTableSlots; ++slot) {
    if (queued[slot]) {
      g_FileTableCopy[slot] = FileTableEntry();
    }
  }
  CommitEntries(g_FileTableCopy);
  const PageMap map = MapWithoutQueuedFiles(g_FileTableCopy);
  if (!WriteRestoreFile(RestoreFilePath(), map, g_FileTableCopy)) {
    g_nCartError = kErrCreateFile;
    return;
  }
  SetRestorePending();
  WriteTablesToNor(map, g_FileTableCopy);
  CommitChangedEntries(queued);
  ReleaseHeldPages(g_FileTableCopy);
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
    // A queued file has no save on the cart to back up. A game on the cart whose changes
    // wait for Update All (a new save size, a new name) is still on the cart: its save is
    // backed up as the cart holds it, and the delete takes all its pages.
    if (g_bAutoBackupSave && !IsQueuedEntry(entry)) {
      AutoBackup(name);
    }
    if (IsQueuedEntry(entry)) {
      DeletePending(entry);
    } else {
      committedDeleted = true;
      DeleteCommitted(entry);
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
