// Random walks over what a user does between Update Alls: adds of files and of games with and
// without saves and hooks, Update All, deletes of files on the cart and of queued ones,
// save-size changes, save writes, games played on the GBA, cheat edits and restarts. Some
// Update Alls and Deletes are cut at a seeded byte (the cable pulled, the GBA reset or gone
// silent); the program then reads the cart again and takes the restore where it is offered.
// After every step that writes the cart's tables, and after every restart, the cart itself is
// read back: every listed file holds its bytes, every game the save last put there, every IGF
// area what was last put there, every used page belongs to one area, and the queued byte
// count is what the queue holds; after a cut the cart holds the job's old state or its new
// one. The Delete's automatic backups hold the save the cart held.
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>

#include "cart/FileTable.h"
#include "cart/IgfEditor.h"
#include "cart/IgfRecords.h"
#include "cart/MovedSaveAreas.h"
#include "cart/PendingEdits.h"
#include "cart/PendingWork.h"
#include "cart/RestoreFile.h"
#include "cart/SaveAreas.h"
#include "link/OptionFlags.h"
#include "tests/cart/AuditedCart.h"

namespace cart_test {
namespace {

constexpr std::uint32_t kShards = 8;
constexpr std::uint32_t kWalksPerShard = 5;
constexpr int kSteps = 24;
constexpr std::uint32_t kSaveSizes[] = {65536, 131072, 262144, 524288, 1048576};
constexpr Fault kFaults[] = {Fault::kPull, Fault::kGbaReset, Fault::kGbaSilent};

using Rng = std::mt19937;

std::uint32_t Below(Rng& rng, std::uint32_t bound) {
  return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(rng);
}

class UserWalkTest : public AuditedCart, public ::testing::WithParamInterface<std::uint32_t> {
 protected:
  Rng rng;
  int made = 0;
  bool marker = false;
  DeleteNameList names;  // the delete job reads them while it runs

  void SetUp() override {
    AuditedCart::SetUp();
    SetRestoreMarkerHandler([this] { marker = true; });
    SetRestoreMarkerClearHandler([this] { marker = false; });
  }

  // ---- what the next table write puts on the cart ----

  // The areas that a table write of the kept games gives the cart, noted before it runs:
  // fresh save areas where a save-size change moved them, IGF areas from their records.
  void NoteWaitingAreas(bool queuedToo) {
    for (std::size_t slot = 0; slot < kListedSlots; ++slot) {
      const FileTableEntry& e = g_FileTable[slot];
      if (e.IsUsed() && HasMovedSaveArea(e)) {
        audit.ExpectSave(e.Name(), audit.SaveCarriedTo(e.Name(), e.savePages * kPageDataSize));
      }
    }
    for (const IgfRecord& record : g_pIgfRecords) {
      const FileTableEntry* e = FindTableEntryPtr(record.name);
      if (e && (queuedToo || !IsQueuedEntry(*e))) audit.ExpectIgf(record.name, record.buffer);
    }
    if (!queuedToo) return;
    for (const PendingFile& node : g_pPendingFiles) {
      const FileTableEntry* e = FindTableEntryPtr(node.Key());
      audit.Expect(node.Key(), Bytes(node.data.begin(), node.data.begin() + node.size));
      if (e && e->savePages != 0) {
        audit.ExpectSave(node.Key(), Bytes(e->savePages * kPageDataSize, 0xFF));
      }
    }
  }

  // ---- the user's steps ----

  std::vector<std::string> Listed(bool games, bool queued, bool onCart) const {
    std::vector<std::string> names;
    for (std::size_t slot = 0; slot < kListedSlots; ++slot) {
      const FileTableEntry& e = g_FileTable[slot];
      if (!e.IsUsed() || (games && e.Kind() != kKindGame)) continue;
      if (IsQueuedEntry(e) ? queued : onCart) names.push_back(e.Name());
    }
    return names;
  }

  std::optional<std::string> Pick(const std::vector<std::string>& names) {
    if (names.empty()) return std::nullopt;
    return names[Below(rng, static_cast<std::uint32_t>(names.size()))];
  }

  void AddOne() {
    ++made;
    if (Below(rng, 2) == 0) {
      const std::string file = "f" + std::to_string(made) + ".bin";
      ASSERT_EQ(AddFileToCart(MakeFile(file, Pattern(1 + Below(rng, 400 * 1024), Below(rng, 1000)))), 1);
      return;
    }
    g_bIgf = Below(rng, 2);
    const GameSpec spec{"G" + std::to_string(made), (64 + Below(rng, 448)) * 1024, Below(rng, 1000),
                        Below(rng, 3) != 0, Below(rng, 2) == 0};
    ASSERT_EQ(AddFileToCart(MakeFile("g" + std::to_string(made) + ".gba", MakeGame(spec))), 1);
  }

