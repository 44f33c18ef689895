// The one writer of NAND data: a page list cut into 2048-byte pages, each linked to the
// next page of the list and tagged with its owner, sent in batches of eight page records.
#pragma once

#include <cstdint>

#include "cart/PageList.h"

// Writes `size` bytes of `data` over the pages of `list` (mode 1: data and spare in wire
// order; other modes: only the spare). Erases each block when the walk reaches its first
// page. Page bytes past the end of the source are 0xFF. Adds to g_nBytesWritten per batch.
void WritePageList(std::uint8_t mode, const std::uint8_t* data, const PageList& list,
                   std::uint32_t size, std::uint32_t tag);
