// Huffman decode tables of the RAR 2.0 unpacker: code lengths of up to 15 bits,
// canonical codes in symbol order within each length. A direct lookup on the first bits
// decides the common short codes in one step.
#pragma once

#include <array>
#include <cstdint>

#include "unrar/RarBitInput.h"

struct DecodeTable {
  static constexpr std::uint32_t kMaxSymbols = 298;
  static constexpr std::uint32_t kQuickBits = 10;

  std::uint32_t MaxNum = 0;
  std::array<std::uint32_t, 16> DecodeLen{};
  std::array<std::uint32_t, 16> DecodePos{};
  std::array<std::uint32_t, kMaxSymbols> DecodeNum{};
  // For every value of the first kQuickBits bits: symbol << 4 | code length, or 0 when
  // the code is longer than kQuickBits.
  std::array<std::uint16_t, 1u << kQuickBits> Quick{};
};

// Builds a table from n code lengths (n at most kMaxSymbols); the table is cleared first.
void MakeDecodeTables(const std::uint8_t* lengths, DecodeTable& table, std::uint32_t n);

// The symbol of a code longer than the quick bits, from the 16-bit field that starts with
// it (its lowest bit clear); bits receives the code's length.
std::uint32_t DecodeLongCode(const DecodeTable& table, std::uint32_t bitField, std::uint32_t& bits);

// Decodes one symbol and consumes its bits. Bits is any reader with getbits() (the next
// 16 bits) and addbits(n).
template <class Bits>
inline std::uint32_t DecodeNumber(Bits& input, const DecodeTable& table) {
  const std::uint32_t bitField = input.getbits() & 0xFFFE;
  const std::uint32_t quick = table.Quick[bitField >> (16 - DecodeTable::kQuickBits)];
  if (quick != 0) {
    input.addbits(quick & 15);
    return quick >> 4;
  }
  std::uint32_t bits = 0;
  const std::uint32_t symbol = DecodeLongCode(table, bitField, bits);
  input.addbits(bits);
  return symbol;
}
