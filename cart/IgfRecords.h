// IGF areas held in PC memory until the cart's table names them as written (Update All, or a
// Delete that keeps the game on the cart): one record per game, in the order they were made. Lookups take the first record whose name matches exactly.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "cart/FileTableEntry.h"
#include "cart/PageList.h"

constexpr std::uint32_t kIgfFirstPageBytes = 2048;
constexpr std::uint32_t kIgfSizeMask = 0x0FFFFFFFu;

struct IgfRecord {
  std::string name;                  // the game's table name, at most 23 characters
  std::vector<std::uint8_t> buffer;  // the IGF area's bytes
  PageList pages;                    // the cart pages of the area, once reserved

  std::uint32_t BufferSize() const { return static_cast<std::uint32_t>(buffer.size()); }
};

using IgfRecordList = std::list<IgfRecord>;
extern IgfRecordList g_pIgfRecords;

// Appends a record with a new buffer of 2048 (or `size`) bytes of 0xFF and no pages;
// returns the buffer, or null when it cannot be made (the list is then as before).
std::uint8_t* AddIgfRecord(const std::string& name);
std::uint8_t* AddIgfRecordSized(const std::string& name, std::uint32_t size);
// Unlinks the first record named `name`; 1 when one was removed.
int RemoveIgfRecord(const std::string& name);
IgfRecord* FindIgfRecord(const std::string& name);
std::uint8_t* FindIgfBuffer(const std::string& name);

// Number of cheat rows an IGF area of `areaSize` bytes holds; 0 for a size outside
// 2048 .. 2048 + 24 x 20480 (no such area comes from an add or the editor).
std::uint32_t CheatRowsOfArea(std::uint32_t areaSize);
// Fills g_CheatTable and g_nCheatCount for one game (from its record, or from the cart's
// IGF pages for a committed game without record).
void LoadCheatList(const FileTableEntry& entry);
// Reads `size` bytes of the page chain from `firstPage` into `buffer`; the bytes copied.
std::uint32_t ReadPageChain(std::uint32_t firstPage, std::uint8_t* buffer, std::uint32_t size);
