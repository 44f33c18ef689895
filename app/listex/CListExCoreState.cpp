// The column-state record of the list core: visibility, widths, display order and the sort
// column of every logical column, read and applied as one record.
#include "app/listex/CListExCore.h"
#include "app/listex/ColumnState.h"

namespace listex {

std::vector<std::uint8_t> CListExCore::GetColumnState() const {
  if (m_aColumns.empty()) return {};
  ColumnStateRecord record;
  record.sortColumn = m_nSortColumn;
  for (int c = 0; c < GetColumnCount(); ++c) {
    const ColumnInfo& info = m_aColumns[static_cast<std::size_t>(c)];
    ColumnStateEntry entry;
    entry.visible = info.m_bHideable ? (info.m_bVisible ? 1 : 0) : 1;
    entry.width = info.m_bVisible ? GetColumnWidth(c) : info.m_nSavedWidth;
    entry.order = info.m_nOrder;
    record.columns.push_back(entry);
  }
  return EncodeColumnState(record);
}

// A record of another shape is ignored (true). A record whose sort column or orders do not fit
// the columns is refused whole (false) before anything changes.
bool CListExCore::SetColumnState(const std::uint8_t* data, std::size_t size) {
  const auto record = DecodeColumnState(data, size, m_aColumns.size());
  if (!record) return true;
  if (!IsColumnStateValid(*record)) return false;
  SetSortColumn(record->sortColumn);
  for (int c = 0; c < GetColumnCount(); ++c) {
    const ColumnStateEntry& entry = record->columns[static_cast<std::size_t>(c)];
    const ColumnInfo& info = m_aColumns[static_cast<std::size_t>(c)];
    const bool visible = entry.visible != 0;
    if (visible != info.m_bVisible) ShowColumn(c, visible);
    SetColumnWidth(c, entry.width);
  }
  std::vector<int> order(m_aColumns.size());
  for (std::size_t c = 0; c < m_aColumns.size(); ++c) {
    m_aColumns[c].m_nOrder = record->columns[c].order;
    order[static_cast<std::size_t>(record->columns[c].order)] = static_cast<int>(c);
  }
  return SetColumnOrderArray(order);
}

}  // namespace listex
