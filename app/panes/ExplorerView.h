// The PC file list of the upper right pane: the files of the folder the tree has chosen,
// in report form, read-only.
#pragma once

#include <QTreeView>

class QFileSystemModel;

class CGUI_ExplorerView : public QTreeView {
  Q_OBJECT

 public:
  explicit CGUI_ExplorerView(QWidget* parent = nullptr);

  QTreeView* GetListCtrl() { return this; }
  // Shows the contents of `path`.
  void ShowFolder(const QString& path);
  QString ShownFolder() const { return m_folder; }
  QFileSystemModel* FileModel() const { return m_model; }

 private:
  QFileSystemModel* m_model = nullptr;
  QString m_folder;
};
