#pragma once
// What the list keeps per logical column, hidden columns included, so that a hidden column can
// be put back into the window with its heading, format, width and place.
#include "app/listex/ListExTypes.h"

namespace listex {

struct ColumnInfo {
  bool m_bHideable = false;
  bool m_bVisible = true;
  int m_nSavedWidth = 0;  // width kept while the column is hidden
  int m_nOrder = 0;       // display position over all logical columns
  ListColumn m_column;    // the caller's column record: heading, format, image
};

}  // namespace listex
