// A cable pulled (or a GBA reset or silenced) at the byte that matters: the table write's
// order, the queue after a refresh, reads cut short, save areas that are not the game's
// own, earlier PC files, the restore file and the job's outcome.
#include <algorithm>
#include <ctime>
#include <functional>

#include "cart/AddFile.h"
#include "cart/FileTable.h"
#include "cart/IgfRecords.h"
#include "cart/JobSignals.h"
#include "cart/LiveSaveRecord.h"
#include "cart/PageAllocator.h"
#include "cart/PageWriter.h"
#include "cart/PendingQueue.h"
#include "cart/SaveAreas.h"
#include "tests/cart/CartAudit.h"
#include "tests/cart/TestGames.h"
#include "tests/support/TestNames.h"

namespace cart_test {
namespace {

constexpr std::uint32_t kEraseNor = 0x6223;
constexpr std::uint32_t kEraseNand = 0x6224;
constexpr std::uint32_t kWriteTableQuarter = 0x40006221;  // WriteNor of 16 KB
constexpr std::uint32_t kClearLiveSave = 0x00206227;      // WriteSram of 32 bytes
constexpr std::uint32_t kPageMapNor = 0x080C0000;
constexpr std::uint32_t kFileTableNor = 0x080E0000;
constexpr std::uint32_t kCommandAndParameter = 8;

// The data-phase word of a read of `count` bytes.
constexpr std::uint32_t DataPhase(std::uint32_t count) {
  return 0x6215 | (count << 16);
}

class CableCutTest : public CartRig {
 protected:
  bool marker = false;

  void SetUp() override {
    CartRig::SetUp();
    SetRestoreMarkerHandler([this] { marker = true; });
    SetRestoreMarkerClearHandler([this] { marker = false; });
  }

  void Add(const std::string& file, const Bytes& bytes) {
    ASSERT_EQ(AddFileToCart(MakeFile(file, bytes)), 1) << file;
  }

  // Writes what is queued with Update All; the engine then as after a refresh.
  void Commit() {
    ASSERT_EQ(RunJob(UpdateCartThread).outcome, JobOutcome::kDone);
    ResetCartEngine();
    ASSERT_EQ(Refresh(), TableAgreement::kAgree);
  }

  void ExpectData(const std::string& name, const Bytes& bytes) {
    FileTableEntry e;
    ASSERT_EQ(FindTableEntry(name, e), 1) << name;
    EXPECT_EQ(ChainData(e.romPage, e.size), bytes) << name;
  }

  void Delete(std::initializer_list<std::string> list, DeleteNameList& names) {
    std::uint32_t length = 0;
    for (const std::string& name : list)
      ASSERT_TRUE(AppendDeleteName(names, length, name));
    g_nDeleteNamesLength = length;
  }

  // The cart's tables, the restore file and its marker, to start each cut from.
  struct Tables {
    FileTable table;
    PageMap map;
    Bytes restoreFile;
    bool marker = false;
  };
  Tables Keep() { return {NorFileTable(), NorPageMap(), ReadFile(RestoreFilePath()), marker}; }
  // Puts them back, with a fresh engine (a delete's name list stays as it was set).
  void Put(const Tables& t) {
    SetNorFileTable(t.table);
    SetNorTable(0x0C0000, t.map.data());
    WriteFile(RestoreFilePath(), t.restoreFile);
    marker = t.marker;
    const std::uint32_t namesLength = g_nDeleteNamesLength;
    ResetCartEngine();
    g_nDeleteNamesLength = namesLength;
    ASSERT_EQ(Refresh(), TableAgreement::kAgree);
  }

