// Step 1 of the tick, the running work shown from hand-set signals: the texts, the progress
// bar's steps, and no link watch while anything runs.
#include "tests/app/monitor/core/MonitorRig.h"

#include "cart/JobSignals.h"

namespace monitor_test {
namespace {

// set writes the job signals by hand before a tick. steps is how many times StepProgress is
// expected during that one tick.
struct ShownCase {
  const char* name;
  std::function<void(CNewQuarnLink&)> set;
  std::string status;  // "" when the tick shows no text
  int steps;
};

class RunningWorkTest : public MonitorRig, public ::testing::WithParamInterface<ShownCase> {};

// Only a status text may appear. With no tray or menu events, the link watch did not run while a
// job was busy.
TEST_P(RunningWorkTest, ShowsItsTextAndBarAndLeavesTheLinkAlone) {
  link.m_nNorSize = 0x200000;
  link.m_nNandSize = 0x8000000;
  GetParam().set(link);
  Tick();
  const auto events = host.Take();
  const std::vector<std::string> expected =
      GetParam().status.empty() ? std::vector<std::string>{}
                                : std::vector<std::string>{"status:" + GetParam().status};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(host.TakeSteps(), GetParam().steps);
  // Clears the hand-set signals so that TearDown and later tests do not see a running job.
  ResetJobSignals();
  g_bLoaderBusy = 0;
}

INSTANTIATE_TEST_SUITE_P(Signals, RunningWorkTest,
                         ::testing::Values(ShownCase{"upload_handshake",
                                                     [](auto&) {
                                                       // Loader step 3 shows the handshake text.
                                                       g_bLoaderBusy = 1;
                                                       g_nLoaderStep = 3;
                                                     },
                                                     "Begin to handshake with GBA...", 0},
                                           ShownCase{"upload_without_step",
                                                     [](auto&) {
                                                       // At step 0 the upload shows no text at all.
                                                       g_bLoaderBusy = 1;
                                                       g_nLoaderStep = 0;
                                                     },
                                                     "", 0},
                                           ShownCase{"delete_half",
                                                     [](auto&) {
                                                       // 2 of 4 done is 50%. The bar, starting from 0,
                                                       // moves by the 2 newly done.
                                                       g_bDeleteBusy = 1;
                                                       g_szCurrentName.Set("ALPHA");
                                                       g_nDeleteDone = 2;
                                                       g_nDeleteTotal = 4;
                                                     },
                                                     "Deleting ALPHA 50%", 2},
                                           ShownCase{"delete_of_total_zero",
                                                     [](auto&) {
                                                       // A total of 0 shows 100% rather than dividing by
                                                       // zero. The one done item still steps the bar once.
                                                       g_bDeleteBusy = 1;
                                                       g_szCurrentName.Set("ALPHA");
                                                       g_nDeleteDone = 1;
                                                       g_nDeleteTotal = 0;
                                                     },
                                                     "Deleting ALPHA 100%", 1},
                                           ShownCase{"update_igf",
                                                     [](auto&) {
                                                       // The first tick of the IGF phase shows one dot.
                                                       g_bUpdateBusy = 1;
                                                       g_bUpdateIgfPhase = 1;
                                                     },
                                                     "Updating IGF.", 0},
                                           ShownCase{"update_of_nothing",
                                                     [](auto&) {
                                                       // An update with nothing to write shows no text and
                                                       // no step.
                                                       g_bUpdateBusy = 1;
                                                       g_nUpdateTotal = 0;
                                                     },
                                                     "", 0},
                                           ShownCase{"update_half",
                                                     [](auto&) {
                                                       // The numbers bear out a unit of 1 << 14 bytes. 5 <<
                                                       // 14 written is 5 units of a total of 10, so it
                                                       // shows 50% and 5 steps.
                                                       g_bUpdateBusy = 1;
                                                       g_szCurrentName.Set("GAME");
                                                       g_nUpdateTotal = 10;
                                                       g_nBytesWritten = 5 << 14;
                                                     },
                                                     "Updating GAME.  (Total 50%)", 5},
                                           ShownCase{"update_past_its_total",
                                                     [](auto&) {
                                                       // 20 units of 10 caps the text at 100%, and the test
                                                       // expects no step on this tick.
                                                       g_bUpdateBusy = 1;
                                                       g_szCurrentName.Set("GAME");
                                                       g_nUpdateTotal = 10;
                                                       g_nBytesWritten = 20 << 14;
                                                     },
                                                     "Updating GAME.  (Total 100%)", 0},
                                           ShownCase{"backup",
                                                     [](auto&) {
                                                       // 3 of 4 pages is 75%, with 3 steps.
                                                       g_bBackupBusy = 1;
                                                       g_szCurrentName.Set("NOTES");
                                                       g_nBackupPagesDone = 3;
                                                       g_nBackupTotal = 4;
                                                     },
                                                     "Backuping NOTES 75%", 3},
                                           ShownCase{"backup_shorter_than_a_page",
                                                     [](auto&) {
                                                       // A total of 0 shows 100% here too. Unlike the
                                                       // delete case, the one page done gives no step.
                                                       g_bBackupBusy = 1;
                                                       g_szCurrentName.Set("NOTES");
                                                       g_nBackupPagesDone = 1;
                                                       g_nBackupTotal = 0;
                                                     },
                                                     "Backuping NOTES 100%", 0},
                                           ShownCase{"dump_shows_no_text",
                                                     [](auto&) {
                                                       // A dump moves the bar by its done count but writes
                                                       // no status text.
                                                       g_bDumpBusy = 1;
                                                       g_nDumpDone = 5;
                                                       g_nBackupTotal = 256;
                                                     },
                                                     "", 5},
                                           ShownCase{"format_half",
                                                     [](auto&) {
                                                       // 528 shows 50%, so the full count is 1056. The bar
                                                       // steps by the raw count.
                                                       g_bFormatBusy = 1;
                                                       g_nFormatDone = 528;
                                                     },
                                                     "Formatting 50% ", 528},
                                           ShownCase{"format_capped",
                                                     [](auto&) {
                                                       // 2000 caps the text at 100% while the bar still
                                                       // takes all 2000 steps. The trailing space is part
                                                       // of the pinned text.
                                                       g_bFormatBusy = 1;
                                                       g_nFormatDone = 2000;
                                                     },
                                                     "Formatting 100% ", 2000}),
                         [](const auto& info) { return std::string(info.param.name); });

// The dot count goes 1, 2, 3 across ticks and then wraps to 1. A phase change does not reset it,
// so the tables phase starts at three dots.
TEST_F(MonitorRig, UpdateDotsRunOnAcrossPhases) {
  g_bUpdateBusy = 1;
  g_bUpdateIgfPhase = 1;
  Tick();
  Tick();
  g_bUpdateIgfPhase = 0;
  g_bUpdateTablesPhase = 1;
  Tick();
  Tick();
  EXPECT_EQ(host.Take(),
            (std::vector<std::string>{"status:Updating IGF.", "status:Updating IGF..",
                                      "status:Updating tables...", "status:Updating tables."}));
  ResetJobSignals();
}

// The bar takes only the difference since the last tick: 3, then 7 - 3 = 4, then 0. That makes 7
// in all.
TEST_F(MonitorRig, TheBarMovesOnlyByWhatIsNewlyDone) {
  g_bDeleteBusy = 1;
  g_nDeleteTotal = 10;
  g_nDeleteDone = 3;
  Tick();
  g_nDeleteDone = 7;
  Tick();
  Tick();
  EXPECT_EQ(host.TakeSteps(), 7);
  ResetJobSignals();
}

}  // namespace
}  // namespace monitor_test
