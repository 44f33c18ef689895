// Row storage of the list core: each row keeps the caller's item data and a copy of every
// sub-item of every logical column, so hidden columns keep their texts, images and indents.
#include <algorithm>
#include <cctype>

#include "app/listex/CListExCore.h"

namespace listex {
namespace {

// Text, image and indent are kept per cell; item data and state belong to the row as a whole.
constexpr unsigned kCellFields = LVIF_TEXT | LVIF_IMAGE | LVIF_INDENT;
// Only the state image and overlay bits are stored in the row; selection and focus are read from
// the window on each query.
constexpr unsigned kRowStateBits = LVIS_STATEIMAGEMASK | LVIS_OVERLAYMASK;

// The caller's item with every field that its mask does not name cleared.
ListItem DuplicateItem(const ListItem& item) {
  ListItem copy = item;
  if (!(item.mask & LVIF_IMAGE)) copy.image = 0;
  if (!(item.mask & LVIF_INDENT)) copy.indent = 0;
  if (!(item.mask & LVIF_PARAM)) copy.lParam = 0;
  // Only state bits that the state mask names are kept.
  if (item.mask & LVIF_STATE) {
    copy.state = item.state & item.stateMask;
  } else {
    copy.state = copy.stateMask = 0;
  }
  if (!(item.mask & LVIF_TEXT)) {
    copy.text.clear();
    copy.textCallback = false;
  }
  return copy;
}

// In prefix mode a must start b, ignoring case, so "ab" matches "ABC" but not exactly; an empty a
// matches every text in prefix mode.
bool SameTextNoCase(const std::string& a, const std::string& b, bool prefix) {
  if (prefix ? b.size() < a.size() : b.size() != a.size()) return false;
  return std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

int CListExCore::InsertItem(int row, const std::string& text, std::intptr_t data) {
  ListItem item;
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.item = row;
  item.text = text;
  item.lParam = data;
  return InsertItem(item);
}

// A negative row fails; a row past the end is clamped, so inserting at 10 into three rows returns
// 3.
int CListExCore::InsertItem(const ListItem& item) {
  if (item.item < 0) return -1;
  const int row = std::min(item.item, GetItemCount());
  auto rec = std::make_unique<RowData>();
  rec->m_lParam = (item.mask & LVIF_PARAM) ? item.lParam : 0;
  if (item.mask & LVIF_STATE) rec->m_nState = item.state & item.stateMask & kRowStateBits;
  // With check boxes on, a row given no state image gets image 1, the unchecked box.
  if ((m_dwExtendedStyle & LVS_EX_CHECKBOXES) && !(rec->m_nState & LVIS_STATEIMAGEMASK)) {
    rec->m_nState |= StateImage(1);
  }
  ListItem copy = DuplicateItem(item);
  copy.subItem = 0;
  copy.mask &= kCellFields;
  // Slots are sized to the column count but at least one, so slot 0 exists even before any column
  // is added.
  rec->m_aItems.resize(std::max<std::size_t>(m_aColumns.size(), 1));
  rec->m_aItems[0] = std::move(copy);
  m_pListCtrl->BeginInsertRow(row);
  m_aRows.insert(m_aRows.begin() + row, std::move(rec));
  m_pListCtrl->EndInsertRow();
  // Selection and focus are applied only once the row is in the window, because SetItemState
  // forwards them there.
  if (item.mask & LVIF_STATE) {
    SetItemState(row, item.state, item.stateMask & (LVIS_SELECTED | LVIS_FOCUSED));
  }
  return row;
}

bool CListExCore::DeleteItem(int row) {
  if (!ValidRow(row)) return false;
  m_pListCtrl->BeginRemoveRows(row, row);
  std::unique_ptr<RowData> gone = std::move(m_aRows[static_cast<std::size_t>(row)]);
  m_aRows.erase(m_aRows.begin() + row);
  m_pListCtrl->EndRemoveRows();
  return true;  // the record is freed here, after the row has left the window
}

bool CListExCore::DeleteAllItems() {
  if (m_aRows.empty()) return true;
  m_pListCtrl->BeginRemoveRows(0, GetItemCount() - 1);
  std::vector<std::unique_ptr<RowData>> gone = std::move(m_aRows);
  m_aRows.clear();
  m_pListCtrl->EndRemoveRows();
  return true;  // the records are freed here, after the rows have left the window
}

// A cell's first write creates its slot with only the cell fields, clearing the row-level state
// and item data; later writes update just the fields named, and the slot's mask accumulates them.
void CListExCore::StoreSubItem(RowData& rec, int c, const ListItem& item) {
  auto& slots = rec.m_aItems;
  if (slots.size() <= static_cast<std::size_t>(c)) slots.resize(static_cast<std::size_t>(c) + 1);
  auto& slot = slots[static_cast<std::size_t>(c)];
  const unsigned fields = item.mask & kCellFields;
  if (!slot) {
    ListItem copy = DuplicateItem(item);
    copy.mask = fields;
    copy.subItem = c;
    copy.state = copy.stateMask = 0;
    copy.lParam = 0;
    slot = std::move(copy);
    return;
  }
  if (fields & LVIF_IMAGE) slot->image = item.image;
  if (fields & LVIF_INDENT) slot->indent = item.indent;
  if (fields & LVIF_TEXT) {
    slot->text = item.text;
    slot->textCallback = item.textCallback;
  }
  slot->mask |= fields;
}

bool CListExCore::SetItem(const ListItem& item) {
  const int c = item.subItem;
  RowData* rec = Row(item.item);
  if (!ValidColumn(c) || rec == nullptr) return false;
  // Item data is row-wide, so any subitem may set it, while state is honoured only when the
  // subitem is 0.
  if (item.mask & LVIF_PARAM) rec->m_lParam = item.lParam;
  if (item.mask & kCellFields) StoreSubItem(*rec, c, item);
  if ((item.mask & LVIF_STATE) && c == 0) SetItemState(item.item, item.state, item.stateMask);
  m_pListCtrl->RowChanged(item.item);
  return true;
}

bool CListExCore::SetItemText(int row, int c, const std::string& text) {
  ListItem item;
  item.mask = LVIF_TEXT;
  item.item = row;
  item.subItem = c;
  item.text = text;
  return SetItem(item);
}

bool CListExCore::GetItem(ListItem& item) const {
  const int c = item.subItem;
  const RowData* rec = Row(item.item);
  if (!ValidColumn(c) || rec == nullptr) return false;
  const auto& slots = rec->m_aItems;
  const ListItem* slot =
      static_cast<std::size_t>(c) < slots.size() && slots[static_cast<std::size_t>(c)]
          ? &*slots[static_cast<std::size_t>(c)]
          : nullptr;
  if (item.mask & LVIF_PARAM) item.lParam = rec->m_lParam;
  if (item.mask & LVIF_STATE) item.state = GetItemState(item.item, item.stateMask);
  // An image or indent that was never stored reads as 0.
  if (item.mask & LVIF_IMAGE) item.image = slot && (slot->mask & LVIF_IMAGE) ? slot->image : 0;
  if (item.mask & LVIF_INDENT) item.indent = slot && (slot->mask & LVIF_INDENT) ? slot->indent : 0;
  if (item.mask & LVIF_TEXT) item.text = GetItemText(item.item, c);
  return true;
}

// A visible column goes through CellText and may ask the owner; a hidden one answers only a stored
// text, so a callback text reads as empty.
std::string CListExCore::GetItemText(int row, int c) const {
  const RowData* rec = Row(row);
  if (!ValidColumn(c) || rec == nullptr) return {};
  if (m_aColumns[static_cast<std::size_t>(c)].m_bVisible) return CellText(row, c);
  const auto& slots = rec->m_aItems;
  if (static_cast<std::size_t>(c) < slots.size() && slots[static_cast<std::size_t>(c)]) {
    const ListItem& slot = *slots[static_cast<std::size_t>(c)];
    if ((slot.mask & LVIF_TEXT) && !slot.textCallback) return slot.text;
  }
  return {};
}

std::string CListExCore::CellText(int row, int c) const {
  const RowData* rec = Row(row);
  if (rec == nullptr || c < 0) return {};
  const auto& slots = rec->m_aItems;
  if (static_cast<std::size_t>(c) < slots.size() && slots[static_cast<std::size_t>(c)]) {
    const ListItem& slot = *slots[static_cast<std::size_t>(c)];
    if ((slot.mask & LVIF_TEXT) && !slot.textCallback) return slot.text;
  }
  // A missing slot, a slot without text or a callback text all ask the handler with the row's item
  // data; without a handler the text is empty.
  return m_fnDispInfo ? m_fnDispInfo(row, c, rec->m_lParam) : std::string();
}

bool CListExCore::SetItemData(int row, std::intptr_t data) {
  RowData* rec = Row(row);
  if (rec == nullptr) return false;
  rec->m_lParam = data;
  return true;
}

std::intptr_t CListExCore::GetItemData(int row) const {
  const RowData* rec = Row(row);
  return rec ? rec->m_lParam : 0;
}

bool CListExCore::SetItemState(int row, unsigned state, unsigned mask) {
  RowData* rec = Row(row);
  if (rec == nullptr) return false;
  // Selection and focus go straight to the window and are not stored; focus is cleared only when
  // this row holds it.
  if (mask & LVIS_SELECTED) m_pListCtrl->SetRowSelected(row, (state & LVIS_SELECTED) != 0);
  if (mask & LVIS_FOCUSED) {
    if (state & LVIS_FOCUSED) {
      m_pListCtrl->SetFocusedRow(row);
    } else if (m_pListCtrl->FocusedRow() == row) {
      m_pListCtrl->SetFocusedRow(-1);
    }
  }
  const unsigned bits = mask & kRowStateBits;
  rec->m_nState = (rec->m_nState & ~bits) | (state & bits);
  m_pListCtrl->RowChanged(row);
  return true;
}

unsigned CListExCore::GetItemState(int row, unsigned mask) const {
  const RowData* rec = Row(row);
  if (rec == nullptr) return 0;
  unsigned state = rec->m_nState;
  if (m_pListCtrl->IsRowSelected(row)) state |= LVIS_SELECTED;
  if (m_pListCtrl->FocusedRow() == row) state |= LVIS_FOCUSED;
  return state & mask;
}

int CListExCore::GetCheckValue(int row) const {
  // The state image index sits in the bits above 12, and one is subtracted, so a row with index 0
  // answers -1.
  return static_cast<int>(GetItemState(row, LVIS_STATEIMAGEMASK) >> 12) - 1;
}

// A row without a check box (state image 0) is not checked.
bool CListExCore::GetCheck(int row) const {
  return GetCheckValue(row) > 0;
}

bool CListExCore::SetCheck(int row, bool checked) {
  return SetItemState(row, StateImage(checked ? 2 : 1), LVIS_STATEIMAGEMASK);
}

// The search begins after start, so -1 begins at row 0; with LVFI_PARAM the item data decides
// before any text flag, and only column 0's text is compared.
int CListExCore::FindItem(const ListFindInfo& find, int start) const {
  if (start < -1) return -1;
  auto matches = [&](int row) {
    if (find.flags & LVFI_PARAM) return GetItemData(row) == find.lParam;
    if (find.flags & (LVFI_STRING | LVFI_PARTIAL)) {
      return SameTextNoCase(find.text, GetItemText(row, 0), (find.flags & LVFI_PARTIAL) != 0);
    }
    return false;
  };
  for (int row = start + 1; row < GetItemCount(); ++row) {
    if (matches(row)) return row;
  }
  // The wrap pass scans 0..start, so the start row is tested last: with five rows and start 2 the
  // order is 3, 4, 0, 1, 2.
  if (start >= 0 && (find.flags & LVFI_WRAP)) {
    for (int row = 0; row <= start && row < GetItemCount(); ++row) {
      if (matches(row)) return row;
    }
  }
  return -1;
}

int CListExCore::GetFirstCheckedItemPosition() const {
  for (int row = 0; row < GetItemCount(); ++row) {
    // Positions are rows plus one, so that 0 can mean none.
    if (GetCheck(row)) return row + 1;
  }
  return 0;
}

// Returns the row at position and advances position to the next checked row plus one, or 0: with
// rows 1 and 4 checked, 2 yields 1 and becomes 5, then 5 yields 4 and becomes 0.
int CListExCore::GetNextCheckedItem(int& position) const {
  if (position <= 0) return -1;
  const int row = position - 1;
  position = 0;
  for (int next = row + 1; next < GetItemCount(); ++next) {
    if (GetCheck(next)) {
      position = next + 1;
      break;
    }
  }
  return row;
}

}  // namespace listex
