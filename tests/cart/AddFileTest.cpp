// Adding PC files: games and other files, every error code, and the undo of a failed add.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "cart/AddFile.h"
#include "cart/FileTable.h"
#include "cart/IgfRecords.h"
#include "cart/JobSignals.h"
#include "cart/PageAllocator.h"
#include "cart/PendingQueue.h"
#include "tests/cart/TestGames.h"

namespace cart_test {
namespace {

// Adds helpers to CartRig that check that a failed add restores the engine's global state.
class AddTest : public CartRig {
 protected:
  // What a failed add must leave as it was.
  struct Snapshot {
    // The table and page map are copied in full; for the queue and the IGF records only the counts
    // are kept.
    FileTable table;
    PageMap map;
    std::size_t queued;
    std::size_t records;
    std::uint32_t pendingBytes;
  };
  static Snapshot Take() {
    return {g_FileTable, g_PageMap, g_pPendingFiles.size(), g_pIgfRecords.size(),
            g_nPendingBytes.load()};
  }
  // Compares the globals now against a snapshot taken before the add.
  static void ExpectUnchanged(const Snapshot& before) {
    EXPECT_EQ(g_FileTable, before.table);
    EXPECT_EQ(g_PageMap, before.map);
    EXPECT_EQ(g_pPendingFiles.size(), before.queued);
    EXPECT_EQ(g_pIgfRecords.size(), before.records);
    EXPECT_EQ(g_nPendingBytes.load(), before.pendingBytes);
  }
  // Marks every page used, then frees blocks 1 to count of 64 pages each; block 0 stays used.
  // Example: count 1 frees pages 64 to 127.
  static void LeaveFreeBlocks(std::uint32_t count) {
    g_PageMap.fill(kPageUsed);
    for (std::uint32_t b = 1; b <= count; ++b)
      std::fill_n(g_PageMap.begin() + b * 64, 64, kPageFree);
  }
};

// A folder would open as endless bytes, and a FIFO might never answer: only regular files
// are read.
TEST_F(AddTest, OnlyRegularFilesAreRead) {
  const std::string folder = (dir / "folder.gba").string();
  std::filesystem::create_directories(folder);
  const std::string fifo = (dir / "pipe.bin").string();
  // A FIFO with owner read and write; the test stops if it cannot be made.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {folder, fifo}) {
    SCOPED_TRACE(path);
    const Snapshot before = Take();
    // Each must be refused with kErrOpenFile and leave everything as it was.
    EXPECT_EQ(AddFileToCart(path), 0);
    EXPECT_EQ(g_nCartError, kErrOpenFile);
    ExpectUnchanged(before);
  }
}

TEST_F(AddTest, OtherFileBecomesAPendingEntry) {
  const Bytes bytes = Pattern(5000, 1);
  // The name is cut at the first dot ("notes"), and the extension comes from the last dot, in
  // lower case.
  ASSERT_EQ(AddFileToCart(MakeFile("notes.part1.TXTFILE", bytes)), 1);
  const FileTableEntry& e = g_FileTable[0];
  EXPECT_EQ(e.magic, kEntryMagic);
  // A file that is not a game gets flags 0x81; the game test below expects 0x80.
  EXPECT_EQ(e.flags, 0x81);
  EXPECT_EQ(e.Name(), "notes");
  EXPECT_EQ(e.Ext(), "txtfi");  // 7 characters after the dot, 5 kept
  EXPECT_EQ(e.romPage, 64u);
  EXPECT_EQ(e.size, 5000u);
  EXPECT_EQ(e.savePages, 0xFFFF);
  EXPECT_EQ(e.savePage, kNoPage);
  EXPECT_EQ(e.igfState, 0xFF);
  EXPECT_EQ(g_szCurrentName.Get(), "notes");
  EXPECT_EQ(g_nLastAddedKind.load(), 1);
  EXPECT_EQ(g_nPendingBytes.load(), 5000u);
  ASSERT_EQ(g_pPendingFiles.size(), 1u);
  const PendingFile& node = g_pPendingFiles.front();
  EXPECT_EQ(node.name, "notes");
  EXPECT_TRUE(node.title.empty());
  // 5000 bytes round up to 6144, three pages of 2048 bytes, matching the three ROM pages.
  EXPECT_EQ(node.RoundedSize(), 6144u);
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), node.data.begin()));
  EXPECT_EQ(node.romPages.size(), 3u);
}

