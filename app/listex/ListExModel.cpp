/*
 * Adapts the list widget to Qt's item model: row and column counts, cell data and header data are
 * all forwarded to the widget. The Begin/End wrappers let the widget bracket each change to its
 * records with the matching model signals, so attached views stay in step.
 */
#include "app/listex/ListExModel.h"

#include "app/listex/ListExWidget.h"

namespace listex {

ListExModel::ListExModel(ListExWidget& list) : m_list(list) {}

int ListExModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : m_list.GetItemCount();
}

int ListExModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : m_list.GetPhysicalColumnCount();
}

QVariant ListExModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  return m_list.CellData(index.row(), index.column(), role);
}

QVariant ListExModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  return m_list.HeaderData(section, role);
}

Qt::ItemFlags ListExModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void ListExModel::BeginReorderRows() {
  emit layoutAboutToBeChanged();
}

// Moves the persistent indexes (selection, current row) with their rows.
void ListExModel::EndReorderRows(const std::vector<int>& newToOld) {
  // Inverts the map. For example, newToOld {2,0,1} gives oldToNew {1,2,0}, so a persistent index
  // on old row 0 moves to row 1. Each entry of newToOld must be a row index below its size.
  std::vector<int> oldToNew(newToOld.size());
  for (std::size_t i = 0; i < newToOld.size(); ++i) {
    oldToNew[static_cast<std::size_t>(newToOld[i])] = static_cast<int>(i);
  }
  const QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  for (const QModelIndex& index : from) {
    const auto old = static_cast<std::size_t>(index.row());
    // A persistent index whose old row lies outside the map is replaced by an invalid index, which
    // drops it.
    to.append(old < oldToNew.size() ? this->index(oldToNew[old], index.column()) : QModelIndex());
  }
  changePersistentIndexList(from, to);
  emit layoutChanged();
}

void ListExModel::RowChanged(int row) {
  // Rows out of range and a table without columns are ignored, because index(row, -1) would be
  // invalid.
  if (row < 0 || row >= rowCount() || columnCount() == 0) return;
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void ListExModel::HeaderChanged() {
  if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

}  // namespace listex
