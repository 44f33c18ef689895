// The one way a long cart job starts: the runner raises the job's code and busy flag and
// zeroes its counters before the thread exists, runs the job inside a catch-all that
// records how it ended (done, a cart error code, a lost link, or a failure), clears every
// flag the job set on every way out, and then tells its starter, who joins the thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "cart/JobSignals.h"

// How the last started job ended.
enum class JobOutcome : int {
  kNone = 0,   // no job was started yet
  kRunning,    // started and not yet ended
  kDone,       // ended normally
  kCartError,  // ended with a cart error code (g_nCartError set while it ran)
  kLinkLost,   // the cable was pulled or the GBA stopped answering
  kFailed,     // ended by an unexpected exception
};

// A job's state read at once: its code, busy flag, outcome and progress in its own units.
struct JobSnapshot {
  int job = kJobNone;
  bool busy = false;
  JobOutcome outcome = JobOutcome::kNone;
  int cartError = 0;    // with kCartError
  std::string failure;  // with kFailed: what the job threw
  std::uint32_t done = 0;
  std::uint32_t total = 0;
  bool igfPhase = false;     // Update All: writing the IGF areas
  bool tablesPhase = false;  // Update All: writing the restore file and the tables
  bool tablesCut = false;    // with kLinkLost: the link went while the cart's tables were written
};

class JobRunner {
 public:
  using Body = unsigned (*)(void*);
  // Called on the job's thread once the job has ended and its flags are clear; the
  // starter then calls Join on its own thread.
  using EndNotice = std::function<void()>;

  JobRunner() = default;
  ~JobRunner();
  JobRunner(const JobRunner&) = delete;
  JobRunner& operator=(const JobRunner&) = delete;

  // Starts `body(parameter)` as job `job` on a new thread. The code, busy flag and zeroed
  // counters are visible the moment this returns. false (nothing started) while an
  // earlier job still runs or has not been joined.
  bool Start(CartJob job, Body body, void* parameter, EndNotice notice = {});
  // True from Start until the job has ended (its flags are then clear).
  bool Running() const { return m_outcome.load() == JobOutcome::kRunning; }
  // True while a thread waits to be joined.
  bool Joinable() const { return m_thread.joinable(); }
  // Waits for the job's thread to finish; nothing when none was started.
  void Join();

  JobOutcome Outcome() const { return m_outcome.load(); }
  JobSnapshot Snapshot() const;

 private:
  void Run(CartJob job, Body body, void* parameter, EndNotice notice);
  void Finish(JobOutcome outcome, int cartError, const std::string& failure);

  std::thread m_thread;
  std::atomic<int> m_job{kJobNone};
  std::atomic<JobOutcome> m_outcome{JobOutcome::kNone};
  std::atomic<int> m_cartError{0};
  std::atomic<bool> m_tablesCut{false};
  mutable std::mutex m_failureLock;
  std::string m_failure;
};

// The busy flag of a job code (null for kJobNone and unknown codes).
std::atomic<std::uint32_t>* JobBusyFlag(int job);
