// Backing up, writing and erasing a game's save area, from NAND and from SRAM.
#include <algorithm>

#include "cart/AddFile.h"
#include "cart/FileTable.h"
#include "cart/JobSignals.h"
#include "cart/LiveSaveRecord.h"
#include "cart/PendingEdits.h"
#include "cart/SaveAreas.h"
#include "cart/UpdateJob.h"
#include "tests/cart/TestGames.h"

namespace cart_test {
namespace {

// The cart is written once with a game that has a save, a game without one and a plain file. The
// tests then back up, write and erase the save area, and check the error codes.
class SaveTest : public CartRig {
 protected:
  FileTableEntry game;

  void SetUp() override {
    CartRig::SetUp();
    // The fourth field of the `MakeGame` argument is true only for SAVER, the one game whose save
    // area the tests use.
    ASSERT_EQ(AddFileToCart(MakeFile("s.gba", MakeGame({"SAVER", 64 * 1024, 51, true}))), 1);
    ASSERT_EQ(AddFileToCart(MakeFile("nosave.gba", MakeGame({"NOSAVE", 64 * 1024, 52}))), 1);
    ASSERT_EQ(AddFileToCart(MakeFile("file.txt", Pattern(100, 53))), 1);
    // The engine is reset and refreshed after the job, so the table entries are read back from the
    // cart rather than taken from memory.
    RunJob(UpdateCartThread);
    ResetCartEngine();
    Refresh();
    ASSERT_EQ(FindTableEntry("SAVER", game), 1);
  }

  // The 8-byte live-save record at SRAM 0x3FF00 is four fixed bytes, two zero bytes and the low 16
  // bits of the page, low byte first. For example, page 0x0123 gives 0x23 and then 0x01.
  void SetLiveSave(std::uint32_t savePage) {
    const std::uint8_t record[8] = {0xD8,
                                    0x15,
                                    0xD2,
                                    0x7C,
                                    0,
                                    0,
                                    static_cast<std::uint8_t>(savePage),
                                    static_cast<std::uint8_t>(savePage >> 8)};
    cable.Cart().SetSram(0x3FF00, record);
  }