  // Runs a job with `fault` after `bytes` bytes; it must end as a lost link.
  void RunCut(JobRunner::Body body, void* parameter, std::uint64_t bytes,
              Fault fault = Fault::kPull) {
    FaultAfter(bytes, fault);
    EXPECT_EQ(RunJob(body, parameter).outcome, JobOutcome::kLinkLost) << bytes;
    ASSERT_TRUE(Recover(fault));
  }
};

// ---- the table write ----

TEST_F(CableCutTest, TableWriteErasesTheFileTableFirstAndWritesItLast) {
  const Bytes first = Pattern(200 * 1024, 1);
  const Bytes second = Pattern(50 * 1024, 2);
  const Bytes third = Pattern(150 * 1024, 3);
  Add("first.bin", first);
  Commit();
  const Tables before = Keep();
  Add("second.bin", second);
  const Journal journal = JournalOf([] { RunJob(UpdateCartThread); });
  const std::uint64_t eraseTable = CommandAt(journal, kEraseNor, kFileTableNor);
  const std::uint64_t eraseMap = CommandAt(journal, kEraseNor, kPageMapNor);
  EXPECT_LT(eraseTable, eraseMap);
  EXPECT_LT(eraseMap, CommandAt(journal, kWriteTableQuarter, kPageMapNor));
  EXPECT_LT(CommandAt(journal, kWriteTableQuarter, kPageMapNor + 0xC000),
            CommandAt(journal, kWriteTableQuarter, kFileTableNor));

  // Cut right after either erase: no committed entry is left over a map that calls its
  // pages free; the restore brings the tables back and the next add keeps off "first".
  for (const std::uint64_t cut :
       {eraseTable + kCommandAndParameter, eraseMap + kCommandAndParameter}) {
    SCOPED_TRACE(cut);
    Put(before);
    Add("second.bin", second);
    RunCut(UpdateCartThread, nullptr, cut);
    EXPECT_EQ(Refresh(), TableAgreement::kAgree);
    EXPECT_EQ(IsNameInTable("first"), 0);  // the file table is erased
    ASSERT_TRUE(marker);
    EXPECT_EQ(TablesMatchRestoreFile(), RestoreFileMatch::kDiffer);
    ASSERT_TRUE(RestoreTables());
    EXPECT_EQ(Refresh(), TableAgreement::kAgree);
    EXPECT_EQ(TablesMatchRestoreFile(), RestoreFileMatch::kMatch);
    Add("third.bin", third);
    Commit();
    ExpectData("first", first);
    ExpectData("second", second);
    ExpectData("third", third);
  }
}

// The job's end says whether the link went while the cart's tables were being written
// (the restore file then holds them), not before.
TEST_F(CableCutTest, AJobSaysWhetherItsTableWriteLostTheLink) {
  const Tables before = Keep();
  const Bytes first = Pattern(70 * 1024, 12);
  Add("first.bin", first);
  const Journal journal = JournalOf([] { RunJob(UpdateCartThread); });
  const std::pair<std::uint64_t, bool> cuts[] = {
      {CommandAt(journal, kEraseNand), false},
      {CommandAt(journal, kEraseNor, kFileTableNor) + kCommandAndParameter, true},
      {CommandAt(journal, kWriteTableQuarter, kFileTableNor + 0xC000), true},
  };
  for (const auto& [cut, inTables] : cuts) {
    SCOPED_TRACE(cut);
    Put(before);
    Add("first.bin", first);
    FaultAfter(cut, Fault::kPull);
    const JobSnapshot ended = RunJob(UpdateCartThread);
    EXPECT_EQ(ended.outcome, JobOutcome::kLinkLost);
    EXPECT_EQ(ended.tablesCut, inTables);
    ASSERT_TRUE(Recover(Fault::kPull));
  }
}

TEST_F(CableCutTest, CommittedPagesStayUsedOverAnErasedPageMap) {
  g_bIgf = 1;
  const Bytes first = Pattern(200 * 1024, 4);
  Add("first.bin", first);
  Add("hook.gba", MakeGame({"HOOKED", 100 * 1024, 5, true, true}));
  const Bytes hooked(g_pPendingFiles.front().data.begin(), g_pPendingFiles.front().data.end());
  const Bytes igfArea(FindIgfBuffer("HOOKED"), FindIgfBuffer("HOOKED") + 2048);
  Commit();
  const PageMap sound = g_PageMap;
  FileTableEntry game;
  ASSERT_EQ(FindTableEntry("HOOKED", game), 1);

  // What an older program's table write left when cut after its first erase: the old file
  // table over an erased page map.
  SetNorTable(0x0C0000, Bytes(kTableBytes, 0xFF).data());
  ResetCartEngine();
  EXPECT_EQ(Refresh(), TableAgreement::kDisagree);
  EXPECT_EQ(g_PageMap, sound);  // data, save and IGF pages, as the adds reserved them

  const Bytes third = Pattern(300 * 1024, 6);
  Add("third.bin", third);
  Commit();
  ExpectData("first", first);
  ExpectData("HOOKED", Bytes(hooked.begin(), hooked.begin() + game.size));
  EXPECT_EQ(ChainData(game.igfPage, 2048), igfArea);
  ExpectData("third", third);
}

TEST_F(CableCutTest, FormatErasesTheFileTableBeforeThePageMap) {
  const Journal journal = JournalOf([] { RunJob(FormatCartThread); });
  const std::uint64_t eraseTable = CommandAt(journal, kEraseNor, kFileTableNor);
  const std::uint64_t eraseMap = CommandAt(journal, kEraseNor, kPageMapNor);
  EXPECT_LT(eraseTable, eraseMap);
  ASSERT_EQ(Refresh(), TableAgreement::kAgree);
  Add("first.bin", Pattern(70 * 1024, 7));
  Commit();
  RunCut(FormatCartThread, nullptr, eraseMap + kCommandAndParameter);
  EXPECT_EQ(Refresh(), TableAgreement::kAgree);
  EXPECT_EQ(IsNameInTable("first"), 0);
}

// ---- the queue after a refresh ----

TEST_F(CableCutTest, RefreshDropsTheQueueOfEntriesItDroppedAndReAddsWriteTheirOwnPages) {
  const Bytes first = Pattern(70 * 1024, 8);
  Add("first.bin", first);
  Commit();
  const Tables before = Keep();
  g_bIgf = 1;
  const Bytes a = Pattern(100 * 1024, 9);
  const Bytes game = MakeGame({"HOOKGAME", 100 * 1024, 10, true, true});
  const Bytes b = Pattern(150 * 1024, 11);
  auto addAll = [&] {
    Add("a.bin", a);
    Add("hook.gba", game);
    Add("b.bin", b);
  };
  addAll();
  const Journal journal = JournalOf([] { RunJob(UpdateCartThread); });
  Put(before);
  addAll();
  // Cut where the second queued file's first block is erased: "b" is on the NAND.
  RunCut(UpdateCartThread, nullptr, CommandAt(journal, kEraseNand, kAnyWord, 1));
  EXPECT_EQ(Refresh(), TableAgreement::kAgree);
  EXPECT_TRUE(g_pPendingFiles.empty());
  EXPECT_TRUE(g_pIgfRecords.empty());
  EXPECT_EQ(g_nPendingBytes.load(), 0u);
  EXPECT_EQ(TablesMatchRestoreFile(), RestoreFileMatch::kMatch);

  addAll();
  const ImageBuffer& queued = FindPendingFile("HOOKGAME")->data;
  const Bytes hooked(queued.begin(), queued.end());
  Commit();
  ExpectData("first", first);
  ExpectData("a", a);
  ExpectData("b", b);
  FileTableEntry e;
  ASSERT_EQ(FindTableEntry("HOOKGAME", e), 1);
  ExpectData("HOOKGAME", Bytes(hooked.begin(), hooked.begin() + e.size));
}

// A hooked game deleted while it is still queued after a cut table write gives back its IGF
// pages too: its record stays with it until the cart's table holds it, as the file does.
TEST_F(CableCutTest, AQueuedGameDeletedAfterACutTableWriteLeavesNoPageBehind) {
  CartAudit audit(*this);
  const Bytes first = Pattern(70 * 1024, 14);
  Add("first.bin", first);
  Commit();
  audit.Expect("first", first);
  const Tables before = Keep();
  g_bIgf = 1;
  const Bytes game = MakeGame({"HOOKGAME", 100 * 1024, 15, true, true});
  Add("hook.gba", game);
  const Journal journal = JournalOf([] { RunJob(UpdateCartThread); });
  Put(before);
  Add("hook.gba", game);
  RunCut(UpdateCartThread, nullptr,
         CommandAt(journal, kEraseNor, kPageMapNor) + kCommandAndParameter);
  DeleteNameList names;
  Delete({"HOOKGAME"}, names);
  ASSERT_EQ(RunJob(DeleteFilesThread, &names).outcome, JobOutcome::kDone);
  EXPECT_TRUE(g_pIgfRecords.empty());
  ASSERT_EQ(RunJob(UpdateCartThread).outcome, JobOutcome::kDone);
  Refresh();
  EXPECT_EQ(audit.Check(), "");
  ResetCartEngine();  // and once more after a restart
  EXPECT_EQ(Refresh(), TableAgreement::kAgree);
  EXPECT_EQ(audit.Check(), "");
  EXPECT_EQ(CountFreePages(), kNandPages - 35);  // first's pages alone
}

TEST_F(CableCutTest, UpdateAllWritesAQueuedFileOnlyToThePagesItsEntryOwns) {
  const Bytes first = Pattern(70 * 1024, 12);
  Add("first.bin", first);
  Commit();
  Add("second.bin", Pattern(10 * 1024, 13));
  FileTableEntry* second = FindTableEntryPtr("second");
  ASSERT_NE(second, nullptr);
  FileTableEntry committed;
  ASSERT_EQ(FindTableEntry("first", committed), 1);
  second->romPage = committed.romPage;  // an entry of that name, but on first's pages
  cable.Cart().ForgetNandWrites();
  const JobSnapshot seen = RunJob(UpdateCartThread);
  EXPECT_EQ(seen.outcome, JobOutcome::kCartError);
  EXPECT_EQ(seen.cartError, kErrEntryMissing);
  EXPECT_TRUE(cable.Cart().NandBlocksWritten().empty());
  EXPECT_EQ(g_pPendingFiles.size(), 1u);
  ExpectData("first", first);
}

// ---- reads cut short, and the PC file they were meant for ----

struct ReadCut {
  const char* name;
  Fault fault;
  bool lastRead;  // the last data phase of the run, else the first
};

class ReadCutTest : public CableCutTest, public ::testing::WithParamInterface<ReadCut> {
 protected:
  // Commits what the reads need: a file, a game with a save (and its save written), a
  // hooked game whose save is live in SRAM.
  void SetUp() override {
    CableCutTest::SetUp();
    g_bIgf = 1;
    Add("doc.bin", doc);
    Add("save.gba", MakeGame({"SAVER", 100 * 1024, 21, true}));
    Add("hook.gba", hookRom);
    Commit();
    ASSERT_EQ(WriteSave("SAVER", nandSave.data(), static_cast<std::uint32_t>(nandSave.size())), 1);
    FileTableEntry hooked;
    ASSERT_EQ(FindTableEntry("HOOKED", hooked), 1);
    cable.Cart().SetSram(0, sramSave);
    const std::uint8_t record[8] = {0xD8,
                                    0x15,
                                    0xD2,
                                    0x7C,
                                    0,
                                    0,
                                    static_cast<std::uint8_t>(hooked.savePage),
                                    static_cast<std::uint8_t>(hooked.savePage >> 8)};
    cable.Cart().SetSram(0x3FF00, record);
    cable.Cart().SetNor(0, Pattern(0xA0000, 22));  // loader and logo: what a dump reads
    cable.ClearProtocolLog();
  }