TEST_F(AddTest, LongTitleKeepsTwentyThreeCharacters) {
  // A 100-character file name is kept to 23 characters.
  ASSERT_EQ(AddFileToCart(MakeFile(std::string(100, 'n') + ".dat", Pattern(10, 2))), 1);
  EXPECT_EQ(g_FileTable[0].Name(), std::string(23, 'n'));
}

TEST_F(AddTest, GameIsNamedByItsRomTitleAndGetsASaveArea) {
  const Bytes rom = MakeGame({"MYGAME", 96 * 1024, 3, true, false});
  // The file name and the ROM title differ; the entry takes the title.
  ASSERT_EQ(AddFileToCart(MakeFile("mygame file.GBA", rom)), 1);
  const FileTableEntry& e = g_FileTable[0];
  EXPECT_EQ(e.Name(), "MYGAME");
  EXPECT_EQ(e.flags, 0x80);
  EXPECT_EQ(e.Ext(), "gba");
  EXPECT_EQ(e.saveType, 2);
  EXPECT_EQ(e.savePages, 32);
  EXPECT_EQ(e.savePage, 128u);  // the block after the data's
  EXPECT_EQ(e.igfState, 0);
  EXPECT_EQ(g_nLastAddedKind.load(), 0);
  EXPECT_EQ(g_pPendingFiles.front().title, "MYGAME");
  EXPECT_EQ(g_pPendingFiles.front().savePages.size(), 32u);
}

TEST_F(AddTest, GameWithoutSaveOrTitle) {
  Bytes rom = MakeGame({"", 40 * 1024, 4, false, false});
  // With no ROM title, the 16-character file name is kept to 12 characters, not 23.
  ASSERT_EQ(AddFileToCart(MakeFile("abcdefghijklmnop.gba", rom)), 1);
  const FileTableEntry& e = g_FileTable[0];
  EXPECT_EQ(e.Name(), "abcdefghijkl");
  EXPECT_EQ(e.savePages, 0);
  EXPECT_EQ(e.savePage, kNoPage);
  EXPECT_TRUE(g_pPendingFiles.front().savePages.empty());
}

// The file is read into a buffer that is not cleared first; the header bytes that a file too
// short to hold them leaves must still read as zeros, whatever the memory held before.
TEST_F(AddTest, GameShorterThanItsHeaderIsNamedByItsFile) {
  const Bytes tiny = Pattern(100, 12);
  for (int round = 0; round < 3; ++round) {
    {
      // The vector is filled with 'X' and freed, so its memory may come back as the add's buffer.
      std::vector<char> stale(444, 'X');  // the size of a 100-byte game's buffer
      ASSERT_EQ(stale.back(), 'X');
    }
    // Starts each round from an empty engine, so the entry checked is always slot 0.
    ResetCartEngine();
    ASSERT_EQ(AddFileToCart(MakeFile("tiny.gba", tiny)), 1);
    EXPECT_EQ(g_FileTable[0].Name(), "tiny");
    // 100 bytes round up to one 2048-byte page.
    EXPECT_EQ(g_pPendingFiles.front().data.size(), 2048u);
    EXPECT_TRUE(std::equal(tiny.begin(), tiny.end(), g_pPendingFiles.front().data.begin()));
  }
}

TEST_F(AddTest, IgfOnHooksAKeyReadIntoARecord) {
  g_bIgf = 1;
  ASSERT_EQ(AddFileToCart(MakeFile("hooked.gba", MakeGame({"HOOKED", 64 * 1024, 5, false, true}))),
            1);
  const FileTableEntry& e = g_FileTable[0];
  EXPECT_EQ(e.igfState, 1);
  // The top four bits hold the hook count (1 here) and the low bits hold 2048.
  EXPECT_EQ(e.igfDesc, (1u << 28) | 2048u);
  EXPECT_EQ(e.resetMask, 0x0103);
  EXPECT_EQ(e.igfMask1, 0x0302);
  EXPECT_EQ(e.igfMask2, 0x0301);
  EXPECT_EQ(e.igfPage, 128u);
  IgfRecord* record = FindIgfRecord("HOOKED");
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->pages.size(), 1u);
  EXPECT_EQ(record->pages[0].page, 128u);

  // With IGF still on, a game without hooks gets igfState 0x80, no IGF page and no record.
  ASSERT_EQ(AddFileToCart(MakeFile("plain.gba", MakeGame({"PLAIN", 64 * 1024, 6, false, false}))),
            1);
  const FileTableEntry& plain = g_FileTable[1];
  EXPECT_EQ(plain.igfState, 0x80);
  EXPECT_EQ(plain.igfPage, 0u);
  EXPECT_EQ(FindIgfRecord("PLAIN"), nullptr);
}

