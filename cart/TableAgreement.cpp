#include "cart/TableAgreement.h"

#include <algorithm>

#include "cart/CartTables.h"
#include "cart/FileTable.h"
#include "cart/IgfRecords.h"
#include "cart/PageChains.h"

const char kTablesIncompleteMessage[] =
    "The cart's tables were not written completely. Use Tools > Restore System.";

namespace {

bool IsFreePage(std::uint32_t page) {
  return page < kNandPages && g_PageMap[page] == kPageFree;
}

// Marks the first `pages` pages of a block chain used, each block from its first page; the
// walk goes no further than those pages' blocks. A broken chain marks the blocks walked
// before the break.
void MarkChainPages(std::uint32_t first, std::uint32_t pages) {
  PageList blocks;
  WalkBlockChain(first, blocks, false, (pages + kPagesPerBlock - 1) / kPagesPerBlock);
  for (const PageNode& block : blocks) {
    const std::uint32_t take = std::min(pages, kPagesPerBlock);
    std::fill_n(g_PageMap.begin() + block.page, take, kPageUsed);
    pages -= take;
    if (pages == 0) {
      break;
    }
  }
}

// The save area's pages, never past the end of its block.
void MarkSaveArea(const FileTableEntry& e) {
  const std::uint32_t room = kPagesPerBlock - e.savePage % kPagesPerBlock;
  std::fill_n(g_PageMap.begin() + e.savePage, std::min<std::uint32_t>(e.savePages, room),
              kPageUsed);
}

bool HasIgfArea(const FileTableEntry& e) {
  return e.Kind() == kKindGame && (e.igfState & 0x0F) != 0 && e.igfPage != 0 &&
         e.igfPage != kNoPage;
}

// Marks the entry's areas that start on a free page; true when there was one.
bool KeepEntryPagesUsed(const FileTableEntry& e) {
  bool marked = false;
  if (IsFreePage(e.romPage)) {
    MarkChainPages(e.romPage, PagesForBytes(e.size));
    marked = true;
  }
  if (e.savePage != kNoPage && IsFreePage(e.savePage)) {
    MarkSaveArea(e);
    marked = true;
  }
  if (HasIgfArea(e) && IsFreePage(e.igfPage)) {
    MarkChainPages(e.igfPage, PagesForBytes(e.igfDesc & kIgfSizeMask));
    marked = true;
  }
  return marked;
}

}  // namespace

TableAgreement KeepCommittedPagesUsed() {
  bool disagreed = false;
  for (const FileTableEntry& entry : g_FileTable) {
    if (IsCommittedEntry(entry) && KeepEntryPagesUsed(entry)) {
      disagreed = true;
    }
  }
  return disagreed ? TableAgreement::kDisagree : TableAgreement::kAgree;
}
