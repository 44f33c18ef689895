#pragma once
// Column, item, find and hit-test records of the extended list, with the flag values that
// callers of a report-style list use. Column and sub-item indices are logical.
#include <cstdint>
#include <string>

namespace listex {

// Column record fields (ListColumn::mask).
constexpr unsigned LVCF_FMT = 0x0001;
constexpr unsigned LVCF_WIDTH = 0x0002;
constexpr unsigned LVCF_TEXT = 0x0004;
constexpr unsigned LVCF_SUBITEM = 0x0008;
constexpr unsigned LVCF_IMAGE = 0x0010;
constexpr unsigned LVCF_ORDER = 0x0020;

// Column justification.
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;
constexpr int LVCFMT_JUSTIFYMASK = 3;

// Item record fields (ListItem::mask).
constexpr unsigned LVIF_TEXT = 0x0001;
constexpr unsigned LVIF_IMAGE = 0x0002;
constexpr unsigned LVIF_PARAM = 0x0004;
constexpr unsigned LVIF_STATE = 0x0008;
constexpr unsigned LVIF_INDENT = 0x0010;

// Row state bits.
constexpr unsigned LVIS_FOCUSED = 0x0001;
constexpr unsigned LVIS_SELECTED = 0x0002;
constexpr unsigned LVIS_OVERLAYMASK = 0x0F00;
constexpr unsigned LVIS_STATEIMAGEMASK = 0xF000;
constexpr unsigned StateImage(int n) {
  return static_cast<unsigned>(n) << 12;
}

// Window style bits of the list.
constexpr unsigned LVS_SHOWSELALWAYS = 0x0008;
constexpr unsigned LVS_OWNERDRAWFIXED = 0x0400;

// Extended style bits.
constexpr unsigned LVS_EX_SUBITEMIMAGES = 0x0002;
constexpr unsigned LVS_EX_CHECKBOXES = 0x0004;
constexpr unsigned LVS_EX_HEADERDRAGDROP = 0x0010;
constexpr unsigned LVS_EX_FULLROWSELECT = 0x0020;
constexpr unsigned LVS_EX_ONECLICKACTIVATE = 0x0040;
constexpr unsigned LVS_EX_TWOCLICKACTIVATE = 0x0080;
constexpr unsigned LVS_EX_UNDERLINEHOT = 0x0800;
constexpr unsigned kHotTrackingBits = 0x08C0;

// Hit-test flags.
constexpr unsigned LVHT_NOWHERE = 0x01;
constexpr unsigned LVHT_ONITEMICON = 0x02;
constexpr unsigned LVHT_ONITEMLABEL = 0x04;
constexpr unsigned LVHT_ONITEMSTATEICON = 0x08;
constexpr unsigned LVHT_ONITEM = 0x0E;

// Find flags.
constexpr unsigned LVFI_PARAM = 0x0001;
constexpr unsigned LVFI_STRING = 0x0002;
constexpr unsigned LVFI_PARTIAL = 0x0008;
constexpr unsigned LVFI_WRAP = 0x0020;

// Special column widths.
constexpr int LVSCW_AUTOSIZE = -1;
constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;

// Cell areas of GetCellRect.
constexpr int LVIR_BOUNDS = 0;
constexpr int LVIR_ICON = 1;
constexpr int LVIR_LABEL = 2;

// Image list kinds.
constexpr int LVSIL_SMALL = 1;
constexpr int LVSIL_STATE = 2;

// One column as callers describe it; only the fields named in mask count.
struct ListColumn {
  unsigned mask = 0;
  int fmt = LVCFMT_LEFT;
  int cx = 0;
  std::string text;
  int subItem = 0;
  int image = 0;
  int order = 0;
};

// One cell (or a whole row's state) as callers describe it; only the fields named in mask count.
// textCallback marks a text that the list's owner supplies on request.
struct ListItem {
  unsigned mask = 0;
  int item = 0;
  int subItem = 0;
  unsigned state = 0;
  unsigned stateMask = 0;
  std::string text;
  bool textCallback = false;
  int image = 0;
  int indent = 0;
  std::intptr_t lParam = 0;
};

struct ListFindInfo {
  unsigned flags = 0;
  std::string text;
  std::intptr_t lParam = 0;
};

// A rectangle with exclusive right and bottom edges, in the list window's client coordinates.
struct ListRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

using DWORD = std::uint32_t;
using PFNLVCOMPARE = int (*)(std::intptr_t, std::intptr_t, std::intptr_t);

}  // namespace listex
