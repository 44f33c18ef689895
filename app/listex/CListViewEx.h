#pragma once
// The extended list as the document view of a frame (the cart list builds on it), with the
// drag-reorder of rows: a press on a row (not its check box) and a move past the start
// distance drag the selected rows; a picture of them follows the cursor, the row under the
// cursor carries the drop mark (its selected state), the list scrolls itself while the
// cursor stays above or below the rows, and on release the rows move below the marked row.
#include <QPoint>

#include <functional>
#include <memory>
#include <vector>

#include "app/listex/ListExWidget.h"

class QLabel;
class QTimer;

class CListViewEx : public listex::ListExWidget {
  Q_OBJECT

 public:
  explicit CListViewEx(QWidget* parent = nullptr);
  ~CListViewEx() override;

  // ---- the drag, step by step (the mouse handlers call these) ----
  // Starts a drag of the selected rows with the cursor at `point` (viewport coordinates);
  // false, with nothing started, when no picture of them can be made or a drag is not
  // allowed now.
  bool OnBeginDrag(const QPoint& point);
  // The cursor moved to `point` (viewport coordinates) while a drag runs.
  void OnDragMove(const QPoint& point);
  // The button was released: the rows move, when a drop is allowed now.
  void OnDrop();
  // Ends a running drag with nothing moved.
  void CancelDrag();
  // One step of the auto-scroll (timer 1).
  void OnTimer(int id);

  bool IsDragging() const { return m_pDragImage != nullptr; }
  // The picture that follows the cursor; null while no drag runs.
  QWidget* DragImage() const;
  bool IsAutoScrolling() const;
  int ScrollDirection() const { return m_nScrollDir; }
  int DropIndex() const { return m_nDropIndex; }
  const std::vector<int>& DragRows() const { return m_aDragRows; }

  void SetDropHighlight(int row);
  void ClearDropHighlight();
  void StartAutoScroll(int direction);  // 1 up, 2 down
  void StopAutoScroll();
  // Moves the dragged rows below the marked row (to the end when none is marked or the
  // last is), keeping their texts, pictures, item data, check marks and selection.
  void DropMoveItems();

 protected:
  // Whether a drag may start now; a derived list asks what guards its data.
  virtual bool IsDragAllowed() const { return true; }
  // Lands a drop: runs `move` now, or later when what guards the data is busy for a moment;
  // false when the drop is refused and `move` will never run.
  virtual bool LandDrop(std::function<void()> move);
  // Called once the rows have moved.
  virtual void OnRowsMoved() {}

  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // Rows that come or go from outside while a drag runs (a refill) end the drag unmoved.
  void BeginInsertRow(int row) override;
  void BeginRemoveRows(int first, int last) override;

 private:
  std::unique_ptr<QLabel> CreateDragImageEx(const QPoint& cursor, QPoint& hotSpot);
  void EndDrag();
  void MoveOneRow(std::size_t i);
  void EndRowsOutsideDrag();
  void MoveDroppedRows(const std::vector<int>& rows, int dropIndex, unsigned refill);

  std::vector<int> m_aDragRows;
  unsigned m_nRefills = 0;  // lists refilled from outside, so a drop that lands later sees it
  int m_nDropIndex = -1;
  std::unique_ptr<QLabel> m_pDragImage;
  int m_nHighlightRow = -1;
  unsigned m_nSavedSelState = 0;
  int m_nScrollDir = 0;
  QTimer* m_scrollTimer = nullptr;
  QPoint m_hotSpot;
  // The press that may start a drag: its row (-1 for none) and point; a press on a row
  // that is already selected leaves the selection alone until the release, so that a
  // multiple selection can be dragged.
  int m_nPressRow = -1;
  QPoint m_pressPoint;
  bool m_bSelectOnRelease = false;
  bool m_bMovingRows = false;
};
