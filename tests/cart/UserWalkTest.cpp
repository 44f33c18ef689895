// Random walks over what a user does between Update Alls: adds of files and of games with and
// without saves and hooks, Update All, deletes of files on the cart and of queued ones,
// save-size changes, save writes, cheat edits and restarts. After every step that writes the
// cart's tables, and after every restart, the cart itself is read back: every listed file
// holds its bytes, every save and IGF area what was last put there, every used page belongs
// to one area, and the queued byte count is what the queue holds.
#include <optional>
#include <random>

#include "cart/FileTable.h"
#include "cart/IgfEditor.h"
#include "cart/IgfRecords.h"
#include "cart/MovedSaveAreas.h"
#include "cart/PendingEdits.h"
#include "cart/PendingWork.h"
#include "cart/SaveAreas.h"
#include "link/OptionFlags.h"
#include "tests/cart/AuditedCart.h"

namespace cart_test {
namespace {

constexpr std::uint32_t kShards = 6;
constexpr std::uint32_t kWalksPerShard = 5;
constexpr int kSteps = 24;
constexpr std::uint32_t kSaveSizes[] = {65536, 131072, 262144, 524288, 1048576};

using Rng = std::mt19937;

std::uint32_t Below(Rng& rng, std::uint32_t bound) {
  return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(rng);
}

class UserWalkTest : public AuditedCart, public ::testing::WithParamInterface<std::uint32_t> {
 protected:
  Rng rng;
  int made = 0;

  // ---- what the next table write puts on the cart ----

  // The areas that a table write of the kept games gives the cart, noted before it runs:
  // fresh save areas where a save-size change moved them, IGF areas from their records.
  void NoteWaitingAreas(bool queuedToo) {
    for (std::size_t slot = 0; slot < kListedSlots; ++slot) {
      const FileTableEntry& e = g_FileTable[slot];
      if (e.IsUsed() && HasMovedSaveArea(e)) {
        audit.ExpectSave(e.Name(), Bytes(e.savePages * kPageDataSize, 0xFF));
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

  void UpdateAllStep() {
    NoteWaitingAreas(true);
    UpdateAll();
    Audit("Update All");
  }

  void DeleteStep() {
    std::vector<std::string> names = Listed(false, true, true);
    if (names.empty()) return;
    std::shuffle(names.begin(), names.end(), rng);
    names.resize(1 + Below(rng, std::min<std::uint32_t>(2, names.size())));
    bool onCart = false;
    for (const std::string& name : names)
      onCart = onCart || !IsQueuedEntry(*FindTableEntryPtr(name));
    if (onCart) NoteWaitingAreas(false);
    if (names.size() == 1) {
      Delete({names[0]});
    } else {
      Delete({names[0], names[1]});
    }
    if (onCart) Audit("Delete");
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
    audit.Clear();
    for (int step = 0; step < kSteps && !HasFatalFailure(); ++step) {
      switch (Below(rng, 10)) {
        case 0: case 1: case 2: AddOne(); break;
        case 3: case 4: UpdateAllStep(); break;
        case 5: DeleteStep(); break;
        case 6: SaveSizeStep(); break;
        case 7: WriteSaveStep(); break;
        case 8: CheatStep(); break;
        default: RestartStep(); break;
      }
      ExpectPendingBytes();
    }
    if (HasFatalFailure()) return;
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
