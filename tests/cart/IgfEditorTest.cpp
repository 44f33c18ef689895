// The IGF editor's engine side against the virtual cart: which games open and with what
// rows, switching a queued game's hooks, keys and rows into the IGF area, and every failure
// leaving tables, records and the queued image as they were.
#include <algorithm>
#include <cstdio>
#include <tuple>

#include "cart/AddFile.h"
#include "cart/FileTable.h"
#include "cart/IgfEditor.h"
#include "cart/IgfRecords.h"
#include "cart/IgfRecordsAfterFetch.h"
#include "cart/PageAllocator.h"
#include "cart/PendingEdits.h"
#include "cart/PendingQueue.h"
#include "cart/UpdateJob.h"
#include "cart/imageprep/LittleEndian.h"
#include "tests/cart/TestGames.h"

namespace cart_test {
namespace {

using Result = IgfApplyResult;

// Builds `count` distinct rows. Row i gets the text "row i" (at most 15 characters copied), the
// address (5 << 29) | (0x02000000 + 2i) and the value i*7 + seed. For example, i = 3 with seed 0
// gives address 0xA2000006 and value 21, so two calls with different seeds differ only in their
// values.
std::vector<CheatEntry> MakeRows(std::size_t count, std::uint32_t seed = 0) {
  std::vector<CheatEntry> rows(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string text = "row " + std::to_string(i);
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), 15), rows[i].description.begin());
    rows[i].address = (5u << 29) | static_cast<std::uint32_t>(0x02000000 + 2 * i);
    rows[i].value = static_cast<std::uint32_t>(i * 7 + seed);
  }
  return rows;
}

// True only when the editor's global cheat table holds exactly `rows`. The count must match
// g_nCheatCount, and each row's 24-byte encoding must match that of the same slot. An empty `rows`
// therefore passes only when the count is 0.
bool SameRows(const std::vector<CheatEntry>& rows) {
  if (g_nCheatCount != rows.size()) return false;
  Bytes a(24), b(24);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].Encode(a.data());
    g_CheatTable[i].Encode(b.data());
    if (a != b) return false;
  }
  return true;
}

// Everything an editor failure must leave as it was.
struct EngineState {
  // Copied whole, so any slot or page-map byte an edit touches shows up in the comparison.
  FileTable table;
  PageMap map;
  // One tuple per IGF record: its name, its area buffer and the page numbers of its chain, kept in
  // record order.
  std::vector<std::tuple<std::string, Bytes, std::vector<std::uint32_t>>> records;
  // The bytes of every queued image, in queue order, so a failed hook switch that rewrote an image
  // is caught.
  std::vector<Bytes> images;

  // Snapshots the four globals an edit may change. The state is compared with == before and after
  // a call that must fail.
  static EngineState Take() {
    EngineState s{g_FileTable, g_PageMap, {}, {}};
    for (const IgfRecord& r : g_pIgfRecords) {
      std::vector<std::uint32_t> pages;
      for (const PageNode& n : r.pages)
        pages.push_back(n.page);
      s.records.emplace_back(r.name, r.buffer, pages);
    }
    for (const PendingFile& f : g_pPendingFiles)
      s.images.emplace_back(f.data.begin(), f.data.end());
    return s;
  }
  // Memberwise, so records or images that differ in order also count as a change.
  bool operator==(const EngineState&) const = default;
};

IgfKeyMasks Masks(std::uint16_t reset, std::uint16_t igf1, std::uint16_t igf2) {
  IgfKeyMasks m;
  m.reset = reset;
  m.igf1 = igf1;
  m.igf2 = igf2;
  return m;
}

class IgfEditorTest : public CartRig {
 protected:
  // Adds a game; `keyReads` of 0 gives a game without any key read.
  void AddGame(const std::string& title, bool igf, std::size_t keyReads = 1,
               std::uint32_t seed = 5) {
    // g_bIgf is read by AddFileToCart; it is set only for this add and cleared after, so later
    // adds in the same test come unhooked unless asked.
    g_bIgf = igf ? 1 : 0;
    // A 64 KB image. The last two fields get keyReads > 0 and keyReads - 1: 3 gives true and 2,
    // while 0 gives false and 0.
    GameSpec spec{title, 64 * 1024, seed, false, keyReads > 0, keyReads > 0 ? keyReads - 1 : 0};
    ASSERT_EQ(AddFileToCart(MakeFile(title + ".gba", MakeGame(spec))), 1);
    g_bIgf = 0;
  }

