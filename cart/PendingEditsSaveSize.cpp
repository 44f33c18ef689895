#include "cart/FileTable.h"
#include "cart/HeldPages.h"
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

// The new area, the old one given up. An area that the cart's table names stays held until
// a table write stops naming it, so the new area never lands on it; any other (a queued
// file's, or one a save-size change gave and no table write has named yet) is free at once.
// Empty when `pages` is not 0 and no room is left; the old area is then kept.
PageList MoveArea(const PageList& old, std::uint32_t pages, bool namedByCart) {
  if (namedByCart) {
    PageList fresh = AllocatePages(pages);
    if (pages == 0 || !fresh.empty()) {
      HoldPages(old);
    }
    return fresh;
  }
  PageList released = old;
  ReleasePageList(released);
  PageList fresh = AllocatePages(pages);
  if (pages != 0 && fresh.empty()) {
    Reserve(old);
  }
  return fresh;
}

}  // namespace

int SetSaveSize(const std::string& name, std::uint32_t bits) {
  FileTableEntry* entry = FindTableEntryPtr(name);
  if (!entry || !entry->IsUsed()) {
    return 0;
  }
  const std::uint32_t pages = (bits / 8) / kPageDataSize;
  if (entry->savePages == pages && (pages == 0 || entry->savePage != kNoPage)) {
    return 1;  // the size it has: the game keeps its area, and its save
  }
  // A queued game's save list is its node's; any other game's area is the pages it names.
  PendingFile* node = IsCommittedEntry(*entry) ? nullptr : FindPendingFile(name);
  const CartSaveArea old{entry->savePage, entry->savePages};
  const bool namedByCart = !node && !HasMovedSaveArea(*entry);
  PageList fresh = MoveArea(BuildSavePageList(*entry), pages, namedByCart);
  if (pages != 0 && fresh.empty()) {
    return 0;  // no room for the new area: the game keeps its old one
  }
  entry->savePage = fresh.empty() ? kNoPage : fresh.front().page;
  entry->savePages = static_cast<std::uint16_t>(pages);
  entry->flags |= kEntryPendingFlag;  // a game on the cart waits for Update All again
  if (node) {
    node->savePages = std::move(fresh);
  } else {
    NoteMovedSaveArea(old, entry->savePage);
  }
  return 1;
}