  // The operation named by the case: what it must produce, where, and how it ends.
  struct Operation {
    std::function<bool()> run;  // true when it reported success
    std::filesystem::path target;
    Bytes expected;        // the file's first bytes
    std::size_t size = 0;  // and its size
  };
  Operation For(const std::string& name) {
    if (name == "FileBackup") return Backup("doc", doc);
    if (name == "HookedGameBackup") return Backup("HOOKED", hookRom);
    if (name == "SaveBackupFromNand") return SaveBackup("SAVER", nandSave);
    if (name == "SaveBackupFromSram") return SaveBackup("HOOKED", sramSave);
    if (name == "Dump") return Dump();
    return AutomaticBackupOfDelete();
  }

  Operation Backup(const std::string& name, const Bytes& original) {
    g_BackupParams = BackupThreadParams{name, (dir / "backup.out").string(), 0};
    return {[] { return RunJob(BackupGameThread, &g_BackupParams).outcome == JobOutcome::kDone; },
            g_BackupParams.path, original, original.size()};
  }
  Operation SaveBackup(const std::string& name, const Bytes& save) {
    const auto path = dir / "save.sav";
    return {[name, path] { return BackupSave(name, path.string()) == 1; }, path, save, save.size()};
  }
  Operation Dump() {
    g_BackupParams = BackupThreadParams{"", (dir / "dump.gba").string(), 4};
    // The virtual cart's ROM space ends with its 2 MB of NOR.
    return {
        [] { return RunJob(DumpOriginalCartThread, &g_BackupParams).outcome == JobOutcome::kDone; },
        g_BackupParams.path, cable.Cart().ReadNor(0, 2 * 1024 * 1024), 4 * 1024 * 1024};
  }
  Operation AutomaticBackupOfDelete() {
    g_bAutoBackupSave = 1;
    Delete({"SAVER"}, names);
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    const auto path =
        dir / AutoBackupSaveName("SAVER", utc.tm_mon + 1, utc.tm_mday, utc.tm_year + 1900);
    return {[this] { return RunJob(DeleteFilesThread, &names).outcome == JobOutcome::kDone; }, path,
            nandSave, nandSave.size()};
  }

