// The list core's extended style, full-row draw mode, header drags and the column menu.
#include "app/listex/CListExCore.h"

namespace listex {

// Bits outside a non-zero mask keep their values; a mask of 0 sets every bit.
DWORD CListExCore::SetExtendedStyle(DWORD style, DWORD mask) {
  const DWORD previous = m_dwExtendedStyle;
  if (mask == 0) mask = 0xFFFFFFFFu;
  m_dwExtendedStyle = (previous & ~mask) | (style & mask);
  if (IsOwnerDraw() && (!(mask & kHotTrackingBits) || !(m_dwExtendedStyle & kHotTrackingBits))) {
    m_hCursor = CursorKind::None;
  }
  if ((m_dwExtendedStyle & LVS_EX_CHECKBOXES) && !(previous & LVS_EX_CHECKBOXES)) {
    for (auto& row : m_aRows) {
      if (!(row->m_nState & LVIS_STATEIMAGEMASK)) row->m_nState |= StateImage(1);
    }
  }
  m_pListCtrl->ExtendedStyleChanged();
  return previous;
}

bool CListExCore::EnableFullRowDraw(bool on) {
  if (on && !IsOwnerDraw()) return false;
  if (on != m_bFullRowDraw) {
    m_bFullRowDraw = on;
    m_pListCtrl->InvalidateAll();
  }
  return true;
}

// The header has already moved item h to position n; the stored orders follow by the move rule.
void CListExCore::OnEndDrag(int headerItem, int newOrder) {
  if (newOrder < 0) return;
  const int c = PhysicalToLogicalColumn(headerItem);
  const int k = PhysicalToLogicalOrder(newOrder);
  if (c < 0 || k < 0) return;
  MoveColumnOrder(c, k);
}

std::vector<ColumnMenuItem> CListExCore::ColumnMenuItems() const {
  std::vector<ColumnMenuItem> items;
  for (int c = 0; c < GetColumnCount(); ++c) {
    const ColumnInfo& info = m_aColumns[static_cast<std::size_t>(c)];
    items.push_back(ColumnMenuItem{info.m_column.text, c, info.m_bVisible, !info.m_bHideable});
  }
  return items;
}

// A column-menu command toggles the column it names; an id that names no column is ignored.
bool CListExCore::OnCommand(unsigned command) {
  if ((command >> 16) != 0) return true;
  const int c = static_cast<int>(command);
  if (!ValidColumn(c)) return true;
  ShowColumn(c, !m_aColumns[static_cast<std::size_t>(c)].m_bVisible);
  return true;
}

}  // namespace listex
