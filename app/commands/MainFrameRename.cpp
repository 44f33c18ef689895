// Change Name: a game or another file gets a new table name through the rename dialog. The
// name changes in the file table at once, and in every record in memory that names the
// entry (its queued file, its IGF record); the cart gets it with the next Update All.
#include "app/cartview/NewQuarnView.h"
#include "app/commands/CartCommandChecks.h"
#include "app/dialogs/NameDlg.h"
#include "app/dialogs/NameRules.h"
#include "app/frame/MainFrame.h"
#include "app/frame/UserPrompts.h"
#include "cart/FileTable.h"
#include "cart/PendingEdits.h"
#include "link/UserMessages.h"

namespace {

void ChangeNameOf(CMainFrame& frame, const std::vector<std::string>& names) {
  GateHold hold(frame.Gate());
  std::string name;
  if (!hold.Held() || !TakeFirstName(names, name)) return;
  if (!IsNameInTable(name)) {
    ShowNotInTable(name);
    return;
  }
  CNameDlg dialog(name, &frame);
  if (Prompts().Exec(dialog) != QDialog::Accepted) return;
  const std::string newName = dialog.NameBytes();
  if (CheckNewName(newName, name) != NameCheck::kOk) return;
  if (RenameEntry(name, newName) != 1) return;
  ShowStatusText("Must Update All to make drag effect");
  frame.CartView()->ShowList(0);
}

}  // namespace

void CMainFrame::OnChangeName() {
  ChangeNameOf(*this, CheckedNames());
}

void CMainFrame::OnPopupChangeName() {
  ChangeNameOf(*this, SelectedNames());
}