  // Rows are loaded only for a game that opens, and LoadIgfRows' own result is dropped. Callers
  // that need it call FindIgfGame and LoadIgfRows themselves.
  static IgfOpening Open(const std::string& name) {
    IgfOpening opening = FindIgfGame(name);
    if (opening.result == IgfOpenResult::kOpen) LoadIgfRows(opening);
    return opening;
  }

  // Opens the game afresh for each apply, so every edit starts from the engine's current state, as
  // a new dialog would.
  static Result Apply(const std::string& name, bool on, const std::vector<CheatEntry>& rows,
                      IgfKeyMasks masks = {}) {
    const IgfOpening opening = Open(name);
    EXPECT_EQ(opening.result, IgfOpenResult::kOpen) << name;
    return ApplyIgfEdit(opening, IgfEdit{on, masks, rows});
  }

  // Requires the commit to end as done, then fetches the cart's tables back and drops IGF records
  // as a fetch does. The engine then sees what a restart would see.
  void UpdateAll() {
    const JobSnapshot ended = RunJob(UpdateCartThread);
    ASSERT_EQ(ended.outcome, JobOutcome::kDone);
    Refresh();
    DropIgfRecordsAfterFetch();
  }

  // A hooked game on the cart with `rows` cheat rows.
  void CommitHookedGame(const std::string& title, std::size_t rows, std::size_t keyReads = 1) {
    AddGame(title, true, keyReads);
    ASSERT_EQ(Apply(title, true, MakeRows(rows)), Result::kStored);
    UpdateAll();
  }

  // Points at hook block i inside the game's IGF buffer. The tests read the row count at byte 44
  // and the key masks at bytes 72, 80 and 84.
  static const std::uint8_t* Block(const std::string& name, std::uint32_t i) {
    return FindIgfBuffer(name) + IgfHookBlockOffset(i);
  }

  // A copy, so later edits to the queued image do not change what the caller holds.
  static Bytes QueuedImage(const std::string& title) {
    const ImageBuffer& image = FindPendingFile(title)->data;
    return Bytes(image.begin(), image.end());
  }

  // Marks every free block used, so that no allocation finds one.
  static void FillFreeBlocks() {
    // Steps one block (64 pages) at a time from page 64, so block 0 is left alone. Only each
    // block's first page is flipped from free (0xFF) to used (0x00).
    for (std::uint32_t page = 64; page < 65536; page += 64) {
      if (g_PageMap[page] == 0xFF) g_PageMap[page] = 0x00;
    }
  }
};

// ---- opening ----