  // Runs the operation; a lost link, thrown or recorded, counts as a reported failure.
  static bool Reported(const Operation& op) {
    try {
      return op.run();
    } catch (const LinkLostError&) {
      return false;
    }
  }

  DeleteNameList names;
  const Bytes doc = Pattern(200 * 1024 + 100, 23);
  const Bytes hookRom = MakeGame({"HOOKED", 100 * 1024, 24, true, true});
  const Bytes nandSave = Pattern(32 * 2048, 25);
  const Bytes sramSave = Pattern(32 * 2048, 26);
};

TEST_P(ReadCutTest, ACutReadIsALostLinkAndTheEarlierFileStays) {
  const ReadCut& c = GetParam();
  const Tables tables = Keep();
  const Operation op = For(c.name);
  const Journal journal = JournalOf([&] { EXPECT_TRUE(Reported(op)) << "whole run"; });
  const Bytes whole = ReadFile(op.target);
  ASSERT_EQ(whole.size(), op.size);
  EXPECT_TRUE(std::equal(op.expected.begin(), op.expected.end(), whole.begin()));
  cable.ClearProtocolLog();  // the dump reads past the virtual cart's NOR

  // The data phase of the first or the last read, cut a hundred bytes in.
  std::uint64_t phase = kNoOffset;
  for (const auto& word : journal) {
    if ((word.word & 0xFFFF) == 0x6215 && (c.lastRead || phase == kNoOffset)) {
      phase = word.offset;
    }
  }
  ASSERT_NE(phase, kNoOffset);
  const Bytes earlier = Pattern(200 * 1024, 27);
  WriteFile(op.target, earlier);
  Put(tables);
  const Operation again = For(c.name);
  FaultAfter(phase + 4 + 100, c.fault);
  EXPECT_FALSE(Reported(again));
  EXPECT_EQ(g_bBackupBusy.load() | g_bDumpBusy.load() | g_bDeleteBusy.load(), 0u);
  ASSERT_TRUE(Recover(c.fault));
  EXPECT_EQ(ReadFile(op.target), earlier);
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    files += entry.path().string().find(".part-") != std::string::npos;
  EXPECT_EQ(files, 0u) << "nothing is left beside the target";
  EXPECT_EQ(NorFileTable(), tables.table);  // a delete cut in its backup changed nothing
}

INSTANTIATE_TEST_SUITE_P(
    Reads, ReadCutTest,
    ::testing::Values(ReadCut{"FileBackup", Fault::kGbaReset, true},
                      ReadCut{"FileBackup", Fault::kPull, false},
                      ReadCut{"HookedGameBackup", Fault::kGbaReset, true},
                      ReadCut{"SaveBackupFromNand", Fault::kGbaSilent, true},
                      ReadCut{"SaveBackupFromSram", Fault::kGbaReset, true},
                      ReadCut{"Dump", Fault::kGbaReset, true},
                      ReadCut{"AutomaticBackupOfDelete", Fault::kGbaReset, false}),
    [](const auto& info) {
      return testnames::Safe(std::string(info.param.name) + "_" + FaultName(info.param.fault) +
                             (info.param.lastRead ? "_LastRead" : "_FirstRead"));
    });

TEST_F(CableCutTest, AFetchCutInItsLastChunkLeavesTheMapAsItWas) {
  g_PageMap.fill(0x5A);
  const Journal journal = JournalOf([] { FetchPageMap(); });
  g_PageMap.fill(0x5A);
  FaultAfter(LastCommandAt(journal, DataPhase(0x8000)) + 4 + 1000, Fault::kGbaReset);
  EXPECT_THROW(FetchPageMap(), LinkLostError);
  EXPECT_TRUE(std::all_of(g_PageMap.begin(), g_PageMap.end(), [](auto b) { return b == 0x5A; }));
  ASSERT_TRUE(Recover(Fault::kGbaReset));
}

// ---- save areas that are not the game's own ----

TEST_F(CableCutTest, SaveWritesStayInsideTheGamesOwnBlock) {
  // "NEXT" holds block 4; the games' save areas are set by hand, as a corrupt table has them.
  const Bytes next = Pattern(64 * 2048, 31);
  ASSERT_TRUE(WritePageList(1, next.data(), ConsecutivePages(256, 64), 64 * 2048, kNoPage));
  FileTable table;
  auto entry = [&](std::size_t slot, const char* name, std::uint16_t flags, std::uint32_t romPage,
                   std::uint32_t savePage) {
    FileTableEntry e;
    e.magic = kEntryMagic;
    e.flags = flags;
    e.SetName(name);
    e.romPage = romPage;
    e.size = 2048;
    e.savePage = savePage;
    e.savePages = savePage == kNoPage ? 0xFFFF : 8;
    table[slot] = e;
  };
  entry(0, "NEXT", 1, 256, kNoPage);
  struct Case {
    const char* name;
    std::uint32_t savePage;
    int result;
  } cases[] = {
      {"RUNSINTONEXT", 3 * 64 + 60, 0},  // pages 252..259: into NEXT's block
      {"MIDBLOCK", 5 * 64 + 8, 0},       // not at its block's first page
      {"ONNEXT", 4 * 64, 0},             // the block where NEXT's data starts
      {"UNRESERVED", 6 * 64, 0},         // the page map no longer reserves it
      {"OWNBLOCK", 7 * 64, 1},
  };
  Bytes map(kTableBytes, 0xFF);
  std::fill_n(map.begin() + 256, 64, 0x00);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::uint32_t rom = static_cast<std::uint32_t>(20 + i) * 64;
    entry(i + 1, cases[i].name, 0, rom, cases[i].savePage);
    map[rom] = 0x00;
    std::fill_n(map.begin() + cases[i].savePage, 8, 0x00);
  }
  SetNorFileTable(table);
  SetNorTable(0x0C0000, map.data());
  ResetCartEngine();
  ASSERT_EQ(Refresh(), TableAgreement::kAgree);
  g_PageMap[6 * 64] = kPageFree;  // given back in memory, as a save-size change does
  const Bytes save = Pattern(8 * 2048, 32);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cable.Cart().ForgetNandWrites();
    EXPECT_EQ(WriteSave(c.name, save.data(), static_cast<std::uint32_t>(save.size())), c.result);
    EXPECT_EQ(EraseSave(c.name), c.result);
    EXPECT_EQ(BackupSave(c.name, (dir / "s.sav").string()), c.result);
    const std::vector<std::uint32_t> written = cable.Cart().NandBlocksWritten();
    if (c.result == 1) {
      EXPECT_EQ(written, std::vector<std::uint32_t>{c.savePage / 64});
      EXPECT_EQ(ReadFile(dir / "s.sav"), Bytes(8 * 2048, 0xFF));
    } else {
      EXPECT_TRUE(written.empty());
    }
  }
  EXPECT_EQ(ChainData(256, 64 * 2048), next);
}

