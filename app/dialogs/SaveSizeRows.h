// The save sizes the save-size dialog offers, in bits, and the text it starts with for a
// game: its save area in kilobits ("%dKb" of savePages x 16), or "0Kb" without one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "cart/FileTableEntry.h"

struct SaveSizeRow {
  const char* text;
  std::uint32_t bits;
};

// "64Kb", "128Kb", "256Kb", "512Kb", "1Mb", in this order.
std::span<const SaveSizeRow> SaveSizeRows();
// The bits of the row whose text equals `text` exactly; none for any other text.
std::optional<std::uint32_t> SaveSizeBitsOf(const std::string& text);
std::string SaveSizePreset(const FileTableEntry& entry);
