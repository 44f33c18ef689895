// Mouse, keyboard and focus handling of the extended list: check boxes toggled on their icon
// (for every selected row when the clicked row is selected), hot tracking with the hand cursor,
// and column sizing that counts the icons that full-row draw mode moves into the first column.
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include "app/listex/ListExModel.h"
#include "app/listex/ListExWidget.h"

namespace listex {

void ListExWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QTreeView::mousePressEvent(event);
    return;
  }
  if (!OnLButtonDown(event->position().toPoint())) QTreeView::mousePressEvent(event);
  UpdateHotItem(event->position().toPoint());
}

void ListExWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !OnLButtonDblClk(event->position().toPoint())) {
    QTreeView::mouseDoubleClickEvent(event);
  }
}

void ListExWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (IsOwnerDraw() && m_hCursor != CursorKind::None) ApplyCursor();
  QTreeView::mouseReleaseEvent(event);
}

void ListExWidget::mouseMoveEvent(QMouseEvent* event) {
  QTreeView::mouseMoveEvent(event);
  UpdateHotItem(event->position().toPoint());
}

bool ListExWidget::OnLButtonDown(const QPoint& point) {
  if (m_hCursor != CursorKind::None) ApplyCursor();
  return OnLButtonDblClk(point);
}

// A click on a row's check box gives it the opposite value; a selected row passes the value
// to every selected row. Selection and focus stay as they were.
bool ListExWidget::OnLButtonDblClk(const QPoint& point) {
  unsigned flags = 0;
  const int row = HitTest(point, &flags);
  if (row < 0 || !(m_dwExtendedStyle & LVS_EX_CHECKBOXES) || flags != LVHT_ONITEMSTATEICON) {
    return false;
  }
  ToggleCheck(row);
  return true;
}

void ListExWidget::ToggleCheck(int row) {
  const bool checked = GetCheckValue(row) == 0;
  if (!IsRowSelected(row)) {
    SetCheck(row, checked);
    return;
  }
  for (int r = 0; r < GetItemCount(); ++r) {
    if (IsRowSelected(r)) SetCheck(r, checked);
  }
}

void ListExWidget::UpdateHotItem(const QPoint& point) {
  if (!(m_dwExtendedStyle & kHotTrackingBits)) return;
  unsigned flags = 0;
  const int row = HitTest(point, &flags);
  const int old = m_nHotItem;
  const bool overItem = row >= 0 && (flags & (LVHT_ONITEMICON | LVHT_ONITEMLABEL));
  const bool activates = (m_dwExtendedStyle & LVS_EX_ONECLICKACTIVATE) ||
                         ((m_dwExtendedStyle & LVS_EX_TWOCLICKACTIVATE) && IsRowSelected(row));
  m_nHotItem = overItem && activates ? row : -1;
  if (!IsOwnerDraw()) return;
  m_hCursor = m_nHotItem < 0 ? CursorKind::Arrow : CursorKind::Hand;
  if (old != m_nHotItem) viewport()->update();
  ApplyCursor();
}

void ListExWidget::ApplyCursor() {
  switch (m_hCursor) {
    case CursorKind::Hand:
      viewport()->setCursor(Qt::PointingHandCursor);
      break;
    case CursorKind::Arrow:
      viewport()->setCursor(Qt::ArrowCursor);
      break;
    case CursorKind::None:
      viewport()->unsetCursor();
      break;
  }
}

int ListExWidget::FirstSelectedRow() const {
  for (int row = 0; row < GetItemCount(); ++row) {
    if (IsRowSelected(row)) return row;
  }
  return -1;
}

void ListExWidget::focusInEvent(QFocusEvent* event) {
  QTreeView::focusInEvent(event);
  const int row = FirstSelectedRow();
  if (row >= 0) SetFocusedRow(row);
  viewport()->update();
}

void ListExWidget::focusOutEvent(QFocusEvent* event) {
  QTreeView::focusOutEvent(event);
  const int row = FirstSelectedRow();
  if (row >= 0 && FocusedRow() == row) SetFocusedRow(-1);
  viewport()->update();
}

void ListExWidget::keyPressEvent(QKeyEvent* event) {
  const bool zeroNotFirst = HeaderOrderOf(0) > 0;
  if (event->key() == Qt::Key_Control && m_bFullRowDraw && zeroNotFirst) {
    m_bCtrlDown = true;
    return;
  }
  if (event->key() == Qt::Key_Plus && (event->modifiers() & Qt::KeypadModifier) && m_bCtrlDown &&
      m_bFullRowDraw && zeroNotFirst) {
    SizeColumnsToContents();
    return;
  }
  QTreeView::keyPressEvent(event);
}

void ListExWidget::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Control) m_bCtrlDown = false;
  QTreeView::keyReleaseEvent(event);
}

int ListExWidget::WidestText(int column) const {
  int widest = 0;
  for (int row = GetItemCount() - 1; row >= 0; --row) {
    widest = std::max(widest, StringWidth(GetItemText(row, column)));
  }
  return widest;
}

// Room that the state icon and small icon take in front of the label, measured on row 0.
int ListExWidget::LabelOffset(int headerItem) const {
  ListRect label, cell;
  if (!GetCellRect(0, headerItem, LVIR_LABEL, label) ||
      !GetCellRect(0, headerItem, LVIR_BOUNDS, cell)) {
    return 0;
  }
  return label.left - cell.left;
}

// The window's own sizing: the widest text with the icons of column 0 and a margin.
int ListExWidget::DefaultAutosizeWidth(int p, bool useHeader) const {
  const int column = PhysicalToLogicalColumn(p);
  int width = WidestText(column) + 12;
  if (p == 0) width += StateAreaWidth() + SmallIconWidth();
  if (useHeader) {
    const ColumnInfo* info = GetColumnInfo(column);
    if (info) width = std::max(width, StringWidth(info->m_column.text) + 12);
  }
  return width;
}

void ListExWidget::OnDividerDoubleClick(int headerItem) {
  const int column = PhysicalToLogicalColumn(headerItem);
  const int order = HeaderOrderOf(headerItem);
  const bool own =
      m_bFullRowDraw && ((column > 0 && order == 0) || (headerItem == 0 && order != 0));
  if (!own) {
    SetPhysicalColumnWidth(headerItem, LVSCW_AUTOSIZE);
    return;
  }
  int width = WidestText(column);
  width += column == 0 ? 6 : LabelOffset(headerItem) + 2;
  header()->resizeSection(headerItem, width + 6);
}

void ListExWidget::SizeColumnsToContents() {
  for (int p = 0;; ++p) {
    const int c = HeaderIndexAt(p);
    if (c < 0) break;
    if (c != 0 && p != 0) {
      SetPhysicalColumnWidth(c, LVSCW_AUTOSIZE);
      continue;
    }
    int width = WidestText(PhysicalToLogicalColumn(c));
    width += p == 0 ? LabelOffset(c) + 2 : 6;
    header()->resizeSection(c, width + 6);
  }
}

}  // namespace listex
