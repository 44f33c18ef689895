/*
 * Shows one folder's entries as a read-only, sortable flat list: ShowFolder points the model's
 * root path at the folder and makes that folder's index the view's root.
 */
#include "app/panes/ExplorerView.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>

namespace {

// No column can be made narrower than this.
constexpr int kMinimumColumnWidth = 15;

}  // namespace

CGUI_ExplorerView::CGUI_ExplorerView(QWidget* parent) : QTreeView(parent) {
  m_model = new QFileSystemModel(this);
  m_model->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot);
  m_model->setReadOnly(true);
  setModel(m_model);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setSortingEnabled(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  header()->setMinimumSectionSize(kMinimumColumnWidth);
  // Columns stretch to share the width, none narrower than 15 pixels.
  header()->setSectionResizeMode(QHeaderView::Stretch);
}

void CGUI_ExplorerView::ShowFolder(const QString& path) {
  m_folder = path;
  setRootIndex(m_model->setRootPath(path));
}
