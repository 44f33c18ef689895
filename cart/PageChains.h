// Walking a file's page chain on the cart into page lists and block lists. Chains from the
// cart are not trusted: a link that leads back into the chain, names a page of 65536 or
// above, or (for block lists) names a page that does not start a block, ends the walk as
// broken, and the builder gives no list.
#pragma once

#include <cstdint>

#include "cart/FileTableEntry.h"
#include "cart/PageList.h"

// The spare's next-page link of `page` (0xFFFFFFFF at the end of a chain).
std::uint32_t ReadNextPage(std::uint32_t page);
// The link of page `page` + 63: the first page of the next block, or 0xFFFFFFFF.
std::uint32_t ReadNextBlock(std::uint32_t page);
// Spare byte 0 of the page as read (no Sync, no conversion).
std::uint8_t ReadPageSpareHead(std::uint32_t page);

// Walks a chain; false when it is broken (the list then holds the pages walked so far).
bool WalkPageChain(std::uint32_t first, PageList& out);
bool WalkBlockChain(std::uint32_t first, PageList& out, bool countDeleteProgress);

PageList BuildPageChainList(std::uint32_t page);
// Committed entry: its data chain from romPage. Pending entry: a copy of the queued file's
// data list (empty when no queued file has the name).
PageList BuildFilePageList(const FileTableEntry& entry);
// Pending entry: a copy of the queued file's save list. Committed: the chain from savePage
// (empty when savePage is 0xFFFFFFFF).
PageList BuildSavePageList(const FileTableEntry& entry);
// Committed entry: the block list of its data chain; each block after the first adds 1 to
// g_nDeleteDone. Empty for a pending entry.
PageList BuildRomBlockList(const FileTableEntry& entry);
// The block list of a game's IGF area from igfPage; empty for other files.
PageList BuildIgfBlockList(const FileTableEntry& entry);
