#include "app/listex/ListExDelegate.h"

#include <QPainter>

#include "app/listex/ListExWidget.h"

namespace listex {

ListExDelegate::ListExDelegate(ListExWidget& list) : QStyledItemDelegate(&list), m_list(list) {}

QSize ListExDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  size.setHeight(m_list.RowHeight());
  return size;
}

void ListExDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
  // Owner-drawn lists paint whole rows in the view; this paints the others.
  if (m_list.IsOwnerDraw()) return;
  QStyledItemDelegate::paint(painter, option, index);
}

}  // namespace listex