TEST_F(CableCutTest, PageWriterErasesOnlyBlocksItHoldsFromTheirFirstPage) {
  const Bytes data = Pattern(4 * 2048, 33);
  const PageList lists[] = {
      PageList{PageNode{65}, PageNode{66}},                  // enters block 1 at its second page
      PageList{PageNode{64}, PageNode{65}, PageNode{67}},    // skips a page
      PageList{PageNode{64}, PageNode{128}},                 // leaves block 1 before its end
      PageList{PageNode{64}, PageNode{128}, PageNode{64}},   // enters block 1 twice
      PageList{PageNode{0}, PageNode{1}},                    // block 0
      PageList{PageNode{65536}},                             // past the NAND
      PageList{PageNode{127}, PageNode{128}, PageNode{129}}  // block 1 from its last page
  };
  for (const PageList& list : lists) {
    cable.Cart().ForgetNandWrites();
    EXPECT_FALSE(WritePageList(1, data.data(), list, 4 * 2048, 1)) << list.front().page;
    EXPECT_TRUE(cable.Cart().NandBlocksWritten().empty()) << list.front().page;
  }
  PageList blocks = ConsecutivePages(192, 64);  // a full block, then one page of another
  blocks.push_back(PageNode{64});
  const Bytes wide = Pattern(65 * 2048, 34);
  EXPECT_TRUE(WritePageList(1, wide.data(), blocks, 65 * 2048, 1));
  EXPECT_EQ(cable.Cart().NandBlocksWritten(), (std::vector<std::uint32_t>{1, 3}));
  EXPECT_EQ(ChainData(192, 65 * 2048), wide);
}

