// File-table records, the table lookups, the name helpers, packing and the restore file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "cart/CartEngine.h"
#include "cart/CartTables.h"
#include "cart/FileTable.h"
#include "cart/PageAllocator.h"
#include "cart/PendingEdits.h"
#include "cart/RestoreFile.h"

namespace {

// Builds a used entry with name, flags, extension "gba", romPage 64 and size 1234; later lookups
// check these values.
FileTableEntry UsedEntry(const std::string& name, std::uint16_t flags = 0) {
  FileTableEntry e;
  e.magic = kEntryMagic;
  e.flags = flags;
  e.SetName(name);
  e.SetExt("gba");
  e.romPage = 64;
  e.size = 1234;
  return e;
}

class TableTest : public ::testing::Test {
 protected:
  // Each test starts from a reset engine, so the table has no used slots and every page is free,
  // as the first checks of several tests assume.
  void SetUp() override { ResetCartEngine(); }
};

// The checks pin the 64-byte layout: magic at 0–1, flags at 2, name at 4, extension at 28, romPage
// at 34, size at 38, savePages at 42, savePage at 44, saveType at 48, igfState at 49, igfPage at
// 50, igfDesc ending at 57, resetMask at 58, igfMask1 at 60, igfMask2 at 62.
TEST_F(TableTest, EntryCodecPlacesEveryFieldLittleEndian) {
  FileTableEntry e = UsedEntry("GAME", 0x80);
  e.romPage = 0x11223344;
  e.size = 0x55667788;
  e.savePages = 0x99AA;
  e.savePage = 0x01020304;
  e.saveType = 3;
  e.igfState = 1;
  e.igfPage = 0x0A0B0C0D;
  e.igfDesc = 0x20000800;
  e.resetMask = 0x0103;
  e.igfMask1 = 0x0302;
  e.igfMask2 = 0x0301;
  std::uint8_t b[64];
  e.Encode(b);
  EXPECT_EQ(b[0], 0xAA);
  EXPECT_EQ(b[1], 0x55);
  EXPECT_EQ(b[2], 0x80);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 4)), "GAME");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 28)), "gba");
  const std::uint8_t romPage[] = {0x44, 0x33, 0x22, 0x11};
  EXPECT_EQ(std::memcmp(b + 34, romPage, 4), 0);
  EXPECT_EQ(b[38], 0x88);
  EXPECT_EQ(b[42], 0xAA);
  EXPECT_EQ(b[43], 0x99);
  EXPECT_EQ(b[44], 0x04);
  EXPECT_EQ(b[48], 3);
  EXPECT_EQ(b[49], 1);
  EXPECT_EQ(b[50], 0x0D);
  EXPECT_EQ(b[57], 0x20);
  EXPECT_EQ(b[58], 0x03);
  EXPECT_EQ(b[59], 0x01);
  EXPECT_EQ(b[63], 0x03);
  EXPECT_EQ(FileTableEntry::Decode(b), e);
}

// With seed 7 the 200 random records repeat on every run; Decode followed by Encode must give back
// every byte, whatever the bytes hold.
TEST_F(TableTest, AnySixtyFourBytesSurviveTheCodec) {
  std::mt19937 rng(7);
  std::uint8_t in[64];
  std::uint8_t out[64];
  for (int round = 0; round < 200; ++round) {
    for (auto& byte : in)
      byte = static_cast<std::uint8_t>(rng());
    FileTableEntry::Decode(in).Encode(out);
    ASSERT_EQ(std::memcmp(in, out, 64), 0);
  }
  // A default-constructed entry encodes as 64 bytes of 0xFF.
  FileTableEntry free;
  free.Encode(out);
  for (auto byte : out)
    EXPECT_EQ(byte, 0xFF);
}

