#pragma once
// What the list core needs from the window that shows it. Column indices here are physical
// (the window's own columns: the visible logical columns in logical order); header orders are
// the window's left-to-right positions. Rows are shared by both numberings.
#include <vector>

#include "app/listex/SortTint.h"

namespace listex {

class ListControl {
 public:
  virtual ~ListControl() = default;

  // Physical columns. The core changes its records between Begin and End.
  virtual void BeginInsertColumn(int physical) = 0;
  virtual void EndInsertColumn(int physical, int width) = 0;
  virtual void BeginRemoveColumn(int physical) = 0;
  virtual void EndRemoveColumn() = 0;
  virtual int PhysicalColumnWidth(int physical) const = 0;
  virtual void SetPhysicalColumnWidth(int physical,
                                      int width) = 0;  // also LVSCW_AUTOSIZE(_USEHEADER)
  virtual int HeaderOrderOf(int physical) const = 0;   // -1 when there is no such item
  virtual int HeaderIndexAt(int order) const = 0;      // -1 when there is no such item
  virtual void SetHeaderOrder(const std::vector<int>& physicalInOrder) = 0;
  virtual void HeaderChanged() = 0;  // headings, formats
  // physical -1 shows no mark; direction 1 ascending, -1 descending.
  virtual void SetSortIndicator(int physical, int direction) = 0;

  // Rows. The core changes its records between Begin and End.
  virtual void BeginInsertRow(int row) = 0;
  virtual void EndInsertRow() = 0;
  virtual void BeginRemoveRows(int first, int last) = 0;
  virtual void EndRemoveRows() = 0;
  virtual void BeginReorderRows() = 0;
  virtual void EndReorderRows(const std::vector<int>& newToOld) = 0;
  virtual void RowChanged(int row) = 0;
  virtual void InvalidateAll() = 0;
  virtual void ExtendedStyleChanged() = 0;

  // Selection, focus and colours, which the window keeps.
  virtual bool IsRowSelected(int row) const = 0;
  virtual void SetRowSelected(int row, bool selected) = 0;
  virtual int FocusedRow() const = 0;
  virtual void SetFocusedRow(int row) = 0;  // -1 for none
  virtual bool HasFocus() const = 0;
  virtual Rgb BackgroundColor() const = 0;
};

}  // namespace listex
