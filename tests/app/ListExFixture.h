#pragma once
// Builds small extended lists for the window tests.
#include <QHeaderView>
#include <QPixmap>
#include <string>

#include "app/listex/CListViewEx.h"
#include "app/listex/ListExModel.h"

namespace listex_test {

using namespace listex;

inline QPixmap Solid(int w, int h, QColor color) {
  QPixmap pixmap(w, h);
  pixmap.fill(color);
  return pixmap;
}

// A list with the given headings, all 60 pixels wide, and `rows` rows whose cell (r, c) reads
// "r<r>c<c>" and whose item data is 100 + r.
inline void Fill(CListViewEx& list, const std::vector<std::string>& headings, int rows) {
  for (std::size_t c = 0; c < headings.size(); ++c) {
    list.InsertColumn(static_cast<int>(c), headings[c], LVCFMT_LEFT, 60);
  }
  for (int r = 0; r < rows; ++r) {
    list.InsertItem(r, "r" + std::to_string(r) + "c0", 100 + r);
    for (std::size_t c = 1; c < headings.size(); ++c) {
      list.SetItemText(r, static_cast<int>(c), "r" + std::to_string(r) + "c" + std::to_string(c));
    }
  }
}

// The owner-drawn, full-row list with check boxes and small icons that the cart list uses.
inline void MakeCartLike(CListViewEx& list, int columns, int rows) {
  list.SetListStyle(LVS_OWNERDRAWFIXED);
  std::vector<std::string> headings;
  for (int c = 0; c < columns; ++c)
    headings.push_back("H" + std::to_string(c));
  Fill(list, headings, rows);
  list.SetImageList({Solid(16, 16, Qt::blue), Solid(16, 16, Qt::red)}, LVSIL_SMALL);
  list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_CHECKBOXES);
  for (int r = 0; r < rows; ++r) {
    ListItem item;
    item.mask = LVIF_IMAGE;
    item.item = r;
    item.image = 1;
    list.SetItem(item);
  }
}

// The logical columns in display order, as the header shows the visible ones.
inline std::vector<int> HeaderLogicalOrder(const CListViewEx& list) {
  std::vector<int> out;
  for (int v = 0; v < list.header()->count(); ++v) {
    out.push_back(list.PhysicalToLogicalColumn(list.header()->logicalIndex(v)));
  }
  return out;
}

// The visible logical columns ordered by their stored order.
inline std::vector<int> ModelLogicalOrder(const CListViewEx& list) {
  std::vector<int> out;
  for (int c : list.GetColumnOrderArray()) {
    if (list.GetColumnInfo(c)->m_bVisible) out.push_back(c);
  }
  return out;
}

inline QPoint Centre(const ListRect& r) {
  return QPoint((r.left + r.right - 1) / 2, (r.top + r.bottom - 1) / 2);
}

}  // namespace listex_test
