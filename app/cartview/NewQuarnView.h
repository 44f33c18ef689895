// The cart list: one row per used file-table entry of one kind (games or other files), with
// check boxes; the main menu's commands act on the checked rows, the pop-up menu and the IGF
// editor on the selected ones. Rows dragged to a new place take their entries with them. The rows
// come from the in-memory tables (CartRows.h); names are kept byte for byte as the table holds them
// and decoded only for display.
#pragma once

#include <string>
#include <vector>

#include "app/cartview/RowPicks.h"
#include "app/listex/CListViewEx.h"

class CNewQuarnView : public CListViewEx {
  Q_OBJECT

 public:
  explicit CNewQuarnView(QWidget* parent = nullptr);
  ~CNewQuarnView() override;

  // Refills the list with the entries of one kind (0 games, 1 other files); every row
  // starts unchecked.
  void ShowList(int kind);
  int ShownKind() const { return m_nShownKind; }
  // The names of the selected and of the checked rows, top to bottom, all of them.
  std::vector<std::string> GetSelectedNames() const;
  std::vector<std::string> GetCheckedNames() const;
  // Both, as they stand now.
  RowPicks GetPicks() const { return {GetSelectedNames(), GetCheckedNames()}; }
  // Selects the first row of that name (others keep their selection) and makes it the hot
  // item; 1 found, 0 not.
  int SelectByName(const std::string& name);
  // The file-table slot a row shows.
  std::size_t SlotOfRow(int row) const;

 signals:
  // A right click on a row or the header while games are shown: the game pop-up menu at
  // that point on the screen.
  void gamePopupRequested(const QPoint& globalPos);

 protected:
  // Rows are dragged while no job or command holds the cart; a drop that meets the
  // monitor's link check lands once the check has ended.
  bool IsDragAllowed() const override;
  bool LandDrop(std::function<void()> move) override;
  // The file table follows the new row order; when it cannot, the rows are listed again.
  void OnRowsMoved() override;
  void OnContextMenu(const QPoint& globalPos) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // A left double click opens the IGF editor on the topmost selected game, then the list
  // handles it as its own (a double click on a check box toggles it). The game is the one
  // selected at the double click, also when the editor opens only after the link check.
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void OnInitialUpdate();

  int m_nShownKind = 0;  // games until the first ShowList
};

// The one cart list.
extern CNewQuarnView* g_pCartView;
