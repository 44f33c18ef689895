/*
 * Shows the cart list built by BuildCartRows from g_FileTable, storing each row's file-table slot
 * as its item data so that rows can be traced back to entries. ShowList fills the rows;
 * OnRowsMoved hands the new order to ReorderEntries and writes the slots it returns back into the
 * rows. Drags and double clicks pass through g_pMainFrame's TakeRoute, so they act only when the
 * main frame allows it. Construction registers the view in g_pCartView and sets up columns,
 * pictures and the sort look.
 */
#include "app/cartview/NewQuarnView.h"

#include <QContextMenuEvent>
#include <QIcon>
#include <QMouseEvent>

#include "app/cartview/CartRows.h"
#include "app/cartview/RowOrder.h"
#include "app/frame/MainFrame.h"
#include "cart/CartTables.h"
#include "link/UserMessages.h"

CNewQuarnView* g_pCartView = nullptr;

namespace {

using namespace listex;

struct ColumnSpec {
  const char* heading;
  int width;
};

const ColumnSpec kColumns[kCartColumns] = {
    {"File Name", 200},
    {"File Size (Mb)", 160},
    {"Save Size (Kb)", 160},
    {"Save Mode", 90},
    {"IGF", 70},
    {"ZIP", 40},
};

// Indexes into the image list set in OnInitialUpdate: entries 0 and 1 both hold the committed
// picture, and entry 2 holds the pending one.
constexpr int kCommittedImage = 1;
constexpr int kPendingImage = 2;
constexpr DWORD kCartListStyle = LVS_EX_CHECKBOXES | LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT;

QPixmap RowPicture(const char* name) {
  return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name))).pixmap(16, 16);
}

}  // namespace

CNewQuarnView::CNewQuarnView(QWidget* parent) : CListViewEx(parent) {
  SetListStyle(GetListStyle() | LVS_OWNERDRAWFIXED);
  g_pCartView = this;
  OnInitialUpdate();
}

CNewQuarnView::~CNewQuarnView() {
  if (g_pCartView == this) g_pCartView = nullptr;
}

void CNewQuarnView::OnInitialUpdate() {
  SetExtendedStyle(kCartListStyle);
  for (int c = 0; c < kCartColumns; ++c) {
    InsertColumn(c, kColumns[c].heading, LVCFMT_CENTER, kColumns[c].width);
    // The file-name column can never be hidden; the others can.
    if (c > 0) SetColumnHideable(c, true);
  }
  const QPixmap committed = RowPicture("row-committed");
  SetImageList({committed, committed, RowPicture("row-pending")}, LVSIL_SMALL);
  SetExtendedStyle(kCartListStyle);
  EnableSortArrows(false);
  EnableSortColumnTint(true);
  SetSortColumn(1);
  EnableFullRowDraw(true);
}

void CNewQuarnView::ShowList(int kind) {
  m_nShownKind = kind;
  DeleteAllItems();
  for (const CartRow& r : BuildCartRows(g_FileTable, kind)) {
    const int row = GetItemCount();
    ListItem item;
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE | LVIF_PARAM;
    item.item = row;
    item.text = r.cells[0];
    item.image = r.pending ? kPendingImage : kCommittedImage;
    item.state = StateImage(1);  // unchecked
    item.stateMask = LVIS_STATEIMAGEMASK;
    // SlotOfRow reads this back, so each row finds its entry even when names repeat.
    item.lParam = static_cast<std::intptr_t>(r.slot);
    InsertItem(item);
    // Columns 1 to 4 only: the ZIP column stays empty, as cells[5] is empty anyway.
    for (int c = 1; c < kCartColumns - 1; ++c) {
      SetItemText(row, c, r.cells[c]);
    }
  }
  viewport()->update();
}

std::vector<std::string> CNewQuarnView::GetSelectedNames() const {
  std::vector<std::string> names;
  for (int row = 0; row < GetItemCount(); ++row) {
    if (GetItemState(row, LVIS_SELECTED) != 0) names.push_back(GetItemText(row, 0));
  }
  return names;
}

std::vector<std::string> CNewQuarnView::GetCheckedNames() const {
  std::vector<std::string> names;
  for (int row = 0; row < GetItemCount(); ++row) {
    if (GetCheck(row)) names.push_back(GetItemText(row, 0));
  }
  return names;
}

int CNewQuarnView::SelectByName(const std::string& name) {
  for (int row = 0; row < GetItemCount(); ++row) {
    // Compares bytes exactly, so the name must match the table's bytes.
    if (GetItemText(row, 0) == name) {
      SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
      m_nHotItem = row;
      viewport()->update();
      return 1;
    }
  }
  return 0;
}

std::size_t CNewQuarnView::SlotOfRow(int row) const {
  return static_cast<std::size_t>(GetItemData(row));
}

bool CNewQuarnView::IsDragAllowed() const {
  // Without a main frame no drag starts.
  return g_pMainFrame != nullptr && g_pMainFrame->MayTakeRoute();
}

bool CNewQuarnView::LandDrop(std::function<void()> move) {
  return g_pMainFrame != nullptr && g_pMainFrame->TakeRoute(std::move(move));
}

void CNewQuarnView::OnRowsMoved() {
  // Each row carries its entry's slot, so two entries of one name stay two entries.
  std::vector<ListedRow> rows;
  for (int row = 0; row < GetItemCount(); ++row) {
    rows.push_back({SlotOfRow(row), GetItemText(row, 0)});
  }
  // ReorderEntries returns one slot per row it could place. A shorter result means some row lost
  // its entry, and the list is rebuilt from the table.
  const std::vector<std::size_t> placed = ReorderEntries(g_FileTable, rows, m_nShownKind);
  if (placed.size() != rows.size()) {
    ShowList(m_nShownKind);
    ShowMessageBox("File/Game not found");
    ShowStatusText("The order is unchanged");
    return;
  }
  for (int row = 0; row < GetItemCount(); ++row) {
    // Rows now point at the slots their entries were moved to, ready for the next drag.
    SetItemData(row, static_cast<std::intptr_t>(placed[static_cast<std::size_t>(row)]));
  }
  ShowStatusText("Must Update All to make drag effect");
}

void CNewQuarnView::OnContextMenu(const QPoint& globalPos) {
  // Games only; the header gets the same menu, never the list's column menu.
  if (m_nShownKind == 0) emit gamePopupRequested(globalPos);
}

void CNewQuarnView::contextMenuEvent(QContextMenuEvent* event) {
  OnContextMenu(event->globalPos());
  // Accepted so that the event does not go on to the parent widget.
  event->accept();
}

void CNewQuarnView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && g_pMainFrame != nullptr) {
    const std::vector<std::string> selected = GetSelectedNames();
    // With nothing selected, the editor gets an empty name.
    std::string name = selected.empty() ? std::string() : selected.front();
    g_pMainFrame->TakeRoute(
        [frame = g_pMainFrame, name = std::move(name)] { frame->OnIgfEditor(name); });
  }
  CListViewEx::mouseDoubleClickEvent(event);
}
