#include <algorithm>
#include <new>
#include <vector>

#include "cart/CartLink.h"
#include "cart/FileTable.h"
#include "cart/HeldPages.h"
#include "cart/IgfAreaWrite.h"
#include "cart/IgfRecords.h"
#include "cart/JobSignals.h"
#include "cart/LiveSaveRecord.h"
#include "cart/MovedSaveAreas.h"
#include "cart/PageWriter.h"
#include "cart/PendingQueue.h"
#include "cart/PendingWork.h"
#include "cart/RestoreFile.h"
#include "cart/UpdateJob.h"

namespace {

// The pending entry a queued file was added as: a node is written only to pages its entry
// owns.
bool FindNodeEntry(const PendingFile& node, FileTableEntry& entry) {
  return FindTableEntry(node.Key(), entry) && IsNodeOfEntry(node, entry);
}

bool Stop(int code) {
  g_nCartError = code;
  return false;
}

// Writes the queue's files, newest first. Every node stays queued until the cart's table
// holds its entry: a job that stops later leaves none of the adds behind. false with the
// error code set when the job must stop.
bool WriteQueuedFiles() {
  for (PendingFile& node : g_pPendingFiles) {
    g_szCurrentName.Set(node.Key().substr(0, kEntryNameSize - 1));
    FileTableEntry entry;
    if (!FindNodeEntry(node, entry) ||
        !WritePageList(1, node.data.data(), node.romPages, node.RoundedSize(), entry.savePage)) {
      return Stop(kErrEntryMissing);
    }
    if (!node.savePages.empty()) {
      ClearLiveSaveRecordNaming(entry.savePage);  // a new game's save area starts empty
      std::vector<std::uint8_t> blank;
      try {
        blank.assign(static_cast<std::size_t>(entry.savePages) * kPageDataSize, 0xFF);
      } catch (const std::bad_alloc&) {
        return Stop(kErrNoMemory);
      }
      if (!WritePageList(1, blank.data(), node.savePages, static_cast<std::uint32_t>(blank.size()),
                         entry.savePage)) {
        return Stop(kErrEntryMissing);
      }
    }
  }
  return true;
}

// Writes every IGF record's buffer to its pages, oldest first. Every record stays held
// until the cart's table names its area, as the queued files do.
bool WriteIgfAreas() {
  for (const IgfRecord& record : g_pIgfRecords) {
    g_bUpdateIgfPhase = 1;
    if (!WriteIgfArea(record)) {
      return Stop(kErrEntryMissing);
    }
  }
  return true;
}

// The restore file first, then the cart's tables; the in-memory table is committed only
// once the cart holds the committed copy. The page map written frees the pages that the
// cart's old table named and the new one gives up.
bool WriteTables() {
  const PageMap map = WithHeldPagesFree(g_PageMap);
  if (!WriteRestoreFile(RestoreFilePath(), map, g_FileTable)) {
    return Stop(kErrCreateFile);
  }
  SetRestorePending();
  FileTable committed = g_FileTable;
  CommitEntries(committed);
  WriteTablesToNor(map, committed);
  g_FileTable = committed;
  // The written files and areas are in the cart's table now: they leave the queue, the
  // records and the pending byte count (their pages stay used).
  g_pPendingFiles.clear();
  g_pIgfRecords.clear();
  ForgetMovedSaveAreas();
  g_nPendingBytes = 0;
  ReleaseHeldPages(committed);
  return true;
}

}  // namespace

unsigned UpdateCartThread(void*) {
  // A lost link leaves the rest to the job runner: nothing is committed, and every queued
  // file, moved save area and IGF record stays held for the next run.
  if (WriteQueuedFiles() && WriteMovedSaveAreas() && WriteIgfAreas()) {
    g_szCurrentName.Clear();
    g_bUpdateIgfPhase = 0;
    g_bUpdateTablesPhase = 1;
    WriteTables();
  }
  return 0;
}
