// The list core's sort column (signed, 1-based: k > 0 ascending on logical column k - 1, -k
// descending, 0 none), its mark in the header, the tint of the sorted column and the sorting
// of rows with the caller's compare function over the caller's item data.
#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "app/listex/CListExCore.h"

namespace listex {

// Magnitudes up to the column count are accepted; flipping only the direction, as 2 to -2, updates
// the header mark without a full redraw.
void CListExCore::SetSortColumn(int s) {
  if (std::abs(s) > GetColumnCount() || s == m_nSortColumn) return;
  const int old = m_nSortColumn;
  m_nSortColumn = s;
  UpdateSortMarks();
  if (std::abs(s) != std::abs(old)) m_pListCtrl->InvalidateAll();
}

void CListExCore::EnableSortArrows(bool on, int s) {
  m_bSortArrows = on;
  // An s of 0 keeps the current sort column.
  if (s != 0) m_nSortColumn = s;
  UpdateSortMarks();
}

void CListExCore::EnableSortColumnTint(bool on, int s) {
  if (on == m_bSortTint && (s == 0 || s == m_nSortColumn)) return;
  if (on != m_bSortTint) {
    // The tint is derived from the window's background at the moment it is switched on.
    if (on) m_clrSortTint = ComputeSortTint(m_pListCtrl->BackgroundColor());
    m_bSortTint = on;
  }
  if (s != 0) m_nSortColumn = s;
  m_pListCtrl->InvalidateAll();
}

bool CListExCore::IsSortedColumnCell(int physical) const {
  if (!m_bSortTint || m_nSortColumn == 0) return false;
  const int sorted = std::abs(m_nSortColumn) - 1;
  // A hidden sorted column tints no cell, since its physical index is compared only while it is
  // visible.
  return ValidColumn(sorted) && m_aColumns[static_cast<std::size_t>(sorted)].m_bVisible &&
         physical == LogicalToPhysicalColumn(sorted);
}

void CListExCore::UpdateSortMarks() {
  const int sorted = std::abs(m_nSortColumn) - 1;
  if (m_bSortArrows && m_nSortColumn != 0 && ValidColumn(sorted) &&
      m_aColumns[static_cast<std::size_t>(sorted)].m_bVisible) {
    m_pListCtrl->SetSortIndicator(LogicalToPhysicalColumn(sorted), m_nSortColumn > 0 ? 1 : -1);
  } else {
    m_pListCtrl->SetSortIndicator(-1, 0);
  }
}

// Clicking the sorted column flips its direction, so 3 becomes -3; any other column becomes
// ascending, so clicking column 0 gives 1. Rows are not sorted here.
int CListExCore::OnColumnClick(int physical) {
  const int clicked = PhysicalToLogicalColumn(physical);
  if (clicked < 0) return -1;
  if (m_nSortColumn != 0 && clicked == std::abs(m_nSortColumn) - 1) {
    m_nSortColumn = -m_nSortColumn;
  } else {
    m_nSortColumn = clicked + 1;
  }
  UpdateSortMarks();
  return clicked;
}

bool CListExCore::SortItems(PFNLVCOMPARE compare, std::intptr_t lParamSort) {
  if (compare == nullptr) return false;
  std::vector<int> newToOld(m_aRows.size());
  std::iota(newToOld.begin(), newToOld.end(), 0);
  // The stable sort keeps rows that compare equal in their old relative order; newToOld[i] names
  // the old row that lands at position i, and the window receives it.
  std::stable_sort(newToOld.begin(), newToOld.end(), [&](int a, int b) {
    return compare(m_aRows[static_cast<std::size_t>(a)]->m_lParam,
                   m_aRows[static_cast<std::size_t>(b)]->m_lParam, lParamSort) < 0;
  });
  m_pListCtrl->BeginReorderRows();
  std::vector<std::unique_ptr<RowData>> sorted;
  sorted.reserve(m_aRows.size());
  for (int old : newToOld)
    sorted.push_back(std::move(m_aRows[static_cast<std::size_t>(old)]));
  m_aRows = std::move(sorted);
  m_pListCtrl->EndReorderRows(newToOld);
  return true;
}

}  // namespace listex