  // ---- jobs, some of them cut ----

  // A bound on the bytes the next job sends: a cut drawn below it falls anywhere in the job,
  // and now and then after its end.
  std::uint32_t CutBound() const {
    std::uint64_t areas = g_pIgfRecords.size() + g_pPendingFiles.size();
    for (std::size_t slot = 0; slot < kListedSlots; ++slot)
      areas += HasMovedSaveArea(g_FileTable[slot]) ? 1 : 0;
    return static_cast<std::uint32_t>((g_nPendingBytes.load() + areas * kBlockDataSize) * 11 / 10 +
                                      160000);
  }

  // Runs a job that writes the cart's tables, whose new state `expectNew` gives the audit.
  // Now and then the job is cut; the user then reconnects, the cart is read again and the
  // restore is taken where it is offered, and the cart must hold the old state or the new.
  // Whether it ran whole.
  bool RunTablesJob(const char* what, JobRunner::Body body, void* parameter,
                    const std::function<void()>& expectNew) {
    CartAudit old = audit;
    expectNew();
    if (Below(rng, 3) != 0) {
      EXPECT_EQ(RunJob(body, parameter).outcome, JobOutcome::kDone) << what;
      Restart();
      Audit(what);
      return true;
    }
    const Fault fault = kFaults[Below(rng, 3)];
    const std::uint32_t cut = Below(rng, CutBound());
    SCOPED_TRACE(std::string(what) + " cut by " + FaultName(fault) + " after " +
                 std::to_string(cut) + " bytes");
    FaultAfter(cut, fault);
    const bool whole = RunCartJob(body, parameter).outcome == JobOutcome::kDone;
    EXPECT_TRUE(Recover(fault));
    Restart();
    if (marker && TablesMatchRestoreFile() == RestoreFileMatch::kDiffer) {
      EXPECT_TRUE(RestoreTables());
      Restart();
    }
    const std::string notNew = audit.Check();
    if (notNew.empty()) return whole;
    EXPECT_EQ(old.Check(), "") << "neither the old state nor the new one (" << notNew << ")";
    audit = old;
    return false;
  }

  void UpdateAllStep() {
    RunTablesJob("Update All", UpdateCartThread, nullptr, [this] { NoteWaitingAreas(true); });
  }

  // The automatic backup of each game the delete took off the cart, where the audit knows
  // the save the cart held.
  std::map<std::string, Bytes> BackupsDue(const std::vector<std::string>& list) {
    std::map<std::string, Bytes> due;
    if (!g_bAutoBackupSave) return due;
    const FileTable cart = NorFileTable();
    for (const std::string& name : list) {
      const auto e = std::find_if(cart.begin(), cart.end(), [&name](const FileTableEntry& c) {
        return c.IsUsed() && c.Name() == name && c.Kind() == kKindGame && c.savePages != 0 &&
               c.savePage != kNoPage;
      });
      if (e == cart.end()) continue;
      const Bytes save = audit.SaveCarriedTo(name, e->savePages * kPageDataSize);
      std::filesystem::remove(BackupPath(name));
      due[name] = save;
    }
    return due;
  }

  std::filesystem::path BackupPath(const std::string& name) const {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return dir / AutoBackupSaveName(name, utc.tm_mon + 1, utc.tm_mday, utc.tm_year + 1900);
  }

  void DeleteStep() {
    std::vector<std::string> list = Listed(false, true, true);
    if (list.empty()) return;
    std::shuffle(list.begin(), list.end(), rng);
    list.resize(1 + Below(rng, std::min<std::uint32_t>(2, list.size())));
    bool onCart = false;
    for (const std::string& name : list)
      onCart = onCart || !IsQueuedEntry(*FindTableEntryPtr(name));
    const std::map<std::string, Bytes> due = BackupsDue(list);
    names = DeleteNameList();
    std::uint32_t length = 0;
    for (const std::string& name : list)
      ASSERT_TRUE(AppendDeleteName(names, length, name));
    g_nDeleteNamesLength = length;
    if (!onCart) {  // no table write: the queued files only leave memory
      ASSERT_EQ(RunJob(DeleteFilesThread, &names).outcome, JobOutcome::kDone);
      return;
    }
    const bool whole = RunTablesJob("Delete", DeleteFilesThread, &names, [&] {
      NoteWaitingAreas(false);
      for (const std::string& name : list)
        audit.Forget(name);
    });
    for (const auto& [name, save] : due) {
      if (whole) {
        EXPECT_EQ(ReadFile(BackupPath(name)), save) << "the backup of " << name;
      }
    }
  }

