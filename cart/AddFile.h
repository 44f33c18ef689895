// Turning a PC file into a pending file-table entry: name checks, a table slot, the image
// prepared (games: trimmed, save code patched, key reads hooked with IGF on), NAND blocks
// reserved for data, save area and IGF area, and a copy queued for Update All.
#pragma once

#include <string>

// 1 when the file is now pending (g_szCurrentName holds its name, g_nLastAddedKind its
// kind, g_nPendingBytes has grown by its size); 0 with g_nCartError 2, 3, 10, 11, 12 or 13.
// A failure leaves the table, page map, queue and IGF records as they were (bad blocks met
// by the allocator stay marked).
int AddFileToCart(const std::string& path);
