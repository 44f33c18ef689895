// New, Edit and Del of the IGF dialog: rows through the cheat-entry dialog.
#include <QTableWidget>

#include "app/dialogs/IGFDialog.h"
#include "app/dialogs/IGFParaDialog.h"
#include "app/frame/UserPrompts.h"
#include "cart/CheatEntry.h"
#include "link/UserMessages.h"

namespace {

const char kNoSelection[] = "No item was selected!";
const char kListFull[] = "The cheat list holds at most 20480 rows!";
constexpr int kPresetChars = 99;

QString Text(const std::string& bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

void CIGFDialog::OnNew() {
  if (m_listCheats->rowCount() >= static_cast<int>(kCheatTableRows)) {
    ShowMessageBox(kListFull);
    return;
  }
  CIGFParaDialog entry(this);
  entry.OnInitDialog();
  if (Prompts().Exec(entry) != QDialog::Accepted) return;
  const int row = m_listCheats->rowCount();
  m_listCheats->insertRow(row);
  SetRow(row, {entry.m_strDescription.toStdString(), entry.m_strAddress.toStdString(),
               entry.m_strValue.toStdString(), entry.m_strWidth.toStdString()});
  DoDataExchange(true);
  update();
}

void CIGFDialog::OnEdit() {
  const int row = TopmostSelectedRow();
  if (row < 0) {
    ShowMessageBox(kNoSelection);
    return;
  }
  CheatRowText texts = RowAt(row);
  // The description as a cheat row keeps it, so the field shows what the cart gets.
  const QString shownDescription = Text(CutDescription(texts.description));
  CIGFParaDialog entry(this);
  entry.m_strAddress = Text(texts.address).left(kPresetChars);
  entry.m_strValue = Text(texts.value).left(kPresetChars);
  entry.m_strWidth = Text(texts.width).left(kPresetChars);
  entry.m_strDescription = shownDescription;
  entry.OnInitDialog();
  if (Prompts().Exec(entry) != QDialog::Accepted) return;
  // A description left as it was keeps its bytes, even those that are not UTF-8.
  if (entry.m_strDescription != shownDescription) {
    texts.description = entry.m_strDescription.toStdString();
  }
  texts.address = entry.m_strAddress.toStdString();
  texts.value = entry.m_strValue.toStdString();
  texts.width = entry.m_strWidth.toStdString();
  SetRow(row, texts);
  DoDataExchange(true);
  update();
}

void CIGFDialog::OnDel() {
  const int row = TopmostSelectedRow();
  if (row < 0) {
    ShowMessageBox(kNoSelection);
    return;
  }
  m_listCheats->removeRow(row);
}
