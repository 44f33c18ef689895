// The cart engine's way to the link: the process's link object, and the table transfers
// in wire order built on its command set. Operations that run on their caller's thread
// (fetches, save areas, chain walks, the pending-file edits) pass a lost link on as
// LinkLostError for the caller to catch; the jobs catch it on their own thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "cart/CartTables.h"
#include "cart/TableAgreement.h"
#include "link/LinkLost.h"
#include "link/NewQuarnLink.h"

// The link object; a missing one counts as a lost link (LinkLostError).
CNewQuarnLink& CartLink();

// The read commands with their byte count checked: a read that brings back fewer bytes
// than asked is a lost link (LinkLostError), never a short page, save or chunk.
void ReadNandWhole(std::uint32_t page, std::uint32_t count);
void ReadSramWhole(std::uint32_t offset, std::uint32_t count);
void ReadNorWhole(std::uint32_t address, std::uint32_t count);

// Reads the three tables from NOR into g_FileTable, g_PageMap and g_BadBlockMap. A table
// is replaced only when both of its chunks arrived whole and the client still answered a
// ping after them; a lost link raises LinkLostError and leaves the table as it was.
// A new file table leaves out its damaged entries (LeaveOutDamagedEntries) and tells how
// many there were; it drops the queued files and IGF records whose entries it no longer
// holds (DropPendingWorkWithoutEntries). A new page map is laid under the file table: pages
// of committed entries that it calls free are kept used (KeepCommittedPagesUsed), and the
// result tells whether that was needed.
std::size_t FetchFileTable();
TableAgreement FetchPageMap();
void FetchBadBlockMap();

// A link lost while WriteTablesToNor ran: the cart's tables may be half written, and the
// restore file holds what was being written.
class TableWriteLostError : public LinkLostError {};

// Writes the page map and the file table to NOR in the order that no cut leaves committed
// entries over a map that calls their pages free: the file table's sector is erased first,
// then the page map's; the page map is written (four 16 KB writes), then the file table;
// a closing Sync tells whether the last write arrived. A lost link raises
// TableWriteLostError.
void WriteTablesToNor(const PageMap& pageMap, const FileTable& table);

// The SRAM size of the identified cart (0 before identification).
std::uint32_t GetSramSize();
// "Total:%dMb, Free:%dMb" for the identified cart.
std::string FreeSpaceText();
