/*
 * Keeps only the IGF records whose game the fetched table still lists and has not committed.
 */
#include "cart/IgfRecordsAfterFetch.h"

#include "cart/FileTable.h"
#include "cart/IgfRecords.h"

void DropIgfRecordsAfterFetch() {
  std::erase_if(g_pIgfRecords, [](const IgfRecord& record) {
    const FileTableEntry* entry = FindTableEntryPtr(record.name);
    return entry == nullptr || IsCommittedEntry(*entry);
  });
}
