#pragma once
// Cell delegate of the extended list: gives every row the same height and paints the cells of
// lists that are not owner-drawn, with the sorted column's tint behind the text.
#include <QStyledItemDelegate>

namespace listex {

class ListExWidget;

class ListExDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit ListExDelegate(ListExWidget& list);
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  ListExWidget& m_list;
};

}  // namespace listex
