// Job completions: once the window has seen a job end, its texts, sounds, refresh and menus
// follow how it ended. A failed job leaves "<job> failed: <reason>" in the status line, plays
// no success sound and gives the menus back as they were before it started.
#include "app/monitor/core/JobTexts.h"
#include "app/monitor/core/LinkMonitor.h"
#include "app/monitor/core/PendingChanges.h"
#include "cart/DeleteJob.h"
#include "cart/JobSignals.h"
#include "cart/PageAllocator.h"

namespace {

bool Succeeded(const JobSnapshot& ended) {
  return ended.outcome == JobOutcome::kDone;
}

const char kTableWriteCutMessage[] =
    "The link to the GBA was lost while the cart's tables were being written. Reconnect the "
    "GBA; once the cart has been read again the program will offer Tools > Restore System.";

}  // namespace

void LinkMonitor::OnJobEnded(const JobSnapshot& ended) {
  if (m_shutdown) return;
  switch (ended.job) {
    case kJobUpdate:
      FinishUpdate(ended);
      break;
    case kJobDelete:
      FinishDelete(ended);
      break;
    case kJobBackup:
    case kJobDump:
      FinishBackup(ended);
      break;
    case kJobFormat:
      FinishFormat(ended);
      break;
    default:
      g_nJob = kJobNone;
      break;
  }
}

void LinkMonitor::EndJobDisplay() {
  g_nJob = kJobNone;
  m_host.StopTrayAnimation();
  m_host.SetProgressPos(0);
}

// The status text (the job's own, or its failure), the bar and tray, the shown counter and
// the menus of a job's end.
void LinkMonitor::EndJob(const JobSnapshot& ended, const std::string& doneText,
                         std::uint32_t& shown) {
  m_host.SetStatusText(Succeeded(ended) ? doneText : JobFailedText(ended));
  EndJobDisplay();
  shown = 0;
  RestoreMenusAfter(ended);
  if (ended.tablesCut) TableWriteCut();
}

void LinkMonitor::TableWriteCut() {
  m_bTablesCut = true;
  m_host.ShowMessage(kTableWriteCutMessage, "Quarn Flash");
}

void LinkMonitor::RestoreMenusAfter(const JobSnapshot& ended) {
  if (ended.outcome == JobOutcome::kLinkLost) {
    LinkLostInCommand();
  } else if (ended.job == kJobDump) {
    m_host.EnableOriginalCartItems();
  } else {
    m_host.SetMenuState(2);
  }
}

void LinkMonitor::FinishUpdate(const JobSnapshot& ended) {
  g_nBytesWritten = 0;
  if (!Succeeded(ended)) {
    // The files not yet written stay queued for the next Update All.
    RecountPendingBytes();
    EndJob(ended, {}, m_nUpdateShown);
    return;
  }
  if (g_nUpdateTotal == 0) m_host.StepProgress();
  g_nPendingBytes = 0;
  Refresh(RefreshCause::kJobEnd, [this](bool read) {
    EndJobDisplay();
    m_nUpdateShown = 0;
    if (!read) return;  // the refresh's failure text stays
    m_host.SetStatusText("");
    m_host.SetMenuState(2);
    m_host.SetStatusText(FreeSpaceText(m_link.m_nNandSize));
    m_host.PlaySound(MonitorHost::Sound::kDone);
  });
  // The window holds the cart for the job until this completion returns.
  Later([this] { PumpWaiting(); });
}

void LinkMonitor::FinishDelete(const JobSnapshot& ended) {
  EndJob(ended, "Deleting finished!", m_nDeleteShown);
  if (Succeeded(ended)) {
    m_host.SetStatusText(FreeSpaceText(m_link.m_nNandSize));
    m_host.PlaySound(MonitorHost::Sound::kDead);
  }
  m_host.ShowList(0);  // the tables in memory changed either way
  // A save backup that failed is told on its own; it does not make the delete a failure.
  for (const FailedSaveBackup& failed : TakeFailedSaveBackups()) {
    m_host.ShowMessage(SaveNotBackedUpText(failed.name, failed.code), "Quarn Flash");
  }
}

void LinkMonitor::FinishBackup(const JobSnapshot& ended) {
  EndJob(ended, "Backup finished!", m_nBackupShown);
  if (Succeeded(ended)) m_host.PlaySound(MonitorHost::Sound::kDone);
}

void LinkMonitor::FinishFormat(const JobSnapshot& ended) {
  if (!Succeeded(ended)) {
    EndJob(ended, {}, m_nFormatShown);
    return;
  }
  EndJobDisplay();
  m_nFormatShown = 0;
  // The cart has no loader now: the refresh writes it and the default logo again.
  Refresh(RefreshCause::kJobEnd, [this](bool read) {
    if (read) m_host.PlaySound(MonitorHost::Sound::kDone);
  });
  Later([this] { PumpWaiting(); });
}
