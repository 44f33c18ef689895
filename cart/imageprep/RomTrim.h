// Cutting blank padding from the end of a game image.
#pragma once

#include <cstdint>
#include <span>

// Shortens `size` by whole trailing regions that are all 0x00 or all 0xFF: first the partial
// 32 KB block at the end, then whole 32 KB blocks, never below 65536 bytes; images of
// 32768 bytes or less are left alone. The bytes stay in the buffer. Returns false (and
// changes nothing) when `size` exceeds the buffer.
bool TrimRom(std::span<std::uint8_t> image, std::uint32_t& size);
