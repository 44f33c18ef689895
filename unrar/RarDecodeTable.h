// Huffman decode tables of the RAR 2.0 unpacker: code lengths of up to 15 bits,
// canonical codes in symbol order within each length. A small direct lookup on the
// first bits speeds up the common short codes.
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
  // For every value of the first kQuickBits bits: the code's length (0 when longer)
  // and its symbol.
  std::array<std::uint8_t, 1u << kQuickBits> QuickLen{};
  std::array<std::uint16_t, 1u << kQuickBits> QuickNum{};
};

// Builds a table from n code lengths (n at most kMaxSymbols); the table is cleared first.
void MakeDecodeTables(const std::uint8_t* lengths, DecodeTable& table, std::uint32_t n);

// Decodes one symbol and consumes its bits.
std::uint32_t DecodeNumber(BitInput& input, const DecodeTable& table);
