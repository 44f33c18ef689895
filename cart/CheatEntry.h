// One cheat row of a game's IGF area (24 bytes in GBA byte order): a description, an
// address word (bits 0-27 the GBA address, bits 29-31 the width code) and a value.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr std::size_t kCheatEntrySize = 24;
constexpr std::size_t kCheatTableRows = 20480;

struct CheatEntry {
  std::array<char, 16> description{};
  std::uint32_t address = 0;
  std::uint32_t value = 0;

  static CheatEntry Decode(const std::uint8_t* bytes);
  void Encode(std::uint8_t* bytes) const;
};

// The rows of the game the IGF editor is showing, and how many are in use.
extern std::array<CheatEntry, kCheatTableRows> g_CheatTable;
extern std::uint32_t g_nCheatCount;
