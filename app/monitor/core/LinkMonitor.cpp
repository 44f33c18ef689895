// The tick, step 1 (the running work's progress), and the flows that hold the cart while
// the link worker does the monitor's link work.
#include "app/monitor/core/LinkMonitor.h"

#include <exception>

#include "app/monitor/core/JobTexts.h"
#include "cart/CartFolders.h"
#include "cart/JobSignals.h"
#include "link/LinkLost.h"
#include "link/LoaderSignals.h"

LinkMonitor::LinkMonitor(CNewQuarnLink& link, MonitorHost& host)
    : m_link(link),
      m_host(host),
      m_worker(std::make_unique<LinkWorker>()),
      m_alive(std::make_shared<bool>(true)) {}

// Tick, RequestFlow and PumpWaiting start nothing once this is set, so no new flow begins while
// the worker is being torn down.
LinkMonitor::~LinkMonitor() {
  m_shutdown = true;
  m_worker.reset();  // the running work ends first; its result is dropped with m_alive
}

std::string SplashPicturePath() {
  return g_szAppDir.Get() + "beauty1.bmp";
}

// A lost link gives kLinkLostReason whatever `failure` holds; otherwise the stored failure text is
// the reason.
std::string LinkMonitor::StepEnd::Reason() const {
  return linkLost ? kLinkLostReason : failure;
}

// ---- the tick ----

void LinkMonitor::Tick() {
  // While a loader step or job runs, the tick only shows its progress and the link watch waits.
  if (m_shutdown || ShowRunningWork()) return;
  // The link is watched only while nothing else holds the cart.
  if (m_inFlow) return;
  // Queued flows come before a new link check, and each tick starts at most one of them.
  if (!m_waiting.empty()) {
    PumpWaiting();
    return;
  }
  // CheckLink goes through the queue, so it runs only once TakeCart succeeds; if the cart cannot
  // be taken it stays queued and a later tick pumps it.
  if (m_host.CartFree()) RequestFlow([this] { CheckLink(); });
}

void LinkMonitor::ResetShown(int job) {
  switch (job) {
    case kJobDelete:
      m_nDeleteShown = 0;
      break;
    case kJobUpdate:
      m_nUpdateShown = 0;
      break;
    // The file backup and the cartridge dump share one shown counter; unknown jobs are ignored.
    case kJobBackup:
    case kJobDump:
      m_nBackupShown = 0;
      break;
    case kJobFormat:
      m_nFormatShown = 0;
      break;
    default:
      break;
  }
}

// ---- step 1 ----

bool LinkMonitor::ShowRunningWork() {
  // Only the first busy flag in this order is shown, so a running loader step hides any job; an
  // empty loader text leaves the status line as it was.
  if (g_bLoaderBusy != 0) {
    const std::string text = LoaderStepText(g_nLoaderStep);
    if (!text.empty()) m_host.SetStatusText(text);
  } else if (g_bDeleteBusy != 0) {
    ShowDeleteProgress();
  } else if (g_bUpdateBusy != 0) {
    ShowUpdateProgress();
  } else if (g_bBackupBusy != 0) {
    ShowBackupProgress();
  } else if (g_bDumpBusy != 0) {
    ShowDumpProgress();
  } else if (g_bFormatBusy != 0) {
    ShowFormatProgress();
  } else {
    return false;
  }
  return true;
}

// The bar gets one StepProgress per unit from shown up to done; for example shown 3 and done 7
// give four steps and shown becomes 7. If done is not above shown there are no steps, but shown is
// still set to done.
void LinkMonitor::AdvanceBar(std::uint32_t& shown, std::uint32_t done) {
  for (std::uint32_t at = shown; at < done; ++at) {
    m_host.StepProgress();
  }
  shown = done;
}

void LinkMonitor::ShowDeleteProgress() {
  g_nJob = kJobDelete;
  const std::uint32_t done = g_nDeleteDone;
  m_host.SetStatusText("Deleting " + g_szCurrentName.Get() + " " +
                       std::to_string(Percent(done, g_nDeleteTotal)) + "%");
  AdvanceBar(m_nDeleteShown, done);
}

void LinkMonitor::ShowUpdateProgress() {
  g_nJob = kJobUpdate;
  const std::uint32_t phase = m_nDotPhase;
  const std::uint32_t total = g_nUpdateTotal;
  std::string text;
  if (g_bUpdateIgfPhase != 0) {
    text = UpdateIgfText(phase);
  } else if (g_bUpdateTablesPhase != 0) {
    text = UpdateTablesText(phase);
  } else if (total != 0) {
    // Bytes are counted in 16 KiB units: 49152 bytes written gives done 3. The bar moves only
    // while done stays within total.
    const std::uint32_t done = g_nBytesWritten >> 14;
    text = UpdateFileText(phase, g_szCurrentName.Get(), Percent(done, total));
    if (m_nUpdateShown < done && done <= total) AdvanceBar(m_nUpdateShown, done);
  } else {
    // With no phase flag and a zero total nothing is shown and the dot phase stays.
    return;
  }
  // The phase cycles 0, 1, 2, 0 on each tick that shows text.
  m_nDotPhase = phase >= 2 ? 0 : phase + 1;
  m_host.SetStatusText(text);
}

