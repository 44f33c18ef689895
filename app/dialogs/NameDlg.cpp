/*
 * Builds the rename dialog and decides, when Change is pressed, whether the name may be taken. The
 * field is limited by a UTF-8 byte validator. Change turns the field into bytes through NameBytes
 * and asks CheckNewName for a verdict. The dialog then either shows the refusal text and stays
 * open, or ends with OK.
 */
#include "app/dialogs/NameDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/dialogs/NameRules.h"
#include "app/dialogs/Utf8LengthValidator.h"
#include "link/UserMessages.h"

CNameDlg::CNameDlg(const std::string& name, QWidget* parent)
    : QDialog(parent), m_oldName(name), m_strName(QString::fromStdString(name)) {
  setWindowTitle(QStringLiteral("Name Property"));
  m_nameField = new QLineEdit(this);
  // A longer old name (up to 23 bytes) may only be shortened.
  m_nameField->setValidator(
      new Utf8LengthValidator(kMaxNameBytes, m_strName.toUtf8().size(), m_nameField));
  m_nameField->setText(m_strName);

  auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
  QPushButton* change = buttons->addButton(QStringLiteral("Change"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  change->setDefault(true);
  connect(change, &QPushButton::clicked, this, &CNameDlg::OnOK);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Name:"), this), 0, 0);
  layout->addWidget(m_nameField, 0, 1);
  layout->addWidget(buttons, 0, 2, 2, 1);
}

std::string CNameDlg::NameBytes() const {
  const QString text = m_nameField->text();
  // Comparing with the shown text rather than re-encoding it matters because bytes that are not
  // UTF-8 would not survive a round trip through QString.
  return text == m_strName ? m_oldName : text.toUtf8().toStdString();
}

void CNameDlg::OnOK() {
  const char* refusal = NameRefusalText(CheckNewName(NameBytes(), m_oldName));
  // An empty text stands for kOk or kUnchanged, so keeping the old name also closes the dialog
  // with OK.
  if (*refusal != '\0') {
    ShowMessageBox(refusal, "Name Property");
    return;
  }
  accept();
}
