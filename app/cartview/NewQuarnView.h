// The cart list: one row per used file-table entry of one kind (games or other files), with
// check boxes; the main menu's commands act on the checked rows, the pop-up menu and the IGF
// editor on the selected ones.
#pragma once

#include <string>
#include <vector>

#include "app/listex/CListViewEx.h"

class CNewQuarnView : public CListViewEx {
  Q_OBJECT

 public:
  explicit CNewQuarnView(QWidget* parent = nullptr);
  ~CNewQuarnView() override;

  // Refills the list with the entries of one kind (0 games, 1 other files).
  void ShowList(int kind);
  int ShownKind() const { return m_nShownKind; }
  // The names of the selected and of the checked rows, top to bottom, byte for byte as
  // the table holds them.
  std::vector<std::string> GetSelectedNames() const;
  std::vector<std::string> GetCheckedNames() const;
  // Selects the first row of that name; 1 found, 0 not.
  int SelectByName(const std::string& name);

 private:
  int m_nShownKind = 0;
};

// The one cart list.
extern CNewQuarnView* g_pCartView;