void LinkMonitor::ShowBackupProgress() {
  g_nJob = kJobBackup;
  const std::uint32_t done = g_nBackupPagesDone;
  const std::uint32_t total = g_nBackupTotal;
  m_host.SetStatusText("Backuping " + g_szCurrentName.Get() + " " +
                       std::to_string(Percent(done, total)) + "%");
  if (m_nBackupShown < done && done <= total) AdvanceBar(m_nBackupShown, done);
}

void LinkMonitor::ShowDumpProgress() {
  g_nJob = kJobDump;
  const std::uint32_t done = g_nDumpDone;
  // The dump uses the backup's counter and total and sets no status text.
  if (m_nBackupShown < done && done <= g_nBackupTotal) AdvanceBar(m_nBackupShown, done);
}

void LinkMonitor::ShowFormatProgress() {
  g_nJob = kJobFormat;
  const std::uint32_t done = g_nFormatDone;
  // NOR size in 64 KiB units plus NAND size in 128 KiB units; for example a 1 MiB NOR and a 1 GiB
  // NAND give 16 + 8192 = 8208.
  const std::uint32_t total = (m_link.m_nNorSize >> 16) + (m_link.m_nNandSize >> 17);
  m_host.SetStatusText("Formatting " + std::to_string(Percent(done, total)) + "% ");
  if (done > m_nFormatShown) AdvanceBar(m_nFormatShown, done);
}

// ---- flows ----

void LinkMonitor::RequestFlow(std::function<void()> start) {
  if (m_shutdown) return;
  m_waiting.push_back(std::move(start));
  PumpWaiting();
}

void LinkMonitor::PumpWaiting() {
  // Only one flow holds the cart at a time; m_inFlow is set before start runs, so a flow that
  // requests another only queues it.
  if (m_shutdown || m_inFlow || m_waiting.empty() || !m_host.TakeCart()) return;
  m_inFlow = true;
  auto start = std::move(m_waiting.front());
  m_waiting.pop_front();
  start();
}

void LinkMonitor::Step(Work work, Then then) {
  auto end = std::make_shared<StepEnd>();
  // Every exception becomes a StepEnd: LinkLostError sets linkLost, others give what(), and
  // anything else gives "unknown error".
  auto run = [work = std::move(work), end] {
    try {
      end->failure = work();
    } catch (const LinkLostError&) {
      end->linkLost = true;
    } catch (const std::exception& error) {
      end->failure = error.what();
    } catch (...) {
      end->failure = "unknown error";
    }
  };
  // The continuation always goes through Later; after shutdown it only releases the cart and
  // `then` is skipped.
  auto ended = [this, then, end] {
    Later([this, then, end] {
      if (m_shutdown) {
        ReleaseFlow();
        return;
      }
      then(*end);
    });
  };
  // When the worker refuses the work, `then` runs at once with "the link is busy", so the flow
  // still ends through its continuation.
  if (!m_worker->Run(std::move(run), std::move(ended))) {
    end->failure = "the link is busy";
    then(*end);
  }
}

void LinkMonitor::ReleaseFlow() {
  if (!m_inFlow) return;
  m_inFlow = false;
  m_host.ReleaseCart();
}

// Each flow must end here or in ReleaseFlow, or the cart stays taken and the queue stalls.
void LinkMonitor::EndFlow() {
  ReleaseFlow();
  PumpWaiting();
}

void LinkMonitor::Later(std::function<void()> call) {
  // Only a weak reference is posted, so a call that arrives after m_alive is gone is dropped.
  std::weak_ptr<bool> alive = m_alive;
  m_host.Post([alive, call = std::move(call)] {
    if (alive.lock()) call();
  });
}

void LinkMonitor::PostStatus(const std::string& text) {
  Later([this, text] { m_host.SetStatusText(text); });
}

bool LinkMonitor::Idle() const {
  return !m_inFlow && m_waiting.empty() && !m_worker->Busy();
}

void LinkMonitor::Shutdown() {
  // Queued flows are dropped; a running one ends in Step's shutdown branch.
  m_shutdown = true;
  m_waiting.clear();
}

void LinkMonitor::LinkLostInCommand() {
  // The menus stay gray until the next ping shows whether the GBA still answers.
  m_host.SetMenuState(0);
  // WatchClient reads this on the next good ping to give the menus back.
  m_bRecheck = true;
}

void LinkMonitor::CommandFailed(const std::string& command, const StepEnd& end) {
  m_host.SetStatusText(command + " failed: " + end.Reason());
  if (end.linkLost) LinkLostInCommand();
}

void LinkMonitor::EndCartCommand(const std::string& command, const StepEnd& end,
                                 const std::string& doneText) {
  if (end.Ok()) {
    m_host.SetStatusText(doneText);
  } else {
    CommandFailed(command, end);
    // After a lost link the menus stay at state 0 set by LinkLostInCommand.
    if (end.linkLost) return;
  }
  m_host.SetMenuState(2);  // with the link still there the command can be tried again
}
