// The PC folder tree of the upper left pane: a "Folder List" caption over a tree of the
// PC's folders.
#pragma once

#include <QWidget>

class QFileSystemModel;
class QLabel;
class QTreeView;

class CGUI_ExplorerTree : public QWidget {
  Q_OBJECT

 public:
  explicit CGUI_ExplorerTree(QWidget* parent = nullptr);

  QTreeView* GetTreeCtrl() const { return m_tree; }
  QLabel* Caption() const { return m_caption; }
  // The folder the tree has selected (empty before any).
  QString SelectedFolder() const;
  // Selects a folder in the tree and scrolls it into view.
  void SelectFolder(const QString& path);

 signals:
  void folderChosen(const QString& path);

 private:
  QLabel* m_caption = nullptr;
  QTreeView* m_tree = nullptr;
  QFileSystemModel* m_model = nullptr;
};
