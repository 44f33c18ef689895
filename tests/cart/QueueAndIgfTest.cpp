// The pending queue, its edits, the IGF records and the cheat row codec.
#include <gtest/gtest.h>

#include <cstring>

#include "cart/CartEngine.h"
#include "cart/CheatEntry.h"
#include "cart/IgfRecords.h"
#include "cart/PageAllocator.h"
#include "cart/PendingEdits.h"
#include "cart/PendingQueue.h"

namespace {

class QueueTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetCartEngine(); }

  // ROM pages are the size rounded up to 2048-byte pages, e.g. 5000 bytes take (5000 + 2047) /
  // 2048 = 3; no save pages are queued.
  static void Queue(const std::string& name, const std::string& title, std::uint32_t size) {
    std::vector<std::uint8_t> data(size, 0x5A);
    PageList rom = AllocatePages((size + 2047) / 2048);
    PageList save;
    ASSERT_EQ(QueuePendingFile(rom, save, data.data(), size, name, title), 1);
  }
};

// The newest file is queued at the front; its copy is padded with 0xFF up to whole pages (5000
// bytes to 6144), and its key is the title, or the name when the title is empty.
TEST_F(QueueTest, NewestFirstWithRoundedCopyFilledWithFf) {
  Queue("first", "", 10);
  Queue("second", "SECONDTITLE1", 5000);
  ASSERT_EQ(g_pPendingFiles.size(), 2u);
  const PendingFile& head = g_pPendingFiles.front();
  EXPECT_EQ(head.name, "second");
  EXPECT_EQ(head.RoundedSize(), 6144u);
  EXPECT_EQ(head.data[4999], 0x5A);
  EXPECT_EQ(head.data[5000], 0xFF);
  EXPECT_EQ(head.romPages.size(), 3u);
  EXPECT_EQ(head.Key(), "SECONDTITLE1");
  EXPECT_EQ(g_pPendingFiles.back().Key(), "first");
}

// Names over 256 characters and titles over 12 are cut, not refused.
TEST_F(QueueTest, NameCutTo256AndTitleTo12) {
  Queue(std::string(300, 'n'), "ABCDEFGHIJKLMNOP", 1);
  EXPECT_EQ(g_pPendingFiles.front().name.size(), 256u);
  EXPECT_EQ(g_pPendingFiles.front().title, "ABCDEFGHIJKL");
}

// Lookup is by key, which is the title here, so the file name finds nothing: found is false and
// the returned list is empty. On a match the ROM list is returned, the save list comes out through
// the parameter, and the file leaves the queue.
TEST_F(QueueTest, UnlinkByKeyHandsOverBothLists) {
  std::vector<std::uint8_t> data(100, 1);
  PageList rom = AllocatePages(1);
  PageList save = AllocatePages(4);
  ASSERT_EQ(QueuePendingFile(rom, save, data.data(), 100, "file", "GAMETITLE"), 1);
  PageList saveOut;
  bool found = false;
  EXPECT_TRUE(UnlinkPendingFile("file", saveOut, &found).empty());  // the key is the title
  EXPECT_FALSE(found);
  PageList romOut = UnlinkPendingFile("GAMETITLE", saveOut, &found);
  EXPECT_TRUE(found);
  EXPECT_EQ(romOut.size(), 1u);
  EXPECT_EQ(saveOut.size(), 4u);
  EXPECT_TRUE(g_pPendingFiles.empty());
}

// Both finders match the title exactly and case-sensitively; on a miss the size argument is left
// untouched, as the preset 7 shows.
TEST_F(QueueTest, FindersUseTheTitle) {
  Queue("file name", "TITLE", 2048);
  std::string name;
  EXPECT_EQ(FindPendingFileName("TITLE", name), 1);
  EXPECT_EQ(name, "file name");
  EXPECT_EQ(FindPendingFileName("title", name), 0);
  std::uint32_t size = 7;
  EXPECT_NE(FindPendingFileData("TITLE", size), nullptr);
  EXPECT_EQ(size, 2048u);
  size = 7;
  EXPECT_EQ(FindPendingFileData("none", size), nullptr);
  EXPECT_EQ(size, 7u);
}

