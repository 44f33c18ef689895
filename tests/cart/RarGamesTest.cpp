// Games taken from RAR archives into memory and added from memory: the first ".gba"
// member only, the route's password setting, and the add's own order of checks before it
// joins the steps every game add shares.
#include <algorithm>

#include "cart/AddFile.h"
#include "cart/FileTable.h"
#include "cart/RarGames.h"
#include "tests/support/AddRig.h"
#include "tests/support/rarencoder/RarTestData.h"

namespace add_test {
namespace {

using rarenc::Member;
using rarenc::Mode;

class RarGamesTest : public AddRig {
 protected:
  // The password setting is shared state, so it is reset here to keep one test's password from
  // reaching the next.
  void TearDown() override {
    SetGbaArchivePassword("");
    AddRig::TearDown();
  }

  struct Extracted {
    int result;
    ImageBuffer buffer;
    std::uint32_t size;
  };
  Extracted Extract(const std::string& name) {
    // The buffer and size start as 5 bytes of 0xEE and 77, so a failed extract is checked to have
    // emptied both rather than leaving them as they were.
    Extracted out{0, ImageBuffer(5, 0xEE), 77};
    out.result = ExtractGbaFromRar((dir / name).string(), out.buffer, out.size);
    if (!out.result) {
      EXPECT_TRUE(out.buffer.empty());
      EXPECT_EQ(out.size, 0u);
    }
    return out;
  }
};

// The extension is matched without regard to case, and members without a ".gba" extension are
// passed over.
TEST_F(RarGamesTest, TheFirstGbaMemberComesOutWhateverTheCaseOfItsExtension) {
  const Bytes game = MakeGame("GAME", 30000, 1);
  WriteRar(dir / "one.rar", {Member{"readme.txt", TextBytes("read me"), Mode::Lz},
                             Member{"game.GBA", game, Mode::Lz}});
  const Extracted e = Extract("one.rar");
  ASSERT_EQ(e.result, 1);
  EXPECT_EQ(e.size, game.size());
  EXPECT_TRUE(std::ranges::equal(e.buffer, game));
}

TEST_F(RarGamesTest, OnlyTheFirstOfTwoGamesIsTried) {
  const Bytes first = MakeGame("FIRST", 3000, 2);
  const Bytes second = MakeGame("SECOND", 4000, 3);
  WriteRar(dir / "two.rar",
           {Member{"first.gba", first, Mode::Stored}, Member{"second.gba", second, Mode::Lz}});
  const Extracted good = Extract("two.rar");
  ASSERT_EQ(good.result, 1);
  EXPECT_TRUE(std::ranges::equal(good.buffer, first));

  // Damage the first game's stored bytes: its check fails and the second is left alone.
  Bytes archive = rarenc::BuildArchive(
      {Member{"first.gba", first, Mode::Stored}, Member{"second.gba", second, Mode::Lz}});
  // Stored members keep their bytes as they are, so part of the first game can be found in the
  // archive and one byte flipped; the extract then fails outright, although the second game is
  // undamaged.
  const auto at =
      std::search(archive.begin(), archive.end(), first.begin() + 0x200, first.begin() + 0x240);
  ASSERT_NE(at, archive.end());
  *at ^= 0x55;
  WriteFile(dir / "damaged.rar", archive);
  EXPECT_EQ(Extract("damaged.rar").result, 0);
}

TEST_F(RarGamesTest, ArchivesWithoutAUsableGameGiveNothing) {
  // The member named "gba" has no ".gba" extension, so it is no game; random bytes and a file that
  // does not exist also give 0.
  WriteRar(dir / "texts.rar",
           {Member{"a.txt", TextBytes("a"), Mode::Lz}, Member{"gba", TextBytes("b"), Mode::Lz}});
  WriteFile(dir / "noise.rar", rarenc::NoiseData(2000, 4));
  for (const char* name : {"texts.rar", "noise.rar", "missing.rar"}) {
    EXPECT_EQ(Extract(name).result, 0) << name;
  }
}

// The password starts empty; an encrypted game fails both with no password and with a wrong one,
// and comes out whole only with the right one.
TEST_F(RarGamesTest, EncryptedGamesNeedThePasswordSetting) {
  EXPECT_EQ(GbaArchivePassword(), "");
  const Bytes game = MakeGame("SECRET", 20000, 5);
  rarenc::ArchiveOptions options;
  options.password = "k3y-8chr";
  WriteRar(dir / "secret.rar", {Member{"secret.gba", game, Mode::Lz}}, options);
  EXPECT_EQ(Extract("secret.rar").result, 0);
  SetGbaArchivePassword("wrong-pw");
  EXPECT_EQ(Extract("secret.rar").result, 0);
  SetGbaArchivePassword("k3y-8chr");
  const Extracted e = Extract("secret.rar");
  ASSERT_EQ(e.result, 1);
  EXPECT_TRUE(std::ranges::equal(e.buffer, game));
}

class AddFromMemoryTest : public AddRig {
 protected:
  // Every slot is marked used under a distinct name, so the table-full check is the one an add
  // reaches.
  static void FillTable() {
    for (std::size_t i = 0; i < g_FileTable.size(); ++i) {
      FileTableEntry& e = g_FileTable[i];
      e.magic = kEntryMagic;
      e.flags = 0x01;
      e.SetName("file" + std::to_string(i));
    }
  }
};

// An add from memory must leave the same table entry, queued copy and pending byte count as adding
// the same game from a file, take its name from the game's title rather than the given name, and
// leave the caller's image unchanged.
TEST_F(AddFromMemoryTest, AGameFromMemoryIsQueuedLikeTheSameGameFromAFile) {
  const Bytes game = MakeGame("MEMGAME", 40000, 6);  // not a multiple of 256
  ASSERT_EQ(AddFileToCart(File("whatever.gba", game)), 1);
  const FileTableEntry fromFile = g_FileTable[0];
  const ImageBuffer queuedFromFile = g_pPendingFiles.front().data;
  const std::uint32_t pendingFromFile = g_nPendingBytes;

  ResetCartEngine();
  const Bytes image = game;
  ASSERT_EQ(
      AddGbaFromMemory("ignored name", image.data(), static_cast<std::uint32_t>(image.size())), 1);
  EXPECT_EQ(image, game);  // the caller's image is left as it was
  EXPECT_TRUE(g_FileTable[0] == fromFile);
  EXPECT_EQ(g_FileTable[0].Name(), "MEMGAME");
  EXPECT_EQ(g_FileTable[0].Ext(), "gba");
  ASSERT_EQ(g_pPendingFiles.size(), 1u);
  EXPECT_EQ(g_pPendingFiles.front().data, queuedFromFile);
  EXPECT_EQ(g_pPendingFiles.front().name, "MEMGAME");
  EXPECT_EQ(g_pPendingFiles.front().title, "MEMGAME");
  EXPECT_EQ(g_nPendingBytes.load(), pendingFromFile);
  EXPECT_EQ(g_szCurrentName.Get(), "MEMGAME");
  EXPECT_EQ(g_nLastAddedKind.load(), 0);
}

// With no title in the game, the given name is used, cut to 12 characters and dots kept; adding
// "abc" again is refused as a name already in the cart.
TEST_F(AddFromMemoryTest, AGameWithoutTitleIsNamedByTheGivenName) {
  struct Case {
    const char* given;
    const char* listed;
  };
  std::uint32_t seed = 10;
  for (const Case& c :
       {Case{"abc", "abc"}, Case{"abcdefghijklmnop", "abcdefghijkl"}, Case{"x.y.gba", "x.y.gba"}}) {
    const Bytes game = MakeGame("", 3000, ++seed);
    ASSERT_EQ(AddGbaFromMemory(c.given, game.data(), static_cast<std::uint32_t>(game.size())), 1)
        << c.given;
    FileTableEntry listed;
    EXPECT_EQ(FindTableEntry(c.listed, listed), 1) << c.given;
    EXPECT_EQ(g_pPendingFiles.front().title, c.listed);
  }
  const Bytes again = MakeGame("", 3000, 99);
  EXPECT_EQ(AddGbaFromMemory("abc", again.data(), static_cast<std::uint32_t>(again.size())), 0);
  EXPECT_EQ(g_nCartError.load(), kErrNameInCart);
}

// A zero size is reported as an empty file even with the table full, so the size check runs before
// the table check; each refusal must leave the whole engine state as it was.
TEST_F(AddFromMemoryTest, ChecksRunInTheirOrderAndAFailureLeavesNothing) {
  const Bytes game = MakeGame("CHECKED", 8000, 20);
  const auto size = static_cast<std::uint32_t>(game.size());
  FillTable();
  const EngineState full = EngineState::Take();
  EXPECT_EQ(AddGbaFromMemory("empty", game.data(), 0), 0);
  EXPECT_EQ(g_nCartError.load(), kErrEmptyFile);
  EXPECT_EQ(AddGbaFromMemory("full", game.data(), size), 0);
  EXPECT_EQ(g_nCartError.load(), kErrTableFull);
  EXPECT_TRUE(EngineState::Take() == full);

  ResetCartEngine();
  ASSERT_EQ(AddGbaFromMemory("first", game.data(), size), 1);
  const EngineState once = EngineState::Take();
  EXPECT_EQ(AddGbaFromMemory("second", game.data(), size), 0);
  EXPECT_EQ(g_nCartError.load(), kErrNameInCart);
  EXPECT_TRUE(EngineState::Take() == once);

  // No free block left: the data pages cannot be had and everything is given back.
  g_PageMap.fill(kPageUsed);
  const Bytes other = MakeGame("OTHER", 8000, 21);
  const EngineState noSpace = EngineState::Take();
  EXPECT_EQ(AddGbaFromMemory("other", other.data(), size), 0);
  EXPECT_EQ(g_nCartError.load(), kErrNoSpace);
  EXPECT_TRUE(EngineState::Take() == noSpace);
}

// With IGF on, a game without hooks gets state 0x80, no IGF page and no record, and uses only its
// own 64 KiB / 2048 = 32 data pages; the hooked game gets state 1, a 2048-byte area in its
// descriptor, and a single-page record whose page the entry points at.
TEST_F(AddFromMemoryTest, IgfOnHooksKeyReadsAndLeavesOtherGamesWithoutAnArea) {
  g_bIgf = 1;
  const Bytes plain = MakeGame("NOKEYS", 64 * 1024, 30);
  ASSERT_EQ(AddGbaFromMemory("plain", plain.data(), static_cast<std::uint32_t>(plain.size())), 1);
  const FileTableEntry& e = g_FileTable[0];
  EXPECT_EQ(e.igfState, 0x80);
  EXPECT_EQ(e.igfPage, 0u);
  EXPECT_EQ(FindIgfRecord("NOKEYS"), nullptr);
  EXPECT_EQ(std::count(g_PageMap.begin(), g_PageMap.end(), kPageUsed),
            32);  // the data's 32 pages only

  const Bytes hooked = MakeGame("HOOKED", 64 * 1024, 31, true);
  ASSERT_EQ(AddGbaFromMemory("hooked", hooked.data(), static_cast<std::uint32_t>(hooked.size())),
            1);
  const FileTableEntry& h = g_FileTable[1];
  EXPECT_EQ(h.igfState, 1);
  EXPECT_EQ(h.igfDesc, (1u << 28) | 2048u);
  IgfRecord* record = FindIgfRecord("HOOKED");
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->pages.size(), 1u);
  EXPECT_EQ(h.igfPage, record->pages[0].page);
}

}  // namespace
}  // namespace add_test
