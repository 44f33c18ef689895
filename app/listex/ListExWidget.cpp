// Construction of the extended list window, its side of the core's window interface, the data
// that its model shows, the column menu and the column state in the program's settings.
#include "app/listex/ListExWidget.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QSettings>
#include <QStyle>
#include <QStyleOption>
#include <cstdlib>

#include "app/listex/ListExDelegate.h"
#include "app/listex/ListExModel.h"

namespace listex {
namespace {

// Only the justification bits count. An unknown value falls back to left; every result is
// vertically centred.
Qt::Alignment AlignmentOf(int format) {
  switch (format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT:
      return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
      return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

}  // namespace

ListExWidget::ListExWidget(QWidget* parent) : QTreeView(parent) {
  m_pListCtrl = this;
  // The model is parented to the widget, so it is deleted with it. Root decoration, indentation
  // and expansion are switched off so the tree view behaves as a flat list of whole-row
  // selections.
  m_model = new ListExModel(*this);
  m_model->setParent(this);
  m_delegate = new ListExDelegate(*this);
  setModel(m_model);
  setItemDelegate(m_delegate);
  setRootIsDecorated(false);
  setIndentation(0);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSortingEnabled(false);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setMouseTracking(true);
  QHeaderView* head = header();
  head->setStretchLastSection(false);
  head->setSectionsClickable(true);
  head->setSectionsMovable(false);
  head->setHighlightSections(false);
  head->setSortIndicatorShown(false);
  head->setContextMenuPolicy(Qt::CustomContextMenu);
  // The list sizes columns itself on a divider double click.
  disconnect(head, &QHeaderView::sectionHandleDoubleClicked, nullptr, nullptr);
  connect(head, &QHeaderView::sectionHandleDoubleClicked, this,
          &ListExWidget::OnDividerDoubleClick);
  connect(head, &QHeaderView::sectionClicked, this, &ListExWidget::OnSectionClicked);
  connect(head, &QHeaderView::sectionMoved, this, &ListExWidget::OnSectionMoved);
  // A resize repaints the viewport because the sort band and the owner-drawn cells depend on
  // section widths.
  connect(head, &QHeaderView::sectionResized, this, [this] { viewport()->update(); });
  connect(head, &QHeaderView::customContextMenuRequested, this,
          [this](const QPoint& pos) { OnContextMenu(header()->mapToGlobal(pos)); });
}

ListExWidget::~ListExWidget() {
  // Every row record goes with the window.
  DeleteAllItems();
  m_pListCtrl = nullptr;
}

void ListExWidget::SetImageList(const ImageList& images, int kind) {
  // Any kind other than LVSIL_SMALL or LVSIL_STATE is ignored. Supplied state images are marked as
  // not built here, so ExtendedStyleChanged keeps them. A relayout follows because RowHeight
  // depends on image heights.
  if (kind == LVSIL_SMALL) m_smallImages = images;
  if (kind == LVSIL_STATE) {
    m_stateImages = images;
    m_bOwnStateImages = false;
  }
  scheduleDelayedItemsLayout();
  viewport()->update();
}

const ImageList& ListExWidget::GetImageList(int kind) const {
  // Any kind other than LVSIL_STATE returns the small images.
  return kind == LVSIL_STATE ? m_stateImages : m_smallImages;
}

void ListExWidget::SetBkColor(const QColor& color) {
  QPalette pal = palette();
  pal.setColor(QPalette::Base, color);
  setPalette(pal);
  // The tint follows the new background colour.
  if (m_bSortTint) {
    // The flag is cleared first, so the call below sees the tint off and turns it on again from
    // the new colour.
    m_bSortTint = false;
    EnableSortColumnTint(true);
  }
}

QColor ListExWidget::GetBkColor() const {
  return palette().color(QPalette::Base);
}

QColor ListExWidget::HotColor() const {
  return palette().color(QPalette::Link);
}

int ListExWidget::RowHeight() const {
  // Returns the font height plus 4, or the first small or state image's height plus 1, whichever
  // is larger. A 13 px font with 16 px icons gives 17.
  int height = fontMetrics().height() + 4;
  if (!m_smallImages.empty()) height = std::max(height, m_smallImages.front().height() + 1);
  if (!m_stateImages.empty()) height = std::max(height, m_stateImages.front().height() + 1);
  return height;
}

QVariant ListExWidget::CellData(int row, int p, int role) const {
  // p is physical and is mapped to its logical column; an unknown column gives no data. Physical
  // column 0 uses the first-column format.
  const int c = PhysicalToLogicalColumn(p);
  if (c < 0) return {};
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(CellText(row, c));
    case Qt::TextAlignmentRole: {
      const ColumnInfo* info = GetColumnInfo(c);
      return QVariant::fromValue(AlignmentOf(p == 0 ? m_nFirstColumnFormat : info->m_column.fmt));
    }
    case Qt::BackgroundRole:
      if (IsSortedColumnCell(p)) {
        return QColor(m_clrSortTint.r, m_clrSortTint.g, m_clrSortTint.b);
      }
      return {};
    case Qt::DecorationRole: {
      // Icons are shown only in physical column 0, or in any column when sub-item images are on.
      // Image 0 and indices past the list give none.
      if (p != 0 && !(m_dwExtendedStyle & LVS_EX_SUBITEMIMAGES)) return {};
      ListItem item;
      item.mask = LVIF_IMAGE;
      item.item = row;
      item.subItem = p == 0 ? 0 : c;
      if (!GetItem(item) || item.image <= 0) return {};
      const auto at = static_cast<std::size_t>(item.image);
      return at < m_smallImages.size() ? QVariant(m_smallImages[at]) : QVariant();
    }
    case Qt::CheckStateRole: {
      if (p != 0 || !(m_dwExtendedStyle & LVS_EX_CHECKBOXES)) return {};
      // A negative check value shows no box, zero shows unchecked and any positive value shows
      // checked.
      const int value = GetCheckValue(row);
      if (value < 0) return {};
      return value > 0 ? Qt::Checked : Qt::Unchecked;
    }
    default:
      return {};
  }
}

QVariant ListExWidget::HeaderData(int p, int role) const {
  const int c = PhysicalToLogicalColumn(p);
  if (c < 0) return {};
  const ColumnInfo* info = GetColumnInfo(c);
  if (role == Qt::DisplayRole) return QString::fromStdString(info->m_column.text);
  if (role == Qt::TextAlignmentRole) {
    // The first-column format applies to physical column 0 only when the list is owner-drawn or
    // uses full-row select. Otherwise each column uses its own format.
    const bool firstFormat =
        p == 0 && (IsOwnerDraw() || (m_dwExtendedStyle & LVS_EX_FULLROWSELECT));
    return QVariant::fromValue(
        AlignmentOf(firstFormat ? m_nFirstColumnFormat : info->m_column.fmt));
  }
  return {};
}

bool ListExWidget::SaveColumnState(const QString& section, const QString& entry) const {
  // The record is stored as a byte array under "section/entry". An empty record is not saved, and
  // success means the settings synced without error.
  const std::vector<std::uint8_t> record = GetColumnState();
  if (record.empty()) return false;
  QSettings settings;
  settings.setValue(section + QLatin1Char('/') + entry,
                    QByteArray(reinterpret_cast<const char*>(record.data()),
                               static_cast<qsizetype>(record.size())));
  settings.sync();
  return settings.status() == QSettings::NoError;
}

bool ListExWidget::RestoreColumnState(const QString& section, const QString& entry) {
  // Restoring needs at least one column, and a missing key gives false. Otherwise the result is
  // SetColumnState's.
  if (GetColumnCount() < 1) return false;
  const QVariant value = QSettings().value(section + QLatin1Char('/') + entry);
  if (!value.isValid()) return false;
  const QByteArray bytes = value.toByteArray();
  return SetColumnState(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                        static_cast<std::size_t>(bytes.size()));
}

bool ListExWidget::BuildColumnMenu(QMenu& menu) const {
  // The menu is built only when some column can be hidden. Each action carries its command id in
  // its data, and grayed items are disabled.
  if (m_nHideableColumns <= 0) return false;
  for (const ColumnMenuItem& item : ColumnMenuItems()) {
    QAction* action = menu.addAction(QString::fromStdString(item.text));
    action->setData(item.id);
    action->setCheckable(true);
    action->setChecked(item.checked);
    action->setEnabled(!item.grayed);
  }
  return true;
}

void ListExWidget::OnContextMenu(const QPoint& globalPos) {
  QMenu menu(this);
  if (!BuildColumnMenu(menu)) return;
  // A dismissed menu returns no action and runs nothing.
  if (QAction* chosen = menu.exec(globalPos)) OnCommand(chosen->data().toUInt());
}

void ListExWidget::OnSectionClicked(int p) {
  const int column = OnColumnClick(p);
  // Only non-negative results of OnColumnClick emit columnClicked.
  if (column >= 0) emit columnClicked(column);
}

void ListExWidget::OnSectionMoved(int p, int /*oldOrder*/, int newOrder) {
  // Moves made by SetHeaderOrder are skipped, so the core is not told of its own reordering.
  if (m_bSyncingHeader) return;
  OnEndDrag(p, newOrder);
}

void ListExWidget::changeEvent(QEvent* event) {
  QTreeView::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) OnSysColorChange();
}

// New colours: a tint that was on is computed again from them; one that was off stays off.
void ListExWidget::OnSysColorChange() {
  // The flag is inverted, so the call below sees the opposite state and acts on the original
  // setting.
  m_bSortTint = !m_bSortTint;
  EnableSortColumnTint(!m_bSortTint);
}

void ListExWidget::scrollContentsBy(int dx, int dy) {
  QTreeView::scrollContentsBy(dx, dy);
  // The whole viewport is repainted because the sort band is drawn over the full dirty area.
  viewport()->update();
}

// ---- the core's window interface ----

void ListExWidget::BeginInsertColumn(int physical) {
  m_model->BeginInsertColumn(physical);
}

void ListExWidget::EndInsertColumn(int physical, int width) {
  m_model->EndInsertColumn();
  // A negative width leaves the header's own size in place.
  if (width >= 0) SetPhysicalColumnWidth(physical, width);
}

void ListExWidget::BeginRemoveColumn(int physical) {
  m_model->BeginRemoveColumn(physical);
}
void ListExWidget::EndRemoveColumn() {
  m_model->EndRemoveColumn();
}

int ListExWidget::PhysicalColumnWidth(int physical) const {
  if (physical < 0 || physical >= header()->count()) return 0;
  return header()->sectionSize(physical);
}

void ListExWidget::SetPhysicalColumnWidth(int physical, int width) {
  if (physical < 0 || physical >= header()->count()) return;
  // Both autosize values are turned into a computed width, and a negative result is clamped to 0.
  if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
    width = DefaultAutosizeWidth(physical, width == LVSCW_AUTOSIZE_USEHEADER);
  }
  header()->resizeSection(physical, std::max(width, 0));
}

