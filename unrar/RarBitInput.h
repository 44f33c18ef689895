// The unpacker's input buffer and its bit reader: packed data is read in pieces of
// 8 KB and taken most significant bit first. The slack behind the buffer is kept zero,
// so a reader that runs a few bytes past the valid data stays inside the array.
#pragma once

#include <array>
#include <cstdint>

struct BitInput {
  static constexpr std::uint32_t kSize = 8192;
  static constexpr std::uint32_t kSlack = 64;

  std::array<std::uint8_t, kSize + kSlack> In{};
  std::uint32_t inAddr = 0;   // byte position
  std::uint32_t inBit = 0;    // 0-7
  std::uint32_t readTop = 0;  // valid bytes in In

  // The 16 bits that start at inAddr, inBit.
  std::uint32_t getbits() const {
    const std::uint32_t v =
        (std::uint32_t(In[inAddr]) << 16) | (std::uint32_t(In[inAddr + 1]) << 8) | In[inAddr + 2];
    return (v >> (8 - inBit)) & 0xFFFF;
  }

  void addbits(std::uint32_t n) {
    n += inBit;
    inAddr += n >> 3;
    inBit = n & 7;
  }

  // True once the reader has gone beyond the valid bytes.
  bool Overrun() const { return inAddr > readTop; }
};