// ---- the restore file ----

TEST_F(CableCutTest, DeleteWritesTheRestoreFileOfTheTablesItWrites) {
  Add("a.bin", Pattern(10 * 1024, 41));
  Add("b.bin", Pattern(10 * 1024, 42));
  Commit();
  marker = false;
  DeleteNameList names;
  Delete({"a"}, names);
  ASSERT_EQ(RunJob(DeleteFilesThread, &names).outcome, JobOutcome::kDone);
  EXPECT_TRUE(marker);
  ResetCartEngine();
  ASSERT_EQ(Refresh(), TableAgreement::kAgree);
  EXPECT_EQ(TablesMatchRestoreFile(), RestoreFileMatch::kMatch);
  PageMap map;
  FileTable table;
  ASSERT_TRUE(ReadRestoreFile(RestoreFilePath(), map, table));
  EXPECT_EQ(table, NorFileTable());
  EXPECT_EQ(map, NorPageMap());
}

TEST_F(CableCutTest, RestoreAfterACutDeleteKeepsAnEarlierDeleteDone) {
  const Bytes c = Pattern(30 * 1024, 45);
  Add("a.bin", Pattern(10 * 1024, 43));
  Add("b.bin", Pattern(20 * 1024, 44));
  Add("c.bin", c);
  Commit();
  DeleteNameList first;
  Delete({"a"}, first);
  ASSERT_EQ(RunJob(DeleteFilesThread, &first).outcome, JobOutcome::kDone);
  ResetCartEngine();
  ASSERT_EQ(Refresh(), TableAgreement::kAgree);
  DeleteNameList second;
  Delete({"b"}, second);
  const Tables before = Keep();
  const Journal journal = JournalOf([&] { RunJob(DeleteFilesThread, &second); });
  Put(before);
  RunCut(DeleteFilesThread, &second,
         CommandAt(journal, kEraseNor, kFileTableNor) + kCommandAndParameter);
  EXPECT_EQ(Refresh(), TableAgreement::kAgree);
  EXPECT_EQ(TablesMatchRestoreFile(), RestoreFileMatch::kDiffer);
  ASSERT_TRUE(RestoreTables());
  ASSERT_EQ(Refresh(), TableAgreement::kAgree);
  EXPECT_EQ(IsNameInTable("a"), 0);
  EXPECT_EQ(IsNameInTable("b"), 0);
  ExpectData("c", c);
}

