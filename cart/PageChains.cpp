/*
 * Reads chain links from the NAND spare area and walks them into page lists or block lists. Chains
 * that loop, run past the NAND or, for blocks, land off a block boundary are rejected. Each link
 * read syncs the cart link, reads a whole page into g_RxBuffer and takes the next-page field from
 * the spare after converting it from wire order. Walk clears the output, follows links up to a
 * caller's limit and ends with a Sync when anything was recorded. The Build functions pick the
 * start page and the limit from a file table entry, or hand back a pending file's reserved list,
 * and turn a broken walk into an empty list.
 */
#include "cart/PageChains.h"

#include <algorithm>
#include <vector>

#include "cart/CartLink.h"
#include "cart/FileTable.h"
#include "cart/IgfRecords.h"
#include "cart/JobSignals.h"
#include "cart/PageRecord.h"
#include "cart/PendingQueue.h"
#include "cart/imageprep/LittleEndian.h"
#include "link/LinkBuffers.h"
#include "link/WireOrder.h"

namespace {

// The spare sits right after the kPageDataSize data bytes in g_RxBuffer. It is copied into a local
// array and converted there, so the receive buffer is left as read.
std::uint32_t ReadSpareLink(std::uint32_t page) {
  CartLink().Sync();
  ReadNandWhole(page, kPageLinkSize);
  std::uint8_t spare[kPageSpareSize];
  std::copy_n(g_RxBuffer.begin() + kPageDataSize, kPageSpareSize, spare);
  ToWireOrderBuffer(spare, kPageSpareSize);
  return LoadLe32(spare + kSpareNextPage);
}

// Follows links from `first`, at most `limit` pages (blocks): page by page, or block by block
// through each block's last page. The link out of the last page the limit allows is not read.
bool FollowLinks(std::uint32_t first, PageList& out, bool blocks, bool countDelete,
                 std::uint32_t limit) {
  const std::uint32_t align = blocks ? kPagesPerBlock : 1;
  // One flag per NAND page. Meeting a page twice means the chain leads back into itself, so the
  // walk stops as broken instead of running forever.
  std::vector<bool> seen(kNandPages, false);
  std::uint32_t page = first;
  while (out.size() < limit) {
    // For a block walk, align is kPagesPerBlock. With 64 pages per block, a link to page 130 gives
    // 130 % 64 = 2, and the walk ends as broken.
    if (page >= kNandPages || page % align != 0 || seen[page]) {
      return false;
    }
    seen[page] = true;
    out.push_back(PageNode{page});
    // Stopping as soon as the limit is reached saves one NAND read: a limit of 3 reads only two
    // links.
    if (out.size() == limit) {
      break;
    }
    const std::uint32_t next = blocks ? ReadNextBlock(page) : ReadNextPage(page);
    if (next == kChainEnd) {
      return true;
    }
    // Counted once for each link that leads on to another block. A whole walk of n blocks
    // therefore adds n - 1.
    if (countDelete) {
      g_nDeleteDone += 1;
    }
    page = next;
  }
  return true;
}

// A walk ends with a ping: a GBA that reset during the last read still clocks bytes back,
// and only a client that answers afterwards vouches for the links read.
bool Walk(std::uint32_t first, PageList& out, bool blocks, bool countDelete,
          std::uint32_t limit) {
  out.clear();
  const bool whole = FollowLinks(first, out, blocks, countDelete, limit);
  // An empty list means the first page was rejected before any NAND read, so there is nothing to
  // vouch for.
  if (!out.empty()) {
    CartLink().Sync();
  }
  return whole;
}

PageList WalkOrNothing(std::uint32_t first, bool blocks, bool countDelete,
                       std::uint32_t limit) {
  PageList list;
  // A broken walk's partial list is thrown away, so callers only ever see a whole list or "none".
  if (!Walk(first, list, blocks, countDelete, limit)) {
    list.clear();
  }
  return list;
}

}  // namespace

