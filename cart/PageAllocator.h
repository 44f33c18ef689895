// Handing out NAND space in whole 64-page blocks from the page map, skipping bad blocks,
// giving it back, and the free-space figure shown to the user.
#pragma once

#include <cstdint>
#include <string>

#include "cart/PageList.h"

// The first page among 64, 128, ..., 65472 whose page-map byte is 0xFF; 0 when none.
std::uint32_t FindFreeBlock();
// A list of `count` pages in whole free good blocks; empty when count is 0 or the cart has
// too few free good blocks (nothing stays reserved then; bad blocks met stay marked used).
PageList AllocatePages(std::uint32_t count);
// Marks each page of the list free again, then ends the list.
void ReleasePageList(PageList& list);
// Marks the 64 pages of each block of the list free again, then ends the list.
void ReleaseBlockList(PageList& list);
// The number of 0xFF bytes of the page map.
std::uint32_t CountFreePages();
// "Total:%dMb, Free:%dMb" for a NAND of `nandSize` bytes and the page map's free pages.
std::string FreeSpaceText(std::uint32_t nandSize);
