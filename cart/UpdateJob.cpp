#include <algorithm>
#include <new>
#include <vector>

#include "cart/CartLink.h"
#include "cart/FileTable.h"
#include "cart/IgfRecords.h"
#include "cart/JobSignals.h"
#include "cart/PageWriter.h"
#include "cart/PendingQueue.h"
#include "cart/RestoreFile.h"
#include "cart/UpdateJob.h"

namespace {

// Writes the queue's files, newest first; each written node leaves the queue (its pages
// stay used). false with the error code set when the job must stop.
bool WriteQueuedFiles() {
  while (!g_pPendingFiles.empty()) {
    PendingFile& node = g_pPendingFiles.front();
    const std::string name = node.Key();
    g_szCurrentName.Set(name.substr(0, kEntryNameSize - 1));
    FileTableEntry entry;
    if (!FindTableEntry(name, entry)) {
      g_nCartError = kErrEntryMissing;
      return false;
    }
    WritePageList(1, node.data.data(), node.romPages, node.RoundedSize(), entry.savePage);
    if (!node.savePages.empty()) {
      std::vector<std::uint8_t> blank;
      try {
        blank.assign(static_cast<std::size_t>(entry.savePages) * kPageDataSize, 0xFF);
      } catch (const std::bad_alloc&) {
        g_nCartError = kErrNoMemory;
        return false;
      }
      WritePageList(1, blank.data(), node.savePages, static_cast<std::uint32_t>(blank.size()),
                    entry.savePage);
    }
    g_pPendingFiles.pop_front();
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
    if (!FindTableEntry(record.name, entry) || record.buffer.empty()) {
      g_nCartError = kErrEntryMissing;
      return false;
    }
    // The entry's area size, never more than the record holds.
    const std::uint32_t size = std::min(entry.igfDesc & kIgfSizeMask, record.BufferSize());
    WritePageList(1, record.buffer.data(), record.pages, size, entry.savePage);
    g_pIgfRecords.pop_front();
  }
  return true;
}

// The restore file first, then the cart's tables; the in-memory table is committed only
// once the cart holds the committed copy.
bool WriteTables() {
  if (!WriteRestoreFile(RestoreFilePath(), g_PageMap, g_FileTable)) {
    g_nCartError = kErrCreateFile;
    return false;
  }
  SetRestorePending();
  FileTable committed = g_FileTable;
  CommitEntries(committed);
  WriteTablesToNor(g_PageMap, committed);
  CartLink().Sync();
  g_FileTable = committed;
  return true;
}

}  // namespace

unsigned UpdateCartThread(void*) {
  // A lost link leaves the rest to the job runner: nothing is committed, and the node or
  // record in hand and all after it stay queued.
  if (WriteQueuedFiles() && WriteIgfAreas()) {
    g_szCurrentName.Clear();
    g_bUpdateIgfPhase = 0;
    g_bUpdateTablesPhase = 1;
    WriteTables();
  }
  return 0;
}
