// The row drag of the list view: the press that may start it, the picture that follows the
// cursor, the drop mark, the auto-scroll while the cursor stays above or below the rows,
// and the end of a drag, by a drop or by rows changed from outside.
#include "app/listex/CListViewEx.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include "app/listex/ListExModel.h"

using namespace listex;

namespace {

constexpr int kScrollTimerId = 1;
constexpr int kScrollPeriodMs = 100;

}  // namespace

CListViewEx::CListViewEx(QWidget* parent) : ListExWidget(parent) {
  // The view's own drags and its drag-select stay off: a held button drags rows only.
  setDragEnabled(false);
  setAutoScroll(false);
  m_scrollTimer = new QTimer(this);
  m_scrollTimer->setInterval(kScrollPeriodMs);
  connect(m_scrollTimer, &QTimer::timeout, this, [this] { OnTimer(kScrollTimerId); });
}

CListViewEx::~CListViewEx() = default;

QWidget* CListViewEx::DragImage() const {
  return m_pDragImage.get();
}

bool CListViewEx::IsAutoScrolling() const {
  return m_scrollTimer->isActive();
}

// ---- the mouse ----

void CListViewEx::mousePressEvent(QMouseEvent* event) {
  m_nPressRow = -1;
  m_bSelectOnRelease = false;
  if (event->button() == Qt::LeftButton && !IsDragging()) {
    const QPoint point = event->position().toPoint();
    unsigned flags = 0;
    const int row = HitTest(point, &flags);
    if (row >= 0 && !(flags & LVHT_ONITEMSTATEICON)) {
      m_nPressRow = row;
      m_pressPoint = point;
      if (IsRowSelected(row) && event->modifiers() == Qt::NoModifier) {
        m_bSelectOnRelease = true;
        UpdateHotItem(point);
        return;
      }
    }
  }
  ListExWidget::mousePressEvent(event);
}

void CListViewEx::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (IsDragging()) {
    OnDragMove(point);
  } else if (event->buttons() & Qt::LeftButton) {
    StopAutoScroll();
    const bool far = (point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance();
    if (m_nPressRow >= 0 && far) {
      m_nPressRow = -1;
      m_bSelectOnRelease = false;
      if (OnBeginDrag(point)) OnDragMove(point);
    }
  } else {
    StopAutoScroll();
    ListExWidget::mouseMoveEvent(event);
    return;
  }
  UpdateHotItem(point);
}

void CListViewEx::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    if (IsDragging()) {
      OnDrop();
    } else if (m_bSelectOnRelease && m_nPressRow < GetItemCount()) {
      // A click on a selected row that dragged nothing selects that row alone.
      selectionModel()->setCurrentIndex(
          Model()->index(m_nPressRow, 0),
          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    m_nPressRow = -1;
    m_bSelectOnRelease = false;
  }
  ListExWidget::mouseReleaseEvent(event);
}

// ---- the drag ----

bool CListViewEx::OnBeginDrag(const QPoint& point) {
  if (IsDragging() || !IsDragAllowed()) return false;
  m_nHighlightRow = -1;
  m_nSavedSelState = 0;
  m_aDragRows.clear();
  for (int row = 0; row < GetItemCount(); ++row) {
    if (IsRowSelected(row)) m_aDragRows.push_back(row);
  }
  if (m_aDragRows.empty()) return false;
  m_pDragImage = CreateDragImageEx(point, m_hotSpot);
  if (!m_pDragImage) return false;
  m_pDragImage->move(viewport()->mapToGlobal(point) - m_hotSpot);
  m_pDragImage->show();
  viewport()->grabMouse();
  return true;
}

// One picture of the dragged rows that stand in the view, in a frameless window that the
// mouse passes through; the hot spot is the cursor's place in it.
std::unique_ptr<QLabel> CListViewEx::CreateDragImageEx(const QPoint& cursor, QPoint& hotSpot) {
  QRect area;
  for (int row : m_aDragRows) {
    ListRect bounds;
    if (GetRowBounds(row, bounds))
      area |= QRect(bounds.left, bounds.top, bounds.Width(), bounds.Height());
  }
  area &= viewport()->rect();
  if (area.isEmpty()) return nullptr;
  QPixmap picture(area.size());
  if (picture.isNull()) return nullptr;
  picture.fill(Qt::transparent);
  {
    QPainter dc(&picture);
    dc.translate(-area.topLeft());
    for (int row : m_aDragRows) {
      ListRect bounds;
      if (IsOwnerDraw()) {
        DrawItem(dc, row);
      } else if (GetRowBounds(row, bounds)) {
        const QRect rect(bounds.left, bounds.top, bounds.Width(), bounds.Height());
        dc.drawPixmap(rect.topLeft(), viewport()->grab(rect));
      }
    }
  }
  hotSpot = cursor - area.topLeft();
  auto image = std::make_unique<QLabel>();
  image->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                        Qt::WindowDoesNotAcceptFocus);
  image->setAttribute(Qt::WA_TransparentForMouseEvents);
  image->setAttribute(Qt::WA_ShowWithoutActivating);
  image->setAttribute(Qt::WA_TranslucentBackground);
  image->setPixmap(picture);
  image->resize(area.size());
  return image;
}

