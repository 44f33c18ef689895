#include "cart/IgfAreaWrite.h"

#include <algorithm>

#include "cart/FileTable.h"
#include "cart/PageWriter.h"

namespace {

// The entry whose IGF area a record holds: its name, the area on the record's first page.
bool FindRecordEntry(const IgfRecord& record, FileTableEntry& entry) {
  return FindTableEntry(record.name, entry) && !record.buffer.empty() &&
         (record.pages.empty() || entry.igfPage == FirstPageOf(record.pages));
}

}  // namespace

bool WriteIgfArea(const IgfRecord& record) {
  FileTableEntry entry;
  if (!FindRecordEntry(record, entry)) {
    return false;
  }
  // The entry's area size, never more than the record holds.
  const std::uint32_t size = std::min(entry.igfDesc & kIgfSizeMask, record.BufferSize());
  return WritePageList(1, record.buffer.data(), record.pages, size, entry.savePage);
}
