#pragma once
// What the list keeps per row: the caller's item data, the row's state bits other than
// selection and focus (those live in the view), and a copy of every sub-item, one slot per
// logical column, so that a hidden column keeps its texts.
#include <cstdint>
#include <optional>
#include <vector>

#include "app/listex/ListExTypes.h"

namespace listex {

struct RowData {
  std::intptr_t m_lParam = 0;
  unsigned m_nState = 0;  // state image and overlay bits
  std::vector<std::optional<ListItem>> m_aItems;
};

}  // namespace listex