TEST_F(AddTest, SixteenHooksKeepTheLargestCountTheEntryCanHold) {
  g_bIgf = 1;
  // The comment below gives this game sixteen hooks, one more than four bits can count.
  ASSERT_EQ(AddFileToCart(MakeFile("many.gba", MakeGame({"MANY", 64 * 1024, 7, false, true, 19}))),
            1);
  const FileTableEntry& e = g_FileTable[0];
  EXPECT_EQ(e.igfState, 1);
  // Sixteen hooks do not fit the entry's four bits; they must not wrap to "none".
  EXPECT_EQ(e.igfDesc, (15u << 28) | 2048u);
}

TEST_F(AddTest, ErrorCodesAndUndo) {
  const std::string other = MakeFile("TAKEN.bin", Pattern(100, 7));
  ASSERT_EQ(AddFileToCart(other), 1);
  // The ROM's title "TAKEN" matches the name of the file added just before, so this game is
  // refused.
  ASSERT_EQ(AddFileToCart(MakeFile("ROMFILE.gba", MakeGame({"TAKEN", 1024, 8}))), 0);
  EXPECT_EQ(g_nCartError.load(), kErrNameInCart);  // the ROM title is in the table

  struct Case {
    const char* what;
    std::string path;
    int code;
  } cases[] = {
      {"missing file", (dir / "none.bin").string(), kErrOpenFile},
      {"name in cart", other, kErrNameInCart},
      {"empty file", MakeFile("empty.bin", {}), kErrEmptyFile},
  };
  for (const Case& c : cases) {
    const Snapshot before = Take();
    // Cleared first, so a code left from the add above cannot pass the check by chance.
    g_nCartError = 0;
    EXPECT_EQ(AddFileToCart(c.path), 0) << c.what;
    EXPECT_EQ(g_nCartError.load(), c.code) << c.what;
    ExpectUnchanged(before);
  }
}

TEST_F(AddTest, FullTableGivesCode11) {
  // Marks every slot in use, so the next add finds no free entry.
  for (auto& e : g_FileTable) {
    e.magic = kEntryMagic;
    e.SetName("x");
  }
  EXPECT_EQ(AddFileToCart(MakeFile("new.bin", Pattern(10, 9))), 0);
  EXPECT_EQ(g_nCartError.load(), kErrTableFull);
}

TEST_F(AddTest, NoSpaceForDataSaveOrIgfGivesEverythingBack) {
  struct Case {
    const char* what;
    std::uint32_t freeBlocks;
    GameSpec game;
    bool igf;
  } cases[] = {
      {"data", 1, {"BIGDATA", 200 * 1024, 10}, false},
      {"save area", 1, {"SAVEGAME", 64 * 1024, 11, true}, false},
      {"IGF area", 1, {"IGFGAME", 64 * 1024, 12, false, true}, true},
  };
  for (const Case& c : cases) {
    ResetCartEngine();
    g_bIgf = c.igf ? 1 : 0;
    // One free block of 64 pages of 2048 bytes is 128 KiB. That is too little for 200 KiB of data.
    // The 64 KiB games fit in it, but their save or IGF area needs another block.
    LeaveFreeBlocks(c.freeBlocks);
    const Snapshot before = Take();
    EXPECT_EQ(AddFileToCart(MakeFile(c.game.title + ".gba", MakeGame(c.game))), 0) << c.what;
    EXPECT_EQ(g_nCartError.load(), kErrNoSpace) << c.what;
    ExpectUnchanged(before);
    // After the undo, the first table slot is free again.
    EXPECT_EQ(FindFreeTableSlot(), 0u);
  }
  // Turns IGF off, so later tests start with it off.
  g_bIgf = 0;
}

}  // namespace
}  // namespace cart_test
