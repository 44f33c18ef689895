// Save areas that a save-size change gave games already on the cart. The cart holds no area
// there yet: its pages may still hold a deleted file's bytes and links. The next job that
// writes the cart's tables (Update All, or a Delete) writes each one before the table that
// names it, starting with the game's save as the cart holds it in the area the cart's table
// still gives the game (or in SRAM, when the live-save record names that area), cut to the
// new size or filled up with 0xFF.
#pragma once

#include <cstdint>

#include "cart/FileTableEntry.h"

// A save area as the cart's table gives it: its first page and its pages.
struct CartSaveArea {
  std::uint32_t first = kNoPage;
  std::uint32_t pages = 0;
};

// The game's area moved from `old` to `newFirst` (0xFFFFFFFF for none). The note keeps the
// area the cart's table gives the game, however often it moves before a table write.
void NoteMovedSaveArea(const CartSaveArea& old, std::uint32_t newFirst);
// Whether the entry names a moved area: a pending game that is not queued, whose save area
// starts on a page noted here.
bool HasMovedSaveArea(const FileTableEntry& entry);
// The save area the cart's table gives a game on the cart: the one its area moved from, or
// the one it names.
CartSaveArea SaveAreaOnCart(const FileTableEntry& entry);
// Writes every moved area that a listed entry of g_FileTable names. false, with
// g_nCartError set, when its bytes cannot be made. A lost link raises LinkLostError.
bool WriteMovedSaveAreas();
// Keeps only the notes that a pending entry of g_FileTable still names (after a fetch).
void DropMovedSaveAreasWithoutEntries();
void ForgetMovedSaveAreas();