// Without a NUL, Name stops at its 24-byte field (bytes 4–27) and Ext at its 6-byte field (bytes
// 28–33).
TEST_F(TableTest, GarbageNameWithoutNulIsBounded) {
  std::uint8_t b[64];
  std::memset(b, 'A', sizeof b);
  b[0] = 0xAA;
  const FileTableEntry e = FileTableEntry::Decode(b);
  EXPECT_EQ(e.Name(), std::string(24, 'A'));
  EXPECT_EQ(e.Ext(), std::string(6, 'A'));
}

// FindTableEntry returns 1 and copies the entry out; matching is whole-name and case-sensitive, so
// "mario" and the prefix "Mari" both miss.
TEST_F(TableTest, LookupsAreExactAndCaseSensitive) {
  g_FileTable[3] = UsedEntry("Mario");
  g_FileTable[1010] = UsedEntry("High");
  FileTableEntry out;
  EXPECT_EQ(FindTableEntry("Mario", out), 1);
  EXPECT_EQ(out.romPage, 64u);
  EXPECT_EQ(FindTableEntry("mario", out), 0);
  EXPECT_EQ(IsNameInTable("Mari"), 0);
  EXPECT_EQ(FindTableEntryPtr("Mario"), &g_FileTable[3]);
  EXPECT_EQ(FindTableEntryPtr("High"), &g_FileTable[1010]);  // slots above 999 are searched
  EXPECT_EQ(GetEntryFileSize("Mario"), 1234u);
  EXPECT_EQ(GetEntryFileSize("nobody"), 0u);
  std::string name = "Mario";
  // The stored extension is joined to the name with a dot.
  AppendEntryExtension(name);
  EXPECT_EQ(name, "Mario.gba");
}

// An entry is committed only when both magic bytes match and bit 0x80 is clear; bit 0x01 does not
// matter.
TEST_F(TableTest, CommittedMeansMagicAndNoPendingBits) {
  EXPECT_EQ(IsCommittedEntry(UsedEntry("a", 0x00)), 1);
  EXPECT_EQ(IsCommittedEntry(UsedEntry("a", 0x01)), 1);
  EXPECT_EQ(IsCommittedEntry(UsedEntry("a", 0x81)), 0);
  FileTableEntry halfMagic = UsedEntry("a");
  halfMagic.magic = 0x00AA;
  EXPECT_EQ(IsCommittedEntry(halfMagic), 0);
  EXPECT_EQ(IsCommittedEntry(FileTableEntry()), 0);
}

// The answer is a byte offset (slot 1 gives 64); a full table answers 0x10000, which is 1024 slots
// × 64 bytes.
TEST_F(TableTest, FreeSlotIsFirstByteFfAndFullTableAnswersPastTheEnd) {
  EXPECT_EQ(FindFreeTableSlot(), 0u);
  g_FileTable[0] = UsedEntry("a");
  EXPECT_EQ(FindFreeTableSlot(), 64u);
  for (auto& e : g_FileTable)
    e = UsedEntry("x");
  EXPECT_EQ(FindFreeTableSlot(), 0x10000u);
}