TEST_F(CableCutTest, FormatClearsTheRestoreMarkerBeforeItErasesAnything) {
  Add("a.bin", Pattern(10 * 1024, 46));
  Commit();
  ASSERT_TRUE(marker);
  const FileTable table = NorFileTable();
  RunCut(FormatCartThread, nullptr, 0);
  EXPECT_FALSE(marker);
  EXPECT_EQ(NorFileTable(), table);  // pulled before its first command
  marker = true;
  EXPECT_EQ(RunJob(FormatCartThread).outcome, JobOutcome::kDone);
  EXPECT_FALSE(marker);
}

// ---- the job's outcome ----

TEST_F(CableCutTest, FormatCutInItsLastWriteEndsAsALostLink) {
  const std::uint8_t live[8] = {0xD8, 0x15, 0xD2, 0x7C, 0, 0, 0x40, 0};
  cable.Cart().SetSram(0x3FF00, live);
  const Journal journal = JournalOf([] { RunJob(FormatCartThread); });
  const std::uint64_t total = cable.BytesWritten();
  cable.Cart().SetSram(0x3FF00, live);
  // Sixteen of the record's 32 zero bytes arrive, or all but the closing ping's last.
  for (const std::uint64_t cut :
       {LastCommandAt(journal, kClearLiveSave) + kCommandAndParameter + 16, total - 1, total - 4}) {
    RunCut(FormatCartThread, nullptr, cut);
  }
}

// ---- what the restore file tells after a fetch ----

struct TableWriteCut {
  const char* name;
  std::uint32_t word;       // the command cut at
  std::uint32_t parameter;  // and its address
  std::uint32_t into;       // bytes after its two words
};

