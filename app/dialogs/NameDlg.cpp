#include "app/dialogs/NameDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include "app/dialogs/NameRules.h"
#include "link/UserMessages.h"

namespace {

// Refuses typing past 20 bytes of UTF-8; a text that is already longer (an old name of up
// to 23 bytes) may still be shortened.
class NameLengthValidator : public QValidator {
 public:
  NameLengthValidator(qsizetype startBytes, QObject* parent)
      : QValidator(parent), m_allowedBytes(startBytes) {}

  State validate(QString& input, int&) const override {
    const qsizetype bytes = input.toUtf8().size();
    if (bytes <= static_cast<qsizetype>(kMaxNameBytes)) {
      m_allowedBytes = bytes;
      return Acceptable;
    }
    if (bytes > m_allowedBytes) return Invalid;
    m_allowedBytes = bytes;
    return Intermediate;
  }

 private:
  mutable qsizetype m_allowedBytes;
};

}  // namespace

CNameDlg::CNameDlg(const std::string& name, QWidget* parent)
    : QDialog(parent), m_oldName(name), m_strName(QString::fromStdString(name)) {
  setWindowTitle(QStringLiteral("Name Property"));
  m_nameField = new QLineEdit(this);
  m_nameField->setValidator(new NameLengthValidator(m_strName.toUtf8().size(), m_nameField));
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
  return text == m_strName ? m_oldName : text.toUtf8().toStdString();
}

void CNameDlg::OnOK() {
  const char* refusal = NameRefusalText(CheckNewName(NameBytes(), m_oldName));
  if (*refusal != '\0') {
    ShowMessageBox(refusal, "Name Property");
    return;
  }
  accept();
}