  // A game on the cart played on the GBA: its save in SRAM, the record naming its area as
  // the cart's table gives it. While a game's save lives in SRAM, that game is the one played
  // again (what the loader does with it when another game starts is its own affair).
  void PlayStep() {
    const FileTable cart = NorFileTable();
    const std::optional<std::uint32_t> owner = LiveSaveOwner();
    std::vector<FileTableEntry> games;
    for (std::size_t slot = 0; slot < kListedSlots; ++slot) {
      const FileTableEntry& e = cart[slot];
      if (e.IsUsed() && e.Kind() == kKindGame && e.savePages != 0 && e.savePage != kNoPage) {
        if (owner && *owner == e.savePage << 16) games.clear();
        games.push_back(e);
        if (owner && *owner == e.savePage << 16) break;
      }
    }
    if (games.empty()) return;
    const FileTableEntry e = games.size() == 1 && owner && *owner == games[0].savePage << 16
                                 ? games[0]
                                 : games[Below(rng, static_cast<std::uint32_t>(games.size()))];
    const Bytes save = Pattern(e.savePages * kPageDataSize, Below(rng, 1000));
    PlayGame(e.savePage, save);
    audit.Played(e.Name(), save);
  }

  void SaveSizeStep() {
    if (const auto game = Pick(Listed(true, true, true))) {
      ASSERT_EQ(SetSaveSize(*game, kSaveSizes[Below(rng, 5)]), 1);
    }
  }

  void WriteSaveStep() {
    const auto game = Pick(Listed(true, false, true));
    if (!game) return;
    const FileTableEntry e = *FindTableEntryPtr(*game);
    if (!IsCommittedEntry(e) || e.savePages == 0) return;
    const Bytes save = Pattern(e.savePages * kPageDataSize, Below(rng, 1000));
    ASSERT_EQ(WriteSave(*game, save.data(), static_cast<std::uint32_t>(save.size())), 1);
    audit.ExpectSave(*game, save);
  }

  void CheatStep() {
    const auto game = Pick(Listed(true, true, true));
    if (!game || FindTableEntryPtr(*game)->igfState != 1) return;
    IgfOpening opening = FindIgfGame(*game);
    if (opening.result != IgfOpenResult::kOpen) return;
    ASSERT_EQ(LoadIgfRows(opening), IgfOpenResult::kOpen);
    std::vector<CheatEntry> rows(Below(rng, 120));
    for (std::size_t i = 0; i < rows.size(); ++i)
      rows[i].address = 0x02000000u + static_cast<std::uint32_t>(rng() % 0x40000);
    ASSERT_EQ(ApplyIgfEdit(opening, IgfEdit{true, {}, rows}), IgfApplyResult::kStored);
  }

  void RestartStep() {
    Restart();
    Audit("a restart");
  }

  void Audit(const char* after) {
    const std::string fault = audit.Check();
    ASSERT_EQ(fault, "") << "after " << after;
  }

  void ExpectPendingBytes() {
    std::uint32_t queued = 0;
    for (const PendingFile& node : g_pPendingFiles)
      queued += node.size;
    ASSERT_EQ(g_nPendingBytes.load(), queued);
  }
};

TEST_P(UserWalkTest, TheCartHoldsWhatTheUserPutThere) {
  for (std::uint32_t walk = 0; walk < kWalksPerShard; ++walk) {
    const std::uint32_t seed = GetParam() * kWalksPerShard + walk;
    SCOPED_TRACE("seed " + std::to_string(seed));
    rng.seed(seed);
    ResetCartEngine();
    cable.Cart().SetNor(0x0C0000, Bytes(kTableBytes, 0xFF));
    cable.Cart().SetNor(0x0E0000, Bytes(kTableBytes, 0xFF));
    cable.Cart().SetSram(0x3FF00, Bytes(32, 0));
    std::filesystem::remove(RestoreFilePath());  // a blank cart, as after a format
    marker = false;
    audit.Clear();
    g_bAutoBackupSave = Below(rng, 2);
    for (int step = 0; step < kSteps && !HasFailure(); ++step) {
      switch (Below(rng, 11)) {
        case 0: case 1: case 2: AddOne(); break;
        case 3: case 4: UpdateAllStep(); break;
        case 5: DeleteStep(); break;
        case 6: SaveSizeStep(); break;
        case 7: WriteSaveStep(); break;
        case 8: CheatStep(); break;
        case 9: PlayStep(); break;
        default: RestartStep(); break;
      }
      ExpectPendingBytes();
    }
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, UserWalkTest, ::testing::Range(0u, kShards),
                         [](const auto& info) {
                           const std::uint32_t first = info.param * kWalksPerShard;
                           return "From" + std::to_string(first) + "To" +
                                  std::to_string(first + kWalksPerShard - 1);
                         });

}  // namespace
}  // namespace cart_test
