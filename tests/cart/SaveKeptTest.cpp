// A game keeps its save through save-size changes, IGF edits, deletes of other files and
// jobs cut short: a save played into SRAM moves with its game and goes to no other game, a
// moved area starts with the game's save, and a job cut before its table write leaves every
// area that the cart's tables name as it was. Each case is read back from the cart.
#include <ctime>
#include <optional>

#include "cart/FileTable.h"
#include "cart/IgfEditor.h"
#include "cart/IgfRecords.h"
#include "cart/PageAllocator.h"
#include "cart/PendingEdits.h"
#include "cart/RestoreFile.h"
#include "cart/SaveAreas.h"
#include "link/OptionFlags.h"
#include "tests/cart/AuditedCart.h"

namespace cart_test {
namespace {

constexpr std::uint32_t k128Kbit = 131072;  // 8 pages
constexpr std::uint32_t k256Kbit = 262144;  // 16 pages
constexpr std::uint32_t k512Kbit = 524288;  // 32 pages: what an SRAM game is given
constexpr std::uint32_t kEraseNor = 0x6223;
constexpr std::uint32_t kFileTableNor = 0x080E0000;
constexpr std::uint64_t kPingBytes = 4;
constexpr std::uint32_t kWriteTableQuarter = 0x40006221;  // WriteNor of 16 KB
constexpr std::uint64_t kCommandAndParameter = 8;

class SaveKeptTest : public AuditedCart {
 protected:
  bool marker = false;

  void SetUp() override {
    AuditedCart::SetUp();
    SetRestoreMarkerHandler([this] { marker = true; });
    SetRestoreMarkerClearHandler([this] { marker = false; });
  }

  FileTableEntry OnCart(const std::string& name) {
    const FileTable table = NorFileTable();
    for (const FileTableEntry& e : table)
      if (e.IsUsed() && e.Name() == name) return e;
    ADD_FAILURE() << name << " is not on the cart";
    return FileTableEntry();
  }

  // The game played on the GBA: a new save in SRAM, the record naming its area on the cart.
  Bytes Play(const std::string& name, std::uint32_t seed) {
    const FileTableEntry e = OnCart(name);
    const Bytes save = Pattern(e.savePages * kPageDataSize, seed);
    PlayGame(e.savePage, save);
    audit.Played(name, save);
    return save;
  }

  void SaveSize(const std::string& name, std::uint32_t bits) {
    ASSERT_EQ(SetSaveSize(name, bits), 1);
    audit.ExpectSave(name, audit.SaveCarriedTo(name, bits / 8));
  }

  Bytes BackupOf(const std::string& name) {
    const std::string path = (dir / (name + ".sav")).string();
    EXPECT_EQ(BackupSave(name, path), 1) << name;
    return ReadFile(path);
  }

  // Adds one-block files until a single free block is left below `page`: a game added next
  // has its data there and its save area from `page`.
  void FillBelow(std::uint32_t page) {
    for (int i = 0; i < 64; ++i) {
      std::uint32_t free = 0;
      for (std::uint32_t b = kPagesPerBlock; b < page; b += kPagesPerBlock)
        free += g_PageMap[b] == kPageFree ? 1 : 0;
      if (free <= 1) return;
      Add("fill" + std::to_string(i) + ".bin", Pattern(100 * 1024, 100 + i));
    }
  }

  // Two one-block files, then the SRAM game G (its data, then its save area P): deleting
  // the files leaves two free blocks in front of the game.
  std::uint32_t GameBehindTwoFiles() {
    Add("a.bin", Pattern(100 * 1024, 1));
    Add("b.bin", Pattern(100 * 1024, 2));
    Add("g.gba", MakeGame({"G", 64 * 1024, 3, true}));
    UpdateAll();
    return OnCart("G").savePage;
  }