TEST_F(IgfEditorTest, OpeningSortsTheGamesOut) {
  CommitHookedGame("COMMITTED", 3);
  CommitHookedGame("RESIZED", 2);
  AddGame("UNHOOKED", false);
  ASSERT_EQ(AddFileToCart(MakeFile("notes.txt", Pattern(100, 1))), 1);
  UpdateAll();
  // The save-size change makes the committed game pending again while its image stays on the cart.
  // This is the case "on cart, hooked" with no queued image.
  ASSERT_EQ(SetSaveSize("RESIZED", 65536), 1);  // pending again, with no queued image
  AddGame("QUEUEDHOOK", true);
  AddGame("NOKEYREAD", true, 0);
  AddGame("QUEUEDOFF", false);

  struct Case {
    const char* name;
    IgfOpenResult result;
    bool onCart;
    bool hooked;
    std::size_t rows;
  } cases[] = {
      {"nobody", IgfOpenResult::kNothing, false, false, 0},
      {"notes", IgfOpenResult::kNothing, false, false, 0},
      {"UNHOOKED", IgfOpenResult::kNothing, true, false, 0},
      {"NOKEYREAD", IgfOpenResult::kNoIgfFunction, false, false, 0},
      {"COMMITTED", IgfOpenResult::kOpen, true, true, 3},
      {"RESIZED", IgfOpenResult::kOpen, true, true, 2},
      {"QUEUEDHOOK", IgfOpenResult::kOpen, false, true, 0},
      {"QUEUEDOFF", IgfOpenResult::kOpen, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A stale count from the previous opening would make SameRows fail, so each opening must set
    // the count itself.
    g_nCheatCount = 99;
    const IgfOpening opening = Open(c.name);
    EXPECT_EQ(opening.result, c.result);
    EXPECT_EQ(opening.onCart, c.onCart);
    EXPECT_EQ(opening.hooked, c.hooked);
    // Only openings that succeed load rows; the others leave the 99 in place, unchecked.
    if (c.result == IgfOpenResult::kOpen) {
      EXPECT_TRUE(SameRows(MakeRows(c.rows)));
    }
  }
  // A hooked game opens with its own keys, an unhooked one with the defaults.
  FindTableEntryPtr("COMMITTED")->resetMask = 0x030C;
  EXPECT_EQ(Open("COMMITTED").masks.reset, 0x030C);
  FindTableEntryPtr("QUEUEDOFF")->resetMask = 0x030C;
  EXPECT_EQ(Open("QUEUEDOFF").masks.reset, 0x0103);
}

// ---- switching hooks ----

TEST_F(IgfEditorTest, SwitchingOffGivesImageAndPageMapBack) {
  // The unhooked image and page map are taken first, as the reference for what switching hooks off
  // must give back.
  AddGame("GAME", false, 3);
  const Bytes plain = QueuedImage("GAME");
  const PageMap plainMap = g_PageMap;
  ResetCartEngine();
  AddGame("GAME", true, 3);
  ASSERT_TRUE(QueuedImage("GAME") != plain);

  // Rows and masks are passed, but switching off discards both.
  EXPECT_EQ(Apply("GAME", false, MakeRows(4), Masks(0x000F, 0x0304, 0x0308)), Result::kHooksOff);
  EXPECT_TRUE(QueuedImage("GAME") == plain);
  EXPECT_TRUE(g_PageMap == plainMap);
  const FileTableEntry& e = *FindTableEntryPtr("GAME");
  EXPECT_EQ(e.igfState, 0);
  EXPECT_EQ(e.igfPage, 0u);
  EXPECT_EQ(e.igfDesc, 0u);
  EXPECT_EQ(e.resetMask, 0x0103);  // the keys of this opening are dropped
  EXPECT_TRUE(g_pIgfRecords.empty());
}

TEST_F(IgfEditorTest, SwitchingOnHooksAsAnAddWithIgfOnDoes) {
  AddGame("GAME", true, 2);
  const Bytes hooked = QueuedImage("GAME");
  ResetCartEngine();
  AddGame("GAME", false, 2);
  const FileTableEntry before = *FindTableEntryPtr("GAME");

  const auto rows = MakeRows(2);
  EXPECT_EQ(Apply("GAME", true, rows), Result::kHooksOn);
  EXPECT_TRUE(QueuedImage("GAME") == hooked);
  const FileTableEntry& e = *FindTableEntryPtr("GAME");
  EXPECT_EQ(e.igfState, 1);
  // The top four bits hold the hook count (2), and the low bits hold the area size: 2048 + 24 * 2
  // rows = 2096.
  EXPECT_EQ(e.igfDesc, (2u << 28) | (2048 + 48));
  ASSERT_EQ(g_pIgfRecords.size(), 1u);
  // 2096 bytes need two 2048-byte pages.
  ASSERT_EQ(g_pIgfRecords.front().pages.size(), 2u);  // 2096 bytes
  EXPECT_EQ(e.igfPage, g_pIgfRecords.front().pages.front().page);
  EXPECT_EQ(g_PageMap[e.igfPage], 0x00);
  EXPECT_EQ(e.romPage, before.romPage);
  // The hook count is also stored at byte 2044 of the area's first page.
  EXPECT_EQ(LoadLe32(FindIgfBuffer("GAME") + 2044), 2u);
  EXPECT_EQ(Block("GAME", 1)[44], 2);
  // Rows follow the first page in 24-byte records, so row 1 begins at 2048 + 24.
  EXPECT_EQ(CheatEntry::Decode(FindIgfBuffer("GAME") + 2048 + 24).value, rows[1].value);
}

TEST_F(IgfEditorTest, SwitchingOnWithoutKeyReadMarksTheGameAndReservesNothing) {
  AddGame("PLAIN", false, 0);
  const PageMap map = g_PageMap;
  const Bytes image = QueuedImage("PLAIN");
  // The game has no key read, so hooks cannot be placed. The call reports this and leaves the
  // image, page map and records untouched.
  EXPECT_EQ(Apply("PLAIN", true, MakeRows(2)), Result::kNoIgfFunction);
  const FileTableEntry& e = *FindTableEntryPtr("PLAIN");
  // The entry keeps only this mark, so a later opening reports kNoIgfFunction without scanning
  // again.
  EXPECT_EQ(e.igfState, 0x80);
  EXPECT_EQ(e.igfPage, 0u);
  EXPECT_TRUE(g_PageMap == map);
  EXPECT_TRUE(QueuedImage("PLAIN") == image);
  EXPECT_TRUE(g_pIgfRecords.empty());
  EXPECT_EQ(FindIgfGame("PLAIN").result, IgfOpenResult::kNoIgfFunction);
}

TEST_F(IgfEditorTest, SixteenHooksAllGetCountAndKeys) {
  // keyReads 20 gives the spec 19 further reads; the page below reports 16 hooks placed.
  AddGame("MANY", false, 20);
  const IgfKeyMasks keys = Masks(0x000F, 0x0304, 0x0308);
  ASSERT_EQ(Apply("MANY", true, MakeRows(3), keys), Result::kHooksOn);
  // The entry's four-bit field saturates at 15 while the page holds the true 16.
  EXPECT_EQ(FindTableEntryPtr("MANY")->igfDesc >> 28, 15u);  // four bits hold at most 15
  EXPECT_EQ(LoadLe32(FindIgfBuffer("MANY") + 2044), 16u);
  // A second edit takes the count from the page, not from the entry.
  ASSERT_EQ(Apply("MANY", true, MakeRows(5), keys), Result::kStored);
  for (std::uint32_t i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Block("MANY", i)[44], 5);
    EXPECT_EQ(LoadLe16(Block("MANY", i) + 72), 0x000F);
    EXPECT_EQ(LoadLe16(Block("MANY", i) + 80), 0x0304);
    EXPECT_EQ(LoadLe16(Block("MANY", i) + 84), 0x0308);
  }
}

