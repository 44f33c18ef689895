// Painting of the extended list: owner-drawn rows (selection, hot and tint colours from the
// palette, the state icon, the small icon, texts cut with an ellipsis) and the background,
// whose sorted-column band keeps the tint below the last row.
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "app/listex/ListExModel.h"
#include "app/listex/ListExWidget.h"

namespace listex {
namespace {

QRect ToQRect(const ListRect& box) {
  return QRect(box.left, box.top, box.Width(), box.Height());
}

// Boxes with zero or negative width or height draw nothing, so callers may pass edges that cross,
// such as a band that starts at the clip's left edge.
void Fill(QPainter& dc, const ListRect& box, const QColor& color) {
  if (box.Width() > 0 && box.Height() > 0) dc.fillRect(ToQRect(box), color);
}

QColor ToQColor(Rgb rgb) {
  return QColor(rgb.r, rgb.g, rgb.b);
}

}  // namespace

void ListExWidget::paintEvent(QPaintEvent* event) {
  // m_nSortColumn is the sorted logical column plus one, signed by direction, and 0 means
  // unsorted. Both 3 and -3 give column 2.
  const int sorted = std::abs(m_nSortColumn) - 1;
  const ColumnInfo* info = GetColumnInfo(sorted);
  if (m_bSortTint && m_nSortColumn != 0 && info && info->m_bVisible) {
    const int p = LogicalToPhysicalColumn(sorted);
    const int x1 = header()->sectionViewportPosition(p);
    const int x2 = x1 + header()->sectionSize(p);
    const QRect clip = event->rect();
    // QRect::right() is the last pixel, so one is added to get the exclusive edge that ListRect
    // uses.
    const int left = clip.left(), right = clip.right() + 1;
    // The band covers the whole height of the dirty rectangle, including the area below the last
    // row. It is painted only when it overlaps the clip horizontally.
    if (x1 < right && x2 > left) {
      QPainter dc(viewport());
      const ListRect band{0, clip.top(), 0, clip.bottom() + 1};
      // The fills on each side of the band get no width when the band reaches the clip edge, and
      // Fill then skips them.
      Fill(dc, ListRect{left, band.top, x1, band.bottom}, GetBkColor());
      Fill(dc, ListRect{std::max(x1, left), band.top, std::min(x2, right), band.bottom},
           ToQColor(m_clrSortTint));
      Fill(dc, ListRect{x2, band.top, right, band.bottom}, GetBkColor());
    }
  }
  // The base paint runs afterwards, so rows are drawn over the band.
  QTreeView::paintEvent(event);
}

void ListExWidget::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
  if (!IsOwnerDraw()) {
    QTreeView::drawRow(painter, option, index);
    return;
  }
  // Painting settles the label margin the first time, as the geometry asks.
  const_cast<ListExWidget*>(this)->DrawItem(*painter, index.row());
}

// Returns the text's width in pixels, capped at the room given. A text 80 px wide in 50 px gives
// 50, and empty text or no room gives 0.
int ListExWidget::FitTextWidth(const std::string& text, int width) const {
  if (width <= 0 || text.empty()) return 0;
  return std::min(StringWidth(text), width);
}

int ListExWidget::StringWidth(const std::string& text) const {
  return fontMetrics().horizontalAdvance(QString::fromStdString(text));
}

void ListExWidget::DrawSmallIcon(QPainter& dc, const ListItem& item, const ListRect& rect) {
  // Image index 0 and indices past the list draw nothing. The picture is cropped to the rect, and
  // a selected row in a focused list draws it at half opacity.
  if (item.image <= 0 || static_cast<std::size_t>(item.image) >= m_smallImages.size()) return;
  const QPixmap& image = m_smallImages[static_cast<std::size_t>(item.image)];
  const int w = std::min(rect.Width(), image.width());
  const int h = std::min(rect.Height(), image.height());
  if (w <= 0 || h <= 0) return;
  const bool blend = (item.state & LVIS_SELECTED) && hasFocus();
  dc.save();
  if (blend) dc.setOpacity(0.5);
  dc.drawPixmap(rect.left, rect.top, image, 0, 0, w, h);
  dc.restore();
}

void ListExWidget::DrawStateIcon(QPainter& dc, const ListItem& item, const ListRect& rect) {
  // Bits 12 to 15 hold the state image number n, which uses entry n - 1, so 0 means none.
  // StateImage(2) selects entry 1, the checked box when the default images are used.
  const int n = static_cast<int>((item.state & LVIS_STATEIMAGEMASK) >> 12);
  if (n < 1 || static_cast<std::size_t>(n - 1) >= m_stateImages.size()) return;
  const QPixmap& image = m_stateImages[static_cast<std::size_t>(n - 1)];
  const int w = std::min(rect.Width(), image.width());
  const int h = std::min(rect.Height(), image.height());
  if (w <= 0 || h <= 0) return;
  // Centred vertically, but never placed above the rect's top.
  const int top = rect.top + std::max(0, (rect.Height() - image.height()) / 2);
  dc.drawPixmap(rect.left, top, image, 0, 0, w, h);
}

