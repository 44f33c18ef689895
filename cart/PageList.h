// Lists of NAND pages. A page list holds one node per page in chain order; a block list one
// node per block (the block's first page) in chain order. An empty list stands for "none".
#pragma once

#include <cstdint>
#include <vector>

struct PageNode {
  std::uint32_t page = 0;
};

using PageList = std::vector<PageNode>;

// Ends a list without touching the page map.
inline void FreeList(PageList& list) {
  list.clear();
}

// The first page of a list; 0xFFFFFFFF (no page) for an empty one.
inline std::uint32_t FirstPageOf(const PageList& list) {
  return list.empty() ? 0xFFFFFFFFu : list.front().page;
}

// The list of `count` consecutive pages from `first`.
PageList ConsecutivePages(std::uint32_t first, std::uint32_t count);
