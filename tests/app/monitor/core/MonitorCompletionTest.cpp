// Job completions from the job's outcome: the texts, sounds and menus of a job that went
// through, and of one that failed, which is never shown as success.
#include "tests/app/monitor/core/MonitorRig.h"

#include "cart/JobSignals.h"
#include "cart/PendingQueue.h"

namespace monitor_test {
namespace {

// Builds the snapshot of a finished job. cartError and failure are only filled for the outcomes
// that carry them.
JobSnapshot Ended(int job, JobOutcome outcome, int code = 0, std::string failure = {}) {
  JobSnapshot s;
  s.job = job;
  s.outcome = outcome;
  s.cartError = code;
  s.failure = std::move(failure);
  return s;
}

struct CompletionCase {
  const char* name;
  JobSnapshot ended;
  std::vector<std::string> events;
};

class CompletionTest : public MonitorRig, public ::testing::WithParamInterface<CompletionCase> {};

// 0x8000000 bytes of NAND is 128 MiB, which is 1024 megabits; that is the "Total:1024Mb" in kFree.
// g_nJob is set to the ended job so the test can check that the completion clears it back to 0.
TEST_P(CompletionTest, FollowsHowTheJobEnded) {
  link.m_nNandSize = 0x8000000;
  g_nJob = GetParam().ended.job;
  monitor->OnJobEnded(GetParam().ended);
  // OnJobEnded only posts work; Drain runs the posted calls until the monitor is idle.
  ASSERT_TRUE(host.Drain(*monitor));
  EXPECT_EQ(host.Take(), GetParam().events);
  EXPECT_EQ(g_nJob.load(), 0);
}

const std::string kFree = "status:Total:1024Mb, Free:1024Mb";

// Only successes play a sound. Only a finished delete reports free space and plays "dead". A lost
// link drops the menu to mode 0. A dump enables the original-cart items instead of setting a menu
// mode. A failure of kind kFailed shows its own text after the job name.
INSTANTIATE_TEST_SUITE_P(
    Jobs, CompletionTest,
    ::testing::Values(
        CompletionCase{"delete_ends_on_the_free_space",
                       Ended(kJobDelete, JobOutcome::kDone),
                       {"status:Deleting finished!", "tray:stop", "bar:0", "menu:2", kFree,
                        "sound:dead", "list:0"}},
        CompletionCase{"delete_with_the_link_lost",
                       Ended(kJobDelete, JobOutcome::kLinkLost),
                       {"status:Delete failed: the link to the GBA was lost", "tray:stop", "bar:0",
                        "menu:0", "list:0"}},
        CompletionCase{"backup",
                       Ended(kJobBackup, JobOutcome::kDone),
                       {"status:Backup finished!", "tray:stop", "bar:0", "menu:2", "sound:done"}},
        CompletionCase{"backup_to_an_unwritable_file",
                       Ended(kJobBackup, JobOutcome::kCartError, kErrCreateFile),
                       {"status:Backup failed: the PC file cannot be written", "tray:stop", "bar:0",
                        "menu:2"}},
        CompletionCase{
            "dump_sets_no_menu_mode",
            Ended(kJobDump, JobOutcome::kDone),
            {"status:Backup finished!", "tray:stop", "bar:0", "original-cart", "sound:done"}},
        CompletionCase{"dump_to_an_unwritable_file",
                       Ended(kJobDump, JobOutcome::kCartError, kErrCreateFile),
                       {"status:Cart backup failed: the PC file cannot be written", "tray:stop",
                        "bar:0", "original-cart"}},
        CompletionCase{"update_that_stopped",
                       Ended(kJobUpdate, JobOutcome::kCartError, kErrEntryMissing),
                       {"status:Update All failed: a file waiting for it is no longer in the "
                        "file table",
                        "tray:stop", "bar:0", "menu:2"}},
        CompletionCase{"format_that_threw",
                       Ended(kJobFormat, JobOutcome::kFailed, 0, "out of luck"),
                       {"status:Format failed: out of luck", "tray:stop", "bar:0", "menu:2"}}),
    [](const auto& info) { return std::string(info.param.name); });

// One pending entry of 5000 bytes is queued, and the counters are set to stale values. After the
// link is lost, the pending total is recounted from what is still queued (5000), the written count
// returns to 0, and the queued file stays.
TEST_F(MonitorRig, AnUpdateThatStoppedKeepsWhatWasNotWritten) {
  FileTableEntry entry;
  entry.magic = kEntryMagic;
  entry.flags = kKindOther | kEntryPendingFlag;
  entry.SetName("LEFT");
  entry.size = 5000;
  g_FileTable[0] = entry;
  PageList rom;
  PageList save;
  const std::uint8_t data[4] = {};
  ASSERT_EQ(QueuePendingFile(rom, save, data, 4, "LEFT", ""), 1);
  g_nPendingBytes = 123456;  // the written files were still counted
  g_nBytesWritten = 99;
  monitor->OnJobEnded(Ended(kJobUpdate, JobOutcome::kLinkLost));
  ASSERT_TRUE(host.Drain(*monitor));
  EXPECT_EQ(g_nPendingBytes.load(), 5000u);
  EXPECT_EQ(g_nBytesWritten.load(), 0u);
  EXPECT_FALSE(host.Saw("sound:done"));
  EXPECT_EQ(g_pPendingFiles.size(), 1u);
}

// With an update total of 0, the bar still gets one step. The cart refresh then runs, and
// "sound:done" is heard exactly once, as the last event.
TEST_F(MonitorRig, AnUpdateOfNothingStepsTheBarOnceThenRefreshes) {
  ConnectedCart();
  g_nUpdateTotal = 0;
  monitor->OnJobEnded(Ended(kJobUpdate, JobOutcome::kDone));
  ASSERT_TRUE(host.Drain(*monitor));
  EXPECT_EQ(host.TakeSteps(), 1);
  const auto events = host.Take();
  ASSERT_GE(events.size(), 4u);
  EXPECT_EQ(events.front(), "menu:0");  // the refresh begins
  // Only the last four events are pinned, because the refresh before them emits a longer sequence.
  const std::vector<std::string> tail(events.end() - 4, events.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"status:", "menu:2", kFree, "sound:done"}));
  EXPECT_EQ(std::count(events.begin(), events.end(), "sound:done"), 1);
}

}  // namespace
}  // namespace monitor_test
