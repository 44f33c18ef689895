// Restoring a game image read back from the cart before it is written to a PC file.
#pragma once

#include <cstdint>
#include <span>

// Searches the save-library tags again and, for each set whose replacements are all found,
// writes the library's former bytes back (EEPROM 1.2x: row C and the first 16 bytes of A and
// B; EEPROM 1.24: A and B; FLASH512 1.3x: D, E, C; FLASH1M 1.0x: D, F, C; real-time clock:
// all seven rows; EEPROM 1.1x: nothing). With a non-empty `igfPage` (the game's IgfPage in
// GBA byte order, for a hooked game) the IGF hooks are undone as well. The size does not
// change. Returns 0.
int UnpatchRom(std::span<std::uint8_t> image, std::uint32_t& size,
               std::span<const std::uint8_t> igfPage = {});
