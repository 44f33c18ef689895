#include "link/WireOrder.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

constexpr std::array<std::uint8_t, 256> MakeReverseTable() {
  std::array<std::uint8_t, 256> table{};
  for (unsigned value = 0; value < 256; ++value) {
    std::uint8_t result = 0;
    for (unsigned bit = 0; bit < 8; ++bit) {
      if (value & (1u << bit)) {
        result |= static_cast<std::uint8_t>(1u << (7 - bit));
      }
    }
    table[value] = result;
  }
  return table;
}

constexpr std::array<std::uint8_t, 256> kReverse = MakeReverseTable();

}  // namespace

std::uint8_t ReverseBits8(std::uint8_t value) {
  return kReverse[value];
}

void ToWireOrder(std::uint8_t* word) {
  const std::uint8_t b0 = word[0];
  const std::uint8_t b1 = word[1];
  word[0] = kReverse[word[3]];
  word[1] = kReverse[word[2]];
  word[2] = kReverse[b1];
  word[3] = kReverse[b0];
}

namespace {

// Wire order of a word held little-endian is its 32-bit value with all bits reversed:
// byte i lands at byte 3 - i with its own bits reversed. Swapping halves, bytes,
// nibbles, pairs and bits does that with plain shifts and masks, four words at a time
// in a vector of the compiler's (plain scalar code where the machine has no vectors).
using Words4 = std::uint32_t __attribute__((vector_size(16)));

inline Words4 ReverseBits(Words4 v) {
  v = (v >> 16) | (v << 16);
  v = ((v >> 8) & 0x00FF00FFu) | ((v & 0x00FF00FFu) << 8);
  v = ((v >> 4) & 0x0F0F0F0Fu) | ((v & 0x0F0F0F0Fu) << 4);
  v = ((v >> 2) & 0x33333333u) | ((v & 0x33333333u) << 2);
  v = ((v >> 1) & 0x55555555u) | ((v & 0x55555555u) << 1);
  return v;
}

}  // namespace

void ToWireOrderBuffer(std::uint8_t* data, std::size_t size) {
  const std::size_t words = size / 4;
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 4 <= words; i += 4) {
      Words4 block;
      std::memcpy(&block, data + i * 4, sizeof block);
      block = ReverseBits(block);
      std::memcpy(data + i * 4, &block, sizeof block);
    }
  }
  for (; i < words; ++i) {
    ToWireOrder(data + i * 4);
  }
}

void WordToLinkBytes(std::uint32_t word, std::uint8_t out[4]) {
  out[0] = kReverse[(word >> 24) & 0xFF];
  out[1] = kReverse[(word >> 16) & 0xFF];
  out[2] = kReverse[(word >> 8) & 0xFF];
  out[3] = kReverse[word & 0xFF];
}

std::uint32_t LinkBytesToWord(const std::uint8_t in[4]) {
  return (std::uint32_t{kReverse[in[0]]} << 24) | (std::uint32_t{kReverse[in[1]]} << 16) |
         (std::uint32_t{kReverse[in[2]]} << 8) | std::uint32_t{kReverse[in[3]]};
}
