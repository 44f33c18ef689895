// The save library found in a game image: the save type the cart records for the game
// and the save size it must reserve.
#pragma once

#include <cstdint>

enum SaveType : std::uint8_t {
  kSaveNone = 0,
  kSaveFlash = 1,
  kSaveSram = 2,
  kSaveEeprom = 3,
};

struct SaveTypeInfo {
  std::uint8_t type = kSaveNone;  // kept by the file-table entry as its saveType byte
  std::uint32_t bytes = 0;        // save size in bytes; 0 when unknown
};