int ListExWidget::HeaderOrderOf(int physical) const {
  // Out-of-range indices give -1 here and in HeaderIndexAt. The -1 ends DrawItem's loop over
  // sections.
  if (physical < 0 || physical >= header()->count()) return -1;
  return header()->visualIndex(physical);
}

int ListExWidget::HeaderIndexAt(int order) const {
  if (order < 0 || order >= header()->count()) return -1;
  return header()->logicalIndex(order);
}

void ListExWidget::SetHeaderOrder(const std::vector<int>& physicalInOrder) {
  // Each listed physical column is moved to visual position v in turn, and entries outside the
  // header are skipped. The flag hides these moves from OnSectionMoved.
  m_bSyncingHeader = true;
  for (std::size_t v = 0; v < physicalInOrder.size(); ++v) {
    const int p = physicalInOrder[v];
    if (p < 0 || p >= header()->count()) continue;
    const int from = header()->visualIndex(p);
    if (from != static_cast<int>(v)) header()->moveSection(from, static_cast<int>(v));
  }
  m_bSyncingHeader = false;
}

void ListExWidget::HeaderChanged() {
  m_model->HeaderChanged();
  header()->viewport()->update();
}

void ListExWidget::SetSortIndicator(int physical, int direction) {
  // A negative column hides the indicator. A positive direction shows ascending; zero or negative
  // shows descending.
  if (physical < 0) {
    header()->setSortIndicatorShown(false);
    return;
  }
  header()->setSortIndicatorShown(true);
  header()->setSortIndicator(physical, direction > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void ListExWidget::BeginInsertRow(int row) {
  // Each Begin must come before the core changes its records and the matching End after, so views
  // see consistent counts.
  m_model->BeginInsertRow(row);
}
void ListExWidget::EndInsertRow() {
  m_model->EndInsertRow();
}
void ListExWidget::BeginRemoveRows(int first, int last) {
  m_model->BeginRemoveRows(first, last);
}
void ListExWidget::EndRemoveRows() {
  m_model->EndRemoveRows();
}
void ListExWidget::BeginReorderRows() {
  m_model->BeginReorderRows();
}
void ListExWidget::EndReorderRows(const std::vector<int>& newToOld) {
  m_model->EndReorderRows(newToOld);
}

void ListExWidget::RowChanged(int row) {
  // dataChanged covers the row's cells, and the full repaint covers owner-drawn parts outside the
  // model.
  m_model->RowChanged(row);
  viewport()->update();
}

void ListExWidget::InvalidateAll() {
  viewport()->update();
  header()->viewport()->update();
}

void ListExWidget::ExtendedStyleChanged() {
  // Check boxes build the default pictures unless the caller supplied state images. Those built
  // here are rebuilt each time.
  header()->setSectionsMovable((m_dwExtendedStyle & LVS_EX_HEADERDRAGDROP) != 0);
  if ((m_dwExtendedStyle & LVS_EX_CHECKBOXES) && (m_stateImages.empty() || m_bOwnStateImages)) {
    MakeDefaultStateImages();
  }
  if (m_hCursor == CursorKind::None) viewport()->unsetCursor();
  m_model->HeaderChanged();
  scheduleDelayedItemsLayout();
  InvalidateAll();
}

// The two check-box pictures (unchecked, checked) as state images 1 and 2.
void ListExWidget::MakeDefaultStateImages() {
  const int size = 16;
  m_stateImages.clear();  // state image n of a row is entry n - 1
  for (bool checked : {false, true}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOptionButton option;
    option.rect = QRect(0, 0, size, size);
    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    // The current style draws each picture, so the boxes match the platform look.
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
    painter.end();
    m_stateImages.push_back(pixmap);
  }
  m_bOwnStateImages = true;
}

bool ListExWidget::IsRowSelected(int row) const {
  // Without a selection model no row counts as selected.
  return selectionModel() && selectionModel()->isRowSelected(row, {});
}

void ListExWidget::SetRowSelected(int row, bool selected) {
  // An out-of-range row gives an invalid index and changes nothing. Otherwise the whole row is
  // selected or deselected.
  const QModelIndex index = m_model->index(row, 0);
  if (!index.isValid()) return;
  selectionModel()->select(
      index, (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                 QItemSelectionModel::Rows);
}

int ListExWidget::FocusedRow() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.row() : -1;
}

void ListExWidget::SetFocusedRow(int row) {
  // NoUpdate moves the current row without touching the selection; a negative row clears it.
  selectionModel()->setCurrentIndex(row < 0 ? QModelIndex() : m_model->index(row, 0),
                                    QItemSelectionModel::NoUpdate);
}

bool ListExWidget::HasFocus() const {
  return hasFocus();
}

Rgb ListExWidget::BackgroundColor() const {
  const QColor bk = GetBkColor();
  return Rgb{bk.red(), bk.green(), bk.blue()};
}

}  // namespace listex