class TableWriteCutTest : public CableCutTest,
                          public ::testing::WithParamInterface<std::tuple<bool, TableWriteCut>> {};

TEST_P(TableWriteCutTest, ACutTableWriteDiffersFromTheRestoreFile) {
  const bool isDelete = std::get<0>(GetParam());
  const TableWriteCut& cut = std::get<1>(GetParam());
  Add("first.bin", Pattern(10 * 1024, 51));
  Add("second.bin", Pattern(10 * 1024, 52));
  Commit();
  DeleteNameList names;
  Delete({"first"}, names);
  const Tables before = Keep();
  auto start = [&] {
    Put(before);
    if (!isDelete) Add("third.bin", Pattern(10 * 1024, 53));
  };
  start();
  JobRunner::Body body = isDelete ? DeleteFilesThread : UpdateCartThread;
  void* parameter = isDelete ? &names : nullptr;
  const Journal journal = JournalOf([&] { RunJob(body, parameter); });
  start();
  RunCut(body, parameter,
         CommandAt(journal, cut.word, cut.parameter) + kCommandAndParameter + cut.into);
  EXPECT_EQ(Refresh(), TableAgreement::kAgree);
  EXPECT_EQ(TablesMatchRestoreFile(), RestoreFileMatch::kDiffer);
  ASSERT_TRUE(RestoreTables());
  ASSERT_EQ(Refresh(), TableAgreement::kAgree);
  EXPECT_EQ(TablesMatchRestoreFile(), RestoreFileMatch::kMatch);
  EXPECT_EQ(IsNameInTable("first"), isDelete ? 0 : 1);
  EXPECT_EQ(IsNameInTable("third"), isDelete ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Phases, TableWriteCutTest,
    ::testing::Combine(::testing::Bool(),
                       ::testing::Values(TableWriteCut{"FileTableErased", kEraseNor, kFileTableNor,
                                                       0},
                                         TableWriteCut{"PageMapErased", kEraseNor, kPageMapNor, 0},
                                         TableWriteCut{"PageMapPartlyWritten", kWriteTableQuarter,
                                                       kPageMapNor, 8000},
                                         TableWriteCut{"FileTablePartlyWritten", kWriteTableQuarter,
                                                       kFileTableNor, 30})),
    [](const auto& info) {
      return std::string(std::get<0>(info.param) ? "Delete_" : "UpdateAll_") +
             std::get<1>(info.param).name;
    });

TEST_F(CableCutTest, TablesMatchTheRestoreFileAfterEveryCompletedJob) {
  EXPECT_EQ(TablesMatchRestoreFile(), RestoreFileMatch::kNoRestoreFile);  // never written
  Add("a.gba", MakeGame({"GAME", 64 * 1024, 54, true}));
  Add("b.bin", Pattern(10 * 1024, 55));
  Commit();
  EXPECT_EQ(TablesMatchRestoreFile(), RestoreFileMatch::kMatch);
  const Bytes save = Pattern(32 * 2048, 56);
  ASSERT_EQ(WriteSave("GAME", save.data(), static_cast<std::uint32_t>(save.size())), 1);
  g_BackupParams = BackupThreadParams{"b", (dir / "b.out").string(), 0};
  ASSERT_EQ(RunJob(BackupGameThread, &g_BackupParams).outcome, JobOutcome::kDone);
  ASSERT_EQ(Refresh(), TableAgreement::kAgree);
  EXPECT_EQ(TablesMatchRestoreFile(), RestoreFileMatch::kMatch);
  DeleteNameList names;
  Delete({"b"}, names);
  ASSERT_EQ(RunJob(DeleteFilesThread, &names).outcome, JobOutcome::kDone);
  ResetCartEngine();
  ASSERT_EQ(Refresh(), TableAgreement::kAgree);
  EXPECT_EQ(TablesMatchRestoreFile(), RestoreFileMatch::kMatch);
  ASSERT_TRUE(RestoreTables());
  ASSERT_EQ(Refresh(), TableAgreement::kAgree);
  EXPECT_EQ(TablesMatchRestoreFile(), RestoreFileMatch::kMatch);
  ASSERT_TRUE(marker);
  EXPECT_EQ(RunJob(FormatCartThread).outcome, JobOutcome::kDone);
  EXPECT_FALSE(marker);  // the window compares only while the marker is set
}

}  // namespace
}  // namespace cart_test
