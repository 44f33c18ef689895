// The job runner: flags raised before the thread exists, outcomes recorded for every way a
// job can end, flags cleared on every way out, the end handed back to the starter.
#include <gtest/gtest.h>

#include <stdexcept>

#include "cart/AddFile.h"
#include "cart/PendingQueue.h"
#include "tests/cart/CartRig.h"
#include "tests/support/Latch.h"

namespace cart_test {
namespace {

unsigned WaitOnLatch(void* latch) {
  static_cast<Latch*>(latch)->Wait();
  return 0;
}

unsigned EndAtOnce(void*) {
  return 0;
}

unsigned ThrowOutOfRange(void*) {
  g_bUpdateIgfPhase = 1;
  throw std::out_of_range("table slot 2048");
}

unsigned SetsEntryMissing(void*) {
  g_nCartError = kErrEntryMissing;
  return 0;
}

bool NoBusyFlag() {
  return g_bDeleteBusy == 0 && g_bUpdateBusy == 0 && g_bBackupBusy == 0 && g_bDumpBusy == 0 &&
         g_bFormatBusy == 0 && g_bUpdateIgfPhase == 0 && g_bUpdateTablesPhase == 0;
}

class JobRunnerTest : public CartRig {};

TEST_F(JobRunnerTest, BusyCodeAndZeroedCountersAreVisibleWhenStartReturns) {
  struct Case {
    CartJob job;
    std::atomic<std::uint32_t>* busy;
    std::atomic<std::uint32_t>* counter;
  };
  const Case cases[] = {{kJobUpdate, &g_bUpdateBusy, &g_nBytesWritten},
                        {kJobDelete, &g_bDeleteBusy, &g_nDeleteDone},
                        {kJobBackup, &g_bBackupBusy, &g_nBackupPagesDone},
                        {kJobDump, &g_bDumpBusy, &g_nDumpDone},
                        {kJobFormat, &g_bFormatBusy, &g_nFormatDone}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job);
    *c.counter = 77;
    Latch latch;
    JobRunner runner;
    ASSERT_TRUE(runner.Start(c.job, WaitOnLatch, &latch));
    EXPECT_EQ(g_nJob, c.job);
    EXPECT_EQ(*c.busy, 1u);
    EXPECT_EQ(*c.counter, 0u);
    const JobSnapshot running = runner.Snapshot();
    EXPECT_TRUE(running.busy);
    EXPECT_EQ(running.outcome, JobOutcome::kRunning);
    EXPECT_FALSE(runner.Start(c.job, EndAtOnce, nullptr)) << "a second job while one runs";
    latch.Open();
    runner.Join();
    EXPECT_TRUE(NoBusyFlag());
    EXPECT_EQ(runner.Outcome(), JobOutcome::kDone);
  }
}

TEST_F(JobRunnerTest, AJobThatEndsAtOnceIsStillSeenAsEnded) {
  JobRunner runner;
  ASSERT_TRUE(runner.Start(kJobDelete, EndAtOnce, nullptr));
  runner.Join();
  // A reader that looks only now still finds the job's code and its end.
  const JobSnapshot seen = runner.Snapshot();
  EXPECT_EQ(seen.job, kJobDelete);
  EXPECT_FALSE(seen.busy);
  EXPECT_EQ(seen.outcome, JobOutcome::kDone);
  EXPECT_EQ(g_nJob, kJobDelete);  // the monitor clears it when it has finished the job
}

TEST_F(JobRunnerTest, AThrowingJobEndsWithItsFlagsClearAndSaysSo) {
  JobRunner runner;
  ASSERT_TRUE(runner.Start(kJobUpdate, ThrowOutOfRange, nullptr));
  runner.Join();
  EXPECT_TRUE(NoBusyFlag());
  const JobSnapshot seen = runner.Snapshot();
  EXPECT_EQ(seen.outcome, JobOutcome::kFailed);
  EXPECT_EQ(seen.failure, "table slot 2048");
  // The runner takes the next job once the failed one is joined.
  EXPECT_TRUE(runner.Start(kJobUpdate, EndAtOnce, nullptr));
}

TEST_F(JobRunnerTest, TheEndNoticeComesAfterTheFlagsAreClear) {
  JobRunner runner;
  std::atomic<bool> busyAtNotice{true};
  std::atomic<int> outcomeAtNotice{-1};
  ASSERT_TRUE(runner.Start(kJobFormat, EndAtOnce, nullptr, [&] {
    busyAtNotice = g_bFormatBusy != 0;
    outcomeAtNotice = static_cast<int>(runner.Outcome());
  }));
  runner.Join();
  EXPECT_FALSE(busyAtNotice);
  EXPECT_EQ(outcomeAtNotice, static_cast<int>(JobOutcome::kDone));
}

TEST_F(JobRunnerTest, ACodeSetBeforeTheJobIsNotTheJobs) {
  g_nCartError = kErrNoSpace;  // a failed add before the job
  EXPECT_EQ(RunJob(UpdateCartThread).outcome, JobOutcome::kDone);
  EXPECT_EQ(g_nCartError, kErrNoSpace);  // the engine never clears the code
  JobRunner runner;
  ASSERT_TRUE(runner.Start(kJobUpdate, SetsEntryMissing, nullptr));
  runner.Join();
  EXPECT_EQ(runner.Snapshot().outcome, JobOutcome::kCartError);
  EXPECT_EQ(runner.Snapshot().cartError, kErrEntryMissing);
}

TEST_F(JobRunnerTest, RefusedJobsEndWithTheirCartErrorCode) {
  // A queued file whose table entry is gone.
  ASSERT_EQ(AddFileToCart(MakeFile("lost.bin", Pattern(4096, 5))), 1);
  g_FileTable.fill(FileTableEntry());
  JobSnapshot update = RunJob(UpdateCartThread);
  EXPECT_EQ(update.outcome, JobOutcome::kCartError);
  EXPECT_EQ(update.cartError, kErrEntryMissing);
  EXPECT_TRUE(NoBusyFlag());

  // PC files that cannot be made, for a committed file's backup and for a dump.
  ResetCartEngine();
  ASSERT_EQ(AddFileToCart(MakeFile("kept.bin", Pattern(4096, 6))), 1);
  ASSERT_EQ(RunJob(UpdateCartThread).outcome, JobOutcome::kDone);
  const std::string unmakeable = (dir / "no-such-folder" / "out.bin").string();
  g_BackupParams = BackupThreadParams{"kept", unmakeable, 0};
  const JobSnapshot backup = RunJob(BackupGameThread, &g_BackupParams);
  EXPECT_EQ(backup.outcome, JobOutcome::kCartError);
  EXPECT_EQ(backup.cartError, kErrCreateFile);
  g_BackupParams = BackupThreadParams{"", unmakeable, 4};
  const JobSnapshot dump = RunJob(DumpOriginalCartThread, &g_BackupParams);
  EXPECT_EQ(dump.outcome, JobOutcome::kCartError);
  EXPECT_EQ(dump.cartError, kErrCreateFile);
  EXPECT_TRUE(NoBusyFlag());
}

TEST_F(JobRunnerTest, APulledCableEndsTheJobAsLinkLost) {
  ASSERT_EQ(AddFileToCart(MakeFile("big.bin", Pattern(300 * 1024, 7))), 1);
  cable.UnplugAfterBytes(50'000);
  const JobSnapshot seen = RunJob(UpdateCartThread);
  EXPECT_EQ(seen.outcome, JobOutcome::kLinkLost);
  EXPECT_TRUE(NoBusyFlag());
  cable.Plug();
  cable.ClearProtocolLog();  // the cut leaves a half-sent command behind
}

}  // namespace
}  // namespace cart_test