// ---- keys and rows ----

TEST_F(IgfEditorTest, KeysReachTheEntryAndEveryBlock) {
  AddGame("KEYS", true, 3);
  ASSERT_EQ(Apply("KEYS", true, {}, Masks(0x030C, 0x020C, 0x010C)), Result::kStored);
  const FileTableEntry& e = *FindTableEntryPtr("KEYS");
  EXPECT_EQ(e.resetMask, 0x030C);
  EXPECT_EQ(e.igfMask1, 0x020C);
  EXPECT_EQ(e.igfMask2, 0x010C);
  for (std::uint32_t i = 0; i < 3; ++i) {
    // A 32-bit read, so a stray upper halfword next to the reset mask would fail the check.
    EXPECT_EQ(LoadLe32(Block("KEYS", i) + 72), 0x030Cu);  // the high halfword stays 0
    EXPECT_EQ(LoadLe16(Block("KEYS", i) + 80), 0x020C);
    EXPECT_EQ(LoadLe16(Block("KEYS", i) + 84), 0x010C);
    EXPECT_EQ(Block("KEYS", i)[44], 0);
  }
  // A game without hooks keeps only the keys.
  AddGame("NOHOOKS", false);
  EXPECT_EQ(Apply("NOHOOKS", false, MakeRows(2), Masks(0x0007, 0x000E, 0x000D)), Result::kKeysOnly);
  EXPECT_EQ(FindTableEntryPtr("NOHOOKS")->igfMask2, 0x000D);
  EXPECT_EQ(FindIgfRecord("NOHOOKS"), nullptr);
}

// Rows to store, pages their area takes, and the row count the first hook block shows.
struct RowsCase {
  std::size_t rows;
  std::size_t pages;
  std::uint8_t shownCount;
};

