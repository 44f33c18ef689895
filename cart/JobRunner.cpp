/*
 * Runs one cart job at a time on its own thread and reports on it. Start sets the job code, busy
 * flag, counters and a kRunning outcome on the caller's thread. Run calls the body and turns its
 * return or exception into an outcome, a cart error code or a failure text. Snapshot lets the
 * window read all of this together with the job's progress. Integers are shared through atomics
 * and the failure text through a mutex; a new job is taken only after the last thread was joined.
 */
#include "cart/JobRunner.h"

#include <exception>

#include "cart/CartLink.h"

namespace {

// Zeroes the counters the job advances; totals are the starter's.
void ZeroCounters(CartJob job) {
  // Only the given job's counters are zeroed; kJobNone touches nothing.
  switch (job) {
    case kJobUpdate:
      g_nBytesWritten = 0;
      break;
    case kJobDelete:
      g_nDeleteDone = 0;
      break;
    case kJobBackup:
      g_nBackupPagesDone = 0;
      break;
    case kJobDump:
      g_nDumpDone = 0;
      break;
    case kJobFormat:
      g_nFormatDone = 0;
      g_nFormatPercent = 0;
      g_nFormatPhase = 0;
      break;
    case kJobNone:
      break;
  }
}

// Clears the job's busy flag and the phase flags it may have set, on every way out of the
// job's thread.
class JobFlagsScope {
 public:
  explicit JobFlagsScope(CartJob job) : m_job(job) {}
  ~JobFlagsScope() {
    // Both Update phase flags are cleared whatever the job was, then only this job's busy flag.
    g_bUpdateIgfPhase = 0;
    g_bUpdateTablesPhase = 0;
    if (auto* busy = JobBusyFlag(m_job)) {
      *busy = 0;
    }
  }
  // Not copyable, so the flags are cleared exactly once per job.
  JobFlagsScope(const JobFlagsScope&) = delete;
  JobFlagsScope& operator=(const JobFlagsScope&) = delete;

 private:
  CartJob m_job;
};

}  // namespace

// Start and Snapshot both go through this map, so a code without a flag can neither start nor
// report busy.
std::atomic<std::uint32_t>* JobBusyFlag(int job) {
  switch (job) {
    case kJobFormat:
      return &g_bFormatBusy;
    case kJobBackup:
      return &g_bBackupBusy;
    case kJobUpdate:
      return &g_bUpdateBusy;
    case kJobDelete:
      return &g_bDeleteBusy;
    case kJobDump:
      return &g_bDumpBusy;
    default:
      return nullptr;
  }
}

JobRunner::~JobRunner() {
  // Joins first: destroying a std::thread that is still joinable calls std::terminate.
  Join();
}

bool JobRunner::Start(CartJob job, Body body, void* parameter, EndNotice notice) {
  auto* busy = JobBusyFlag(job);
  // Refuses kJobNone and unknown codes (no busy flag), a null body, and any job whose thread still
  // runs or still waits for Join.
  if (busy == nullptr || body == nullptr || Running() || m_thread.joinable()) {
    return false;
  }
  m_job = job;
  m_cartError = 0;
  m_tablesCut = false;
  {
    std::lock_guard lock(m_failureLock);
    m_failure.clear();
  }
  // Set before the thread exists, so Running() is already true when Start returns.
  m_outcome = JobOutcome::kRunning;
  g_nJob = job;
  ZeroCounters(job);
  *busy = 1;
  try {
    // If the thread cannot be made, the busy flag set above is lowered again and the outcome
    // becomes kFailed with the system error's text, so Running() turns false.
    m_thread = std::thread(&JobRunner::Run, this, job, body, parameter, std::move(notice));
  } catch (const std::system_error& error) {
    *busy = 0;
    Finish(JobOutcome::kFailed, 0, error.what());
    return false;
  }
  return true;
}

void JobRunner::Run(CartJob job, Body body, void* parameter, EndNotice notice) {
  JobOutcome outcome = JobOutcome::kDone;
  int cartError = 0;
  std::string failure;
  {
    JobFlagsScope flags(job);
    // The set count, not the code, tells whether this job stored an error: with 5 sets before and
    // kErrNoSpace stored once in the body, Sets() reads 6 and the outcome is kCartError with code
    // 13.
    const std::uint32_t errorsBefore = g_nCartError.Sets();
    try {
      body(parameter);
      if (g_nCartError.Sets() != errorsBefore) {
        outcome = JobOutcome::kCartError;
        cartError = g_nCartError;
      }
    } catch (const TableWriteLostError&) {
      // A table write cut by a lost link is caught ahead of the general LinkLostError handler, and
      // it also raises tablesCut for the snapshot.
      outcome = JobOutcome::kLinkLost;
      m_tablesCut = true;
    } catch (const LinkLostError&) {
      outcome = JobOutcome::kLinkLost;
    } catch (const std::exception& error) {
      outcome = JobOutcome::kFailed;
      failure = error.what();
    } catch (...) {
      outcome = JobOutcome::kFailed;
      failure = "unknown error";
    }
    // The outcome is in place before the busy flag drops, so whoever sees the flag
    // down also sees how the job ended.
    Finish(outcome, cartError, failure);
  }
  // Runs only after the scope above has cleared the flags, on the job's own thread, which the
  // starter joins afterwards.
  if (notice) {
    notice();
  }
}

void JobRunner::Finish(JobOutcome outcome, int cartError, const std::string& failure) {
  m_cartError = cartError;
  {
    std::lock_guard lock(m_failureLock);
    m_failure = failure;
  }
  // Stored last, so Running() turns false only once the error code and the failure text are in
  // place.
  m_outcome = outcome;
}

void JobRunner::Join() {
  // Joining a thread that was never started or was already joined would throw, hence the check.
  if (m_thread.joinable()) {
    m_thread.join();
  }
}

JobSnapshot JobRunner::Snapshot() const {
  JobSnapshot s;
  // The job code is read once and selects both the busy flag and the counters below.
  s.job = m_job.load();
  // The busy flag first: the job records its outcome before the flag drops, so a flag
  // seen down comes with the final outcome.
  if (auto* busy = JobBusyFlag(s.job)) {
    s.busy = busy->load() != 0;
  }
  s.outcome = m_outcome.load();
  s.cartError = m_cartError.load();
  s.tablesCut = m_tablesCut.load();
  {
    std::lock_guard lock(m_failureLock);
    s.failure = m_failure;
  }
  switch (s.job) {
    case kJobUpdate:
      s.done = g_nBytesWritten;
      s.total = g_nUpdateTotal;
      s.igfPhase = g_bUpdateIgfPhase != 0;
      s.tablesPhase = g_bUpdateTablesPhase != 0;
      break;
    case kJobDelete:
      s.done = g_nDeleteDone;
      s.total = g_nDeleteTotal;
      break;
    case kJobBackup:
      s.done = g_nBackupPagesDone;
      s.total = g_nBackupTotal;
      break;
    case kJobDump:
      // A dump reports its progress against the backup total.
      s.done = g_nDumpDone;
      s.total = g_nBackupTotal;
      break;
    case kJobFormat:
      // Format reports a done count only; its total stays 0.
      s.done = g_nFormatDone;
      break;
    default:
      break;
  }
  return s;
}
