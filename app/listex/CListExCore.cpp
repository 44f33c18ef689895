// The list core's construction and the mappings between logical and physical columns and
// between logical and physical display orders.
#include "app/listex/CListExCore.h"

namespace listex {

CListExCore::CListExCore() = default;
CListExCore::~CListExCore() = default;

const ColumnInfo* CListExCore::GetColumnInfo(int c) const {
  return ValidColumn(c) ? &m_aColumns[static_cast<std::size_t>(c)] : nullptr;
}

int CListExCore::GetPhysicalColumnCount() const {
  int count = 0;
  for (const ColumnInfo& info : m_aColumns)
    count += info.m_bVisible ? 1 : 0;
  return count;
}

int CListExCore::LogicalToPhysicalColumn(int c) const {
  int count = 0;
  for (int i = 0; i < c && i < GetColumnCount(); ++i) {
    count += m_aColumns[static_cast<std::size_t>(i)].m_bVisible ? 1 : 0;
  }
  return count;
}

int CListExCore::PhysicalToLogicalColumn(int p) const {
  if (p < 0) return -1;
  int r = p;
  for (int i = 0; i < GetColumnCount(); ++i) {
    if (!m_aColumns[static_cast<std::size_t>(i)].m_bVisible) {
      ++r;
    } else if (i == r) {
      return i;
    }
  }
  return -1;
}

int CListExCore::ColumnOrderIndex(int order) const {
  for (int i = GetColumnCount() - 1; i >= 0; --i) {
    if (m_aColumns[static_cast<std::size_t>(i)].m_nOrder == order) return i;
  }
  return -1;
}

int CListExCore::LogicalToPhysicalOrder(int k) const {
  int count = 0;
  for (int j = 0; j < k; ++j) {
    const int c = ColumnOrderIndex(j);
    if (c >= 0 && m_aColumns[static_cast<std::size_t>(c)].m_bVisible) ++count;
  }
  return count;
}

int CListExCore::PhysicalToLogicalOrder(int p) const {
  if (p < 0) return -1;
  int r = p;
  for (int j = 0; j <= r; ++j) {
    const int c = ColumnOrderIndex(j);
    if (c < 0) continue;
    if (!m_aColumns[static_cast<std::size_t>(c)].m_bVisible) {
      ++r;
    } else if (j == r) {
      return r;
    }
  }
  return -1;
}

// Gives column c the display position k; the columns between its old and new place shift by
// one toward the gap, hidden ones included, so the orders stay a permutation.
void CListExCore::MoveColumnOrder(int c, int k) {
  const int o = m_aColumns[static_cast<std::size_t>(c)].m_nOrder;
  if (k == o) return;
  for (ColumnInfo& info : m_aColumns) {
    if (k < o && info.m_nOrder >= k && info.m_nOrder < o) ++info.m_nOrder;
    if (k > o && info.m_nOrder > o && info.m_nOrder <= k) --info.m_nOrder;
  }
  m_aColumns[static_cast<std::size_t>(c)].m_nOrder = k;
}

// Tells the window the left-to-right order of its columns, derived from the stored orders, so
// that the header and the model always agree.
void CListExCore::ApplyHeaderOrder() {
  std::vector<int> physical;
  for (int j = 0; j < GetColumnCount(); ++j) {
    const int c = ColumnOrderIndex(j);
    if (c >= 0 && m_aColumns[static_cast<std::size_t>(c)].m_bVisible) {
      physical.push_back(LogicalToPhysicalColumn(c));
    }
  }
  m_pListCtrl->SetHeaderOrder(physical);
}

RowData* CListExCore::Row(int row) {
  return ValidRow(row) ? m_aRows[static_cast<std::size_t>(row)].get() : nullptr;
}

const RowData* CListExCore::Row(int row) const {
  return ValidRow(row) ? m_aRows[static_cast<std::size_t>(row)].get() : nullptr;
}

const RowData* CListExCore::GetRowData(int row) const {
  return Row(row);
}

}  // namespace listex
