// The add commands' per-path step: a ".zip" or ".rar" holding a game is unpacked in the
// program and the game goes into the pending queue exactly as the plain ".gba" would;
// archives that yield no game are added as plain files; nothing extracted stays behind.
#include <algorithm>

#include "cart/AddFile.h"
#include "cart/FileTable.h"
#include "platform/archive/AddPath.h"
#include "tests/support/AddRig.h"
#include "tests/support/rarencoder/RarTestData.h"

namespace add_test {
namespace {

using rarenc::Member;
using rarenc::Mode;

// What one add leaves in the engine: the new entry and its queue node.
struct Added {
  FileTableEntry entry;
  std::string name, title, current;
  ImageBuffer data;
  int kind;
  std::uint32_t pendingBytes;

  // Reads the front of the pending queue, so callers first make sure one file is queued; after
  // ResetCartEngine slot 0 holds that one add.
  static Added Take() {
    const PendingFile& node = g_pPendingFiles.front();
    return {g_FileTable[0],        node.name, node.title,
            g_szCurrentName.Get(), node.data, g_nLastAddedKind.load(),
            g_nPendingBytes.load()};
  }
  bool operator==(const Added&) const = default;
};

class AddPathTest : public AddRig {
 protected:
  // The engine's state after adding the plain file on a fresh engine, which is then reset.
  Added AddPlain(const std::string& name, const Bytes& bytes) {
    // Resetting first makes the reference come from a fresh engine, the same state the test adds
    // into after its own reset.
    ResetCartEngine();
    // The file lies beside the test's folder, not in it, so it takes the plain name without mixing
    // with the archives there.
    const fs::path ref = dir.parent_path() / "reference";
    fs::create_directories(ref);
    WriteFile(ref / name, bytes);
    EXPECT_EQ(AddFileToCart((ref / name).string()), 1);
    Added added = Added::Take();
    ResetCartEngine();
    fs::remove_all(ref);
    return added;
  }

  void ExpectAddedAsPlainFile(const std::string& path) {
    SCOPED_TRACE(path);
    // The reference is the archive's own bytes added as a plain file under the archive's name, so
    // the fallback must match it field for field.
    const Added reference = AddPlain(fs::path(path).filename().string(), ReadBytes(path));
    ASSERT_EQ(AddPathToCart(path), 1);
    ASSERT_EQ(g_pPendingFiles.size(), 1u);
    EXPECT_EQ(Added::Take(), reference);
    EXPECT_EQ(g_FileTable[0].flags, 0x81);
    EXPECT_TRUE(TmpIsEmpty());
  }