  // The backup goes to dir/<name>.sav and must return `expect`. The bytes of that file come back
  // to the caller.
  Bytes BackupToFile(const std::string& name, int expect = 1) {
    const auto path = dir / (name + ".sav");
    EXPECT_EQ(BackupSave(name, path.string()), expect) << name;
    return ReadFile(path);
  }
};

TEST_F(SaveTest, FreshSaveAreaBacksUpAsFf) {
  const Bytes save = BackupToFile("SAVER");
  // 32 pages of 2048 bytes, so 65536 bytes.
  ASSERT_EQ(save.size(), 32u * 2048);
  EXPECT_TRUE(std::all_of(save.begin(), save.end(), [](std::uint8_t b) { return b == 0xFF; }));
}

TEST_F(SaveTest, WriteThenBackupFromNand) {
  const Bytes save = Pattern(32 * 2048, 54);
  ASSERT_EQ(WriteSave("SAVER", save.data(), static_cast<std::uint32_t>(save.size())), 1);
  EXPECT_EQ(BackupToFile("SAVER"), save);
}

TEST_F(SaveTest, ShortSaveFileLeavesTheRestFfAndClearsItsLiveRecord) {
  SetLiveSave(game.savePage);
  const Bytes small = Pattern(512, 55);
  ASSERT_EQ(WriteSave("SAVER", small.data(), 512), 1);
  // A magic of 0 means the live record was cleared.
  EXPECT_EQ(ReadLiveSaveRecord().magic, 0u);
  const Bytes save = BackupToFile("SAVER");
  EXPECT_TRUE(std::equal(small.begin(), small.end(), save.begin()));
  EXPECT_TRUE(
      std::all_of(save.begin() + 512, save.end(), [](std::uint8_t b) { return b == 0xFF; }));
}

TEST_F(SaveTest, LiveSaveIsTakenFromSram) {
  const Bytes nand = Pattern(32 * 2048, 56);
  ASSERT_EQ(WriteSave("SAVER", nand.data(), static_cast<std::uint32_t>(nand.size())), 1);
  const Bytes sram = Pattern(32 * 2048, 57);
  cable.Cart().SetSram(0, sram);
  SetLiveSave(game.savePage);
  EXPECT_EQ(BackupToFile("SAVER"), sram);
  // Shifting the page by 64 makes the record name a different area. Backup then reads NAND, not
  // SRAM.
  SetLiveSave(game.savePage + 64);  // another game's save lives there
  EXPECT_EQ(BackupToFile("SAVER"), nand);
}

TEST_F(SaveTest, LiveSaveOfAPartialChunk) {
  // 65536 bits is 8192 bytes, which is 4 pages of 2048. The job is run again so that the entry
  // read back holds the new size, and backup takes only the first 8192 of the 16384 SRAM bytes.
  ASSERT_EQ(SetSaveSize("SAVER", 65536), 1);  // 4 pages
  RunJob(UpdateCartThread);
  ResetCartEngine();
  Refresh();
  ASSERT_EQ(FindTableEntry("SAVER", game), 1);
  ASSERT_EQ(game.savePages, 4);
  const Bytes sram = Pattern(16384, 58);
  cable.Cart().SetSram(0, sram);
  SetLiveSave(game.savePage);
  EXPECT_EQ(BackupToFile("SAVER"), Bytes(sram.begin(), sram.begin() + 8192));
}

TEST_F(SaveTest, EraseFillsTheAreaAndClearsTheLiveRecord) {
  const Bytes save = Pattern(32 * 2048, 59);
  ASSERT_EQ(WriteSave("SAVER", save.data(), static_cast<std::uint32_t>(save.size())), 1);
  SetLiveSave(game.savePage);
  ASSERT_EQ(EraseSave("SAVER"), 1);
  EXPECT_EQ(ReadLiveSaveRecord().magic, 0u);
  const Bytes back = BackupToFile("SAVER");
  EXPECT_TRUE(std::all_of(back.begin(), back.end(), [](std::uint8_t b) { return b == 0xFF; }));
}

TEST_F(SaveTest, ChecksAndTheirCodes) {
  const std::uint8_t byte = 0;
  // For each name, the case gives the expected returns of backup, write and erase, and the error
  // code left after them.
  struct Case {
    const char* name;
    int backup;
    int write;
    int erase;
    int code;  // after write and erase
  } cases[] = {
      {"nobody", 0, 0, 0, kErrNotInTable},
      {"file", 0, 0, 0, kErrNotGame},
      {"NOSAVE", 0, 1, 1, 0},
  };
  for (const Case& c : cases) {
    // The error is reset for each case, so the code checked at the end comes from that case alone.
    g_nCartError = 0;
    EXPECT_EQ(BackupSave(c.name, (dir / "x.sav").string()), c.backup) << c.name;
    if (std::string(c.name) != "nobody") {
      EXPECT_EQ(g_nCartError.load(), 0) << c.name;
    }
    EXPECT_EQ(WriteSave(c.name, &byte, 1), c.write) << c.name;
    EXPECT_EQ(EraseSave(c.name), c.erase) << c.name;
    EXPECT_EQ(g_nCartError.load(), c.code) << c.name;
  }
  // PENDING is added but no update job runs, so its backup fails with kErrPending.
  ASSERT_EQ(AddFileToCart(MakeFile("p.gba", MakeGame({"PENDING", 64 * 1024, 60, true}))), 1);
  EXPECT_EQ(BackupSave("PENDING", (dir / "p.sav").string()), 0);
  EXPECT_EQ(g_nCartError.load(), kErrPending);
  // The folder named for the backup file does not exist, so creating the file fails.
  EXPECT_EQ(BackupSave("SAVER", (dir / "no-such" / "x.sav").string()), 0);
  EXPECT_EQ(g_nCartError.load(), kErrCreateFile);
}

}  // namespace
}  // namespace cart_test
