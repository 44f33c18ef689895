/*
 * Writes a game's IGF area from its record in memory to the record's pages, after checking that
 * the record still belongs to a used table entry of that name.
 */
#include "cart/IgfAreaWrite.h"

#include <algorithm>

#include "cart/FileTable.h"
#include "cart/PageWriter.h"

bool IsRecordOfEntry(const IgfRecord& record, const FileTableEntry& entry) {
  return entry.IsUsed() && entry.Name() == record.name && !record.buffer.empty() &&
         (record.pages.empty() || entry.igfPage == FirstPageOf(record.pages));
}

bool WriteIgfArea(const IgfRecord& record) {
  FileTableEntry entry;
  if (!FindTableEntry(record.name, entry) || !IsRecordOfEntry(record, entry)) {
    return false;
  }
  // The entry's area size, never more than the record holds.
  const std::uint32_t size = std::min(entry.igfDesc & kIgfSizeMask, record.BufferSize());
  return WritePageList(1, record.buffer.data(), record.pages, size, entry.savePage);
}
