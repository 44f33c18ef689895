/*
 * Holds the five save-size rows and converts between their texts, their bit counts and a game's
 * current size text.
 */
#include "app/dialogs/SaveSizeRows.h"

namespace {

const SaveSizeRow g_SaveSizeTable[] = {
    {"64Kb", 65536}, {"128Kb", 131072}, {"256Kb", 262144}, {"512Kb", 524288}, {"1Mb", 1048576},
};

}  // namespace

std::span<const SaveSizeRow> SaveSizeRows() {
  return g_SaveSizeTable;
}

std::optional<std::uint32_t> SaveSizeBitsOf(const std::string& text) {
  for (const SaveSizeRow& row : g_SaveSizeTable) {
    if (text == row.text) return row.bits;
  }
  return std::nullopt;
}

std::string SaveSizePreset(const FileTableEntry& entry) {
  if (entry.savePage == kNoPage) return "0Kb";
  // For example, 4 save pages give 4 × 16 = 64, so the text is "64Kb", which matches a row.
  return std::to_string(static_cast<std::uint32_t>(entry.savePages) * 16u) + "Kb";
}