  // Adds the SRAM game N, whose save area must start on `page`, and writes it.
  void NewGameOn(std::uint32_t page) {
    FillBelow(page);
    Add("n.gba", MakeGame({"N", 64 * 1024, 4, true}));
    ASSERT_EQ(FindTableEntryPtr("N")->savePage, page);
    audit.ExpectSave("N", Bytes(32 * kPageDataSize, 0xFF));
    UpdateAll();
  }
};

// ---- the live-save record goes with the game's area ----

TEST_F(SaveKeptTest, APlayedSaveMovesWithItsGameAndNoNewGameGetsIt) {
  const std::uint32_t p = GameBehindTwoFiles();
  const Bytes played = Play("G", 10);
  Delete({"a", "b"});
  SaveSize("G", k128Kbit);
  UpdateAll();
  EXPECT_NE(OnCart("G").savePage, p);
  EXPECT_EQ(LiveSaveOwner(), std::nullopt);  // the record named the area G left
  EXPECT_EQ(BackupOf("G"), Bytes(played.begin(), played.begin() + 8 * kPageDataSize));
  NewGameOn(p);
  EXPECT_EQ(BackupOf("N"), Bytes(32 * kPageDataSize, 0xFF));
  EXPECT_EQ(audit.Check(), "");
}

// Update All cut once the cart holds its tables, before the record that names the area G
// left is cleared: a game given that area later still starts without a save.
TEST_F(SaveKeptTest, ARecordLeftByACutIsClearedBeforeAnotherGameTakesTheArea) {
  const std::uint32_t p = GameBehindTwoFiles();
  Delete({"a", "b"});
  const auto setUp = [this] {
    Play("G", 17);
    ASSERT_EQ(SetSaveSize("G", k128Kbit), 1);
  };
  const FileTable table = NorFileTable();
  const PageMap map = NorPageMap();
  setUp();
  const Journal journal = JournalOf([] { RunCartJob(UpdateCartThread); });
  const std::uint64_t lastTableWrite = LastCommandAt(journal, kWriteTableQuarter);
  std::uint64_t recordRead = kNoOffset;
  for (const auto& word : journal)
    if (word.offset > lastTableWrite + kCommandAndParameter && recordRead == kNoOffset)
      recordRead = word.offset;
  ASSERT_NE(recordRead, kNoOffset);
  // Back to the cart's tables before that Update All, and the same changes again.
  SetNorFileTable(table);
  SetNorTable(0x0C0000, map.data());
  Restart();
  setUp();
  FaultAfter(recordRead + 2, Fault::kPull);
  EXPECT_EQ(RunCartJob(UpdateCartThread).outcome, JobOutcome::kLinkLost);
  ASSERT_TRUE(Recover(Fault::kPull));
  Restart();
  EXPECT_EQ(LiveSaveOwner(), std::optional<std::uint32_t>(p << 16));  // names no game now
  audit.ExpectSave("G", audit.SaveCarriedTo("G", 8 * kPageDataSize));
  EXPECT_EQ(audit.Check(), "");
  NewGameOn(p);
  EXPECT_EQ(LiveSaveOwner(), std::nullopt);
  EXPECT_EQ(BackupOf("N"), Bytes(32 * kPageDataSize, 0xFF));
  EXPECT_EQ(audit.Check(), "");
}

// Deleting a game whose area moved (the move written, or still waiting) takes its record
// along: a game given that area later starts without a save.
class DeleteAfterMoveTest : public SaveKeptTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DeleteAfterMoveTest, TheRecordGoesWithTheDeletedGame) {
  const bool moveWritten = GetParam();
  const std::uint32_t p = GameBehindTwoFiles();
  Play("G", 11);
  Delete({"a", "b"});
  SaveSize("G", k256Kbit);
  if (moveWritten) UpdateAll();
  Delete({"G"});
  EXPECT_EQ(LiveSaveOwner(), std::nullopt);
  EXPECT_EQ(audit.Check(), "");
  NewGameOn(p);
  EXPECT_EQ(BackupOf("N"), Bytes(32 * kPageDataSize, 0xFF));
  EXPECT_EQ(audit.Check(), "");
}

INSTANTIATE_TEST_SUITE_P(Moves, DeleteAfterMoveTest, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "MoveWritten" : "MoveWaiting");
});

