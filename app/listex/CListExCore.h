#pragma once
// The extended list's core: logical columns that can be hidden and shown again without losing
// their texts, a copy of every sub-item per row, the caller's own item data, a signed 1-based
// sort column with its tint, and the column-state record. It knows no widgets; it reaches the
// window that shows it through ListControl, in physical columns.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/listex/ColumnInfo.h"
#include "app/listex/ListControl.h"
#include "app/listex/ListExTypes.h"
#include "app/listex/RowData.h"
#include "app/listex/SortTint.h"

namespace listex {

enum class CursorKind { None, Arrow, Hand };

struct ColumnMenuItem {
  std::string text;
  int id = 0;  // the logical column
  bool checked = false;
  bool grayed = false;
};

class CListExCore {
 public:
  CListExCore();
  virtual ~CListExCore();
  CListExCore(const CListExCore&) = delete;
  CListExCore& operator=(const CListExCore&) = delete;

  // Column mapping.
  int GetColumnCount() const { return static_cast<int>(m_aColumns.size()); }
  int GetPhysicalColumnCount() const;
  int LogicalToPhysicalColumn(int c) const;
  int PhysicalToLogicalColumn(int p) const;
  int LogicalToPhysicalOrder(int k) const;
  int PhysicalToLogicalOrder(int p) const;
  const ColumnInfo* GetColumnInfo(int c) const;

  // Columns (logical indices).
  int InsertColumn(int c, const ListColumn& lvc);
  int InsertColumn(int c, const std::string& heading, int format = LVCFMT_LEFT, int width = -1);
  bool DeleteColumn(int c);
  bool GetColumn(int c, ListColumn& lvc) const;
  bool SetColumn(int c, const ListColumn& lvc);
  int GetColumnWidth(int c) const;
  bool SetColumnWidth(int c, int width);
  std::vector<int> GetColumnOrderArray() const;
  bool SetColumnOrderArray(const std::vector<int>& order);
  void SetColumnHideable(int c, bool hideable);
  void ShowColumn(int c, bool show);
  void SetFirstColumnFormat(int format);
  int GetFirstColumnFormat() const { return m_nFirstColumnFormat; }
  int GetHideableColumnCount() const { return m_nHideableColumns; }

  // Column state record.
  std::vector<std::uint8_t> GetColumnState() const;
  bool SetColumnState(const std::uint8_t* record, std::size_t size);

  // Sorting.
  int GetSortColumn() const { return m_nSortColumn; }
  void SetSortColumn(int s);
  void EnableSortArrows(bool on, int s = 0);
  void EnableSortColumnTint(bool on, int s = 0);
  bool IsSortTintEnabled() const { return m_bSortTint; }
  Rgb GetSortTint() const { return m_clrSortTint; }
  bool IsSortedColumnCell(int physical) const;
  void UpdateSortMarks();
  bool SortItems(PFNLVCOMPARE compare, std::intptr_t lParamSort);
  int OnColumnClick(int physical);  // answers the logical column clicked

  // Rows (logical sub-items, the caller's item data).
  int GetItemCount() const { return static_cast<int>(m_aRows.size()); }
  int InsertItem(const ListItem& item);
  int InsertItem(int row, const std::string& text, std::intptr_t data = 0);
  bool DeleteItem(int row);
  bool DeleteAllItems();
  bool SetItem(const ListItem& item);
  bool GetItem(ListItem& item) const;
  bool SetItemText(int row, int c, const std::string& text);
  std::string GetItemText(int row, int c) const;
  bool SetItemData(int row, std::intptr_t data);
  std::intptr_t GetItemData(int row) const;
  bool SetItemState(int row, unsigned state, unsigned mask);
  unsigned GetItemState(int row, unsigned mask) const;
  int GetCheckValue(int row) const;  // state image index - 1
  bool GetCheck(int row) const;
  bool SetCheck(int row, bool checked);
  int FindItem(const ListFindInfo& find, int start = -1) const;
  int GetFirstCheckedItemPosition() const;  // row + 1, 0 for none
  int GetNextCheckedItem(int& position) const;
  const RowData* GetRowData(int row) const;

  // The text that a cell shows; a cell without a stored text asks the owner.
  std::string CellText(int row, int c) const;
  using DispInfoHandler = std::function<std::string(int row, int c, std::intptr_t data)>;
  void SetDispInfoHandler(DispInfoHandler handler) { m_fnDispInfo = std::move(handler); }

  // Styles.
  DWORD GetListStyle() const { return m_dwStyle; }
  void SetListStyle(DWORD style) { m_dwStyle = style; }
  bool IsOwnerDraw() const { return (m_dwStyle & LVS_OWNERDRAWFIXED) != 0; }
  DWORD SetExtendedStyle(DWORD style, DWORD mask = 0);
  DWORD GetExtendedStyle() const { return m_dwExtendedStyle; }
  bool EnableFullRowDraw(bool on);
  bool IsFullRowDraw() const { return m_bFullRowDraw; }

  // Header drags and the column menu.
  void OnEndDrag(int headerItem, int newOrder);
  std::vector<ColumnMenuItem> ColumnMenuItems() const;
  bool OnCommand(unsigned command);

  int GetHotItem() const { return m_nHotItem; }
  CursorKind GetCursorKind() const { return m_hCursor; }

 protected:
  void MoveColumnOrder(int c, int k);
  void ApplyHeaderOrder();
  int ColumnOrderIndex(int order) const;  // logical column with that order, -1 for none
  RowData* Row(int row);
  const RowData* Row(int row) const;
  bool ValidColumn(int c) const { return c >= 0 && c < GetColumnCount(); }
  bool ValidRow(int row) const { return row >= 0 && row < GetItemCount(); }
  void StoreSubItem(RowData& rec, int c, const ListItem& item);
  virtual void OnSortTintChanged() {}

  int m_nLabelMargin = 4;
  ListControl* m_pListCtrl = nullptr;
  std::vector<ColumnInfo> m_aColumns;
  std::vector<std::unique_ptr<RowData>> m_aRows;
  int m_nHideableColumns = 0;
  bool m_bSortArrows = false;
  bool m_bSortTint = false;
  Rgb m_clrSortTint{};
  int m_nSortColumn = 0;
  int m_nFirstColumnFormat = LVCFMT_LEFT;
  bool m_bFullRowDraw = false;
  bool m_bCtrlDown = false;
  bool m_bLabelMarginKnown = false;
  DWORD m_dwStyle = 0;
  DWORD m_dwExtendedStyle = 0;
  int m_nHotItem = -1;
  CursorKind m_hCursor = CursorKind::None;
  DispInfoHandler m_fnDispInfo;
};

}  // namespace listex
