// Column operations of the list core: every caller speaks in logical columns; the core keeps
// the column records, the rows' sub-item slots and the sort column in step with the window.
#include <algorithm>
#include <cstdlib>

#include "app/listex/CListExCore.h"

namespace listex {
namespace {

// The caller's column record with every field that its mask does not name cleared.
ListColumn DuplicateColumn(const ListColumn& lvc) {
  // Starting from a full copy keeps the caller's mask as it was, so later code can still tell
  // which fields were supplied.
  ListColumn copy = lvc;
  if (!(lvc.mask & LVCF_FMT)) copy.fmt = 0;
  if (!(lvc.mask & LVCF_IMAGE)) copy.image = 0;
  if (!(lvc.mask & LVCF_ORDER)) copy.order = 0;
  if (!(lvc.mask & LVCF_SUBITEM)) copy.subItem = 0;
  if (!(lvc.mask & LVCF_TEXT)) copy.text.clear();
  if (!(lvc.mask & LVCF_WIDTH)) copy.cx = 0;
  return copy;
}

}  // namespace

int CListExCore::InsertColumn(int c, const std::string& heading, int format, int width) {
  ListColumn lvc;
  lvc.mask = LVCF_TEXT | LVCF_FMT;
  lvc.text = heading;
  lvc.fmt = format;
  if (width >= 0) {
    lvc.mask |= LVCF_WIDTH;
    lvc.cx = width;
  }
  return InsertColumn(c, lvc);
}

// Returns the physical index where the new column lands, or -1 when c lies outside 0..n or a given
// order lies outside 0..n; n itself is allowed, which appends.
int CListExCore::InsertColumn(int c, const ListColumn& lvc) {
  const int n = GetColumnCount();
  if (c < 0 || c > n) return -1;
  const bool hasOrder = (lvc.mask & LVCF_ORDER) != 0;
  if (hasOrder && (lvc.order < 0 || lvc.order > n)) return -1;
  ColumnInfo info;
  info.m_column = DuplicateColumn(lvc);
  // The record never keeps a subitem number, and its width is always marked but left at 0, because
  // the live width is held by the window.
  info.m_column.mask = (info.m_column.mask & ~LVCF_SUBITEM) | LVCF_WIDTH;
  info.m_column.cx = 0;
  // Without LVCF_ORDER the new column takes the display position equal to its logical index.
  info.m_nOrder = hasOrder ? lvc.order : c;

  // Computed before the insertion, this is the count of visible columns left of c, which is the
  // new column's physical place.
  const int p = LogicalToPhysicalColumn(c);
  m_pListCtrl->BeginInsertColumn(p);
  // Every order at or after the new one moves up by one, so the orders stay a permutation: orders
  // 0,1,2 with the new column at 1 become 0,2,3 plus the new 1.
  for (ColumnInfo& other : m_aColumns) {
    if (other.m_nOrder >= info.m_nOrder) ++other.m_nOrder;
  }
  m_aColumns.insert(m_aColumns.begin() + c, std::move(info));
  // The sort column is 1-based, so a column inserted left of the sorted one shifts it; with -3
  // (descending on column 2), inserting at c = 2 gives -4, and inserting at c = 3 leaves it alone.
  if (m_nSortColumn != 0 && c < std::abs(m_nSortColumn)) {
    m_nSortColumn += m_nSortColumn > 0 ? 1 : -1;
  }
  // A row with fewer slots than c gets its empty slot appended at its end.
  for (auto& row : m_aRows) {
    auto& slots = row->m_aItems;
    const auto at = std::min(static_cast<std::size_t>(c), slots.size());
    slots.insert(slots.begin() + static_cast<std::ptrdiff_t>(at), std::nullopt);
  }
  // A width of -1 is passed when the caller named none.
  m_pListCtrl->EndInsertColumn(p, (lvc.mask & LVCF_WIDTH) ? lvc.cx : -1);
  ApplyHeaderOrder();
  if (c == 0) SetFirstColumnFormat(lvc.fmt);
  m_pListCtrl->HeaderChanged();
  UpdateSortMarks();
  return p;
}

// Only a visible column is present in the window, so the begin and end remove calls are made for
// visible columns only.
bool CListExCore::DeleteColumn(int c) {
  if (!ValidColumn(c)) return false;
  const ColumnInfo& gone = m_aColumns[static_cast<std::size_t>(c)];
  const bool visible = gone.m_bVisible;
  const int order = gone.m_nOrder;
  const int p = LogicalToPhysicalColumn(c);
  if (visible) m_pListCtrl->BeginRemoveColumn(p);
  if (gone.m_bHideable) --m_nHideableColumns;
  m_aColumns.erase(m_aColumns.begin() + c);
  // Orders above the removed one close the gap, keeping the orders 0..count-1.
  for (ColumnInfo& other : m_aColumns) {
    if (other.m_nOrder > order) --other.m_nOrder;
  }
  // Removing the sorted column clears the sort; removing one to its left shifts it down, as 3
  // becomes 2 and -3 becomes -2 after deleting column 0.
  if (m_nSortColumn != 0) {
    const int sorted = std::abs(m_nSortColumn) - 1;
    if (c == sorted) {
      m_nSortColumn = 0;
    } else if (c < sorted) {
      m_nSortColumn += m_nSortColumn > 0 ? -1 : 1;
    }
  }
  for (auto& row : m_aRows) {
    auto& slots = row->m_aItems;
    if (static_cast<std::size_t>(c) < slots.size()) slots.erase(slots.begin() + c);
  }
  if (visible) m_pListCtrl->EndRemoveColumn();
  ApplyHeaderOrder();
  UpdateSortMarks();
  return true;
}

// Only the fields named in the caller's mask are written; a format or image never set reads 0 or
// -1, and the subitem reads as the logical column.
bool CListExCore::GetColumn(int c, ListColumn& lvc) const {
  if (!ValidColumn(c)) return false;
  const ColumnInfo& info = m_aColumns[static_cast<std::size_t>(c)];
  const ListColumn& stored = info.m_column;
  if (lvc.mask & LVCF_FMT) lvc.fmt = (stored.mask & LVCF_FMT) ? stored.fmt : 0;
  if (lvc.mask & LVCF_IMAGE) lvc.image = (stored.mask & LVCF_IMAGE) ? stored.image : -1;
  if (lvc.mask & LVCF_ORDER) lvc.order = info.m_nOrder;
  if (lvc.mask & LVCF_SUBITEM) lvc.subItem = c;
  if (lvc.mask & LVCF_WIDTH) lvc.cx = info.m_bVisible ? GetColumnWidth(c) : info.m_nSavedWidth;
  if (lvc.mask & LVCF_TEXT) lvc.text = stored.text;
  return true;
}

bool CListExCore::SetColumn(int c, const ListColumn& lvc) {
  if (!ValidColumn(c)) return false;
  // An order here must name an existing position, 0..count-1, whereas an insertion may also use
  // count.
  if ((lvc.mask & LVCF_ORDER) && (lvc.order < 0 || lvc.order >= GetColumnCount())) return false;
  ColumnInfo& info = m_aColumns[static_cast<std::size_t>(c)];
  ListColumn& stored = info.m_column;
  if (lvc.mask & LVCF_FMT) stored.fmt = lvc.fmt;
  if (lvc.mask & LVCF_IMAGE) stored.image = lvc.image;
  if (lvc.mask & LVCF_TEXT) stored.text = lvc.text;
  stored.mask |= lvc.mask & (LVCF_FMT | LVCF_IMAGE | LVCF_TEXT);
  if ((lvc.mask & LVCF_WIDTH) && info.m_bVisible) {
    m_pListCtrl->SetPhysicalColumnWidth(LogicalToPhysicalColumn(c), lvc.cx);
  }
  if (lvc.mask & LVCF_ORDER) {
    // The window's order is derived from the stored orders after the move, so a move onto
    // a hidden column's position puts the column where the model says it is.
    MoveColumnOrder(c, lvc.order);
    ApplyHeaderOrder();
  }
  m_pListCtrl->HeaderChanged();
  return true;
}

// A hidden column answers 0, not its saved width; GetColumn reports the saved width instead.
int CListExCore::GetColumnWidth(int c) const {
  if (!ValidColumn(c) || !m_aColumns[static_cast<std::size_t>(c)].m_bVisible) return 0;
  return m_pListCtrl->PhysicalColumnWidth(LogicalToPhysicalColumn(c));
}

bool CListExCore::SetColumnWidth(int c, int width) {
  if (!ValidColumn(c)) return false;
  ColumnInfo& info = m_aColumns[static_cast<std::size_t>(c)];
  if (info.m_bVisible) {
    m_pListCtrl->SetPhysicalColumnWidth(LogicalToPhysicalColumn(c), width);
  } else {
    // The saved width is what ShowColumn hands to the window when the column appears again.
    info.m_nSavedWidth = width;
  }
  return true;
}

// Entry i is the logical column shown at display position i, hidden columns included.
std::vector<int> CListExCore::GetColumnOrderArray() const {
  std::vector<int> order(m_aColumns.size(), 0);
  for (int i = 0; i < GetColumnCount(); ++i) {
    const int c = ColumnOrderIndex(i);
    if (c >= 0) order[static_cast<std::size_t>(i)] = c;
  }
  return order;
}

bool CListExCore::SetColumnOrderArray(const std::vector<int>& order) {
  // Every entry is checked before any move, so an invalid one changes nothing; entries beyond the
  // column count are ignored.
  if (order.empty()) return false;
  const std::size_t m = std::min(order.size(), m_aColumns.size());
  for (std::size_t i = 0; i < m; ++i) {
    if (!ValidColumn(order[i])) return false;
  }
  // With distinct entries, each move only shifts positions at or after i, so the columns already
  // placed at 0..i-1 stay where they are.
  for (std::size_t i = 0; i < m; ++i)
    MoveColumnOrder(order[i], static_cast<int>(i));
  ApplyHeaderOrder();
  return true;
}

void CListExCore::SetColumnHideable(int c, bool hideable) {
  if (!ValidColumn(c)) return;
  ColumnInfo& info = m_aColumns[static_cast<std::size_t>(c)];
  if (hideable) {
    // Column 0 may become hideable only in owner-draw style.
    if (!info.m_bHideable && (c > 0 || IsOwnerDraw())) {
      info.m_bHideable = true;
      ++m_nHideableColumns;
    }
  } else if (info.m_bHideable) {
    // The column is shown before the flag is cleared, because ShowColumn acts only on hideable
    // columns.
    ShowColumn(c, true);
    info.m_bHideable = false;
    --m_nHideableColumns;
  }
}

void CListExCore::ShowColumn(int c, bool show) {
  if (!ValidColumn(c)) return;
  ColumnInfo& info = m_aColumns[static_cast<std::size_t>(c)];
  if (!info.m_bHideable || info.m_bVisible == show) return;
  // Taken before the flag changes: for a column being shown it is where the column will appear,
  // and for one being hidden it is where the column is now.
  const int p = LogicalToPhysicalColumn(c);
  if (show) {
    m_pListCtrl->BeginInsertColumn(p);
    // The visibility flag changes between the begin and end calls, so the window sees the new
    // column count only inside the notification.
    info.m_bVisible = true;
    m_pListCtrl->EndInsertColumn(p, info.m_nSavedWidth);
    ApplyHeaderOrder();
    // A column that becomes the leftmost visible one lends its format to the first column.
    if (p == 0) SetFirstColumnFormat(info.m_column.fmt);
  } else {
    // Read while the column is still visible, because GetColumnWidth answers 0 once it is hidden.
    info.m_nSavedWidth = GetColumnWidth(c);
    m_pListCtrl->BeginRemoveColumn(p);
    info.m_bVisible = false;
    m_pListCtrl->EndRemoveColumn();
    ApplyHeaderOrder();
  }
  m_pListCtrl->HeaderChanged();
  UpdateSortMarks();
}

void CListExCore::SetFirstColumnFormat(int format) {
  m_nFirstColumnFormat = format;
  m_pListCtrl->HeaderChanged();
}

}  // namespace listex