void PrintTo(const RowsCase& c, std::ostream* os) {
  *os << c.rows << " rows";
}

class IgfRowsTest : public IgfEditorTest, public ::testing::WithParamInterface<RowsCase> {};

// Size is 2048 + 24 per row over 2048-byte pages. 85 rows give 4088 bytes (2 pages) and 86 give
// 4112 (3 pages); 256 give 8192 (4) and 300 give 9248 (5); 20480 give 493568 (241). The shown
// count is one byte, so it stops at 255.
TEST_P(IgfRowsTest, TheAreaHoldsEveryRowAfterUpdateAll) {
  const RowsCase c = GetParam();
  // With 0 rows the committed area is one page, so every case needs a fresh area.
  CommitHookedGame("ROWS", 0);
  const std::uint32_t oldIgfPage = FindTableEntryPtr("ROWS")->igfPage;
  const auto rows = MakeRows(c.rows, 3);
  ASSERT_EQ(Apply("ROWS", true, rows), Result::kStored);
  const FileTableEntry e = *FindTableEntryPtr("ROWS");
  const std::uint32_t size = 2048 + 24 * static_cast<std::uint32_t>(c.rows);
  EXPECT_EQ(e.igfDesc, (1u << 28) | size);
  const IgfRecord& record = *FindIgfRecord("ROWS");
  EXPECT_EQ(record.pages.size(), c.pages);
  EXPECT_EQ(record.buffer[IgfHookBlockOffset(0) + 44], c.shownCount);
  const Bytes area = record.buffer;
  // The cart's table names the old block until Update All writes the new one: the new
  // area is never laid over it, and only the table write frees it.
  EXPECT_NE(e.igfPage / 64, oldIgfPage / 64);
  // The old block is still marked used in memory while the new area is pending.
  EXPECT_EQ(g_PageMap[oldIgfPage], 0x00);

  UpdateAll();
  // The commit's table write is what frees the old block.
  EXPECT_EQ(g_PageMap[oldIgfPage], 0xFF);
  // The committed chain holds the buffer byte for byte, including all its pages.
  EXPECT_TRUE(ChainData(e.igfPage, size) == area);
  EXPECT_EQ(Open("ROWS").result, IgfOpenResult::kOpen);
  EXPECT_TRUE(SameRows(rows));
}

INSTANTIATE_TEST_SUITE_P(Rows, IgfRowsTest,
                         ::testing::Values(RowsCase{0, 1, 0}, RowsCase{3, 2, 3},
                                           RowsCase{85, 2, 85}, RowsCase{86, 3, 86},
                                           RowsCase{256, 4, 255}, RowsCase{300, 5, 255},
                                           RowsCase{20480, 241, 255}),
                         [](const auto& info) { return "rows" + std::to_string(info.param.rows); });

TEST_F(IgfEditorTest, MoreRowsThanTheTableHoldsAreRefused) {
  AddGame("GAME", true);
  const EngineState before = EngineState::Take();
  // One row more than the largest case that stores. The refusal is checked against the whole
  // engine state, not only the result.
  EXPECT_EQ(Apply("GAME", true, MakeRows(20481)), Result::kTooManyRows);
  EXPECT_TRUE(EngineState::Take() == before);
}

// ---- failures change nothing ----

TEST_F(IgfEditorTest, NoFreeBlockChangesNothing) {
  CommitHookedGame("ONCART", 3);
  AddGame("QUEUED", true);
  AddGame("SWITCHON", false);
  // Every block is marked used after the three games are placed, so any edit that needs a new
  // block must fail.
  FillFreeBlocks();
  const EngineState before = EngineState::Take();
  // 5377 rows need 65 pages: two blocks, where the old area gives back one.
  struct Case {
    const char* name;
    bool on;
    std::size_t rows;
  } cases[] = {{"SWITCHON", true, 1}, {"QUEUED", true, 5377}, {"ONCART", true, 5377}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Apply(c.name, c.on, MakeRows(c.rows)), Result::kNoSpace);
    EXPECT_TRUE(EngineState::Take() == before);
  }
  // With the old block given back, a smaller area fits where the old one was.
  EXPECT_EQ(Apply("QUEUED", true, MakeRows(80)), Result::kStored);
}

