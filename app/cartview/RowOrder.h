// The file table follows the cart list's row order after a drag: the entries that the rows
// show move into the rows' own slots, taken in slot order, so that slot order is row order.
// Nothing else of the table changes: entries of the other kind, free slots and the slots
// past the listed ones keep their bytes. Free of any window, so tests drive it directly.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cart/CartTables.h"

// One row of the list as it stands after the drag: the slot its entry had and the name it
// shows.
struct ListedRow {
  std::size_t slot = 0;
  std::string name;
};

// Puts the entries of the rows into the rows' slots in row order and gives back the slot
// each row now shows. Empty, with the table unchanged, when a row no longer matches its
// slot (a listed slot that is not used, of another kind, named otherwise, or given twice).
std::vector<std::size_t> ReorderEntries(FileTable& table, const std::vector<ListedRow>& rows,
                                        int kind);