  static Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

TEST_F(AddPathTest, ArchivedGameIsQueuedLikeThePlainGame) {
  // No header title: the entry is named after the file that was added, so the name shows
  // that the extracted game, not the archive, went through the add.
  const Bytes game = MakeGame("", 70000, 1);
  // With an empty title the entry takes the name of the added file, here the member's base name.
  const Added reference = AddPlain("Mario Kart.gba", game);
  ASSERT_EQ(reference.entry.Name(), "Mario Kart");
  ASSERT_EQ(reference.entry.Ext(), "gba");

  WriteZip(dir / "pack.zip", {{"readme.txt", TextBytes("hello")}, {"roms/Mario Kart.gba", game}});
  WriteRar(dir / "pack.rar", {Member{"readme.txt", TextBytes("hello"), Mode::Lz},
                              Member{"roms\\Mario Kart.gba", game, Mode::Lz}});
  WriteRar(dir / "PACK2.RAR", {Member{"Mario Kart.GBA", game, Mode::Stored}});
  for (const char* archive : {"pack.zip", "pack.rar", "PACK2.RAR"}) {
    SCOPED_TRACE(archive);
    ResetCartEngine();
    ASSERT_EQ(AddPathToCart((dir / archive).string()), 1);
    ASSERT_EQ(g_pPendingFiles.size(), 1u);
    EXPECT_EQ(Added::Take(), reference);
    EXPECT_TRUE(TmpIsEmpty());
  }
}

TEST_F(AddPathTest, TheFirstGameByNameIsTakenAndOnlyIt) {
  const Bytes first = MakeGame("", 5000, 2);
  const Bytes second = MakeGame("", 6000, 3);
  // b.gba comes first in each archive, so taking a.gba shows the choice follows the name, not the
  // order.
  WriteZip(dir / "two.zip", {{"b.gba", second}, {"a.gba", first}});
  WriteRar(dir / "two.rar", {Member{"b.gba", second, Mode::Lz}, Member{"a.gba", first, Mode::Lz}});
  const Added reference = AddPlain("a.gba", first);
  for (const char* archive : {"two.zip", "two.rar"}) {
    SCOPED_TRACE(archive);
    ResetCartEngine();
    ASSERT_EQ(AddPathToCart((dir / archive).string()), 1);
    ASSERT_EQ(g_pPendingFiles.size(), 1u);
    EXPECT_EQ(Added::Take(), reference);
    // Slot 1 stays empty: the second game is not added.
    EXPECT_TRUE(g_FileTable[1] == FileTableEntry());
    EXPECT_TRUE(TmpIsEmpty());
  }
}

TEST_F(AddPathTest, ArchivesThatYieldNoGameAreAddedAsPlainFiles) {
  WriteRar(dir / "texts.rar", {Member{"a.txt", TextBytes("first"), Mode::Lz},
                               Member{"b.txt", TextBytes("second"), Mode::Stored}});
  WriteZip(dir / "texts.zip", {{"a.txt", TextBytes("first")}});
  WriteFile(dir / "noise.rar", rarenc::NoiseData(3000, 4));
  WriteFile(dir / "noise.zip", rarenc::NoiseData(3000, 5));
  // An encrypted RAR with a game inside still yields no game and falls back to the plain add.
  rarenc::ArchiveOptions secret;
  secret.password = "password";
  WriteRar(dir / "locked.rar", {Member{"game.gba", MakeGame("LOCKED", 4000, 6), Mode::Lz}}, secret);
  for (const char* archive : {"texts.rar", "texts.zip", "noise.rar", "noise.zip", "locked.rar"}) {
    ResetCartEngine();
    ExpectAddedAsPlainFile((dir / archive).string());
  }
  // After the loop the table holds locked.rar from the last reset, added as itself.
  EXPECT_EQ(g_FileTable[0].Ext(), "rar");
}

TEST_F(AddPathTest, AGameBeforeDoesNotMakeATextArchiveAGame) {
  WriteRar(dir / "game.rar", {Member{"x.gba", MakeGame("XGAME", 4000, 7), Mode::Lz}});
  WriteRar(dir / "texts.rar", {Member{"a.txt", TextBytes("only text"), Mode::Lz}});
  ASSERT_EQ(AddPathToCart((dir / "game.rar").string()), 1);
  ASSERT_EQ(AddPathToCart((dir / "texts.rar").string()), 1);
  // The game's header title names its entry, while the text archive keeps its file name and rar
  // extension.
  EXPECT_EQ(g_FileTable[0].Name(), "XGAME");
  EXPECT_EQ(g_FileTable[1].Name(), "texts");
  EXPECT_EQ(g_FileTable[1].Ext(), "rar");
  // The same plain-file flags as in the fallback cases; the earlier game has no effect on them.
  EXPECT_EQ(g_FileTable[1].flags, 0x81);
  EXPECT_TRUE(TmpIsEmpty());
}

TEST_F(AddPathTest, OtherFilesGoStraightToTheAdd) {
  const Bytes game = MakeGame("PLAIN", 9000, 8);
  const Added gameReference = AddPlain("plain.GBA", game);
  // A plain game file is added directly and must match its reference.
  ASSERT_EQ(AddPathToCart(File("plain.GBA", game)), 1);
  EXPECT_EQ(Added::Take(), gameReference);
  ResetCartEngine();
  ExpectAddedAsPlainFile(File("notes.txt", TextBytes("notes")));
}

TEST_F(AddPathTest, FailuresKeepTheAddsCodeAndLeaveNothingBehind) {
  const Bytes game = MakeGame("TWICE", 9000, 9);
  WriteZip(dir / "twice.zip", {{"twice.gba", game}});
  ASSERT_EQ(AddPathToCart((dir / "twice.zip").string()), 1);
  const EngineState before = EngineState::Take();
  // Adding the same game again fails with the duplicate-name code, leaves the engine unchanged and
  // still clears the extracted file.
  EXPECT_EQ(AddPathToCart((dir / "twice.zip").string()), 0);
  EXPECT_EQ(g_nCartError.load(), kErrNameInCart);
  EXPECT_STREQ(CartErrorMessage(g_nCartError), "File already in cart!");
  EXPECT_TRUE(EngineState::Take() == before);
  EXPECT_TRUE(TmpIsEmpty());

  // A missing archive ends with the open-file code.
  EXPECT_EQ(AddPathToCart((dir / "missing.zip").string()), 0);
  EXPECT_EQ(g_nCartError.load(), kErrOpenFile);
  EXPECT_STREQ(CartErrorMessage(g_nCartError), "can't open file!");
  EXPECT_TRUE(TmpIsEmpty());

  // A ZIP whose game is empty fails with the empty-file code.
  WriteZip(dir / "empty.zip", {{"empty.gba", {}}});
  EXPECT_EQ(AddPathToCart((dir / "empty.zip").string()), 0);
  EXPECT_EQ(g_nCartError.load(), kErrEmptyFile);
  EXPECT_TRUE(TmpIsEmpty());
}

}  // namespace
}  // namespace add_test
