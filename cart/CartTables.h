// The cart's three tables as the PC holds them, for the program's lifetime: the file table
// (1024 slots), the page map and the bad-block map (one byte per NAND page), and a scratch
// copy of the file table. Shared by the window thread and the one job thread; the job gate
// keeps them from touching the tables at once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "cart/FileTableEntry.h"
#include "link/NandGeometry.h"

constexpr std::size_t kTableBytes = 65536;
constexpr std::size_t kFileTableSlots = 1024;
constexpr std::size_t kListedSlots = 1000;  // listing, commit, wipe and restore cover these
constexpr std::uint8_t kPageFree = 0xFF;
constexpr std::uint8_t kPageUsed = 0x00;
constexpr std::uint8_t kBlockGood = 0xFF;

// NOR addresses of the tables as the link sends them.
constexpr std::uint32_t kBadBlockMapAddress = 0x080A0000u;
constexpr std::uint32_t kPageMapAddress = 0x080C0000u;
constexpr std::uint32_t kFileTableAddress = 0x080E0000u;

using FileTable = std::array<FileTableEntry, kFileTableSlots>;
using PageMap = std::array<std::uint8_t, kTableBytes>;
using BadBlockMap = std::array<std::uint8_t, kTableBytes>;

extern FileTable g_FileTable;
extern PageMap g_PageMap;
extern BadBlockMap g_BadBlockMap;
extern FileTable g_FileTableCopy;

// The stored form of a whole file table (65536 bytes, little-endian records).
void EncodeFileTable(const FileTable& table, std::uint8_t* bytes);
void DecodeFileTable(const std::uint8_t* bytes, FileTable& table);

// Clears the pending bits of every used slot below 1000 (the commit of Update All and of
// the restore command).
void CommitEntries(FileTable& table);

// Whether a used entry holds a field no cart can: a size of 0xFFFFFFFF or larger than the
// NAND, a first page or a save page beyond the NAND (a table write cut inside the entry
// leaves its first fields written and the rest 0xFF).
bool IsDamagedEntry(const FileTableEntry& entry);
// Frees the slots of the damaged entries, all 1024 slots looked at; how many there were.
std::size_t LeaveOutDamagedEntries(FileTable& table);