// ---- a save-size change keeps the save ----

struct CarriedSave {
  const char* name;
  std::uint32_t bits;
  bool live;  // the save is in SRAM, else in the area
};

class CarriedSaveTest : public SaveKeptTest, public ::testing::WithParamInterface<CarriedSave> {};

TEST_P(CarriedSaveTest, AMovedAreaStartsWithTheGamesSave) {
  const CarriedSave c = GetParam();
  GameBehindTwoFiles();
  if (c.live) {
    Play("G", 12);
  } else {
    const Bytes save = Pattern(32 * kPageDataSize, 13);
    ASSERT_EQ(WriteSave("G", save.data(), static_cast<std::uint32_t>(save.size())), 1);
    audit.ExpectSave("G", save);
  }
  const Bytes before = audit.SaveCarriedTo("G", 32 * kPageDataSize);
  SaveSize("G", c.bits);
  UpdateAll();
  Bytes expected = before;
  expected.resize(c.bits / 8, 0xFF);
  EXPECT_EQ(BackupOf("G"), expected);
  EXPECT_EQ(audit.Check(), "");
  Restart();
  EXPECT_EQ(BackupOf("G"), expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CarriedSaveTest,
                         ::testing::Values(CarriedSave{"SmallerFromTheArea", k128Kbit, false},
                                           CarriedSave{"LargerFromTheArea", 1048576, false},
                                           CarriedSave{"SmallerFromSram", k128Kbit, true},
                                           CarriedSave{"LargerFromSram", 1048576, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveKeptTest, TheSizeAGameAlreadyHasChangesNothing) {
  GameBehindTwoFiles();
  const Bytes save = Pattern(32 * kPageDataSize, 14);
  ASSERT_EQ(WriteSave("G", save.data(), static_cast<std::uint32_t>(save.size())), 1);
  audit.ExpectSave("G", save);
  const FileTableEntry before = *FindTableEntryPtr("G");
  const PageMap map = g_PageMap;
  ASSERT_EQ(SetSaveSize("G", k512Kbit), 1);
  EXPECT_EQ(*FindTableEntryPtr("G"), before);  // not pending: nothing waits for Update All
  EXPECT_EQ(g_PageMap, map);
  UpdateAll();
  EXPECT_EQ(BackupOf("G"), save);
  EXPECT_EQ(audit.Check(), "");
}

// ---- the Delete's automatic backup ----

class DeleteBackupTest : public SaveKeptTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DeleteBackupTest, AGameWhoseNewSizeWaitsIsBackedUpAsTheCartHoldsIt) {
  const bool live = GetParam();
  GameBehindTwoFiles();
  Bytes save = Pattern(32 * kPageDataSize, 15);
  if (live) {
    save = Play("G", 16);
  } else {
    ASSERT_EQ(WriteSave("G", save.data(), static_cast<std::uint32_t>(save.size())), 1);
  }
  Delete({"a"});
  ASSERT_EQ(SetSaveSize("G", k128Kbit), 1);
  g_bAutoBackupSave = 1;
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  const auto path = dir / AutoBackupSaveName("G", utc.tm_mon + 1, utc.tm_mday, utc.tm_year + 1900);
  Delete({"G"});
  EXPECT_EQ(ReadFile(path), save);
  EXPECT_TRUE(TakeFailedSaveBackups().empty());
  EXPECT_EQ(audit.Check(), "");
}

INSTANTIATE_TEST_SUITE_P(Saves, DeleteBackupTest, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "LiveInSram" : "InItsArea");
});

// ---- a job cut before its table write ----

