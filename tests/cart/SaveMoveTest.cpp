// A game's save area moved by a save-size change: the sequences a user makes with Update
// All, Delete and further adds, each read back from the cart. The moved area is the pages
// the entry names, written whole with the game's save; nothing that walks it steps onto
// another file's pages.
#include <algorithm>

#include "cart/FileTable.h"
#include "cart/IgfRecords.h"
#include "cart/JobSignals.h"
#include "cart/PageAllocator.h"
#include "cart/PendingEdits.h"
#include "cart/PendingQueue.h"
#include "cart/SaveAreas.h"
#include "tests/cart/AuditedCart.h"

namespace cart_test {
namespace {

constexpr std::uint32_t k128Kbit = 131072;  // 8 pages
constexpr std::uint32_t k256Kbit = 262144;  // 16 pages

class SaveMoveTest : public AuditedCart {
 protected:
  void SaveSize(const std::string& name, std::uint32_t bits) {
    ASSERT_EQ(SetSaveSize(name, bits), 1);
    audit.ExpectSave(name, audit.SaveCarriedTo(name, bits / 8));  // the save moves with it
  }

  // A file d of three blocks, then the game AGAME with a 32-page SRAM save; both written.
  // Deleting d frees the blocks in front of the game, where a moved save area then goes.
  void GameBehindAFreedFile() {
    Add("d.bin", Pattern(384 * 1024, 1));
    Add("agame.gba", MakeGame({"AGAME", 256 * 1024, 2, true}));
    UpdateAll();
    Delete({"d"});
    SaveSize("AGAME", k128Kbit);
    UpdateAll();
  }
};

TEST_F(SaveMoveTest, AMovedAreaIsWrittenWholeAndAFurtherMoveLeavesOtherFilesAlone) {
  GameBehindAFreedFile();
  EXPECT_EQ(audit.Check(), "");  // the area over d's old pages holds the save, not d's bytes
  Add("f.bin", Pattern(100 * 1024, 3));
  UpdateAll();
  EXPECT_EQ(audit.Check(), "");
  const std::uint32_t free = CountFreePages();
  SaveSize("AGAME", k256Kbit);
  EXPECT_EQ(CountFreePages(), free - 16);  // 16 taken; the 8 the cart names are held
  const std::uint32_t held = CountFreePages();
  Add("g.bin", Pattern(100 * 1024, 4));
  UpdateAll();
  EXPECT_EQ(CountFreePages(), held - 50 + 8);  // g's 50 pages, and the table write freed 8
  EXPECT_EQ(audit.Check(), "");
}

TEST_F(SaveMoveTest, DeletingAGameWithAMovedAreaLeavesOtherFilesAlone) {
  GameBehindAFreedFile();
  Add("f.bin", Pattern(100 * 1024, 3));
  UpdateAll();
  Delete({"AGAME"});
  Add("h.bin", Pattern(200 * 1024, 5));
  UpdateAll();
  EXPECT_EQ(audit.Check(), "");
}

// A committed game whose new save size is not yet written is still a game on the cart: a
// Delete gives back its data, save and IGF pages and writes the cart's tables without it.
TEST_F(SaveMoveTest, ADeleteBeforeTheNextUpdateAllTakesTheWholeGame) {
  g_bIgf = 1;
  Add("other.bin", Pattern(50 * 1024, 6));
  Add("hooked.gba", MakeGame({"HOOKED", 300 * 1024, 7, true, true}));
  UpdateAll();
  SaveSize("HOOKED", k128Kbit);
  const Bytes queued = Pattern(3000, 8);
  ASSERT_EQ(AddFileToCart(MakeFile("queued.bin", queued)), 1);
  Delete({"HOOKED"});
  EXPECT_EQ(g_nPendingBytes.load(), queued.size());
  EXPECT_EQ(g_pPendingFiles.size(), 1u);
  EXPECT_EQ(audit.Check(), "");  // the cart's own tables, straight after the Delete
  audit.Expect("queued", queued);
  UpdateAll();
  EXPECT_EQ(audit.Check(), "");
}

// Backing up, writing and erasing the save of a game whose area moved take exactly the
// pages the entry names.
TEST_F(SaveMoveTest, TheSaveCommandsUseTheMovedArea) {
  GameBehindAFreedFile();
  Add("f.bin", Pattern(100 * 1024, 3));
  UpdateAll();
  const Bytes save = Pattern(8 * 2048, 9);
  ASSERT_EQ(WriteSave("AGAME", save.data(), static_cast<std::uint32_t>(save.size())), 1);
  audit.ExpectSave("AGAME", save);
  EXPECT_EQ(audit.Check(), "");
  const std::string path = (dir / "agame.sav").string();
  ASSERT_EQ(BackupSave("AGAME", path), 1);
  EXPECT_EQ(ReadFile(path), save);
  ASSERT_EQ(EraseSave("AGAME"), 1);
  audit.ExpectSave("AGAME", Bytes(save.size(), 0xFF));
  EXPECT_EQ(audit.Check(), "");
}

}  // namespace
}  // namespace cart_test
