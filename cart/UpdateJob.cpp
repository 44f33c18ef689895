#include <algorithm>
#include <new>
#include <vector>

#include "cart/CartLink.h"
#include "cart/FileTable.h"
#include "cart/IgfRecords.h"
#include "cart/JobSignals.h"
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

// The entry whose IGF area a record holds: its name, the area on the record's first page.
bool FindRecordEntry(const IgfRecord& record, FileTableEntry& entry) {
  return FindTableEntry(record.name, entry) && !record.buffer.empty() &&
         (record.pages.empty() || entry.igfPage == FirstPageOf(record.pages));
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

// Writes every IGF record's buffer to its pages, oldest first; each written record leaves
// the list (its pages stay used).
bool WriteIgfAreas() {
  while (!g_pIgfRecords.empty()) {
    g_bUpdateIgfPhase = 1;
    IgfRecord& record = g_pIgfRecords.front();
    FileTableEntry entry;
    if (!FindRecordEntry(record, entry)) {
      return Stop(kErrEntryMissing);
    }
    // The entry's area size, never more than the record holds.
    const std::uint32_t size = std::min(entry.igfDesc & kIgfSizeMask, record.BufferSize());
    if (!WritePageList(1, record.buffer.data(), record.pages, size, entry.savePage)) {
      return Stop(kErrEntryMissing);
    }
    g_pIgfRecords.pop_front();
  }
  return true;
}

// The restore file first, then the cart's tables; the in-memory table is committed only
// once the cart holds the committed copy.
bool WriteTables() {
  if (!WriteRestoreFile(RestoreFilePath(), g_PageMap, g_FileTable)) {
    return Stop(kErrCreateFile);
  }
  SetRestorePending();
  FileTable committed = g_FileTable;
  CommitEntries(committed);
  WriteTablesToNor(g_PageMap, committed);
  g_FileTable = committed;
  // The written files are in the cart's table now: they leave the queue (their pages stay
  // used) and the pending byte count.
  g_pPendingFiles.clear();
  g_nPendingBytes = 0;
  return true;
}

}  // namespace

unsigned UpdateCartThread(void*) {
  // A lost link leaves the rest to the job runner: nothing is committed, every queued file
  // stays queued, and the record in hand and all after it stay held.
  if (WriteQueuedFiles() && WriteIgfAreas()) {
    g_szCurrentName.Clear();
    g_bUpdateIgfPhase = 0;
    g_bUpdateTablesPhase = 1;
    WriteTables();
  }
  return 0;
}
