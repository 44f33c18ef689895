// What the delete and backup commands decide before a job starts: the delete's name list and
// total, and the backup's source and suggested file name.
#include <gtest/gtest.h>

#include "app/monitor/core/BackupSource.h"
#include "app/monitor/core/DeletePlan.h"
#include "cart/CartEngine.h"
#include "cart/CartTables.h"
#include "cart/FileTable.h"

namespace monitor_test {
namespace {

// Overwrites one slot of g_FileTable with a used entry. The slot is reset to a default entry
// first, so nothing from an earlier entry in that slot survives. The magic value is what marks the
// slot as used.
void PutEntry(std::size_t slot, const std::string& name, std::uint16_t flags, std::uint32_t size,
              const std::string& ext = "") {
  FileTableEntry& e = g_FileTable[slot];
  e = FileTableEntry();
  e.magic = kEntryMagic;
  e.flags = flags;
  e.SetName(name);
  e.SetExt(ext);
  e.size = size;
}

class Plans : public ::testing::Test {
 protected:
  // Five entries chosen around the 131072-byte block: 100 KiB, exactly 131072, and 300 KiB. There
  // is also a game flagged as pending, and a name and extension holding '/' and ':' for the
  // file-name tests.
  void SetUp() override {
    ResetCartEngine();
    PutEntry(0, "SMALL", kKindGame, 100 * 1024);
    PutEntry(1, "EXACT", kKindGame, 131072);
    PutEntry(2, "LARGE", kKindOther, 300 * 1024, "txt");
    PutEntry(3, "PENDING", kKindGame | kEntryPendingFlag, 4096);
    PutEntry(4, "a/b:c", kKindOther, 10, "d/e");
  }
  void TearDown() override { ResetCartEngine(); }
};

TEST_F(Plans, DeleteTotalsCountEachFileInWholeBlocks) {
  const DeletePlan plan = PlanDelete({"SMALL", "EXACT", "LARGE"});
  EXPECT_EQ(plan.result, DeletePlan::Result::kReady);
  // Sizes round up to whole blocks. 307200 bytes is 2.34 blocks, so it counts as 3.
  EXPECT_EQ(plan.total, 5u);  // 1 + 1 + 3
  // Each name is stored with its NUL: "SMALL\0EXACT\0LARGE\0" is 6 + 6 + 6 = 18 bytes. Building a
  // std::string from the list stops at the first NUL, so it reads only "SMALL".
  EXPECT_EQ(plan.length, 18u);
  EXPECT_EQ(std::string(plan.list.bytes), "SMALL");
  EXPECT_EQ(DeleteBlocks(131073), 2u);
}

TEST_F(Plans, DeleteStopsAtAMissingOrEmptyName) {
  // A name not in the table stops the plan and is reported. An empty request gives kNothing. An
  // empty name gives kEmptyName even after a valid one.
  const DeletePlan missing = PlanDelete({"SMALL", "GONE", "LARGE"});
  EXPECT_EQ(missing.result, DeletePlan::Result::kMissing);
  EXPECT_EQ(missing.missing, "GONE");
  EXPECT_EQ(MissingFileText("GONE"), "File  GONE not exist!...");
  EXPECT_EQ(PlanDelete({}).result, DeletePlan::Result::kNothing);
  EXPECT_EQ(PlanDelete({"SMALL", ""}).result, DeletePlan::Result::kEmptyName);
}

TEST_F(Plans, NamesPastTheListAreCountedNotDropped) {
  std::vector<std::string> names;
  for (std::size_t slot = 10; slot < 110; ++slot) {
    // Slots 10 to 109 give "GAME-NUMBER-110" to "GAME-NUMBER-209". Each is 15 characters plus a
    // NUL, so 16 bytes.
    const std::string name = "GAME-NUMBER-" + std::to_string(slot + 100);  // 16 bytes, NUL too
    PutEntry(slot, name, kKindGame, 1000);
    names.push_back(name);
  }
  const DeletePlan plan = PlanDelete(names);
  EXPECT_EQ(plan.result, DeletePlan::Result::kReady);
  EXPECT_EQ(plan.offered, 100u);
  // 1020 / 16 = 63 names fit, taking 1008 bytes; the other 37 are offered but not fitted. Each
  // 1000-byte file is one block, so the total equals the fitted count.
  EXPECT_EQ(plan.fitted, 1020u / 16u);
  EXPECT_LE(plan.length, 1022u);
  EXPECT_EQ(plan.total, plan.fitted);
  EXPECT_EQ(DeleteFitQuestion(63, 100),
            "Only the first 63 of the 100 files fit in one delete. Delete these 63 now?");
}

struct SourceCase {
  const char* name;
  std::vector<std::string> checked;
  BackupKind kind;
  // Compared exactly, so the upper- and lower-case spellings of each text are pinned.
  std::string message;  // empty: accepted
};

class SourceTest : public Plans, public ::testing::WithParamInterface<SourceCase> {};

// When accepted, the entry must be the first checked name. In "file_as_game", a later row of the
// right kind is not taken when the topmost one is of the wrong kind.
TEST_P(SourceTest, TakesTheTopmostCheckedRowOfTheRightKind) {
  const BackupSource source = FindBackupSource(GetParam().checked, GetParam().kind);
  EXPECT_EQ(source.ok, GetParam().message.empty());
  EXPECT_EQ(source.message, GetParam().message);
  if (source.ok) {
    EXPECT_EQ(source.entry.Name(), GetParam().checked.front());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, SourceTest,
    ::testing::Values(
        SourceCase{"game_topmost", {"SMALL", "LARGE"}, BackupKind::kGame, ""},
        SourceCase{"nothing_for_a_game", {}, BackupKind::kGame, "No Game or File selected!"},
        SourceCase{"nothing_for_a_file", {}, BackupKind::kOtherFile, "No Game or File Selected!"},
        SourceCase{"pending_game", {"PENDING"}, BackupKind::kGame, "No Game selected!"},
        SourceCase{"file_as_game", {"LARGE", "SMALL"}, BackupKind::kGame, "No Game selected!"},
        SourceCase{"game_as_file", {"SMALL"}, BackupKind::kOtherFile, "No cart file selected!"},
        SourceCase{"file", {"LARGE"}, BackupKind::kOtherFile, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Plans, SuggestedNamesHoldNoFolders) {
  FileTableEntry entry;
  ASSERT_EQ(FindBackupSource({"SMALL"}, BackupKind::kGame).ok, true);
  entry = FindBackupSource({"LARGE"}, BackupKind::kOtherFile).entry;
  // A file keeps its own extension. Asking for a game backup gives ".gba" whatever extension is
  // stored.
  EXPECT_EQ(SuggestedBackupName(entry, BackupKind::kOtherFile), "LARGE.txt");
  EXPECT_EQ(SuggestedBackupName(entry, BackupKind::kGame), "LARGE.gba");
  entry = FindBackupSource({"a/b:c"}, BackupKind::kOtherFile).entry;
  // '/' and ':' in both the name and the extension become '_'. SafeFileName also replaces a
  // backslash and the control byte 0x01.
  EXPECT_EQ(SuggestedBackupName(entry, BackupKind::kOtherFile), "a_b_c.d_e");
  EXPECT_EQ(SafeFileName(std::string("x\\y\x01z")), "x_y_z");
}

}  // namespace
}  // namespace monitor_test
