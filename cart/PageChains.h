// Walking a file's page chain on the cart into page lists and block lists. Chains from the
// cart are not trusted: a link that leads back into the chain, names a page of 65536 or
// above, or (for block lists) names a page that does not start a block, ends the walk as
// broken, and the builder gives no list. A walk of an entry's area never goes past the
// pages the entry gives that area: a stale link (a save area moved onto a deleted file's
// pages, say) would lead it onto pages another file owns now.
#pragma once

#include <cstdint>

#include "cart/FileTableEntry.h"
#include "cart/PageList.h"
#include "link/NandGeometry.h"

// The spare's next-page link of `page` (0xFFFFFFFF at the end of a chain).
std::uint32_t ReadNextPage(std::uint32_t page);
// The link of page `page` + 63: the first page of the next block, or 0xFFFFFFFF.
std::uint32_t ReadNextBlock(std::uint32_t page);
// Spare byte 0 of the page as read (no Sync, no conversion).
std::uint8_t ReadPageSpareHead(std::uint32_t page);

// Walks a chain, at most `limit` pages (blocks) of it; false when it is broken (the list
// then holds the pages walked so far).
bool WalkPageChain(std::uint32_t first, PageList& out, std::uint32_t limit = kNandPages);
bool WalkBlockChain(std::uint32_t first, PageList& out, bool countDeleteProgress,
                    std::uint32_t limit = kNandBlocks);

// Pages and blocks an area of `bytes` takes; an area holds at least its first page.
std::uint32_t PagesForBytes(std::uint64_t bytes);
std::uint32_t BlocksForBytes(std::uint64_t bytes);
// The blocks of a committed entry's data chain, and of a game's IGF area, by its sizes.
std::uint32_t DataBlocksOf(const FileTableEntry& entry);
std::uint32_t IgfBlocksOf(const FileTableEntry& entry);
// The save area an entry names: its savePages pages from savePage, which starts a block
// (the allocator gives out whole blocks). Empty when it has none, or when those pages cannot
// be a save area (block 0, past the NAND, not a block's first page, more than a block).
PageList EntrySaveArea(const FileTableEntry& entry);

PageList BuildPageChainList(std::uint32_t page);
// Committed entry: its data chain from romPage, as many pages as its size takes. Pending
// entry: a copy of the queued file's data list (empty when no queued file has the name).
PageList BuildFilePageList(const FileTableEntry& entry);
// The save area: a queued file's save list (a copy), else the pages the entry names
// (EntrySaveArea).
PageList BuildSavePageList(const FileTableEntry& entry);
// Committed entry: the block list of its data chain, as many blocks as its size takes; each
// block after the first adds 1 to g_nDeleteDone. Empty for a pending entry.
PageList BuildRomBlockList(const FileTableEntry& entry);
// The block list of a game's IGF area from igfPage, as many blocks as its size takes; empty
// for other files.
PageList BuildIgfBlockList(const FileTableEntry& entry);
