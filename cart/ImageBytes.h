// Little-endian loads and stores on game images and IGF pages, byte by byte (GBA byte
// order), and the room a game image buffer must offer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace imageprep {

inline std::uint16_t Get16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

inline void Put32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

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
