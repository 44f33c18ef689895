// The one writer of NAND data: a page list cut into 2048-byte pages, each linked to the
// next page of the list and tagged with its owner, sent in batches of eight page records.
#pragma once

#include <cstdint>

#include "cart/PageList.h"

// Writes `size` bytes of `data` over the pages of `list` (mode 1: data and spare in wire
// order; other modes: only the spare). Erases each block when the walk reaches its first
// page. Page bytes past the end of the source are 0xFF. Adds to g_nBytesWritten per batch.
// The writer erases only blocks that the list holds whole from their first page: a list
// that enters a block elsewhere, enters one twice, leaves one before its last page for
// another, or names a page of block 0 or past the NAND sends nothing and gives false (such
// a list comes from no allocation; writing it would erase pages that belong to someone
// else, program pages that were not erased, or send a batch that spans two blocks).
bool WritePageList(std::uint8_t mode, const std::uint8_t* data, const PageList& list,
                   std::uint32_t size, std::uint32_t tag);

// Whether a list holds each of its blocks from the block's first page on, once, outside
// block 0, every block but the last to its end: the lists the allocator gives.
bool IsWholeBlockList(const PageList& list);