enum class Change { kSaveSize, kIgfEditThenSaveSize, kAddOnGivenBackPages };

struct CutCase {
  const char* name;
  Change change;
  bool isDelete;
  bool afterRestoreFile;  // cut in the table write's first command, else just before it
};

class CutBeforeTablesTest : public SaveKeptTest, public ::testing::WithParamInterface<CutCase> {
 protected:
  DeleteNameList names;
  std::optional<CartAudit> before;  // the cart as it was before the job

  // The cart as the user leaves it before the job: the job's changes wait in memory.
  void Build() {
    const CutCase c = GetParam();
    ResetCartEngine();
    cable.Cart().SetNor(0x0C0000, Bytes(kTableBytes, 0xFF));
    cable.Cart().SetNor(0x0E0000, Bytes(kTableBytes, 0xFF));
    cable.Cart().SetSram(0x3FF00, Bytes(32, 0));
    audit.Clear();
    g_bIgf = 1;
    Add("other.bin", Pattern(50 * 1024, 20));
    Add("g.gba", MakeGame({"G", 64 * 1024, 21, true}));
    Add("k.gba", MakeGame({"K", 64 * 1024, 22, true, true}));
    Add("gone.bin", Pattern(20 * 1024, 23));
    g_bIgf = 0;
    UpdateAll();
    audit.ExpectIgf("K", ChainData(OnCart("K").igfPage, 2048));
    const Bytes save = Pattern(32 * kPageDataSize, 24);
    ASSERT_EQ(WriteSave("G", save.data(), static_cast<std::uint32_t>(save.size())), 1);
    audit.ExpectSave("G", save);
    if (c.change == Change::kAddOnGivenBackPages) Delete({"other"});
    before.emplace(audit);
    if (c.change == Change::kIgfEditThenSaveSize) EditCheats("K");
    SaveSize("G", k256Kbit);
    if (c.change == Change::kAddOnGivenBackPages) Add("f.bin", Pattern(100 * 1024, 25));
    if (c.isDelete) {
      std::uint32_t length = 0;
      names = DeleteNameList();
      ASSERT_TRUE(AppendDeleteName(names, length, "gone"));
      g_nDeleteNamesLength = length;
      audit.Forget("gone");
    }
  }

  void EditCheats(const std::string& name) {
    IgfOpening opening = FindIgfGame(name);
    ASSERT_EQ(opening.result, IgfOpenResult::kOpen);
    ASSERT_EQ(LoadIgfRows(opening), IgfOpenResult::kOpen);
    std::vector<CheatEntry> rows(4);
    for (std::size_t i = 0; i < rows.size(); ++i)
      rows[i].address = 0x02000100u + i;
    ASSERT_EQ(ApplyIgfEdit(opening, IgfEdit{true, {}, rows}), IgfApplyResult::kStored);
    audit.ExpectIgf(name, FindIgfRecord(name)->buffer);
  }

  JobSnapshot RunTheJob() {
    return GetParam().isDelete ? RunCartJob(DeleteFilesThread, &names)
                               : RunCartJob(UpdateCartThread);
  }

  // What the window does once the GBA answers again: the cart is read anew, and the restore
  // is taken where it is offered; whether it was.
  bool Reconnect() {
    EXPECT_TRUE(Recover(Fault::kPull));
    Restart();
    if (!marker || TablesMatchRestoreFile() != RestoreFileMatch::kDiffer) return false;
    EXPECT_TRUE(RestoreTables());
    Restart();
    return true;
  }
};

