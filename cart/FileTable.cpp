/*
 * Answers name and slot lookups by linear scans of g_FileTable, and derives titles, extensions and
 * safe names from paths for the cart operations. Every name lookup goes through FindTableSlot, so
 * the first matching slot of the 1024 wins.
 */
#include "cart/FileTable.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

// The name lookups take a slot as used when its first byte is 0xAA.
bool IsNamedSlot(const FileTableEntry& entry, const std::string& name) {
  return entry.FirstByte() == 0xAA && entry.NameEquals(name);
}

}  // namespace

int FindTableSlot(const std::string& name) {
  for (std::size_t slot = 0; slot < kFileTableSlots; ++slot) {
    if (IsNamedSlot(g_FileTable[slot], name)) {
      return static_cast<int>(slot);
    }
  }
  return -1;
}

int FindTableEntry(const std::string& name, FileTableEntry& out) {
  const int slot = FindTableSlot(name);
  if (slot < 0) {
    return 0;
  }
  out = g_FileTable[static_cast<std::size_t>(slot)];
  return 1;
}

FileTableEntry* FindTableEntryPtr(const std::string& name) {
  const int slot = FindTableSlot(name);
  return slot < 0 ? nullptr : &g_FileTable[static_cast<std::size_t>(slot)];
}

int IsNameInTable(const std::string& name) {
  return FindTableSlot(name) >= 0 ? 1 : 0;
}

int IsCommittedEntry(const FileTableEntry& entry) {
  return entry.IsUsed() && !entry.IsPending() ? 1 : 0;
}

std::uint32_t FindFreeTableSlot() {
  for (std::size_t slot = 0; slot < kFileTableSlots; ++slot) {
    // A free slot is one whose first byte is 0xFF, and the result is a byte offset, so slot 3
    // gives 192.
    if (g_FileTable[slot].FirstByte() == 0xFF) {
      return static_cast<std::uint32_t>(slot * kFileTableEntrySize);
    }
  }
  return static_cast<std::uint32_t>(kTableBytes);
}

std::uint32_t GetEntryFileSize(const std::string& name) {
  const FileTableEntry* entry = FindTableEntryPtr(name);
  // An absent name and an empty file both give 0.
  return entry ? entry->size : 0;
}

void AppendEntryExtension(std::string& name) {
  const FileTableEntry* entry = FindTableEntryPtr(name);
  if (entry) {
    name += ".";
    name += entry->Ext();
  }
}

std::string GetExtension(const std::string& path) {
  // Only the last 12 characters are searched: "Game.GBA" gives "gba", "a.tar.gz" gives "gz", and a
  // dot further back than that gives "".
  const std::size_t look = path.size() < 12 ? path.size() : 12;
  for (std::size_t i = 0; i < look; ++i) {
    const std::size_t pos = path.size() - 1 - i;
    if (path[pos] == '.') {
      std::string ext = path.substr(pos + 1);
      for (char& c : ext) {
        if (c >= 'A' && c <= 'Z') {
          c = static_cast<char>(c - 'A' + 'a');
        }
      }
      return ext;
    }
  }
  return std::string();
}

void CutAtFirstDot(std::string& text) {
  const std::size_t dot = text.find('.');
  if (dot != std::string::npos) {
    text.resize(dot);
  }
}

std::string FileTitleOf(const std::string& path) {
  // Both '/' and '\\' count as separators, so "C:\\roms/a.gba" gives "a.gba".
  const std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool IsRegularFile(const std::string& path) {
  std::error_code error;
  // The error_code overload never throws, and a missing or unreadable path gives false.
  return std::filesystem::is_regular_file(path, error);
}

std::string SafeFileName(const std::string& name) {
  std::string safe = name;
  for (char& c : safe) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes of 0x80 and above are kept; only control characters, DEL and the listed characters
    // change.
    if (u < 0x20 || u == 0x7F || std::strchr("/\\:*?\"<>|", c) != nullptr) c = '_';
  }
  return safe;
}

int GetFileTitleNoExt(const std::string& path, std::string& out) {
  // The file is opened only to show it can be read; the title comes from the path, so
  // "dir/game.v1.gba" gives "game".
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return 0;
  }
  out = FileTitleOf(path);
  CutAtFirstDot(out);
  return 1;
}
