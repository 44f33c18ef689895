// The cart list's rows, built from the in-memory file table without any window: one row per
// used entry of the kind shown, in slot order, with the texts of the six columns.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cart/CartTables.h"

// Columns: "File Name", "File Size (Mb)", "Save Size (Kb)", "Save Mode", "IGF", "ZIP".
constexpr int kCartColumns = 6;

struct CartRow {
  std::size_t slot = 0;                         // the entry's own slot in the file table
  bool pending = false;                         // not yet on the cart
  std::array<std::string, kCartColumns> cells;  // the name as the table holds its bytes
};

// Rows for `kind` (0 games, 1 other files) from slots 0 to 999; slots past them are never
// listed.
std::vector<CartRow> BuildCartRows(const FileTable& table, int kind);

// Column texts of one entry.
std::string FileSizeText(std::uint32_t size);       // megabits, "%.2f"
std::string SaveSizeText(std::uint16_t savePages);  // kilobits; empty for 0xFFFF
std::string SaveModeText(std::uint8_t saveType);    // "Flash", "SRAM", "EEPROM", "OFF"
std::string IgfText(std::uint8_t igfState);         // "ON" or "OFF"
