// A game's save area on the cart: copying it to a PC file (from SRAM when the game's save
// lives there), writing a save file into it, and erasing it. An area is used only where it
// is the game's own: a whole block from its first page (block 0 and pages past the NAND
// excepted), reserved in the page map, with no other area starting in it; any other area
// from the table is left alone (0, no code). A lost link raises LinkLostError.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// 1 when the save is in the PC file `path`; 0 with g_nCartError 5, 7, 8 or 9, or without a
// code when the game has no usable save area. The file takes the place of an earlier one
// only once the whole save has arrived.
int BackupSave(const std::string& name, const std::string& path);
// BackupSave that leaves g_nCartError alone: the code it would store goes to `code` (left as
// it is when none would be stored).
int BackupSaveKeepingCode(const std::string& name, const std::string& path, int& code);
// BackupSaveKeepingCode that also takes a game on the cart whose changes wait for Update All
// (a new save size, a new name): its save as the cart holds it, in the area the cart's table
// gives the game or in SRAM. The Delete's automatic backup.
int BackupCartSaveKeepingCode(const std::string& name, const std::string& path, int& code);
// The save the cart holds for the area of `savePages` pages from `savePage`: SRAM's first
// bytes when the live-save record names the area, else the area's pages.
std::vector<std::uint8_t> ReadCartSave(std::uint32_t savePage, std::uint32_t savePages);
// 1 when `data` is in the save area (at most the area's size; the rest of the area 0xFF);
// 0 with code 5, 8 or 9.
int WriteSave(const std::string& name, const std::uint8_t* data, std::uint32_t length);
// 1 when the save area holds 0xFF; 0 with code 3, 5, 8 or 9.
int EraseSave(const std::string& name);
