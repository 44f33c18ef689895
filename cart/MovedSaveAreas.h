// Save areas that a save-size change gave games already on the cart. The cart holds no area
// there yet: its pages may still hold a deleted file's bytes and links. The next job that
// writes the cart's tables (Update All, or a Delete) writes each one fresh, as a new game's
// save area starts, before the table that names it.
#pragma once

#include <cstdint>

#include "cart/FileTableEntry.h"

// The game's area moved from `oldFirst` to `newFirst` (either 0xFFFFFFFF for none).
void NoteMovedSaveArea(std::uint32_t oldFirst, std::uint32_t newFirst);
// Whether the entry names a moved area: a pending game that is not queued, whose save area
// starts on a page noted here.
bool HasMovedSaveArea(const FileTableEntry& entry);
// Writes every moved area that a listed entry of g_FileTable names as 0xFF. false, with
// g_nCartError set, when a blank area cannot be made. A lost link raises LinkLostError.
bool WriteMovedSaveAreas();
// Keeps only the notes that a pending entry of g_FileTable still names (after a fetch).
void DropMovedSaveAreasWithoutEntries();
void ForgetMovedSaveAreas();