TEST_P(CutBeforeTablesTest, TheCartHoldsItsOldStateOrItsNewOne) {
  const CutCase c = GetParam();
  Build();
  if (HasFatalFailure()) return;
  const Journal journal = JournalOf([this] { RunTheJob(); });
  const std::uint64_t tables = CommandAt(journal, kEraseNor, kFileTableNor);
  ASSERT_NE(tables, kNoOffset);
  Build();
  if (HasFatalFailure()) return;
  // The table write starts with a ping; the cut before it stops the ping that ends the last
  // area's write, before the restore file is written.
  FaultAfter(c.afterRestoreFile ? tables : tables - kPingBytes - 1, Fault::kPull);
  EXPECT_EQ(RunTheJob().outcome, JobOutcome::kLinkLost);
  EXPECT_EQ(Reconnect(), c.afterRestoreFile);
  if (c.afterRestoreFile) {
    EXPECT_EQ(audit.Check(), "") << "the restored tables";
  } else {
    EXPECT_EQ(before->Check(), "") << "the old tables";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, CutBeforeTablesTest,
    ::testing::Values(
        CutCase{"UpdateAllSaveSize", Change::kSaveSize, false, false},
        CutCase{"UpdateAllSaveSizeRestored", Change::kSaveSize, false, true},
        CutCase{"DeleteSaveSize", Change::kSaveSize, true, false},
        CutCase{"DeleteSaveSizeRestored", Change::kSaveSize, true, true},
        CutCase{"UpdateAllIgfEdit", Change::kIgfEditThenSaveSize, false, false},
        CutCase{"DeleteIgfEdit", Change::kIgfEditThenSaveSize, true, false},
        CutCase{"DeleteIgfEditRestored", Change::kIgfEditThenSaveSize, true, true},
        CutCase{"UpdateAllAddOnGivenBackPages", Change::kAddOnGivenBackPages, false, false},
        CutCase{"UpdateAllAddOnGivenBackPagesRestored", Change::kAddOnGivenBackPages, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a cart restored after its table write went silent ----

// A small SRAM game and a file, written by an Update All whose GBA goes silent inside the
// table write; the user reconnects and takes Tools > Restore System, adds more files, gives
// the game a whole block of save and writes everything: every area links only within
// itself, wherever in the table write the GBA went silent.
TEST_F(SaveKeptTest, AWholeBlockSaveAfterARestoredTableWriteLinksOnlyWithinItself) {
  const auto start = [this] {
    ResetCartEngine();
    cable.Cart().SetNor(0x0C0000, Bytes(kTableBytes, 0xFF));
    cable.Cart().SetNor(0x0E0000, Bytes(kTableBytes, 0xFF));
    audit.Clear();
    Add("small.gba", MakeGame({"SMALL", 64 * 1024, 30, true}));
    Add("f46.bin", Pattern(46 * 1024, 31));
  };
  start();
  const Journal journal = JournalOf([] { RunCartJob(UpdateCartThread); });
  const std::uint64_t from = CommandAt(journal, kEraseNor, kFileTableNor);
  const std::uint64_t to = cable.BytesWritten();
  for (std::uint64_t cut = from; cut < to; cut += (to - from) / 12) {
    SCOPED_TRACE("silent after " + std::to_string(cut) + " bytes");
    start();
    FaultAfter(cut, Fault::kGbaSilent);
    EXPECT_EQ(RunCartJob(UpdateCartThread).outcome, JobOutcome::kLinkLost);
    ASSERT_TRUE(Recover(Fault::kGbaSilent));
    Restart();
    ASSERT_TRUE(marker);
    if (TablesMatchRestoreFile() == RestoreFileMatch::kDiffer) {
      ASSERT_TRUE(RestoreTables());
      Restart();
    }
    audit.ExpectSave("SMALL", Bytes(32 * kPageDataSize, 0xFF));
    EXPECT_EQ(audit.Check(), "");
    Add("a676.bin", Pattern(676, 32));
    Add("b195.bin", Pattern(195 * 1024, 33));
    SaveSize("SMALL", 1048576);
    Add("c319.bin", Pattern(319 * 1024, 34));
    UpdateAll();
    EXPECT_EQ(audit.Check(), "");
  }
}

}  // namespace
}  // namespace cart_test
