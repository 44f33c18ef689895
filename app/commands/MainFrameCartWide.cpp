// The commands that change the cart's file system as a whole: Update All, Delete (checked
// rows) and the pop-up Delete (selected rows), Refresh, Format and Restore System.
#include <QProgressBar>

#include "app/NewQuarnApp.h"
#include "app/cartview/NewQuarnView.h"
#include "app/commands/CartJobStart.h"
#include "app/frame/MainFrame.h"
#include "app/frame/UserPrompts.h"
#include "app/monitor/FrameMonitor.h"
#include "app/monitor/core/DeletePlan.h"
#include "app/monitor/core/PendingChanges.h"
#include "cart/DeleteJob.h"
#include "cart/FormatJob.h"
#include "cart/JobSignals.h"
#include "cart/RestoreFile.h"
#include "cart/UpdateJob.h"
#include "link/UserMessages.h"

namespace {

const char* const kFlashCaption = "Quarn Flash";

// The names stay with the job until it has ended; only one job runs at a time.
DeleteNameList g_deleteNames;

// QString::fromStdString reads the bytes as UTF-8.
QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// The waiting changes go when the tables are read again: asked first. true to go on.
bool MayDropPending(CMainFrame& frame) {
  const std::size_t pending = CountPendingChanges();
  if (pending == 0) return true;
  // The gate is taken only when there is something to ask. If another holder has it, the answer
  // counts as Cancel.
  GateHold hold(frame.Gate());
  return hold.Held() && Prompts().AskOkCancel(Text(DropPendingQuestion(pending)), kFlashCaption);
}

void StartDelete(CMainFrame& frame, const std::vector<std::string>& names) {
  // ConfirmCartAsListed may ask the user and release the held-back tables, so it runs before the
  // plan is made.
  if (!frame.App().AllLinkFlags() || !frame.ConfirmCartAsListed()) return;
  DeletePlan plan = PlanDelete(names);
  // Only kReady goes on. kNothing and kMissing tell the user why, and kEmptyName ends without a
  // word.
  switch (plan.result) {
    case DeletePlan::Result::kNothing:
      ShowMessageBox("No Game or File selected!", kFlashCaption);
      return;
    case DeletePlan::Result::kEmptyName:
      return;
    case DeletePlan::Result::kMissing:
      frame.SetStatusText(Text(MissingFileText(plan.missing)));
      return;
    case DeletePlan::Result::kReady:
      break;
  }
  // When fewer names fit than were offered, say 3 of 5, the user must agree before going on. A
  // gate held elsewhere cancels.
  if (plan.fitted < plan.offered) {
    GateHold hold(frame.Gate());
    if (!hold.Held() ||
        !Prompts().AskOkCancel(Text(DeleteFitQuestion(plan.fitted, plan.offered)), kFlashCaption)) {
      return;
    }
  }
  // Checked again because the question let the window run, and the cable or the cart route may
  // have gone meanwhile.
  if (!frame.App().AllLinkFlags() || !frame.IsCartRouteOpen()) return;
  frame.SetMenuState(0);
  frame.SetStatusText(Text("Deleting " + names.front() + "..."));
  // Copied into the file-level list because the job gets its address and runs on after this
  // function returns.
  g_deleteNames = plan.list;
  g_nDeleteNamesLength = plan.length;
  g_nDeleteTotal = plan.total;
  StartCartJob(frame, kJobDelete, DeleteFilesThread, &g_deleteNames, plan.total);
}

const char* RestoreFaultText(RestoreFileFault fault) {
  switch (fault) {
    case RestoreFileFault::kNotRegular:
      return " is not a regular file";
    case RestoreFileFault::kDamaged:
      return " is damaged";
    // Any other fault reads as missing or too short. The caller never passes kNone here.
    default:
      return " is missing or too short";
  }
}

}  // namespace

