// Save Size: a game gets a save area of another size through the save-size dialog. Only
// the tables in memory change (a game on the cart becomes pending); the new area reaches
// the cart with the next Update All. A game on the cart has its old area read from the
// cart, so the link, the client and the cart must be there, before the dialog and after.
#include "app/NewQuarnApp.h"
#include "app/cartview/NewQuarnView.h"
#include "app/commands/CartCommandChecks.h"
#include "app/commands/LinkCall.h"
#include "app/dialogs/SaveSizeDlg.h"
#include "app/dialogs/SaveSizeRows.h"
#include "app/frame/MainFrame.h"
#include "app/frame/UserPrompts.h"
#include "cart/FileTable.h"
#include "cart/PendingEdits.h"
#include "link/UserMessages.h"

namespace {

void SaveSizeOf(CMainFrame& frame, const std::vector<std::string>& names) {
  GateHold hold(frame.Gate());
  std::string name;
  if (!hold.Held() || !TakeFirstName(names, name)) return;
  FileTableEntry entry;
  if (!FindTableEntry(name, entry)) {
    ShowNotInTable(name);
    return;
  }
  // Only a game has a save area; another file keeps none.
  if (entry.Kind() != kKindGame) {
    ShowNoGameSelected();
    return;
  }
  if (!CheckCartLink(frame.App())) return;
  CSaveSizeDlg dialog(QString::fromStdString(SaveSizePreset(entry)), &frame);
  if (Prompts().Exec(dialog) != QDialog::Accepted || !CheckCartLink(frame.App())) return;
  const std::optional<int> changed =
      CallOnLink([&] { return SetSaveSize(name, dialog.SaveSizeBits()); });
  if (!changed) {
    ShowMessageBox("Abnormal status!", "Quarn Flash");
    return;
  }
  if (*changed == 0) {
    ShowMessageBox("No enough space in cart!");
    return;
  }
  frame.CartView()->ShowList(0);
}

}  // namespace

void CMainFrame::OnSaveSize() {
  SaveSizeOf(*this, CheckedNames());
}

void CMainFrame::OnPopupSaveSize() {
  SaveSizeOf(*this, SelectedNames());
}
