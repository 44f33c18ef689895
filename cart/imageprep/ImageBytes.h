// Bounds on game images and IGF pages (whose fields are little-endian, as the GBA's,
// through cart/LittleEndian.h), and the room a game image buffer must offer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cart/imageprep/LittleEndian.h"

namespace imageprep {

// True when [offset, offset + length) lies inside a region of `size` bytes.
inline bool Fits(std::size_t offset, std::size_t length, std::size_t size) {
  return offset <= size && length <= size - offset;
}

}  // namespace imageprep

// Bytes a game image buffer must hold for an image of `size` bytes: the size rounded up
// to a multiple of 256 plus the 188 bytes that the EEPROM 1.1x save rewrite may append.
constexpr std::size_t RomBufferCapacity(std::uint32_t size) {
  return ((static_cast<std::size_t>(size) + 255) / 256) * 256 + 188;
}
