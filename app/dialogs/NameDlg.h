// The rename dialog ("Name Property"): one field with the entry's name. The field takes at
// most 20 bytes of UTF-8 (a longer old name may only be shortened); Change refuses an empty
// name and one that another entry carries, with a message, and the dialog stays open.
#pragma once

#include <QDialog>

#include <string>

class QLineEdit;

class CNameDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CNameDlg(const std::string& name, QWidget* parent = nullptr);

  QLineEdit* NameField() const { return m_nameField; }
  // The new name as bytes: the old bytes while the text is unchanged (so a name that is not
  // UTF-8 survives), else the text's UTF-8.
  std::string NameBytes() const;
  void OnOK();

 private:
  QLineEdit* m_nameField = nullptr;
  std::string m_oldName;
  QString m_strName;  // the old name as shown
};
