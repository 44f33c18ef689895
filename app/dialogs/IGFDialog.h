// The IGF dialog: the cheat list of the game being edited, its reset and IGF key
// combinations and the "IGF Function" box, with New, Edit, Del, Import and Export. The
// main window keeps one for the program's life; each opening sets m_bIgfFunction, calls
// OnInitDialog and runs it. After OK the rows are in g_CheatTable and g_nCheatCount and the
// members hold the box and the key texts.
#pragma once

#include <QDialog>
#include <QString>

#include <vector>

#include "app/dialogs/CheatRowText.h"

class QCheckBox;
class QComboBox;
class QTableWidget;

class CIGFDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CIGFDialog(QWidget* parent = nullptr);

  // Shows the members, the key tables with the entries of the shared masks selected, and
  // the rows of g_CheatTable; the box is disabled for a game whose image is on the cart.
  void OnInitDialog();
  // The rows into g_CheatTable, the controls into the members, and the dialog ends with OK.
  void accept() override;

  void OnNew();
  void OnEdit();
  void OnDel();
  void OnImport();
  void OnExport();

  // The list's rows, top to bottom.
  std::vector<CheatRowText> Rows() const;

  QTableWidget* m_listCheats = nullptr;
  bool m_bIgfFunction = false;
  QString m_strResetKeys;
  QString m_strIgfKeys;

 private:
  void CreateControls();
  void DoDataExchange(bool save);
  void SetRows(const std::vector<CheatRowText>& rows);
  void SetRow(int row, const CheatRowText& texts);
  CheatRowText RowAt(int row) const;
  int TopmostSelectedRow() const;
  std::vector<CheatEntry> Entries() const;

  QCheckBox* m_igfFunction = nullptr;
  QComboBox* m_resetKeys = nullptr;
  QComboBox* m_igfKeys = nullptr;
};
