// Adding PC files to the cart's pending list: the Add command's file dialog and files
// dropped on the window. Each path in turn is added as it is, or for a ".zip" or a ".rar"
// holding a game, as the first game taken out of it; a path that cannot be added says why
// and the next one is still added. Nothing reaches the cart before Update All.
#include <QFile>

#include <string>

#include "app/NewQuarnApp.h"
#include "app/cartview/NewQuarnView.h"
#include "app/commands/CartCommandChecks.h"
#include "app/frame/MainFrame.h"
#include "app/frame/UserPrompts.h"
#include "app/frame/WaitCursor.h"
#include "cart/CartLink.h"
#include "cart/FileTable.h"
#include "cart/JobSignals.h"
#include "link/UserMessages.h"
#include "platform/archive/AddPath.h"

namespace {

const QString kAddFilter = QStringLiteral(
    "GBA Files(*.gba,*.zip,*.rar) (*.gba *.zip *.rar);;GBA File(*.gba) (*.gba);;"
    "GBA Compressed Files(*.zip,*.rar) (*.zip *.rar);;All Files(*.*) (*)");

// Adds one path and lists the new row, selected; false, with the add's message, when it
// could not be added.
bool AddOnePath(CNewQuarnView& view, const std::string& path) {
  std::string reason;
  int added = 0;
  {
    WaitCursor wait;
    added = AddPathToCart(path, &reason);
  }
  if (!added) {
    const std::string text = CartErrorMessage(g_nCartError);
    if (!text.empty()) ShowMessageBox(text);
    return false;
  }
  ShowStatusText("");
  view.ShowList(g_nLastAddedKind);
  view.SelectByName(g_szCurrentName.Get());
  if (!reason.empty()) ShowMessageBox(reason + " It was added as a plain file.");
  return true;
}

// Adds the paths in their order while the cart stays there (each message lets the window
// run, and the cable may go meanwhile); with freeSpaceEach the free space follows every add.
void AddPaths(CMainFrame& frame, const QStringList& paths, bool freeSpaceEach) {
  for (const QString& path : paths) {
    if (!CheckCartLink(frame.App())) return;
    if (AddOnePath(*frame.CartView(), QFile::encodeName(path).toStdString()) && freeSpaceEach) {
      ShowStatusText(FreeSpaceText());
    }
  }
}

}  // namespace

void CMainFrame::OnFileAdd() {
  if (!ConfirmCartAsListed()) return;
  GateHold hold(Gate());
  if (!hold.Held()) return;
  SetMenuState(0);
  ShowStatusText("Adding File...");
  const QStringList paths = Prompts().OpenFileNames(QString(), DefaultFolder(), kAddFilter);
  AddPaths(*this, paths, false);
  // The cart commands come back only while the cart is still there.
  if (!App().AllLinkFlags()) return;
  ShowStatusText(FreeSpaceText());
  SetMenuState(2);
}

void CMainFrame::OnDropFiles(const QStringList& paths) {
  // The drop has ended by now: a job or a command may hold the cart, or the cart be gone.
  if (!IsCartRouteOpen() || !App().AllLinkFlags() || !ConfirmCartAsListed()) return;
  GateHold hold(Gate());
  if (!hold.Held()) return;
  AddPaths(*this, paths, true);
}
