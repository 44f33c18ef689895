// Reading cart contents back: a byte range of a committed cart file, and the size probe of
// a plain cartridge in the GBA.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Copies up to `length` bytes of a committed file from byte `offset` to the start of
// g_RxBuffer; the bytes copied, 0 on failure (codes 3, 5, 6).
std::uint32_t ReadCartFile(const std::string& name, std::uint32_t offset, std::uint32_t length);
// The plain cartridge's size in megabytes (32, 16, 8, 4), 0 when all probes are blank.
std::uint32_t ProbeCartSize();
// 1 when the 16 KB at that megabyte of the cartridge are all 0x00 or 0xFF.
int IsCartChunkBlank(std::uint32_t megabyte);
// Reads `pages` pages from `first` in one transfer and appends their data parts (up to
// `limit` bytes in all) to `out`.
void ReadPagesInto(std::uint32_t first, std::uint32_t pages, std::vector<std::uint8_t>& out,
                   std::size_t limit);
