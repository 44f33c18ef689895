#pragma once
// The item model that shows a list core: one row per row record, one column per physical
// (visible) column. The core changes its records between the Begin and End calls here.
#include <QAbstractTableModel>
#include <vector>

namespace listex {

class ListExWidget;

class ListExModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ListExModel(ListExWidget& list);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  void BeginInsertColumn(int p) { beginInsertColumns({}, p, p); }
  void EndInsertColumn() { endInsertColumns(); }
  void BeginRemoveColumn(int p) { beginRemoveColumns({}, p, p); }
  void EndRemoveColumn() { endRemoveColumns(); }
  void BeginInsertRow(int row) { beginInsertRows({}, row, row); }
  void EndInsertRow() { endInsertRows(); }
  void BeginRemoveRows(int first, int last) { beginRemoveRows({}, first, last); }
  void EndRemoveRows() { endRemoveRows(); }
  void BeginReorderRows();
  void EndReorderRows(const std::vector<int>& newToOld);
  void RowChanged(int row);
  void HeaderChanged();

 private:
  ListExWidget& m_list;
};

}  // namespace listex
