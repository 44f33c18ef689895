/*
 * Builds the four panes inside nested splitters, connects the folder tree to the file list and
 * mirrors column moves between the two rows. Both rows start with the same sizes, and each
 * splitterMoved copies the moved row's sizes to the other row, so the single column boundary stays
 * aligned.
 */
#include "app/frame/ClientPanes.h"

#include <QDir>
#include <QSplitter>
#include <QVBoxLayout>

#include "app/cartview/NewQuarnView.h"
#include "app/panes/ExplorerTree.h"
#include "app/panes/ExplorerView.h"
#include "app/panes/OutBarView.h"

namespace {

// The panes' first sizes: the PC side above is shorter than the cart side below.
constexpr int kLeftWidth = 200;
constexpr int kTopHeight = 150;
constexpr int kBottomHeight = 400;

}  // namespace

ClientPanes::ClientPanes(QWidget* parent) : QWidget(parent) {
  m_rows = new QSplitter(Qt::Vertical, this);
  m_top = new QSplitter(Qt::Horizontal, m_rows);
  m_bottom = new QSplitter(Qt::Horizontal, m_rows);
  m_tree = new CGUI_ExplorerTree(m_top);
  m_fileList = new CGUI_ExplorerView(m_top);
  m_outBar = new OutBarView(m_bottom);
  m_cartView = new CNewQuarnView(m_bottom);
  // Giving both rows the same 200:800 start keeps their boundaries aligned from the first show,
  // and making them non-collapsible means no pane can be dragged away to nothing.
  for (QSplitter* row : {m_top, m_bottom}) {
    row->setChildrenCollapsible(false);
    row->setSizes({kLeftWidth, 4 * kLeftWidth});
  }
  m_rows->setSizes({kTopHeight, kBottomHeight});
  connect(m_top, &QSplitter::splitterMoved, this, [this] { KeepInStep(m_top, m_bottom); });
  connect(m_bottom, &QSplitter::splitterMoved, this, [this] { KeepInStep(m_bottom, m_top); });
  // The connection is made before SelectFolder, so any folderChosen that SelectFolder emits
  // already reaches the file list.
  connect(m_tree, &CGUI_ExplorerTree::folderChosen, m_fileList, &CGUI_ExplorerView::ShowFolder);
  m_tree->SelectFolder(QDir::homePath());

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_rows);
}

std::array<QWidget*, 4> ClientPanes::PanesInOrder() const {
  return {m_tree, m_fileList, m_outBar, m_cartView};
}

void ClientPanes::KeepInStep(QSplitter* moved, QSplitter* other) {
  const QList<int> sizes = moved->sizes();
  // Sizes are copied only when they differ, which skips a needless relayout of the row that
  // already matches.
  if (other->sizes() != sizes) other->setSizes(sizes);
}
