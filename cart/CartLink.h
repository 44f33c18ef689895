// The cart engine's way to the link: the process's link object, and the table transfers
// in wire order built on its command set. Operations that run on their caller's thread
// (fetches, save areas, chain walks, the pending-file edits) pass a lost link on as
// LinkLostError for the caller to catch; the jobs catch it on their own thread.
#pragma once

#include <cstdint>

#include "cart/CartTables.h"
#include "link/NewQuarnLink.h"

// The link object; a missing one counts as a lost link (LinkLostError).
CNewQuarnLink& CartLink();

// Reads the three tables from NOR into g_FileTable, g_PageMap and g_BadBlockMap. A table
// is replaced only when both of its chunks arrived whole; a lost link raises LinkLostError
// and leaves the table as it was.
void FetchFileTable();
void FetchPageMap();
void FetchBadBlockMap();

// Erases the page map's and the file table's NOR sectors and writes both, each in four
// 16 KB writes (the end of Update All, Delete and Restore).
void WriteTablesToNor(const PageMap& pageMap, const FileTable& table);

// The SRAM size of the identified cart (0 before identification).
std::uint32_t GetSramSize();
// "Total:%dMb, Free:%dMb" for the identified cart.
std::string FreeSpaceText();