TEST_F(IgfEditorTest, HostileIgfPagesAreRefused) {
  AddGame("QUEUED", true);
  // The count at byte 2044 is made 0, then 17 (one more than the 16 the editor writes), then the
  // largest 32-bit value.
  const std::uint32_t counts[] = {0, 17, 0xFFFFFFFF};
  for (std::uint32_t count : counts) {
    SCOPED_TRACE(count);
    StoreLe32(FindIgfBuffer("QUEUED") + 2044, count);
    // Taken after the corrupt count is stored, so only the apply's own changes are compared.
    const EngineState before = EngineState::Take();
    EXPECT_EQ(Apply("QUEUED", true, MakeRows(2)), Result::kBadIgfPage);
    EXPECT_TRUE(EngineState::Take() == before);
  }
  // Undo records that point outside the image: the hooks stay.
  StoreLe32(FindIgfBuffer("QUEUED") + 2044, 1);
  StoreLe32(FindIgfBuffer("QUEUED") + IgfUndoRecordOffset(0), 0x7FFFFFF0);
  const EngineState before = EngineState::Take();
  EXPECT_EQ(Apply("QUEUED", false, {}), Result::kBadIgfPage);
  EXPECT_TRUE(EngineState::Take() == before);
  // The entry still calls the game hooked, since switching off was refused.
  EXPECT_EQ(FindTableEntryPtr("QUEUED")->igfState, 1);

  // An IgfPage on the cart with a count no hook placing gives.
  CommitHookedGame("ONCART", 0);
  const std::uint32_t page = FindTableEntryPtr("ONCART")->igfPage;
  Bytes raw = cable.Cart().ReadPage(page);
  // The bad count is written to the cart's copy of the page, so it reaches the editor only through
  // the link read.
  StoreLe32(raw.data() + 2044, 40);
  cable.Cart().SetPage(page, raw);
  const EngineState cartBefore = EngineState::Take();
  EXPECT_EQ(Apply("ONCART", true, MakeRows(1)), Result::kBadIgfPage);
  EXPECT_TRUE(EngineState::Take() == cartBefore);
}

// When the link fails: while the rows are read at the opening, or while the IgfPage is read
// for the rebuild.
struct LinkFault {
  // A label for the test name, the fault applied to the cable before the call, and whether the
  // fault hits row loading or the apply.
  const char* name;
  void (*fail)(quarn::vgba::VirtualCable&);
  bool duringOpening;
};

void PrintTo(const LinkFault& fault, std::ostream* os) {
  *os << fault.name;
}

class IgfLinkFaultTest : public IgfEditorTest, public ::testing::WithParamInterface<LinkFault> {};

TEST_P(IgfLinkFaultTest, ChangesNothing) {
  // 300 rows take 9248 bytes, five pages, so a cut 1500 bytes in falls inside the first page read.
  CommitHookedGame("ONCART", 300);
  // Found while the link still works, so the fault hits only the step under test.
  const IgfOpening found = FindIgfGame("ONCART");
  const EngineState before = EngineState::Take();
  GetParam().fail(cable);
  IgfOpening opening = found;
  if (GetParam().duringOpening) {
    const IgfOpenResult result = LoadIgfRows(opening);
    EXPECT_TRUE(result == IgfOpenResult::kLinkLost || result == IgfOpenResult::kAreaUnreadable)
        << static_cast<int>(result);
    // A failed load leaves no partial rows behind.
    EXPECT_EQ(g_nCheatCount, 0u);
  } else {
    const auto rows = MakeRows(4);
    const Result result = ApplyIgfEdit(opening, IgfEdit{true, {}, rows});
    EXPECT_TRUE(result == Result::kLinkLost || result == Result::kAreaUnreadable)
        << static_cast<int>(result);
  }
  EXPECT_TRUE(EngineState::Take() == before);
  // The cable is restored and its log cleared; otherwise TearDown would report the half-sent
  // command as a protocol fault.
  cable.SetGbaSilent(false);
  cable.Plug();
  cable.ClearProtocolLog();  // a cut leaves a half-sent command behind
}

