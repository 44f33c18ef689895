// The main window's client area: a vertical splitter of two horizontal ones, PC folder tree
// and PC file list above, outlook bar and cart list below. The two horizontal splitters
// share one column boundary: moving either moves both.
#pragma once

#include <QWidget>

#include <array>

class QSplitter;
class CGUI_ExplorerTree;
class CGUI_ExplorerView;
class OutBarView;
class CNewQuarnView;

class ClientPanes : public QWidget {
  Q_OBJECT

 public:
  explicit ClientPanes(QWidget* parent = nullptr);

  CGUI_ExplorerTree* Tree() const { return m_tree; }
  CGUI_ExplorerView* FileList() const { return m_fileList; }
  OutBarView* OutlookBar() const { return m_outBar; }
  CNewQuarnView* CartView() const { return m_cartView; }
  QSplitter* Rows() const { return m_rows; }
  QSplitter* TopRow() const { return m_top; }
  QSplitter* BottomRow() const { return m_bottom; }
  // The four panes in the order the pane keys move through them.
  std::array<QWidget*, 4> PanesInOrder() const;

 private:
  void KeepInStep(QSplitter* moved, QSplitter* other);

  QSplitter* m_rows = nullptr;
  QSplitter* m_top = nullptr;
  QSplitter* m_bottom = nullptr;
  CGUI_ExplorerTree* m_tree = nullptr;
  CGUI_ExplorerView* m_fileList = nullptr;
  OutBarView* m_outBar = nullptr;
  CNewQuarnView* m_cartView = nullptr;
};
