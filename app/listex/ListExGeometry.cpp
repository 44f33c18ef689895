// Cell geometry and hit testing of the extended list. Physical column 0 holds, from its left
// edge, the state icon area (the check box and a margin), the small icon and the label; in
// full-row draw mode those move into the column displayed first, at the same distances.
#include <QHeaderView>

#include "app/listex/ListExModel.h"
#include "app/listex/ListExWidget.h"

namespace listex {

// Room of the state icon: the label margin, the picture and one pixel before the small icon.
int ListExWidget::StateAreaWidth() const {
  return m_stateImages.empty() ? 0 : 4 + m_stateImages.front().width() + 1;
}

int ListExWidget::SmallIconWidth() const {
  return m_smallImages.empty() ? 0 : m_smallImages.front().width();
}

int ListExWidget::FirstDisplayedWidth() const {
  return PhysicalColumnWidth(HeaderIndexAt(0));
}

bool ListExWidget::GetRowBounds(int row, ListRect& out) const {
  if (row < 0 || row >= GetItemCount() || header()->count() == 0) return false;
  const QRect cell = visualRect(m_model->index(row, header()->logicalIndex(0)));
  if (!cell.isValid()) return false;
  out.left = -horizontalOffset();
  out.right = out.left + header()->length();
  out.top = cell.top();
  out.bottom = cell.bottom() + 1;
  return true;
}

// What the window itself reports for a cell: bounds (column 0: the whole row), icon, label.
bool ListExWidget::GetSubItemRect(int row, int p, int area, ListRect& out) const {
  ListRect bounds;
  if (p < 0 || p >= header()->count() || !GetRowBounds(row, bounds)) return false;
  const int x = header()->sectionViewportPosition(p);
  const int width = header()->sectionSize(p);
  out = ListRect{x, bounds.top, x + width, bounds.bottom};
  if (area == LVIR_BOUNDS) {
    if (p == 0) out = bounds;
    return true;
  }
  if (area == LVIR_ICON) {
    if (p == 0) {
      out.left = x + StateAreaWidth();
      out.right = out.left + SmallIconWidth();
    } else {
      const bool images = (m_dwExtendedStyle & LVS_EX_SUBITEMIMAGES) != 0;
      out.right = x + (images ? SmallIconWidth() : 0);
    }
    return true;
  }
  if (area == LVIR_LABEL) {
    if (p == 0) out.left = x + StateAreaWidth() + SmallIconWidth();
    return true;
  }
  return false;
}

bool ListExWidget::GetCellRect(int row, int p, int area, ListRect& out) const {
  if (p < 0) return false;
  const int firstItem = HeaderIndexAt(0);
  const bool zeroNotFirst = HeaderOrderOf(0) > 0;
  if (area == LVIR_BOUNDS) {
    if (!GetSubItemRect(row, p, LVIR_BOUNDS, out)) return false;
    if (p > 0) return true;
    ListRect label;
    if (!GetSubItemRect(row, 0, LVIR_LABEL, label)) return false;
    out.right = label.right;
    if (zeroNotFirst) {
      ListRect before;
      if (!GetSubItemRect(row, HeaderIndexAt(HeaderOrderOf(0) - 1), LVIR_BOUNDS, before))
        return false;
      out.left = before.right;
    }
    return true;
  }
  if (area == LVIR_ICON) {
    ListRect icon, cell;
    if (m_bFullRowDraw && p != 0) return false;
    if (!GetSubItemRect(row, p, LVIR_ICON, icon) || !GetCellRect(row, p, LVIR_BOUNDS, cell))
      return false;
    if (m_bFullRowDraw && zeroNotFirst) {
      ListRect first;
      if (!GetCellRect(row, firstItem, LVIR_BOUNDS, first)) return false;
      const int d = icon.left - cell.left;
      const int width = icon.Width();
      out = ListRect{first.left + d, icon.top, first.left + d + width, icon.bottom};
      const int firstWidth = FirstDisplayedWidth();
      if (d + width >= firstWidth) out.right = first.left + firstWidth - 1;
      return true;
    }
    out = icon;
    out.right = std::min(out.right, cell.right);
    return true;
  }
  if (area == LVIR_LABEL) {
    ListRect label;
    if (!GetSubItemRect(row, 0, LVIR_LABEL, label)) return false;
    if (m_bFullRowDraw && zeroNotFirst) {
      ListRect cell0, first;
      if (!GetCellRect(row, 0, LVIR_BOUNDS, cell0) ||
          !GetCellRect(row, firstItem, LVIR_BOUNDS, first)) {
        return false;
      }
      out = first;
      out.left += label.left - cell0.left;
      return true;
    }
    out = label;
    return true;
  }
  return false;
}

bool ListExWidget::GetStateIconRect(int row, ListRect& out) {
  ListRect cell, icon;
  if (!GetCellRect(row, m_bFullRowDraw ? HeaderIndexAt(0) : 0, LVIR_BOUNDS, cell) ||
      !GetCellRect(row, 0, LVIR_ICON, icon)) {
    return false;
  }
  out = cell;
  out.right = icon.left - (icon.Width() > 0 ? 1 : 0);
  if (!m_bLabelMarginKnown) {
    if (!m_stateImages.empty()) {
      const int free = out.Width() - m_stateImages.front().width();
      m_nLabelMargin = free < 0 ? 0 : (free < 4 ? free : 4);
    } else {
      m_nLabelMargin = 4;
    }
    m_bLabelMarginKnown = true;
  }
  out.left += m_nLabelMargin;
  if (out.right >= cell.right) out.right = cell.right - 1;
  return true;
}

// The row under the point, or -1. An owner-drawn list says which part of the row was hit
// from its own geometry; the strip left of the check box counts as no part of the row.
int ListExWidget::HitTest(const QPoint& point, unsigned* flags) {
  unsigned found = LVHT_NOWHERE;
  const QModelIndex index = indexAt(point);
  const int row = index.isValid() ? index.row() : -1;
  if (row >= 0) found = LVHT_ONITEM;
  if (row >= 0 && IsOwnerDraw()) {
    const int x = point.x(), y = point.y();
    ListRect rect;
    if (GetCellRect(row, 0, LVIR_LABEL, rect) && rect.Contains(x, y)) {
      found = LVHT_ONITEMLABEL;
    } else if (GetCellRect(row, 0, LVIR_ICON, rect) && rect.Contains(x, y)) {
      found = LVHT_ONITEMICON;
    } else if (GetStateIconRect(row, rect) && rect.Contains(x, y)) {
      found = LVHT_ONITEMSTATEICON;
    } else if (GetRowBounds(row, rect)) {
      const bool hasStrip = rect.left > -m_nLabelMargin;
      const int stripEnd = std::min(rect.left + m_nLabelMargin, m_nLabelMargin);
      if (!rect.Contains(x, y) || (hasStrip && x < stripEnd)) found = LVHT_NOWHERE;
    }
  } else if (row >= 0) {
    // The window's own answer for a list painted by the delegate.
    const int p = index.column();
    ListRect icon;
    if (p == 0 && GetSubItemRect(row, 0, LVIR_ICON, icon)) {
      const int x = point.x();
      const int cellLeft = header()->sectionViewportPosition(0);
      if (x < cellLeft + StateAreaWidth()) {
        found = LVHT_ONITEMSTATEICON;
      } else if (x < icon.right) {
        found = LVHT_ONITEMICON;
      } else {
        found = LVHT_ONITEMLABEL;
      }
    }
  }
  if (flags) *flags = found;
  return row;
}

}  // namespace listex
