// The cable-pull soak: every cart job, from a cart with games, saves and earlier PC
// backups, cut by a pulled cable, a GBA reset or a silent GBA at a chosen byte; then the
// cable back, a refresh, the restore where the restore file says the tables differ, and a
// normal add and Update All. Each cut is checked all along: the job ended within its bound
// as a lost link with its flags cleared, nothing was committed, no earlier PC file changed,
// and afterwards every committed entry holds its own data.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/cart/soak/CartContents.h"

namespace cart_soak {

using cart_test::Fault;
using cart_test::FaultName;

enum class PullJob {
  kUpdateAll,             // several files, a large game and a hooked game
  kDelete,                // a committed game and file, a pending file stays queued
  kDeleteWithSaveBackup,  // the same with the automatic save backup on
  kGameBackup,
  kFileBackup,
  kHookedGameBackup,
  kDump,
  kFormat,
  kSaveBackup,      // from the NAND
  kLiveSaveBackup,  // from SRAM
  kSaveWrite,
  kSaveErase,
};
std::vector<PullJob> AllPullJobs();
const char* PullJobName(PullJob job);

// How a run held: "" when every check passed, else the first that failed.
struct PointResult {
  std::string failure;
  bool Held() const { return failure.empty(); }
};

class CablePull {
 public:
  // Builds the cart and the PC files the job starts from and measures a whole run. Throws
  // std::runtime_error when the rig cannot be set up. One at a time: the engine is global.
  explicit CablePull(PullJob job);
  ~CablePull();
  CablePull(const CablePull&) = delete;
  CablePull& operator=(const CablePull&) = delete;

  // Bytes a whole run writes to the cable.
  std::uint64_t TotalBytes() const;
  // Offsets at which the run's phases change: where each kind of command is first and last
  // sent, and where each erase and table write begins, with the bytes around them.
  std::vector<std::uint64_t> PhaseEdges() const;

  // The whole run, checked as a success.
  PointResult RunWhole();
  // The run cut by `fault` after `bytes` bytes (below TotalBytes), checked as a lost link.
  PointResult RunCut(std::uint64_t bytes, Fault fault);

  struct State;

 private:
  std::unique_ptr<State> m_state;
};

}  // namespace cart_soak
