// The record at SRAM 0x3FF00 that names the game whose save lives in SRAM: a magic word
// and the owner (that game's savePage shifted left by 16), both little-endian.
#pragma once

#include <cstdint>

constexpr std::uint32_t kLiveSaveOffset = 0x3FF00;
constexpr std::uint32_t kLiveSaveOwnerOffset = 0x3FF04;
constexpr std::uint32_t kLiveSaveMagic = 0x7CD215D8u;
constexpr std::uint32_t kLiveSaveClearBytes = 32;

struct LiveSaveRecord {
  std::uint32_t magic = 0;
  std::uint32_t owner = 0;

  bool PointsTo(std::uint32_t savePage) const {
    return magic == kLiveSaveMagic && owner == (savePage << 16);
  }
};

// Reads the record from the cart (two SRAM reads) and clears it (32 zero bytes).
LiveSaveRecord ReadLiveSaveRecord();
void ClearLiveSaveRecord();
// Clears the record when it names the save area that starts at `savePage`. A job calls it
// before it writes a new save area there: what SRAM holds is no save of the game that gets
// the area (the record names an area that the cart's table gave up, or none at all).
void ClearLiveSaveRecordNaming(std::uint32_t savePage);
