/*
 * Checks every listed row against its slot first and only then writes, so a row that fails leaves
 * the table as it was. Empty rows also give an empty result.
 */
#include "app/cartview/RowOrder.h"

#include <algorithm>

namespace {

bool RowMatchesSlot(const FileTable& table, const ListedRow& row, int kind) {
  if (row.slot >= kListedSlots) return false;
  const FileTableEntry& entry = table[row.slot];
  return entry.IsUsed() && entry.Kind() == kind && entry.Name() == row.name;
}

}  // namespace

std::vector<std::size_t> ReorderEntries(FileTable& table, const std::vector<ListedRow>& rows,
                                        int kind) {
  std::vector<std::size_t> places;
  std::vector<FileTableEntry> entries;
  for (const ListedRow& row : rows) {
    if (!RowMatchesSlot(table, row, kind)) return {};
    places.push_back(row.slot);
    entries.push_back(table[row.slot]);
  }
  std::sort(places.begin(), places.end());
  if (std::adjacent_find(places.begin(), places.end()) != places.end()) return {};
  // Rows showing slots 5, 2, 7 sort to places 2, 5, 7. Slot 2 gets entry 5, slot 5 gets entry 2
  // and slot 7 keeps entry 7. The entries were copied beforehand, so no write overwrites an entry
  // still to be moved.
  for (std::size_t i = 0; i < places.size(); ++i) {
    table[places[i]] = entries[i];
  }
  return places;
}
