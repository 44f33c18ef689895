/*
 * Converts a cheat row between its 24 stored bytes and its fields: 16 description bytes, then
 * address and value as little-endian words at offsets 16 and 20.
 */
#include "cart/CheatEntry.h"

#include <cstring>

#include "cart/imageprep/LittleEndian.h"

std::array<CheatEntry, kCheatTableRows> g_CheatTable;
std::uint32_t g_nCheatCount = 0;

CheatEntry CheatEntry::Decode(const std::uint8_t* bytes) {
  CheatEntry row;
  std::memcpy(row.description.data(), bytes, row.description.size());
  row.address = LoadLe32(bytes + 16);
  row.value = LoadLe32(bytes + 20);
  return row;
}

void CheatEntry::Encode(std::uint8_t* bytes) const {
  std::memcpy(bytes, description.data(), description.size());
  StoreLe32(bytes + 16, address);
  StoreLe32(bytes + 20, value);
}