bool CMainFrame::ConfirmCartAsListed() {
  LinkMonitor& monitor = m_monitor->Monitor();
  // When the tables are not held back there is nothing to ask, and the command goes on.
  if (!monitor.TablesHeldBack()) return true;
  bool yes = false;
  {
    GateHold hold(m_gate);
    yes = hold.Held() &&
          Prompts().AskYesNo(QStringLiteral("The cart's file list was not written completely. "
                                            "Go on with the cart as it is listed now?\n\nYes "
                                            "forgets the files of the last update; No keeps "
                                            "them for Tools > Restore System."),
                             kFlashCaption, false);
  }
  if (!yes) return false;
  // Yes forgets the restore data first, then lets the tables go and refreshes the command states.
  App().ClearRestorePending();
  monitor.ReleaseTablesHold();
  UpdateCommandStates();
  return true;
}

void CMainFrame::OnUpdateAll() {
  if (!App().AllLinkFlags() || !ConfirmCartAsListed()) return;
  SetStatusText(QStringLiteral("Updating files..."));
  SetMenuState(0);
  // Pending bytes in 16 KiB units: 1,048,576 bytes give 64. Anything under 16 KiB gives 0, which
  // becomes a range of 1.
  g_nUpdateTotal = g_nPendingBytes >> 14;
  const std::uint32_t total = g_nUpdateTotal;
  StartCartJob(*this, kJobUpdate, UpdateCartThread, nullptr, total == 0 ? 1 : total);
}

void CMainFrame::OnFileDelete() {
  StartDelete(*this, CheckedNames());
}

void CMainFrame::OnPopupDelete() {
  // The pop-up menu is offered whatever runs: the gate holds it back during a job.
  if (!IsCartRouteOpen()) return;
  StartDelete(*this, SelectedNames());
}

void CMainFrame::OnRefresh() {
  if (!MayDropPending(*this)) return;
  m_monitor->Monitor().Refresh(LinkMonitor::RefreshCause::kCommand);
}

void CMainFrame::OnFormat() {
  if (!App().AllLinkFlags() || !ConfirmCartAsListed()) return;
  // The menus go gray before the question, and each way out before the job brings them back with
  // state 2.
  SetMenuState(0);
  bool confirmed = false;
  {
    GateHold hold(m_gate);
    confirmed = hold.Held() && Prompts().AskOkCancel(
                                   QStringLiteral("Are you sure to format?All data will be lost!"),
                                   QStringLiteral("Quarn Wizard"));
  }
  if (!confirmed || !App().AllLinkFlags()) {
    SetMenuState(2);
    return;
  }
  const CNewQuarnApp& app = App();
  // One unit per 64 KiB of NOR and one per 128 KiB of NAND: 8 MiB of NOR with 128 MiB of NAND
  // gives 128 + 1024 = 1152.
  const std::uint32_t units = (app.m_nNorSize >> 16) + (app.m_nNandSize >> 17);
  SetStatusText(QStringLiteral("Formating..."));
  StartCartJob(*this, kJobFormat, FormatCartThread, nullptr, units);
}

void CMainFrame::OnRestoreSystem() {
  if (App().IsRestorePending() == 0 || !App().AllLinkFlags()) return;
  const std::string path = RestoreFilePath();
  auto pageMap = std::make_unique<PageMap>();
  auto table = std::make_unique<FileTable>();
  // The file is loaded and checked before the pending changes are asked about, so a bad file ends
  // the command with no question.
  const RestoreFileFault fault = LoadRestoreFile(path, *pageMap, *table);
  if (fault != RestoreFileFault::kNone) {
    ShowMessageBox("The restore file " + path + RestoreFaultText(fault) + ": nothing was written.",
                   kFlashCaption);
    return;
  }
  if (!MayDropPending(*this)) return;
  // Only a written restore clears the pending flag and the tables hold. Otherwise the flag stays
  // set and the command can run again.
  m_monitor->Monitor().Restore(*pageMap, *table, [this](bool written) {
    if (written) {
      App().ClearRestorePending();
      m_monitor->Monitor().ReleaseTablesHold();
      UpdateCommandStates();
    }
  });
}
