// The cheat-entry dialog: one row of the IGF dialog's cheat list, as address, value,
// width and description texts; the description field takes what a cheat row keeps, 15 bytes
// of UTF-8 in whole characters. Each use builds a new one, sets its members, calls
// OnInitDialog and runs it; after OK the members hold the texts.
#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;

class CIGFParaDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CIGFParaDialog(QWidget* parent = nullptr);

  // Fills the width box ("BYTE", "WORD", "DWORD", shown sorted) and shows the members.
  void OnInitDialog();
  // The controls' texts into the members, then the dialog ends with OK.
  void accept() override;

  QString m_strAddress;
  QString m_strDescription;
  QString m_strWidth;
  QString m_strValue;

 private:
  void DoDataExchange(bool save);

  QComboBox* m_width = nullptr;
  QLineEdit* m_address = nullptr;
  QLineEdit* m_value = nullptr;
  QLineEdit* m_description = nullptr;
};
