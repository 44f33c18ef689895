#include "unrar/RarDecodeTable.h"

#include <algorithm>

namespace {

// The length of the code that starts the 16-bit field: the smallest n of 1..14 whose
// limit lies above the field, else 15. `from` is a length known not to be too long.
std::uint32_t CodeLength(const DecodeTable& table, std::uint32_t bitField, std::uint32_t from) {
  std::uint32_t n = from;
  while (n < 15 && bitField >= table.DecodeLen[n])
    ++n;
  return n;
}

std::uint32_t SymbolAt(const DecodeTable& table, std::uint32_t bitField, std::uint32_t bits) {
  const std::uint32_t pos =
      table.DecodePos[bits] + ((bitField - table.DecodeLen[bits - 1]) >> (16 - bits));
  return pos < table.MaxNum ? table.DecodeNum[pos] : table.DecodeNum[0];
}

// The limits rise with the length, so one pass over the quick values in rising order
// moves the length only forward.
void BuildQuickTable(DecodeTable& table) {
  constexpr std::uint32_t kQuick = DecodeTable::kQuickBits;
  constexpr std::uint32_t kRest = (1u << (16 - kQuick)) - 1;
  std::uint32_t bits = 1;
  for (std::uint32_t code = 0; code < (1u << kQuick); ++code) {
    const std::uint32_t bitField = code << (16 - kQuick);
    bits = CodeLength(table, bitField, bits);
    // Only a code whose length fits the quick bits is fully decided by them.
    if (bits <= kQuick && (bitField | kRest) < table.DecodeLen[bits]) {
      table.Quick[code] = static_cast<std::uint16_t>(SymbolAt(table, bitField, bits) << 4 | bits);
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

std::uint32_t DecodeLongCode(const DecodeTable& table, std::uint32_t bitField,
                             std::uint32_t& bits) {
  bits = CodeLength(table, bitField, 1);
  return SymbolAt(table, bitField, bits);
}
