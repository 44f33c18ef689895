#include "link/WireOrder.h"

#include <array>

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

std::uint8_t ReverseBits8(std::uint8_t value) { return kReverse[value]; }

void ToWireOrder(std::uint8_t* word) {
  const std::uint8_t b0 = word[0];
  const std::uint8_t b1 = word[1];
  word[0] = kReverse[word[3]];
  word[1] = kReverse[word[2]];
  word[2] = kReverse[b1];
  word[3] = kReverse[b0];
}

void ToWireOrderBuffer(std::uint8_t* data, std::size_t size) {
  for (std::size_t at = 0; at + 4 <= size; at += 4) {
    ToWireOrder(data + at);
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