std::uint32_t ReadNextPage(std::uint32_t page) {
  return ReadSpareLink(page);
}

std::uint32_t ReadNextBlock(std::uint32_t page) {
  // A block's link is stored in its last page. `page` is the block's first page.
  return ReadSpareLink(page + kPagesPerBlock - 1);
}

std::uint8_t ReadPageSpareHead(std::uint32_t page) {
  ReadNandWhole(page, kPageLinkSize);
  // Unlike ReadSpareLink, there is no Sync first, and the byte is taken as received, without
  // wire-order conversion.
  return g_RxBuffer[kPageDataSize];
}

bool WalkPageChain(std::uint32_t first, PageList& out, std::uint32_t limit) {
  return Walk(first, out, false, false, limit);
}

bool WalkBlockChain(std::uint32_t first, PageList& out, bool countDeleteProgress,
                    std::uint32_t limit) {
  return Walk(first, out, true, countDeleteProgress, limit);
}

std::uint32_t PagesForBytes(std::uint64_t bytes) {
  // Rounds up to whole pages: 2049 bytes gives 2 pages. 0 bytes gives 0, which the clamp raises to
  // 1. Anything larger than the NAND is held to kNandPages.
  const std::uint64_t pages = (bytes + kPageDataSize - 1) / kPageDataSize;
  return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(pages, 1, kNandPages));
}

std::uint32_t BlocksForBytes(std::uint64_t bytes) {
  // With 64 pages per block, 65 pages round up to 2 blocks.
  return (PagesForBytes(bytes) + kPagesPerBlock - 1) / kPagesPerBlock;
}

std::uint32_t DataBlocksOf(const FileTableEntry& entry) {
  return BlocksForBytes(entry.size);
}

std::uint32_t IgfBlocksOf(const FileTableEntry& entry) {
  // Only the igfDesc bits under kIgfSizeMask count as the area's byte size.
  return BlocksForBytes(entry.igfDesc & kIgfSizeMask);
}

PageList EntrySaveArea(const FileTableEntry& entry) {
  const std::uint32_t first = entry.savePage;
  // A savePage below kPagesPerBlock lies in block 0, which is never a save area.
  if (first < kPagesPerBlock || first >= kNandPages || first % kPagesPerBlock != 0 ||
      entry.savePages == 0 || entry.savePages > kPagesPerBlock) {
    return PageList();
  }
  return ConsecutivePages(first, entry.savePages);
}

PageList BuildPageChainList(std::uint32_t page) {
  // With kNandPages as the limit, the seen check alone ends any chain that would run longer.
  return WalkOrNothing(page, false, false, kNandPages);
}

PageList BuildFilePageList(const FileTableEntry& entry) {
  if (IsCommittedEntry(entry)) {
    // The size-derived limit keeps the walk from following a stale link past the entry's own
    // pages.
    return WalkOrNothing(entry.romPage, false, false, PagesForBytes(entry.size));
  }
  const PendingFile* node = FindPendingFile(entry.Name());
  // A pending entry has no chain on the cart yet. The node's reserved list is returned by value.
  return node ? node->romPages : PageList();
}

PageList BuildSavePageList(const FileTableEntry& entry) {
  if (!IsCommittedEntry(entry)) {
    // A pending entry with no queued node, such as a committed game pending again, falls through
    // to the pages the entry names.
    if (const PendingFile* node = FindPendingFile(entry.Name())) {
      return node->savePages;
    }
  }
  return EntrySaveArea(entry);
}

PageList BuildRomBlockList(const FileTableEntry& entry) {
  if (!IsCommittedEntry(entry)) {
    return PageList();
  }
  // Only this walk counts delete progress (countDelete is true).
  return WalkOrNothing(entry.romPage, true, true, DataBlocksOf(entry));
}

PageList BuildIgfBlockList(const FileTableEntry& entry) {
  if (entry.Kind() != kKindGame) {
    return PageList();
  }
  return WalkOrNothing(entry.igfPage, true, false, IgfBlocksOf(entry));
}