void Pull(quarn::vgba::VirtualCable& cable) {
  cable.Unplug();
}
void Silence(quarn::vgba::VirtualCable& cable) {
  cable.SetGbaSilent(true);
}
void PullMidPage(quarn::vgba::VirtualCable& cable) {
  cable.UnplugAfterBytes(1500);  // inside the first page read
}

INSTANTIATE_TEST_SUITE_P(Faults, IgfLinkFaultTest,
                         ::testing::Values(LinkFault{"PulledOpening", Pull, true},
                                           LinkFault{"SilentOpening", Silence, true},
                                           LinkFault{"CutOpening", PullMidPage, true},
                                           LinkFault{"PulledRebuild", Pull, false},
                                           LinkFault{"SilentRebuild", Silence, false},
                                           LinkFault{"CutRebuild", PullMidPage, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IgfEditorTest, ShortChainsAreNotTrusted) {
  // Three pages whose second page ends the chain: the rows are not read.
  CommitHookedGame("SHORT", 86);
  const std::uint32_t first = FindTableEntryPtr("SHORT")->igfPage;
  // The second page is made to end the chain, so the chain is shorter than the entry's size
  // demands.
  SetSpareLink(first + 1, 0xFFFFFFFF);
  IgfOpening opening = FindIgfGame("SHORT");
  EXPECT_EQ(LoadIgfRows(opening), IgfOpenResult::kAreaUnreadable);
  EXPECT_EQ(g_nCheatCount, 0u);

  // Two blocks whose first does not lead to the second: the old area is not given back.
  CommitHookedGame("TWOBLOCKS", 5377);
  const std::uint32_t start = FindTableEntryPtr("TWOBLOCKS")->igfPage;
  const IgfOpening twoBlocks = FindIgfGame("TWOBLOCKS");
  // Page 63 is the first block's last, so its link to the second block is cut.
  SetSpareLink(start + 63, 0xFFFFFFFF);
  const EngineState before = EngineState::Take();
  const auto rows = MakeRows(1);
  EXPECT_EQ(ApplyIgfEdit(twoBlocks, IgfEdit{true, {}, rows}), Result::kAreaUnreadable);
  EXPECT_TRUE(EngineState::Take() == before);
}

TEST_F(IgfEditorTest, AGameChangedDuringTheDialogKeepsItsOldState) {
  CommitHookedGame("ONCART", 2);
  AddGame("QUEUED", true);
  const auto rows = MakeRows(3);
  // The table emptied (as a new connection does), then fetched again with another area.
  const IgfOpening queued = Open("QUEUED");
  const IgfOpening onCart = Open("ONCART");
  const EngineState before = EngineState::Take();
  // Empties the table as a new connection does, so neither game can be found.
  g_FileTable.fill(FileTableEntry());
  EXPECT_EQ(ApplyIgfEdit(queued, IgfEdit{true, {}, rows}), Result::kGone);
  EXPECT_EQ(ApplyIgfEdit(onCart, IgfEdit{true, {}, rows}), Result::kGone);
  g_FileTable = before.table;
  // One row's 24 bytes added to the descriptor make the entry differ from what the opening saw.
  // That alone must count as gone.
  FindTableEntryPtr("ONCART")->igfDesc += 24;
  EXPECT_EQ(ApplyIgfEdit(onCart, IgfEdit{true, {}, rows}), Result::kGone);
  // Restoring the descriptor makes the same opening valid again, as the last apply shows.
  FindTableEntryPtr("ONCART")->igfDesc -= 24;
  EXPECT_TRUE(EngineState::Take() == before);
  EXPECT_EQ(ApplyIgfEdit(onCart, IgfEdit{true, {}, rows}), Result::kStored);
}

// A rename after an IGF edit carries the game's IGF record along, whether the game is on the
// cart or pending again after a save-size change: Update All then writes the new name, the
// edited area and a game added meanwhile.
class RenameAfterEditTest : public IgfEditorTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RenameAfterEditTest, UpdateAllWritesTheNewNameTheAreaAndTheAddedGame) {
  const bool resized = GetParam();
  CommitHookedGame("HOOKED", 2);
  if (resized) {
    ASSERT_EQ(SetSaveSize("HOOKED", 65536), 1);
  }
  ASSERT_EQ(Apply("HOOKED", true, MakeRows(3)), Result::kStored);
  const Bytes area = FindIgfRecord("HOOKED")->buffer;
  // The record is found by name, so the rename must carry it to the new name.
  ASSERT_EQ(RenameEntry("HOOKED", "Renamed Hook"), 1);
  EXPECT_EQ(FindIgfRecord("HOOKED"), nullptr);
  EXPECT_NE(FindIgfRecord("Renamed Hook"), nullptr);
  // Seed 9 makes LATER's image differ from the others.
  AddGame("LATER", false, 1, 9);
  const Bytes later = QueuedImage("LATER");

  UpdateAll();
  const FileTable nor = NorFileTable();
  EXPECT_EQ(nor[0].Name(), "Renamed Hook");
  EXPECT_EQ(nor[1].Name(), "LATER");
  const FileTableEntry renamed = *FindTableEntryPtr("Renamed Hook");
  EXPECT_EQ(IsCommittedEntry(renamed), 1);
  // The 65536-byte save size gives 4 save pages only in the resized case.
  EXPECT_EQ(renamed.savePages, resized ? 4 : 0);
  // Three rows: 2048 + 3 * 24 = 2120 bytes.
  EXPECT_TRUE(ChainData(renamed.igfPage, 2048 + 72) == area);
  const FileTableEntry added = *FindTableEntryPtr("LATER");
  EXPECT_EQ(IsCommittedEntry(added), 1);
  // The queued image may be longer than the entry's size, so only `size` bytes are compared.
  EXPECT_TRUE(ChainData(added.romPage, added.size) ==
              Bytes(later.begin(), later.begin() + added.size));
}

INSTANTIATE_TEST_SUITE_P(Renames, RenameAfterEditTest, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "AfterSaveSize" : "OnTheCart");
});