// Only the part after the last dot counts, it is lowercased ("GBA" gives "gba"), and a too-long
// extension or a missing dot gives an empty one.
TEST_F(TableTest, ExtensionHelpers) {
  struct Case {
    const char* path;
    const char* ext;
  } cases[] = {
      {"/home/u/roms/Game.GBA", "gba"},
      {"x.gba", "gba"},
      {"/a/b/noext", ""},
      {"/a/b.c/file.longextension", ""},
      {"/a/b/file.tar.gz", "gz"},
      {"file.sixchr", "sixchr"},
      {"a.b.averylongxx", "averylongxx"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetExtension(c.path), c.ext) << c.path;
  std::string text = "name.part.zip";
  // Everything from the first dot on is dropped, so "name.part.zip" becomes "name".
  CutAtFirstDot(text);
  EXPECT_EQ(text, "name");
  EXPECT_EQ(FileTitleOf("/a/b/c.gba"), "c.gba");
}

// 0x8000000 bytes show as 1024Mb, so the figures are megabits; with 1500 free pages the free part
// rounds to 2 MB, shown as 16Mb.
TEST_F(TableTest, FreeSpaceLine) {
  EXPECT_EQ(FreeSpaceText(0x8000000), "Total:1024Mb, Free:1024Mb");
  g_PageMap.fill(kPageUsed);
  std::fill_n(g_PageMap.begin(), 1500, kPageFree);  // 3 072 000 bytes round down to 2 MB
  EXPECT_EQ(FreeSpaceText(0x8000000), "Total:1024Mb, Free:16Mb");
  // A total of zero changes only the first figure; the free figure still comes from the page map.
  EXPECT_EQ(FreeSpaceText(0), "Total:0Mb, Free:16Mb");
}

// Compacting moves every slot whose magic matches to the front in slot order, whatever its flags;
// the half-magic slot 5 is dropped and every later slot reset to the default entry.
TEST_F(TableTest, CompactKeepsOrderOfUsedSlots) {
  g_FileTable[3] = UsedEntry("three");
  g_FileTable[7] = UsedEntry("seven", 0x81);
  g_FileTable[900] = UsedEntry("nine hundred");
  g_FileTable[5].magic = 0x00AA;  // not the used mark
  CompactFileTable();
  EXPECT_EQ(g_FileTable[0].Name(), "three");
  EXPECT_EQ(g_FileTable[1].Name(), "seven");
  EXPECT_EQ(g_FileTable[2].Name(), "nine hundred");
  for (std::size_t slot = 3; slot < kFileTableSlots; ++slot) {
    ASSERT_EQ(g_FileTable[slot], FileTableEntry()) << slot;
  }
}

// Commit clears bit 0x80 only in slots below 1000 and leaves bit 0x01 set.
TEST_F(TableTest, CommitClearsPendingBitsBelowSlot1000Only) {
  g_FileTable[0] = UsedEntry("a", 0x80);
  g_FileTable[1] = UsedEntry("b", 0x81);
  g_FileTable[1000] = UsedEntry("c", 0x80);
  CommitEntries(g_FileTable);
  EXPECT_EQ(g_FileTable[0].flags, 0);
  EXPECT_EQ(g_FileTable[1].flags, 1);
  EXPECT_EQ(g_FileTable[1000].flags, 0x80);
}

// The restore file is the 65536-byte page map followed by the 65536-byte table, so slot 4 begins
// at 65536 + 4 × 64 with its 0xAA magic byte.
TEST_F(TableTest, RestoreFileRoundTripAndShortFile) {
  const auto dir = std::filesystem::temp_directory_path() / "quarn-restore-test";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "1.dat").string();
  g_FileTable[4] = UsedEntry("kept", 0x80);
  g_PageMap[64] = kPageUsed;
  g_PageMap[65535] = 0x12;
  ASSERT_TRUE(WriteRestoreFile(path, g_PageMap, g_FileTable));
  EXPECT_EQ(std::filesystem::file_size(path), 131072u);
  {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes(131072);
    in.read(bytes.data(), 131072);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[65536 + 4 * 64]), 0xAA);
    // Page 64 was marked kPageUsed and is stored as 0x00.
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[64]), 0x00);
  }
  PageMap map;
  FileTable table;
  ASSERT_TRUE(ReadRestoreFile(path, map, table));
  EXPECT_EQ(map, g_PageMap);
  EXPECT_EQ(table, g_FileTable);

  // A truncated file is refused, and map[0] still holds 0x33, so the reader did not overwrite the
  // start of the map on failure.
  std::filesystem::resize_file(path, 100000);
  map.fill(0x33);
  EXPECT_FALSE(ReadRestoreFile(path, map, table));
  EXPECT_EQ(map[0], 0x33);
  EXPECT_FALSE(ReadRestoreFile((dir / "missing.dat").string(), map, table));
  // Writing into a directory that does not exist fails instead of creating it.
  EXPECT_FALSE(WriteRestoreFile((dir / "no-such-dir" / "1.dat").string(), g_PageMap, g_FileTable));
  std::filesystem::remove_all(dir);
}

}  // namespace
