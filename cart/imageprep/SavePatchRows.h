// The save-library rewrites as fixed data: each row set belongs to one library version and
// lists its rows in the order they are written.
#pragma once

#include <cstdint>
#include <span>

// One row: the library code searched for, the code written in its place, where it is written
// (`place` bytes behind the match) and whether the set needs the row to be found.
struct SavePatch {
  std::span<const std::uint8_t> pattern;
  std::span<const std::uint8_t> replacement;
  std::uint32_t place = 0;
  bool required = false;
};

constexpr std::size_t kEeprom11xRoutineSize = 188;

// Rows C, D, E (optional) and A, B (required) of the EEPROM 1.2x library.
std::span<const SavePatch> Eeprom12xPatches();
// Row C as a backup restores it (01 22 back at match + 54), and rows A and B as a backup
// restores them: their 16-byte patterns written back where their replacements are found.
const SavePatch& Eeprom12xRestoreRowC();
std::span<const SavePatch> Eeprom12xUndoRows();
// Rows A and B of the EEPROM 1.24 library (patch and undo alike).
std::span<const SavePatch> Eeprom124Patches();
// The site row (its replacement is a template: bytes 4-7 get the routine's address) and the
// status row of the EEPROM 1.1x library, and the 188-byte routine that the rewrite appends
// (bytes 184-187 are its return literal, set per game).
const SavePatch& Eeprom11xSitePatch();
const SavePatch& Eeprom11xStatusPatch();
std::span<const std::uint8_t, kEeprom11xRoutineSize> Eeprom11xRoutine();
// FLASH512 1.3x: D, A, B, E, C; its undo rows D, E, C.
std::span<const SavePatch> Flash512Patches();
std::span<const SavePatch> Flash512UndoRows();
// FLASH1M 1.0x: D, F, C and, for version 102, the extra row G; its undo rows D, F, C.
std::span<const SavePatch> Flash1MPatches(bool withExtraRow);
std::span<const SavePatch> Flash1MUndoRows();
// The real-time clock rows, all required, in the order written and restored: 1, 3, 4, 5, 6, 7, 2.
std::span<const SavePatch> RtcPatches();
