/*
 * Hands out NAND pages from the page map block by block, starting at the second block, and marks
 * bad blocks used as it meets them. It also gives pages or whole blocks back and counts free pages
 * for the free-space text.
 */
#include "cart/PageAllocator.h"

#include <algorithm>
#include <cstdio>

#include "cart/CartTables.h"

// Builds the list without touching the page map.
PageList ConsecutivePages(std::uint32_t first, std::uint32_t count) {
  PageList list;
  list.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    list.push_back(PageNode{first + i});
  }
  return list;
}

std::uint32_t FindFreeBlock() {
  // Only the first page of each block is checked, and block 0 is skipped, so 0 can stand for none.
  for (std::uint32_t page = kPagesPerBlock; page < kNandPages; page += kPagesPerBlock) {
    if (g_PageMap[page] == kPageFree) {
      return page;
    }
  }
  return 0;
}

PageList AllocatePages(std::uint32_t count) {
  PageList list;
  std::uint32_t block = FindFreeBlock();
  if (block == 0 || count == 0) {
    return list;
  }
  std::uint32_t remaining = count;
  while (block != 0 && remaining > 0) {
    // A bad block's pages are marked used so FindFreeBlock moves past it; without this the loop
    // would find the same block forever.
    if (g_BadBlockMap[block] != kBlockGood) {
      std::fill_n(g_PageMap.begin() + block, kPagesPerBlock, kPageUsed);
    } else {
      // Each good block gives at most 64 pages and is not offered again. For 100 pages, one block
      // gives 64 and the next gives 36; that block's other 28 pages stay marked free but are never
      // handed out, as its first page is now used.
      const std::uint32_t take = std::min(remaining, kPagesPerBlock);
      for (std::uint32_t i = 0; i < take; ++i) {
        list.push_back(PageNode{block + i});
        g_PageMap[block + i] = kPageUsed;
      }
      remaining -= take;
    }
    block = FindFreeBlock();
  }
  // On a shortfall the pages taken are given back and the list comes back empty; bad blocks marked
  // on the way stay used.
  if (remaining != 0) {
    ReleasePageList(list);
  }
  return list;
}

void ReleasePageList(PageList& list) {
  for (const PageNode& node : list) {
    if (node.page < kNandPages) {
      g_PageMap[node.page] = kPageFree;
    }
  }
  FreeList(list);
}

void ReleaseBlockList(PageList& list) {
  for (const PageNode& node : list) {
    if (node.page < kNandPages) {
      // Rounds down to the block's first page: page 130 frees pages 128 to 191.
      const std::uint32_t first = node.page - node.page % kPagesPerBlock;
      std::fill_n(g_PageMap.begin() + first, kPagesPerBlock, kPageFree);
    }
  }
  FreeList(list);
}

std::uint32_t CountFreePages() {
  return static_cast<std::uint32_t>(std::count(g_PageMap.begin(), g_PageMap.end(), kPageFree));
}

std::string FreeSpaceText(std::uint32_t nandSize) {
  // Whole megabytes times 8 give megabits: a NAND of 32 MiB shows as 256.
  const int total = static_cast<int>((nandSize >> 20) << 3);
  const std::uint64_t freeBytes = static_cast<std::uint64_t>(CountFreePages()) * kPageDataSize;
  // The free pages' data bytes are cut to whole megabytes before the same multiplication by 8.
  const int free = static_cast<int>((freeBytes >> 20) << 3);
  char text[64];
  std::snprintf(text, sizeof text, "Total:%dMb, Free:%dMb", total, free);
  return text;
}
