/*
 * Holds the global tables, and converts, commits and checks file table entries slot by slot.
 */
#include "cart/CartTables.h"

FileTable g_FileTable;
PageMap g_PageMap;
BadBlockMap g_BadBlockMap;
FileTable g_FileTableCopy;

void EncodeFileTable(const FileTable& table, std::uint8_t* bytes) {
  for (std::size_t slot = 0; slot < kFileTableSlots; ++slot) {
    table[slot].Encode(bytes + slot * kFileTableEntrySize);
  }
}

void DecodeFileTable(const std::uint8_t* bytes, FileTable& table) {
  for (std::size_t slot = 0; slot < kFileTableSlots; ++slot) {
    table[slot] = FileTableEntry::Decode(bytes + slot * kFileTableEntrySize);
  }
}

void CommitEntries(FileTable& table) {
  for (std::size_t slot = 0; slot < kListedSlots; ++slot) {
    if (table[slot].IsUsed()) {
      // Masking with kEntryKindMask keeps only the kind bits, so the pending flags clear, and free
      // slots are left as they are.
      table[slot].flags &= kEntryKindMask;
    }
  }
}

bool IsDamagedEntry(const FileTableEntry& entry) {
  // kNoPage means no save area and is allowed, but any other save page must lie inside the NAND.
  const bool saveOutside = entry.savePage != kNoPage && entry.savePage >= kNandPages;
  return entry.IsUsed() && (entry.size > kNandBytes || entry.romPage >= kNandPages || saveOutside);
}

std::size_t LeaveOutDamagedEntries(FileTable& table) {
  std::size_t damaged = 0;
  for (FileTableEntry& entry : table) {
    if (IsDamagedEntry(entry)) {
      // A default entry frees the slot, so a used entry whose romPage reads 0xFFFFFFFF is freed
      // and counted here.
      entry = FileTableEntry();
      ++damaged;
    }
  }
  return damaged;
}
