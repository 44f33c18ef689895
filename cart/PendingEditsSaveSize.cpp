#include "cart/FileTable.h"
#include "cart/PageAllocator.h"
#include "cart/PageChains.h"
#include "cart/PendingEdits.h"
#include "cart/PendingQueue.h"

namespace {

// Marks the pages used again (a failed move keeps the old save area).
void Reserve(const PageList& list) {
  for (const PageNode& node : list) {
    if (node.page < kNandPages) {
      g_PageMap[node.page] = kPageUsed;
    }
  }
}

// The save area the entry holds now. A game made pending by an earlier size change has no
// queued file: its area is the consecutive pages the entry names.
PageList OldSaveArea(const FileTableEntry& entry) {
  const bool pending = !IsCommittedEntry(entry);
  if (pending && !FindPendingFile(entry.Name())) {
    if (entry.savePage == kNoPage || entry.savePages > kPagesPerBlock ||
        static_cast<std::uint64_t>(entry.savePage) + entry.savePages > kNandPages) {
      return PageList();
    }
    return ConsecutivePages(entry.savePage, entry.savePages);
  }
  return BuildSavePageList(entry);
}

}  // namespace

int SetSaveSize(const std::string& name, std::uint32_t bits) {
  FileTableEntry* entry = FindTableEntryPtr(name);
  if (!entry || !entry->IsUsed()) {
    return 0;
  }
  const std::uint32_t pages = (bits / 8) / kPageDataSize;
  const bool pending = !IsCommittedEntry(*entry);
  const PageList old = OldSaveArea(*entry);
  PageList released = old;
  ReleasePageList(released);
  PageList fresh = AllocatePages(pages);
  if (pages != 0 && fresh.empty()) {
    Reserve(old);  // no room for the new area: the game keeps its old one
    return 0;
  }
  entry->savePage = fresh.empty() ? kNoPage : fresh.front().page;
  entry->savePages = static_cast<std::uint16_t>(pages);
  if (!pending) {
    entry->flags |= kEntryPendingFlag;
  } else if (PendingFile* node = FindPendingFile(name)) {
    node->savePages = std::move(fresh);
  }
  return 1;
}
