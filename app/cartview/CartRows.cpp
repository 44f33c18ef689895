/*
 * Turns file-table entries into the six column texts of the cart list, one row per used entry of
 * the requested kind among the first kListedSlots slots.
 */
#include "app/cartview/CartRows.h"

#include <cstdio>

std::string FileSizeText(std::uint32_t size) {
  char text[32];
  // Bytes to megabits: 1048576 bytes give 8.00, and 300000 give 2.29.
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(size) * 8.0 / 1048576.0);
  return text;
}

std::string SaveSizeText(std::uint16_t savePages) {
  if (savePages == 0xFFFF) return {};
  // Each page counts 16 kilobits: 4 pages give 4*2048*8/1024 = 64.
  const std::uint32_t kilobits = (static_cast<std::uint32_t>(savePages) * 2048u * 8u) / 1024u;
  return std::to_string(kilobits);
}

std::string SaveModeText(std::uint8_t saveType) {
  switch (saveType) {
    case 1:
      return "Flash";
    case 2:
      return "SRAM";
    case 3:
      return "EEPROM";
    default:
      return "OFF";
  }
}

std::string IgfText(std::uint8_t igfState) {
  // Only the low four bits count, so 0x10 reads OFF.
  return (igfState & 0x0F) != 0 ? "ON" : "OFF";
}

std::vector<CartRow> BuildCartRows(const FileTable& table, int kind) {
  std::vector<CartRow> rows;
  for (std::size_t slot = 0; slot < kListedSlots; ++slot) {
    const FileTableEntry& e = table[slot];
    if (!e.IsUsed() || e.Kind() != kind) continue;
    CartRow row;
    row.slot = slot;
    // Any bit of the high nibble marks the entry pending; ShowList picks the row's icon from this.
    row.pending = (e.flags & 0xF0) != 0;
    row.cells = {e.Name(),
                 FileSizeText(e.size),
                 SaveSizeText(e.savePages),
                 SaveModeText(e.saveType),
                 IgfText(e.igfState),
                 std::string()};
    rows.push_back(std::move(row));
  }
  return rows;
}