void ListExWidget::DrawSubItemText(QPainter& dc, const ListItem& item, int format,
                                   const ListRect& rect) {
  if (item.text.empty() || rect.Width() <= 0) return;
  Qt::Alignment align = Qt::AlignLeft;
  // Centre wins over right when both bits are set. The text is cut with an ellipsis to fit the
  // rect's width.
  if (format & LVCFMT_CENTER) {
    align = Qt::AlignHCenter;
  } else if (format & LVCFMT_RIGHT) {
    align = Qt::AlignRight;
  }
  const QString text =
      dc.fontMetrics().elidedText(QString::fromStdString(item.text), Qt::ElideRight, rect.Width());
  dc.drawText(ToQRect(rect), static_cast<int>(align | Qt::AlignVCenter | Qt::TextSingleLine), text);
}

void ListExWidget::DrawItem(QPainter& dc, int row) {
  const QPalette& pal = palette();
  const bool focused = hasFocus();
  // Reads every state bit. The same value drives the selection colours, the state icon and the
  // focus frame.
  const unsigned state = GetItemState(row, 0xFFFFFFFFu);
  const bool selected = (state & LVIS_SELECTED) != 0;
  const bool selActive = selected && focused;
  const bool selAlways = selected && (m_dwStyle & LVS_SHOWSELALWAYS);
  const bool focusRow = (state & LVIS_FOCUSED) && focused;
  const bool fullRowSel = (m_dwExtendedStyle & LVS_EX_FULLROWSELECT) != 0;
  ListRect bounds, label;
  // A row without bounds or a label rect is not painted at all.
  if (!GetRowBounds(row, bounds) || !GetCellRect(row, 0, LVIR_LABEL, label)) return;

  ListRect focusRect{};
  if (fullRowSel) {
    focusRect = bounds;
    // With full-row select, the focus frame spans the row. When column 0 is shown first, or
    // m_bFullRowDraw is set, its left edge becomes the smaller of the label's left edge and
    // FirstDisplayedWidth().
    if (HeaderOrderOf(0) == 0 || m_bFullRowDraw) {
      focusRect.left = std::min(label.left, FirstDisplayedWidth());
    }
  }
  const bool hot = row == m_nHotItem;
  QColor selColor;
  // An active selection uses Highlight, or the hot colour on the hot row. A selection kept while
  // unfocused uses Button. Otherwise selColor stays invalid.
  if (selActive) {
    selColor = hot ? HotColor() : pal.color(QPalette::Highlight);
  } else if (selAlways) {
    selColor = pal.color(QPalette::Button);
  }
  const bool underline = ((m_dwExtendedStyle & LVS_EX_TWOCLICKACTIVATE) && selected) ||
                         ((m_dwExtendedStyle & LVS_EX_ONECLICKACTIVATE) &&
                          (m_dwExtendedStyle & LVS_EX_UNDERLINEHOT) && hot);
  dc.save();
  QFont font = this->font();
  if (underline) font.setUnderline(true);
  dc.setFont(font);
  const QColor plainText = underline ? HotColor() : pal.color(QPalette::Text);
  // A row is marked when its selection is shown, or when it has focus without full-row select.
  const bool marked = selActive || selAlways || (focusRow && !fullRowSel);

  ListItem rowItem;
  rowItem.state = state;
  rowItem.stateMask = 0xFFFFFFFFu;
  int cellLeft = bounds.left;
  // Sections are walked in visual order. The loop ends when HeaderIndexAt returns -1 after the
  // last section, or when a column has no info.
  for (int p = 0;; ++p) {
    const int c = HeaderIndexAt(p);
    if (c < 0) break;
    const int logical = PhysicalToLogicalColumn(c);
    const ColumnInfo* info = GetColumnInfo(logical);
    if (info == nullptr) break;
    const QColor cellColor = IsSortedColumnCell(c) ? ToQColor(m_clrSortTint) : GetBkColor();
    // Cells are laid side by side from bounds.left by section width, so hidden or reordered
    // sections follow the header's visual order.
    const ListRect cell{cellLeft, bounds.top, cellLeft + PhysicalColumnWidth(c), bounds.bottom};
    cellLeft = cell.right;

    ListItem cellItem;
    cellItem.mask = LVIF_TEXT | LVIF_IMAGE;
    cellItem.item = row;
    cellItem.subItem = logical;
    GetItem(cellItem);
    // The row's state replaces the cell's, so DrawSmallIcon sees whether the row is selected.
    cellItem.state = state;

    const bool labelCell = m_bFullRowDraw ? p == 0 : c == 0;
    ListRect text = cell;
    if (labelCell) {
      // Label text is inset 2 px on the left, and on the right 2 px for column 0 or 6 px
      // otherwise. Other cells are inset 6 px on each side and start after a sub-item icon.
      text = ListRect{label.left + 2, cell.top, label.right - (c == 0 ? 2 : 6), cell.bottom};
    } else {
      text.left += 6;
      text.right -= 6;
      ListRect icon;
      if (!m_bFullRowDraw && c > 0 && (m_dwExtendedStyle & LVS_EX_SUBITEMIMAGES) &&
          cellItem.image != 0 && GetSubItemRect(row, c, LVIR_ICON, icon)) {
        text.left += icon.Width();
      }
    }
    // The fitted text width sizes the highlight that hugs the label below.
    const int t = FitTextWidth(cellItem.text, text.Width());
    const int format = c == 0 ? m_nFirstColumnFormat : info->m_column.fmt;

    const bool markLabel =
        (m_bFullRowDraw && p == 0) || (!m_bFullRowDraw && c == 0 && (p == 0 || !fullRowSel));
    if (marked && markLabel) {
      ListRect hl = label;
      if (!fullRowSel) {
        // Without full-row select, the highlight covers only the text. Left alignment with label
        // 100..300 and t = 50 gives 100..158; centre alignment gives width t + 12 centred in the
        // label. Both results are clamped to the label.
        const int align = (m_bFullRowDraw && !(c == 0 && p == 0)) ? (info->m_column.fmt & 3)
                                                                  : (m_nFirstColumnFormat & 3);
        if (align == LVCFMT_LEFT) {
          hl.right = hl.left + t + 8;
        } else if (align == LVCFMT_RIGHT) {
          hl.left = hl.right - t - 8;
        } else if (align == LVCFMT_CENTER) {
          hl.left = label.left + (label.Width() - (t + 12)) / 2;
          hl.right = hl.left + t + 12;
        }
        hl.left = std::max(hl.left, label.left);
        hl.right = std::min(hl.right, label.right);
      }
      focusRect = hl;
      if (selActive || selAlways) {
        // The cell is filled with background, then selection, then background again, so only the
        // highlight carries the selection colour.
        Fill(dc, ListRect{cell.left, cell.top, hl.left, cell.bottom}, cellColor);
        Fill(dc, ListRect{hl.left, cell.top, hl.right, cell.bottom}, selColor);
        Fill(dc, ListRect{hl.right, cell.top, cell.right, cell.bottom}, cellColor);
        dc.setPen(selActive ? pal.color(QPalette::HighlightedText) : plainText);
      } else {
        Fill(dc, cell, cellColor);
        dc.setPen(plainText);
      }
    } else if (marked && fullRowSel && (selActive || selAlways)) {
      Fill(dc, cell, selColor);
      dc.setPen(selActive ? pal.color(QPalette::HighlightedText) : plainText);
    } else {
      Fill(dc, cell, cellColor);
      dc.setPen(plainText);
    }

    dc.save();
    // The clip keeps icons inside their cell. It is lifted again before the text is drawn.
    dc.setClipRect(ToQRect(cell));
    ListRect rect;
    if (labelCell && GetStateIconRect(row, rect)) DrawStateIcon(dc, rowItem, rect);
    const bool subImage = !m_bFullRowDraw && c > 0 && (m_dwExtendedStyle & LVS_EX_SUBITEMIMAGES) &&
                          cellItem.image > 0;
    if ((labelCell || subImage) && GetCellRect(row, labelCell ? 0 : c, LVIR_ICON, rect)) {
      ListItem iconItem;
      iconItem.mask = LVIF_IMAGE;
      iconItem.item = row;
      iconItem.subItem = labelCell ? 0 : logical;
      // A slot that was never filled (for instance after column 0 was inserted) has no image.
      GetItem(iconItem);
      iconItem.state = state;
      DrawSmallIcon(dc, iconItem, rect);
    }
    dc.restore();
    DrawSubItemText(dc, cellItem, format, text);
  }
  dc.restore();
  // The focus frame is drawn last, over the remembered rect, on the selection colour when there is
  // one.
  if (focusRow && focusRect.Width() > 0) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = ToQRect(focusRect);
    option.backgroundColor = selColor.isValid() ? selColor : GetBkColor();
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &dc, this);
  }
}

}  // namespace listex
