// The unpacker's input buffer and its bit reader: packed data is read in pieces of
// 8 KB and taken most significant bit first. The slack behind the buffer is kept zero,
// so a reader that runs a few bytes past the valid data stays inside the array.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

// The 16 bits that start at bit `bit` (0-7) of p[0], most significant first, taken with one
// four-byte load.
inline std::uint32_t PeekBits16(const std::uint8_t* p, std::uint32_t bit) {
  std::uint32_t word = 0;
  std::memcpy(&word, p, sizeof(word));
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  word = __builtin_bswap32(word);
#endif
  return (word >> (16 - bit)) & 0xFFFF;
}

struct BitInput {
  static constexpr std::uint32_t kSize = 8192;
  static constexpr std::uint32_t kSlack = 64;

  std::array<std::uint8_t, kSize + kSlack> In{};
  std::uint32_t inAddr = 0;   // byte position
  std::uint32_t inBit = 0;    // 0-7
  std::uint32_t readTop = 0;  // valid bytes in In

  // The 16 bits that start at inAddr, inBit.
  std::uint32_t getbits() const { return PeekBits16(In.data() + inAddr, inBit); }

  void addbits(std::uint32_t n) {
    n += inBit;
    inAddr += n >> 3;
    inBit = n & 7;
  }

  // True once the reader has gone beyond the valid bytes.
  bool Overrun() const { return inAddr > readTop; }
};

// The reader's position as the unpacker's inner loops keep it: eight bytes of input held
// in a register and the bits of them already taken, so that peeking needs no load. The
// loops call Advance() once before each symbol; one symbol of the format takes at most 51
// bits, so every peek within it stays inside the eight bytes. It reads the same buffer as
// the BitInput it came from and is stored back before anything else uses the input.
struct BitCursor {
  const std::uint8_t* in;
  std::uint32_t base;    // where `window` starts in the buffer
  std::uint32_t used;    // bits of `window` already taken
  std::uint64_t window;  // in[base .. base + 7], most significant first

  explicit BitCursor(const BitInput& input)
      : in(input.In.data()), base(input.inAddr), used(input.inBit) {
    Load();
  }
  // Moves the window to the byte that holds the next bit.
  void Advance() {
    base += used >> 3;
    used &= 7;
    Load();
  }
  std::uint32_t InAddr() const { return base + (used >> 3); }
  void StoreTo(BitInput& input) const {
    input.inAddr = InAddr();
    input.inBit = used & 7;
  }
  std::uint32_t getbits() const { return static_cast<std::uint32_t>((window << used) >> 48); }
  void addbits(std::uint32_t n) { used += n; }

 private:
  void Load() {
    std::memcpy(&window, in + base, sizeof(window));
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    window = __builtin_bswap64(window);
#endif
  }
};