TEST_F(IgfEditorTest, AFetchDropsTheRecordOfAnEditedCommittedGame) {
  CommitHookedGame("EDITED", 3);
  const Bytes oldArea = ChainData(FindTableEntryPtr("EDITED")->igfPage, 2048 + 72);
  // 5377 rows need two new blocks, taken while the cart's table still names the old area.
  ASSERT_EQ(Apply("EDITED", true, MakeRows(5377)), Result::kStored);
  const std::uint32_t newBlock = FindIgfRecord("EDITED")->pages.front().page;

  // The fetch gives the cart's view back; the edited area's new blocks are free there.
  Refresh();
  // The record of a committed game is dropped, so its new blocks count as free again.
  DropIgfRecordsAfterFetch();
  EXPECT_TRUE(g_pIgfRecords.empty());
  const Bytes later = Pattern(100 * 1024, 9);
  ASSERT_EQ(AddFileToCart(MakeFile("later.bin", later)), 1);
  const FileTableEntry added = *FindTableEntryPtr("later");
  // The next add lands on the first block the dropped area held, showing that block was given
  // back.
  EXPECT_EQ(added.romPage, newBlock);
  UpdateAll();
  EXPECT_TRUE(ChainData(added.romPage, added.size) == later);
  // The old area on the cart is untouched, since the dropped edit was never written.
  EXPECT_TRUE(ChainData(FindTableEntryPtr("EDITED")->igfPage, 2048 + 72) == oldArea);
}

TEST_F(IgfEditorTest, TheDropKeepsRecordsOfPendingGamesOnly) {
  AddGame("PENDING", true);
  // Records are made for a name that will be committed and a name with no entry at all.
  ASSERT_NE(AddIgfRecord("COMMITTED"), nullptr);
  ASSERT_NE(AddIgfRecord("MISSING"), nullptr);
  FileTableEntry committed = *FindTableEntryPtr("PENDING");
  // Clearing the flags makes the copied entry count as committed under its new name.
  committed.flags = 0;
  committed.SetName("COMMITTED");
  g_FileTable[10] = committed;
  DropIgfRecordsAfterFetch();
  ASSERT_EQ(g_pIgfRecords.size(), 1u);
  EXPECT_EQ(g_pIgfRecords.front().name, "PENDING");
}

}  // namespace
}  // namespace cart_test
