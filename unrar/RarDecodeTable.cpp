#include "unrar/RarDecodeTable.h"

#include <algorithm>

namespace {

// The symbol for a 16-bit field as the length limits give it; the code's length in bits.
std::uint32_t Lookup(const DecodeTable& table, std::uint32_t bitField, std::uint32_t& bits) {
  bits = 15;
  for (std::uint32_t n = 1; n < 15; ++n) {
    if (bitField < table.DecodeLen[n]) {
      bits = n;
      break;
    }
  }
  const std::uint32_t pos =
      table.DecodePos[bits] + ((bitField - table.DecodeLen[bits - 1]) >> (16 - bits));
  return pos < table.MaxNum ? table.DecodeNum[pos] : table.DecodeNum[0];
}

void BuildQuickTable(DecodeTable& table) {
  constexpr std::uint32_t kQuick = DecodeTable::kQuickBits;
  for (std::uint32_t code = 0; code < (1u << kQuick); ++code) {
    const std::uint32_t bitField = code << (16 - kQuick);
    std::uint32_t bits = 0;
    const std::uint32_t symbol = Lookup(table, bitField, bits);
    // Only a code whose length fits the quick bits is fully decided by them.
    if (bits <= kQuick && bitField < table.DecodeLen[bits] &&
        ((bitField | ((1u << (16 - kQuick)) - 1)) < table.DecodeLen[bits])) {
      table.QuickLen[code] = static_cast<std::uint8_t>(bits);
      table.QuickNum[code] = static_cast<std::uint16_t>(symbol);
    }
  }
}

}  // namespace

void MakeDecodeTables(const std::uint8_t* lengths, DecodeTable& table, std::uint32_t n) {
  table = DecodeTable{};
  n = std::min(n, DecodeTable::kMaxSymbols);
  std::array<std::uint32_t, 16> lenCount{};
  for (std::uint32_t i = 0; i < n; ++i) {
    ++lenCount[lengths[i] & 15];
  }
  lenCount[0] = 0;
  std::array<std::uint32_t, 16> tmpPos{};
  std::uint64_t total = 0;
  for (std::uint32_t i = 1; i < 16; ++i) {
    total = 2 * (total + lenCount[i]);
    table.DecodeLen[i] =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(total << (15 - i), 0xFFFF));
    table.DecodePos[i] = table.DecodePos[i - 1] + lenCount[i - 1];
    tmpPos[i] = table.DecodePos[i];
  }
  for (std::uint32_t s = 0; s < n; ++s) {
    const std::uint32_t len = lengths[s] & 15;
    if (len != 0) {
      table.DecodeNum[tmpPos[len]++] = s;
    }
  }
  table.MaxNum = n;
  BuildQuickTable(table);
}

std::uint32_t DecodeNumber(BitInput& input, const DecodeTable& table) {
  const std::uint32_t bitField = input.getbits() & 0xFFFE;
  const std::uint32_t quick = bitField >> (16 - DecodeTable::kQuickBits);
  if (table.QuickLen[quick] != 0) {
    input.addbits(table.QuickLen[quick]);
    return table.QuickNum[quick];
  }
  std::uint32_t bits = 0;
  const std::uint32_t symbol = Lookup(table, bitField, bits);
  input.addbits(bits);
  return symbol;
}