// Renaming a titled file changes its title and moves its IGF record to the new key; the new title
// may exceed the 12 characters the queue allows when adding. An untitled file is renamed by its
// name, and a key with no pending file returns 0 and leaves its record alone.
TEST_F(QueueTest, RenameFollowsTheKeyAndTheIgfRecord) {
  Queue("other", "", 10);
  Queue("game file", "GAMETITLE", 10);
  ASSERT_NE(AddIgfRecord("GAMETITLE"), nullptr);
  ASSERT_NE(AddIgfRecord("committed"), nullptr);

  EXPECT_EQ(RenamePendingFile("GAMETITLE", "A twenty char name!!"), 1);
  EXPECT_EQ(g_pPendingFiles.front().title, "A twenty char name!!");
  EXPECT_NE(FindIgfRecord("A twenty char name!!"), nullptr);
  EXPECT_EQ(RenamePendingFile("A twenty char name!!", "Again"), 1);  // found by the whole name
  EXPECT_EQ(g_pPendingFiles.front().title, "Again");

  EXPECT_EQ(RenamePendingFile("other", "renamed"), 1);
  EXPECT_EQ(g_pPendingFiles.back().name, "renamed");
  EXPECT_TRUE(g_pPendingFiles.back().title.empty());

  EXPECT_EQ(RenamePendingFile("committed", "x"), 0);
  EXPECT_NE(FindIgfRecord("committed"), nullptr);
}

// Records keep insertion order, removal keeps the rest in order, names match case-sensitively, and
// names are cut to 23 characters.
TEST_F(QueueTest, IgfRecordsKeepOrderAndMatchExactly) {
  std::uint8_t* a = AddIgfRecord("ALPHA");
  std::uint8_t* b = AddIgfRecordSized("BETA", 2048 + 72);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(FindIgfRecord("BETA")->BufferSize(), 2120u);
  EXPECT_EQ(FindIgfBuffer("ALPHA"), a);
  EXPECT_EQ(FindIgfBuffer("alpha"), nullptr);
  EXPECT_EQ(RemoveIgfRecord("BETA"), 1);
  EXPECT_EQ(g_pIgfRecords.front().name, "ALPHA");
  AddIgfRecord("BETA");
  EXPECT_EQ(RemoveIgfRecord("ALPHA"), 1);
  EXPECT_EQ(g_pIgfRecords.front().name, "BETA");
  EXPECT_EQ(RemoveIgfRecord("ALPHA"), 0);
  AddIgfRecord(std::string(40, 'L'));
  EXPECT_EQ(g_pIgfRecords.back().name.size(), 23u);
}

// The row count is (area − 2048) / 24, e.g. 8192 gives 6144 / 24 = 256; areas under 2048, or
// holding more than 20480 rows, give 0.
TEST_F(QueueTest, CheatRowsOfArea) {
  EXPECT_EQ(CheatRowsOfArea(2048), 0u);
  EXPECT_EQ(CheatRowsOfArea(2048 + 72), 3u);
  EXPECT_EQ(CheatRowsOfArea(8192), 256u);
  EXPECT_EQ(CheatRowsOfArea(2047), 0u);
  EXPECT_EQ(CheatRowsOfArea(2048 + 24 * 20480), 20480u);
  EXPECT_EQ(CheatRowsOfArea(2048 + 24 * 20481), 0u);
  EXPECT_EQ(CheatRowsOfArea(0x0FFFFFFF), 0u);
}

// Rows are 24 bytes: a 16-byte description, then the address and the value stored least
// significant byte first. The address (5 << 29) | 0x02001234 is 0xA2001234, so byte 16 is 0x34 and
// byte 19 is 0xA2; the value 0x3E7 puts 0xE7 at byte 20.
TEST_F(QueueTest, CheatEntryCodec) {
  CheatEntry row;
  std::strcpy(row.description.data(), "Infinite HP");
  row.address = (5u << 29) | 0x02001234;
  row.value = 0x000003E7;
  std::uint8_t b[24];
  row.Encode(b);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b)), "Infinite HP");
  EXPECT_EQ(b[16], 0x34);
  EXPECT_EQ(b[19], 0xA2);
  EXPECT_EQ(b[20], 0xE7);
  const CheatEntry back = CheatEntry::Decode(b);
  EXPECT_EQ(back.address, row.address);
  EXPECT_EQ(back.value, row.value);
  EXPECT_EQ(back.description, row.description);
}

}  // namespace
