// The IGF editor: a double click in the cart list opens the IGF dialog on the game that was
// the topmost selected one at the double click; after OK the engine switches the hooks, stores
// the keys and rebuilds the game's IGF area in memory, for Update All to write. The editor
// holds the cart's gate while it runs, and uses the link only before the dialog opens and
// after it has closed, never while the dialog's event loop runs.
#include <QStatusBar>

#include <span>
#include <string>

#include "app/NewQuarnApp.h"
#include "app/cartview/CartRows.h"
#include "app/cartview/NewQuarnView.h"
#include "app/commands/CartCommandChecks.h"
#include "app/dialogs/IGFDialog.h"
#include "app/dialogs/IgfDialogState.h"
#include "app/dialogs/IgfKeyTables.h"
#include "app/frame/MainFrame.h"
#include "app/frame/UserPrompts.h"
#include "app/frame/WaitCursor.h"
#include "cart/CheatEntry.h"
#include "cart/FileTable.h"
#include "cart/IgfEditor.h"
#include "link/UserMessages.h"

namespace {

const char kNoIgfFunction[] = "This games has no IGF function";
const char kAbnormalStatus[] = "Abnormal status!";
const char kLinkCaption[] = "Quarn Flash";
const char kNoSpace[] = "No enough space in cart!";
const char kListFull[] = "The cheat list holds at most 20480 rows!";
const QString kUpdateAllNeeded = QStringLiteral("Must Update All to write the IGF changes");
constexpr int kIgfColumn = 4;

// The wait cursor and a status text while the window thread reads or rebuilds; the status
// text before it comes back afterwards.
class BusyScope {
 public:
  BusyScope(CMainFrame& frame, const std::string& text)
      : m_frame(frame), m_before(frame.StatusText()) {
    frame.SetStatusText(QString::fromStdString(text));
    frame.statusBar()->repaint();  // painted now: the window thread turns to the link next
  }
  ~BusyScope() { m_frame.SetStatusText(m_before); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  WaitCursor m_cursor;
  CMainFrame& m_frame;
  QString m_before;
};

CIGFDialog& IgfDialog(CMainFrame& frame) {
  if (auto* dialog = frame.findChild<CIGFDialog*>(QString(), Qt::FindDirectChildrenOnly)) {
    return *dialog;
  }
  return *new CIGFDialog(&frame);  // owned by the window, which outlives every opening
}

std::string NotKept(const std::string& why, const std::string& name) {
  return why + ": the IGF changes of " + name + " were not kept.";
}

// The message for an opening that does not open; empty when there is none to show.
std::string OpenFailure(IgfOpenResult result, const std::string& name) {
  switch (result) {
    case IgfOpenResult::kNoIgfFunction:
      return kNoIgfFunction;
    case IgfOpenResult::kAreaUnreadable:
      return "The cheats of " + name + " could not be read from the cart!";
    case IgfOpenResult::kLinkLost:
      return "The link to the GBA was lost while the cheats of " + name + " were read!";
    default:
      return {};
  }
}

// The message for the end of an OK; empty when there is none to show.
std::string ApplyMessage(IgfApplyResult result, const std::string& name, std::uint32_t rows) {
  switch (result) {
    case IgfApplyResult::kStored:
    case IgfApplyResult::kHooksOn:
      return {};
    case IgfApplyResult::kHooksOff:
    case IgfApplyResult::kKeysOnly:
      return rows == 0 ? std::string()
                       : "The IGF function of " + name + " is off: its cheats were not kept.";
    case IgfApplyResult::kNoIgfFunction:
      return kNoIgfFunction;
    case IgfApplyResult::kGone:
      return NotKept("The game has changed in the cart list meanwhile", name);
    case IgfApplyResult::kNoSpace:
      return kNoSpace;
    case IgfApplyResult::kNoMemory:
      return NotKept("Not enough memory", name);
    case IgfApplyResult::kBadIgfPage:
      return NotKept("The game's IGF page is damaged", name);
    case IgfApplyResult::kAreaUnreadable:
      return NotKept("The game's IGF area could not be read from the cart", name);
    case IgfApplyResult::kLinkLost:
      return NotKept("The link to the GBA was lost", name);
    case IgfApplyResult::kTooManyRows:
      return kListFull;
  }
  return {};
}

bool Changed(IgfApplyResult result) {
  return result == IgfApplyResult::kStored || result == IgfApplyResult::kKeysOnly ||
         result == IgfApplyResult::kHooksOn || result == IgfApplyResult::kHooksOff;
}

// The IGF column of the game's row, from its entry as it is now.
void ShowIgfState(CNewQuarnView& view, const std::string& name) {
  const FileTableEntry* entry = FindTableEntryPtr(name);
  if (entry == nullptr) return;
  for (int row = 0; row < view.GetItemCount(); ++row) {
    if (view.GetItemText(row, 0) == name) {
      view.SetItemText(row, kIgfColumn, IgfText(entry->igfState));
      return;
    }
  }
}

// The steps before the dialog: the game sorted out, the link checked for a game on the
// cart, the shared state set and the rows read. False when the dialog must not open.
bool PrepareOpening(CMainFrame& frame, IgfOpening& opening) {
  if (opening.result != IgfOpenResult::kOpen) {
    const std::string text = OpenFailure(opening.result, opening.name);
    if (!text.empty()) ShowMessageBox(text);
    return false;
  }
  g_bEditingCommitted = opening.onCart;
  if (opening.onCart && !frame.App().AllLinkFlags()) {
    ShowMessageBox(kAbnormalStatus, kLinkCaption);
    return false;
  }
  g_szIgfGameName = opening.name;
  g_IgfKeyMasks = opening.masks;
  IgfOpenResult loaded;
  {
    const BusyScope busy(frame, "Reading the cheats of " + opening.name + "...");
    loaded = LoadIgfRows(opening);
  }
  if (loaded != IgfOpenResult::kOpen) {
    ShowMessageBox(OpenFailure(loaded, opening.name));
    return false;
  }
  return true;
}

// The steps after OK: the keys matched, the edit handed to the engine, and what came of it
// shown in the game's row, the status line and, when needed, a message.
void FinishEdit(CMainFrame& frame, const IgfOpening& opening, const CIGFDialog& dialog) {
  MatchKeyTexts(dialog.m_strResetKeys.toStdString(), dialog.m_strIgfKeys.toStdString(),
                g_IgfKeyMasks);
  if (opening.onCart && !frame.App().AllLinkFlags()) {
    ShowMessageBox(kAbnormalStatus, kLinkCaption);
    return;
  }
  const IgfEdit edit{dialog.m_bIgfFunction, g_IgfKeyMasks,
                     std::span<const CheatEntry>(g_CheatTable.data(), g_nCheatCount)};
  IgfApplyResult result;
  {
    const BusyScope busy(frame, "Rebuilding the IGF area of " + opening.name + "...");
    result = ApplyIgfEdit(opening, edit);
  }
  ShowIgfState(*frame.CartView(), opening.name);
  if (Changed(result)) frame.SetStatusText(kUpdateAllNeeded);
  const std::string text = ApplyMessage(result, opening.name, g_nCheatCount);
  if (!text.empty()) ShowMessageBox(text);
}

}  // namespace

void CMainFrame::OnIgfEditor(const std::string& name) {
  const GateHold hold(m_gate);
  if (!hold.Held()) return;  // a job, an upload or another command has the cart
  g_nCheatCount = 0;
  g_bEditingCommitted = false;
  if (name.empty()) return;
  // A double click kept for the link check may find its game renamed or dropped meanwhile.
  if (!IsNameInTable(name)) {
    ShowNotInTable(name);
    return;
  }
  IgfOpening opening = FindIgfGame(name);
  if (!PrepareOpening(*this, opening)) return;
  CIGFDialog& dialog = IgfDialog(*this);
  dialog.m_bIgfFunction = opening.hooked;
  dialog.OnInitDialog();
  if (Prompts().Exec(dialog) != QDialog::Accepted) return;
  FinishEdit(*this, opening, dialog);
}
