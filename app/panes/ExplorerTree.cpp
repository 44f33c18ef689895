/*
 * Builds the folder pane: a fixed-height caption above a tree view over a file-system model that
 * lists only folders and drives, and reports each newly current folder through folderChosen.
 */
#include "app/panes/ExplorerTree.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

constexpr int kCaptionHeight = 19;

}  // namespace

CGUI_ExplorerTree::CGUI_ExplorerTree(QWidget* parent) : QWidget(parent) {
  m_caption = new QLabel(QStringLiteral("Folder List"), this);
  m_caption->setAlignment(Qt::AlignCenter);
  m_caption->setFixedHeight(kCaptionHeight);
  m_caption->setFrameShape(QFrame::Panel);

  m_model = new QFileSystemModel(this);
  // No plain files and no . or .. entries, so every row is a folder or a drive.
  m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  m_model->setRootPath(QDir::rootPath());
  m_tree = new QTreeView(this);
  m_tree->setModel(m_model);
  m_tree->setHeaderHidden(true);
  // Column 0 holds the name; the model's size, type and date columns are hidden.
  for (int column = 1; column < m_model->columnCount(); ++column) {
    m_tree->hideColumn(column);
  }
  m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_caption);
  layout->addWidget(m_tree, 1);
  // Focus given to the pane passes on to the tree.
  setFocusProxy(m_tree);

  connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            // An invalid index, as when the current item is cleared, emits nothing.
            if (current.isValid()) emit folderChosen(m_model->filePath(current));
          });
}

QString CGUI_ExplorerTree::SelectedFolder() const {
  const QModelIndex current = m_tree->currentIndex();
  return current.isValid() ? m_model->filePath(current) : QString();
}

void CGUI_ExplorerTree::SelectFolder(const QString& path) {
  const QModelIndex index = m_model->index(path);
  // A path the model does not know leaves the selection as it was.
  if (!index.isValid()) return;
  m_tree->setCurrentIndex(index);
  m_tree->scrollTo(index);
}
