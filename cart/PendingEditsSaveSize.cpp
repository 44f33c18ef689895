#include "cart/FileTable.h"
#include "cart/MovedSaveAreas.h"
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

}  // namespace

int SetSaveSize(const std::string& name, std::uint32_t bits) {
  FileTableEntry* entry = FindTableEntryPtr(name);
  if (!entry || !entry->IsUsed()) {
    return 0;
  }
  const std::uint32_t pages = (bits / 8) / kPageDataSize;
  // A queued game's save list is its node's; any other game's area is the pages it names.
  PendingFile* node = IsCommittedEntry(*entry) ? nullptr : FindPendingFile(name);
  const std::uint32_t oldFirst = entry->savePage;
  const PageList old = BuildSavePageList(*entry);
  PageList released = old;
  ReleasePageList(released);
  PageList fresh = AllocatePages(pages);
  if (pages != 0 && fresh.empty()) {
    Reserve(old);  // no room for the new area: the game keeps its old one
    return 0;
  }
  entry->savePage = fresh.empty() ? kNoPage : fresh.front().page;
  entry->savePages = static_cast<std::uint16_t>(pages);
  entry->flags |= kEntryPendingFlag;  // a game on the cart waits for Update All again
  if (node) {
    node->savePages = std::move(fresh);
  } else {
    NoteMovedSaveArea(oldFirst, entry->savePage);
  }
  return 1;
}
