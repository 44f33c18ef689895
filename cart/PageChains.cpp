#include "cart/PageChains.h"

#include <algorithm>
#include <vector>

#include "cart/CartLink.h"
#include "cart/FileTable.h"
#include "cart/JobSignals.h"
#include "cart/PageRecord.h"
#include "cart/PendingQueue.h"
#include "cart/imageprep/LittleEndian.h"
#include "link/LinkBuffers.h"
#include "link/WireOrder.h"

namespace {

std::uint32_t ReadSpareLink(std::uint32_t page) {
  CartLink().Sync();
  ReadNandWhole(page, kPageLinkSize);
  std::uint8_t spare[kPageSpareSize];
  std::copy_n(g_RxBuffer.begin() + kPageDataSize, kPageSpareSize, spare);
  ToWireOrderBuffer(spare, kPageSpareSize);
  return LoadLe32(spare + kSpareNextPage);
}

// Follows links from `first`: page by page, or block by block through each block's last
// page.
bool FollowLinks(std::uint32_t first, PageList& out, bool blocks, bool countDelete) {
  const std::uint32_t align = blocks ? kPagesPerBlock : 1;
  std::vector<bool> seen(kNandPages, false);
  std::uint32_t page = first;
  while (true) {
    if (page >= kNandPages || page % align != 0 || seen[page]) {
      return false;
    }
    seen[page] = true;
    out.push_back(PageNode{page});
    const std::uint32_t next = blocks ? ReadNextBlock(page) : ReadNextPage(page);
    if (next == kChainEnd) {
      return true;
    }
    if (countDelete) {
      g_nDeleteDone += 1;
    }
    page = next;
  }
}

// A walk ends with a ping: a GBA that reset during the last read still clocks bytes back,
// and only a client that answers afterwards vouches for the links read.
bool Walk(std::uint32_t first, PageList& out, bool blocks, bool countDelete) {
  out.clear();
  const bool whole = FollowLinks(first, out, blocks, countDelete);
  if (!out.empty()) {
    CartLink().Sync();
  }
  return whole;
}

PageList WalkOrNothing(std::uint32_t first, bool blocks, bool countDelete) {
  PageList list;
  if (!Walk(first, list, blocks, countDelete)) {
    list.clear();
  }
  return list;
}

}  // namespace

std::uint32_t ReadNextPage(std::uint32_t page) {
  return ReadSpareLink(page);
}

std::uint32_t ReadNextBlock(std::uint32_t page) {
  return ReadSpareLink(page + kPagesPerBlock - 1);
}

std::uint8_t ReadPageSpareHead(std::uint32_t page) {
  ReadNandWhole(page, kPageLinkSize);
  return g_RxBuffer[kPageDataSize];
}

bool WalkPageChain(std::uint32_t first, PageList& out) {
  return Walk(first, out, false, false);
}

bool WalkBlockChain(std::uint32_t first, PageList& out, bool countDeleteProgress) {
  return Walk(first, out, true, countDeleteProgress);
}

PageList BuildPageChainList(std::uint32_t page) {
  return WalkOrNothing(page, false, false);
}

PageList BuildFilePageList(const FileTableEntry& entry) {
  if (IsCommittedEntry(entry)) {
    return WalkOrNothing(entry.romPage, false, false);
  }
  const PendingFile* node = FindPendingFile(entry.Name());
  return node ? node->romPages : PageList();
}

PageList BuildSavePageList(const FileTableEntry& entry) {
  if (!IsCommittedEntry(entry)) {
    const PendingFile* node = FindPendingFile(entry.Name());
    return node ? node->savePages : PageList();
  }
  if (entry.savePage == kNoPage) {
    return PageList();
  }
  return WalkOrNothing(entry.savePage, false, false);
}

PageList BuildRomBlockList(const FileTableEntry& entry) {
  if (!IsCommittedEntry(entry)) {
    return PageList();
  }
  return WalkOrNothing(entry.romPage, true, true);
}

PageList BuildIgfBlockList(const FileTableEntry& entry) {
  if (entry.Kind() != kKindGame) {
    return PageList();
  }
  return WalkOrNothing(entry.igfPage, true, false);
}