void CListViewEx::OnDragMove(const QPoint& point) {
  if (!IsDragging()) return;
  m_pDragImage->move(viewport()->mapToGlobal(point) - m_hotSpot);
  const QRect rows = viewport()->rect();
  if (point.y() >= rows.top() && point.y() <= rows.bottom()) {
    unsigned flags = 0;
    SetDropHighlight(HitTest(QPoint(8, point.y()), &flags));
  }
  if (point.y() < rows.top()) {
    StartAutoScroll(1);
  } else if (point.y() > rows.bottom()) {
    StartAutoScroll(2);
  } else {
    StopAutoScroll();
  }
}

void CListViewEx::OnDrop() {
  if (!IsDragging()) return;
  EndDrag();
  ClearDropHighlight();
  m_nHighlightRow = -1;
  // The rows and the place are taken now: the move may land after another drag has begun.
  LandDrop([this, rows = m_aDragRows, index = m_nDropIndex, refill = m_nRefills] {
    MoveDroppedRows(rows, index, refill);
  });
}

bool CListViewEx::LandDrop(std::function<void()> move) {
  if (!IsDragAllowed()) return false;
  move();
  return true;
}

// A list refilled since the drop holds other rows: nothing moves then.
void CListViewEx::MoveDroppedRows(const std::vector<int>& rows, int dropIndex, unsigned refill) {
  if (refill != m_nRefills) return;
  m_aDragRows = rows;
  m_nDropIndex = dropIndex;
  DropMoveItems();
}

void CListViewEx::CancelDrag() {
  if (!IsDragging()) return;
  EndDrag();
  ClearDropHighlight();
}

void CListViewEx::EndDrag() {
  StopAutoScroll();
  viewport()->releaseMouse();
  m_pDragImage.reset();
}

void CListViewEx::BeginInsertRow(int row) {
  EndRowsOutsideDrag();
  ListExWidget::BeginInsertRow(row);
}

void CListViewEx::BeginRemoveRows(int first, int last) {
  EndRowsOutsideDrag();
  ListExWidget::BeginRemoveRows(first, last);
}

// Rows change from outside (the list is refilled): a running drag ends with nothing moved,
// and the drop mark, whose row may be gone, is forgotten; a drop still to land moves nothing.
void CListViewEx::EndRowsOutsideDrag() {
  if (m_bMovingRows) return;
  ++m_nRefills;
  if (!IsDragging()) return;
  EndDrag();
  m_nHighlightRow = -1;
}

// ---- the drop mark and the auto-scroll ----

void CListViewEx::SetDropHighlight(int row) {
  if (row < 0 || row >= GetItemCount()) return;
  ClearDropHighlight();
  m_nHighlightRow = row;
  m_nSavedSelState = GetItemState(row, LVIS_SELECTED);
  SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  m_nDropIndex = row;
  viewport()->update();
}

void CListViewEx::ClearDropHighlight() {
  if (m_nHighlightRow < 0 || m_nHighlightRow >= GetItemCount()) return;
  SetItemState(m_nHighlightRow, m_nSavedSelState, LVIS_SELECTED);
}

void CListViewEx::StartAutoScroll(int direction) {
  if (!m_scrollTimer->isActive()) m_scrollTimer->start();
  m_nScrollDir = direction;
}

void CListViewEx::StopAutoScroll() {
  if (!m_scrollTimer->isActive()) return;
  m_scrollTimer->stop();
  m_nScrollDir = 0;
}

void CListViewEx::OnTimer(int id) {
  if (id != kScrollTimerId || !IsDragging()) return;
  if (m_nScrollDir == 1) {
    verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    SetDropHighlight(m_nDropIndex - 1);
  } else if (m_nScrollDir == 2) {
    verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    SetDropHighlight(m_nDropIndex + 1);
  }
}

// ---- moving the rows ----

void CListViewEx::DropMoveItems() {
  ClearDropHighlight();
  const int count = GetItemCount();
  ++m_nDropIndex;  // the rows go below the marked row
  if (m_nDropIndex < 0 || m_nDropIndex > count - 1) m_nDropIndex = count;
  m_bMovingRows = true;
  for (std::size_t i = 0; i < m_aDragRows.size(); ++i) {
    MoveOneRow(i);
  }
  m_bMovingRows = false;
  OnRowsMoved();
}

// Moves dragged row i to the drop index, then brings the later dragged rows' indices and
// the drop index up to date with the insert above or below them and the delete.
void CListViewEx::MoveOneRow(std::size_t i) {
  int row = m_aDragRows[i];
  if (row < 0 || row >= GetItemCount()) return;
  ListItem item;
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
  item.item = row;
  item.stateMask = LVIS_STATEIMAGEMASK | LVIS_FOCUSED | LVIS_SELECTED;
  GetItem(item);
  const bool checked = GetCheck(row);
  SetItemState(row, 0, LVIS_SELECTED);
  item.item = m_nDropIndex;
  InsertItem(item);
  if (checked) SetCheck(m_nDropIndex, true);
  if (row >= m_nDropIndex) ++row;
  for (int c = 1; c < GetColumnCount(); ++c) {
    SetItemText(m_nDropIndex, c, GetItemText(row, c));
  }
  DeleteItem(row);
  for (std::size_t j = i; j < m_aDragRows.size(); ++j) {
    int& r = m_aDragRows[j];
    if (row < r && r < m_nDropIndex) {
      r = std::max(r - 1, 0);
    } else if (m_nDropIndex < r && r < row) {
      ++r;
    }
  }
  if (row > m_nDropIndex) ++m_nDropIndex;
}
