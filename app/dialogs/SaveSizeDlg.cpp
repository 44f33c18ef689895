#include "app/dialogs/SaveSizeDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "app/dialogs/DialogUnits.h"
#include "app/dialogs/SaveSizeRows.h"
#include "link/UserMessages.h"

CSaveSizeDlg::CSaveSizeDlg(const QString& size, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Save Size Change"));
  m_sizeBox = new QComboBox(this);
  m_sizeBox->setEditable(true);
  m_sizeBox->setInsertPolicy(QComboBox::NoInsert);
  QStringList texts;
  for (const SaveSizeRow& row : SaveSizeRows())
    texts << QString::fromLatin1(row.text);
  texts.sort();  // the list is sorted by text, as a sorted list box shows it
  m_sizeBox->addItems(texts);
  // The current size stands in the edit field as text, whether or not a row has it.
  m_sizeBox->setCurrentIndex(-1);
  m_sizeBox->setEditText(size);

  auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
  QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
  buttons->addButton(QDialogButtonBox::Cancel);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &CSaveSizeDlg::OnOK);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Save Size:"), this), 0, 0);
  layout->addWidget(m_sizeBox, 1, 0);
  layout->addWidget(buttons, 0, 1, 2, 1);
  // 183 by 60 dialog units: wide enough for the title, which a narrower frame would cut.
  setMinimumSize(DialogUnits(font()).Size(183, 60));
}

void CSaveSizeDlg::OnOK() {
  const std::optional<std::uint32_t> bits = SaveSizeBitsOf(m_sizeBox->currentText().toStdString());
  if (!bits) {
    ShowMessageBox("Please choose one of the listed save sizes!", "Save Size Change");
    return;
  }
  m_nSaveSizeBits = *bits;
  accept();
}
