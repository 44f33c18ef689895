/*
 * Brings queued files and IGF records back in line with g_FileTable after the table changes. A
 * node survives only while a used, pending entry of its key starts on the node's first data page
 * and has its save area on the node's first save page. An IGF record survives only while a pending
 * game of its name has its IGF area on the record's first page and of the record's size.
 * KeepPendingPagesUsed marks the pages of whatever survives as used in g_PageMap.
 */
#include "cart/PendingWork.h"

#include <algorithm>

#include "cart/CartTables.h"
#include "cart/FileTable.h"
#include "cart/IgfRecords.h"
#include "cart/JobSignals.h"
#include "cart/MovedSaveAreas.h"
#include "cart/PendingQueue.h"

namespace {

const FileTableEntry* PendingEntry(const std::string& name) {
  const FileTableEntry* entry = FindTableEntryPtr(name);
  return entry && entry->IsUsed() && entry->IsPending() ? entry : nullptr;
}

bool NodeKeepsItsEntry(const PendingFile& node) {
  const FileTableEntry* entry = FindTableEntryPtr(node.Key());
  // The lookup uses Key(), so a game's node is matched through its title.
  return entry && IsNodeOfEntry(node, *entry);
}

bool RecordKeepsItsEntry(const IgfRecord& record) {
  const FileTableEntry* entry = PendingEntry(record.name);
  // The size must match as well as the first page, so a record for an area of another size is
  // dropped.
  return entry && entry->Kind() == kKindGame && !record.pages.empty() &&
         entry->igfPage == FirstPageOf(record.pages) &&
         (entry->igfDesc & kIgfSizeMask) == record.BufferSize();
}

void MarkUsed(const PageList& list) {
  for (const PageNode& node : list) {
    // Page numbers past the NAND are skipped instead of indexing beyond g_PageMap.
    if (node.page < kNandPages) {
      g_PageMap[node.page] = kPageUsed;
    }
  }
}

}  // namespace

bool IsNodeOfEntry(const PendingFile& node, const FileTableEntry& entry) {
  return entry.IsUsed() && entry.IsPending() && !node.romPages.empty() &&
         entry.romPage == FirstPageOf(node.romPages) &&
         entry.savePage == FirstPageOf(node.savePages);
}

bool IsQueuedEntry(const FileTableEntry& entry) {
  return std::any_of(g_pPendingFiles.begin(), g_pPendingFiles.end(),
                     [&entry](const PendingFile& node) { return IsNodeOfEntry(node, entry); });
}

void DropPendingWorkWithoutEntries() {
  std::uint32_t dropped = 0;
  g_pPendingFiles.remove_if([&](const PendingFile& node) {
    const bool drop = !NodeKeepsItsEntry(node);
    if (drop) {
      // Adds up the image sizes of the dropped nodes, which are the amounts g_nPendingBytes
      // counted.
      dropped += node.size;
    }
    return drop;
  });
  g_pIgfRecords.remove_if([](const IgfRecord& record) { return !RecordKeepsItsEntry(record); });
  // The subtraction is capped at the current count, so the unsigned counter cannot wrap below
  // zero.
  g_nPendingBytes -= std::min(g_nPendingBytes.load(), dropped);
  DropMovedSaveAreasWithoutEntries();
}

void KeepPendingPagesUsed() {
  for (const PendingFile& node : g_pPendingFiles) {
    MarkUsed(node.romPages);
    MarkUsed(node.savePages);
  }
  for (const IgfRecord& record : g_pIgfRecords) {
    MarkUsed(record.pages);
  }
}
