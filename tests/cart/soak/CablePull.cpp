/*
 * Drives one cart job through a virtual cable and checks it both when it runs whole and when it is
 * cut. The constructor builds a cart holding a large game, a hooked game whose save is live in
 * SRAM, and a file. It then prepares the job's inputs and any earlier PC file, and Keep snapshots
 * the cart, the engine globals and the PC folder. Measure then runs the job once whole to record
 * its journal, byte count and simulated time. Every later RunWhole or RunCut starts with PutBack,
 * which restores that snapshot so runs do not affect each other, and PhaseEdges picks cut offsets
 * from the recorded journal.
 */
#include "tests/cart/soak/CablePull.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <set>
#include <stdexcept>

#include "cart/AddFile.h"
#include "cart/FileTable.h"
#include "cart/IgfRecords.h"
#include "cart/LiveSaveRecord.h"
#include "cart/PendingQueue.h"
#include "cart/SaveAreas.h"
#include "tests/cart/GameImages.h"

namespace cart_soak {

namespace {

namespace fs = std::filesystem;
using cart_test::Journal;
using cart_test::MakeGame;
using cart_test::Pattern;
using cart_test::RunCartJob;
using quarn::vgba::VirtualCart;

// A job ends within the full run's time and the link's bound: three read time-outs, or ten
// seconds without the ready reply.
constexpr std::uint64_t kBoundMicros = 15'000'000;
// Size of one NOR sector; PutBack turns a sector index into its byte offset with a shift by 16.
constexpr std::uint32_t kSectorBytes = 0x10000;
// Opening bytes of the live-save record that MakeHookedSaveLive writes into SRAM.
constexpr std::uint8_t kLiveSaveMagicBytes[4] = {0xD8, 0x15, 0xD2, 0x7C};

// Table names of the three files Build commits; the delete jobs remove the game and the file.
const char* const kGame = "BIGGAME";
const char* const kHooked = "HOOKED";
const char* const kDoc = "doc";

// How a job or a save operation ended.
JobOutcome OutcomeOf(const std::function<int()>& operation) {
  // A return of 1 is success and any other value a cart error; only LinkLostError becomes a lost
  // link, while other exceptions go on to the caller.
  try {
    return operation() == 1 ? JobOutcome::kDone : JobOutcome::kCartError;
  } catch (const LinkLostError&) {
    return JobOutcome::kLinkLost;
  }
}

const char* OutcomeName(JobOutcome outcome) {
  switch (outcome) {
    case JobOutcome::kNone:
      return "not started";
    case JobOutcome::kRunning:
      return "running";
    case JobOutcome::kDone:
      return "done";
    case JobOutcome::kCartError:
      return "a cart error";
    case JobOutcome::kLinkLost:
      return "link lost";
    case JobOutcome::kFailed:
      return "failed";
  }
  return "?";
}

// True only when all seven busy and phase flags are zero, which CutChecks requires of a cut job.
bool NoJobFlag() {
  return g_bUpdateBusy == 0 && g_bUpdateIgfPhase == 0 && g_bUpdateTablesPhase == 0 &&
         g_bDeleteBusy == 0 && g_bBackupBusy == 0 && g_bDumpBusy == 0 && g_bFormatBusy == 0;
}

// The cart and the engine as a run starts from them.
struct CartSnapshot {
  // The first 2 MB of NOR and the 256 KB of SRAM, as Keep reads them.
  Bytes nor;
  Bytes sram;
  std::map<std::uint32_t, Bytes> blocks;  // each NAND block written while it was built
  // Engine globals copied as values, so PutBack can assign them back before each run.
  FileTable table;
  PageMap map;
  BadBlockMap bad;
  PendingQueue queue;
  IgfRecordList records;
  std::uint32_t pendingBytes = 0;
  bool marker = false;
  std::map<fs::path, Bytes> files;  // every PC file of the rig's folder
};

// Offsets where each command of a journal begins, by command code; parameters left out.
std::map<std::uint32_t, std::vector<std::uint64_t>> CommandsOf(const Journal& journal) {
  // Commands that carry one parameter word; the word after each of them is skipped, so it is never
  // counted as a command.
  static const std::set<std::uint32_t> withParameter = {0x6213, 0x6214, 0x6217, 0x6221, 0x6222,
                                                        0x6223, 0x6224, 0x6225, 0x6227};
  std::map<std::uint32_t, std::vector<std::uint64_t>> commands;
  bool parameter = false;
  for (const auto& word : journal) {
    if (parameter) {
      parameter = false;
      continue;
    }
    // The command code is the low 16 bits, so a word 0x00016221 counts as code 0x6221 and its next
    // word is skipped.
    const std::uint32_t code = word.word & 0xFFFF;
    commands[code].push_back(word.offset);
    parameter = withParameter.count(code) != 0;
  }
  return commands;
}

}  // namespace

// Everything one CablePull keeps across runs: the rig, the snapshot each run starts from, what the
// cart should hold, and the measures of the whole run.
struct CablePull::State {
  PullJob job;
  CartOnCable rig;
  bool marker = false;
  CartSnapshot base;
  CartContents known;  // every file that a run may leave committed
  DeleteNameList names;
  // Length of the names buffer that DeleteNames builds and Run hands to the engine.
  std::uint32_t namesLength = 0;
  BackupThreadParams params;
  // The save kSaveWrite writes in place of the game's save, made with seed 90 where Build's save
  // uses 94.
  Bytes newSave = Pattern(32 * 2048, 90);
  fs::path target;    // the PC file the job makes, with an earlier one in its place
  Bytes targetBytes;  // what the job puts there (its first bytes)
  std::size_t targetSize = 0;
  std::vector<std::string> staying;  // committed files that no run of the job may lose
  // These three are set by Measure from the whole run and read by TotalBytes, the time bound of
  // CutChecks and PhaseEdges.
  std::uint64_t total = 0;
  std::uint64_t fullMicros = 0;
  Journal journal;

  explicit State(PullJob j) : job(j) {}

  // ---- building the cart the job starts from ----

  void Add(const std::string& file, const Bytes& bytes) {
    // AddFileToCart returns 1 on success; the file only joins the queue until an Update All runs.
    if (AddFileToCart(rig.MakeFile(file, bytes)) != 1) {
      throw std::runtime_error("cannot add " + file);
    }
  }

  // The order matters: the first files are committed by an Update All, and the engine is reset and
  // the tables refreshed before the save is written. Keep comes last, so the snapshot holds the
  // job's queued files and its earlier PC file.
  void Build() {
    if (!rig.StartCart(std::string("pull-") + PullJobName(job), cart_test::SoakFolder())) {
      throw std::runtime_error("the virtual cable does not answer");
    }
    // The handlers keep `marker` in step with the restore marker, which AfterRun reads to decide
    // whether a restore is needed.
    SetRestoreMarkerHandler([this] { marker = true; });
    SetRestoreMarkerClearHandler([this] { marker = false; });
    g_bIgf = 1;
    Add("doc.bin", Pattern(70 * 1024, 91));
    Add("big.gba", MakeGame({kGame, 600 * 1024, 92, true}));
    Add("hook.gba", MakeGame({kHooked, 100 * 1024, 93, true, true}));
    // Records each queued file that has a table entry as what the cart should hold once committed.
    known.NoteQueued();
    if (RunCartJob(UpdateCartThread).outcome != JobOutcome::kDone) {
      throw std::runtime_error("the cart's files cannot be written");
    }
    ResetCartEngine();
    rig.Refresh();
    const Bytes save = Pattern(32 * 2048, 94);
    if (WriteSave(kGame, save.data(), static_cast<std::uint32_t>(save.size())) != 1) {
      throw std::runtime_error("the game's save cannot be written");
    }
    // known keeps the written save, so every later Check expects it in the game's save area.
    known.SetSave(kGame, save);
    MakeHookedSaveLive();
    PrepareJob();
    Keep();
  }

  // The hooked game's save lives in SRAM.
  void MakeHookedSaveLive() {
    FileTableEntry hooked;
    FindTableEntry(kHooked, hooked);
    // The live save is pattern 95, the same bytes kLiveSaveBackup expects in its PC file.
    rig.cable.Cart().SetSram(0, Pattern(32 * 2048, 95));
    // The record holds the four magic bytes, two zero bytes and the hooked game's save page, low
    // byte first, so save page 0x0123 gives 0x23 then 0x01.
    std::uint8_t record[8] = {kLiveSaveMagicBytes[0],
                              kLiveSaveMagicBytes[1],
                              kLiveSaveMagicBytes[2],
                              kLiveSaveMagicBytes[3],
                              0,
                              0,
                              static_cast<std::uint8_t>(hooked.savePage),
                              static_cast<std::uint8_t>(hooked.savePage >> 8)};
    rig.cable.Cart().SetSram(0x3FF00, record);
  }

  // Writes a 200 KB earlier file where the job will write, so a cut run can be checked to leave it
  // unchanged. `bytes` is the expected start of the new file and `size` its whole length.
  void Target(const fs::path& path, const Bytes& bytes, std::size_t size) {
    target = path;
    targetBytes = bytes;
    targetSize = size;
    cart_test::WriteFile(target, Pattern(200 * 1024, 96));  // the earlier file
  }

  void Backup(const std::string& name, const Bytes& original) {
    // The expected bytes passed by each caller rebuild the file Build added, with the same
    // arguments.
    params = BackupThreadParams{name, (rig.dir / "backup.out").string(), 0};
    Target(params.path, original, original.size());
  }

  void DeleteNames(std::initializer_list<std::string> list) {
    // Reset before appending, so the list holds only the names of this call.
    namesLength = 0;
    for (const std::string& name : list) {
      AppendDeleteName(names, namesLength, name);
    }
  }

  void PrepareJob() {
    // Names a run must never lose: the delete jobs remove the game and the file and keep only the
    // hooked game, and a format may remove everything.
    staying = {kGame, kHooked, kDoc};
    if (job == PullJob::kDelete || job == PullJob::kDeleteWithSaveBackup) {
      staying = {kHooked};
    } else if (job == PullJob::kFormat) {
      staying.clear();
    }
    switch (job) {
      case PullJob::kUpdateAll:
        Add("new.bin", Pattern(150 * 1024, 97));
        Add("newbig.gba", MakeGame({"NEWBIG", 400 * 1024, 98, true}));
        Add("newhook.gba", MakeGame({"NEWHOOK", 80 * 1024, 99, true, true}));
        known.NoteQueued();
        break;
      case PullJob::kDeleteWithSaveBackup: {
        g_bAutoBackupSave = 1;
        // The automatic save backup's file is named from the game and today's UTC date, with the
        // month counted from 1 and the full year, so the target is the file a delete writes today.
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        const std::string file =
            AutoBackupSaveName(kGame, utc.tm_mon + 1, utc.tm_mday, utc.tm_year + 1900);
        Target(rig.dir / file, *known.Find(kGame)->save, 32 * 2048);
      }
        // Goes on into the plain delete, which adds its queued file and sets its names.
        [[fallthrough]];
      case PullJob::kDelete:
        // Added but never committed, so a pending file sits in the queue while the delete runs.
        Add("later.bin", Pattern(20 * 1024, 100));
        DeleteNames({kGame, kDoc});
        break;
      case PullJob::kGameBackup:
        Backup(kGame, MakeGame({kGame, 600 * 1024, 92, true}));
        break;
      case PullJob::kFileBackup:
        Backup(kDoc, Pattern(70 * 1024, 91));
        break;
      case PullJob::kHookedGameBackup:
        Backup(kHooked, MakeGame({kHooked, 100 * 1024, 93, true, true}));
        break;
      case PullJob::kDump:
        // TargetMade requires a 4 MB dump.gba whose first 2 MB equal the NOR read below.
        params = BackupThreadParams{"", (rig.dir / "dump.gba").string(), 4};
        rig.cable.Cart().SetNor(0, Pattern(0xA0000, 101));  // a loader and a logo
        // The virtual cart's ROM space ends with its 2 MB of NOR.
        Target(params.path, rig.cable.Cart().ReadNor(0, 0x200000), 4 * 1024 * 1024);
        break;
      case PullJob::kSaveBackup:
        Target(rig.dir / "save.sav", *known.Find(kGame)->save, 32 * 2048);
        break;
      case PullJob::kLiveSaveBackup:
        // The live save is the SRAM pattern that MakeHookedSaveLive wrote.
        Target(rig.dir / "save.sav", Pattern(32 * 2048, 95), 32 * 2048);
        break;
      // These jobs write no PC file, so target stays empty and TargetCheck passes.
      case PullJob::kFormat:
      case PullJob::kSaveWrite:
      case PullJob::kSaveErase:
        break;
    }
  }

  // ---- the starting point of every run ----

  void Keep() {
    VirtualCart& cart = rig.cable.Cart();
    base.nor = cart.ReadNor(0, 0x200000);
    base.sram = cart.ReadSram(0, 0x40000);
    // Each NAND block written during Build is kept as its pages joined end to end.
    for (const std::uint32_t block : cart.NandBlocksWritten()) {
      Bytes pages;
      for (std::uint32_t p = 0; p < kPagesPerBlock; ++p) {
        const Bytes page = cart.ReadPage(block * kPagesPerBlock + p);
        pages.insert(pages.end(), page.begin(), page.end());
      }
      base.blocks[block] = std::move(pages);
    }
    // Keep runs once, from Build; clearing the write logs here makes them list afterwards only
    // what a run writes, which PutBack undoes.
    cart.ForgetNandWrites();
    cart.ForgetNorWrites();
    base.table = g_FileTable;
    base.map = g_PageMap;
    base.bad = g_BadBlockMap;
    base.queue = g_pPendingFiles;
    base.records = g_pIgfRecords;
    base.pendingBytes = g_nPendingBytes;
    base.marker = marker;
    // Every file in the rig's folder is kept, including the earlier target file.
    for (const auto& entry : fs::directory_iterator(rig.dir)) {
      base.files[entry.path()] = cart_test::ReadFile(entry.path());
    }
  }

  void PutBack() {
    VirtualCart& cart = rig.cable.Cart();
    // A block the run wrote that was not written during Build is erased; a block that was is
    // rewritten page by page from the snapshot.
    for (const std::uint32_t block : cart.NandBlocksWritten()) {
      const auto kept = base.blocks.find(block);
      if (kept == base.blocks.end()) {
        cart.EraseBlock(block);
        continue;
      }
      for (std::uint32_t p = 0; p < kPagesPerBlock; ++p) {
        cart.SetPage(
            block * kPagesPerBlock + p,
            std::span(kept->second).subspan(p * VirtualCart::kPageSize, VirtualCart::kPageSize));
      }
    }
    cart.ForgetNandWrites();
    for (const std::uint32_t sector : cart.NorSectorsWritten()) {
      // Sector 2, for example, is rewritten from offset 0x20000 for kSectorBytes bytes.
      cart.SetNor(sector << 16, std::span(base.nor).subspan(sector << 16, kSectorBytes));
    }
    cart.ForgetNorWrites();
    // The engine writes SRAM only where the live-save record lives.
    cart.SetSram(kLiveSaveOffset, std::span(base.sram).subspan(kLiveSaveOffset));
    // The globals are assigned after the reset, so whatever the reset sets, the snapshot's values
    // are the ones that stay.
    ResetCartEngine();
    g_FileTable = base.table;
    g_PageMap = base.map;
    g_BadBlockMap = base.bad;
    g_pPendingFiles = base.queue;
    g_pIgfRecords = base.records;
    g_nPendingBytes = base.pendingBytes;
    // The two flags are set as Build and PrepareJob leave them, with the automatic save backup on
    // only for kDeleteWithSaveBackup.
    g_bIgf = 1;
    g_bAutoBackupSave = job == PullJob::kDeleteWithSaveBackup ? 1 : 0;
    marker = base.marker;
    // Files a run made, such as part files or a new dump, are removed; then every kept file is
    // written back, which also restores the earlier target file.
    for (const auto& entry : fs::directory_iterator(rig.dir)) {
      if (!base.files.count(entry.path())) {
        fs::remove_all(entry.path());
      }
    }
    for (const auto& [path, bytes] : base.files) {
      cart_test::WriteFile(path, bytes);
    }
    rig.cable.ClearProtocolLog();
  }

  // ---- one run ----

  JobOutcome Run() {
    // Cart jobs go through RunCartJob, while the save operations are called directly and mapped by
    // OutcomeOf.
    switch (job) {
      case PullJob::kUpdateAll:
        return RunCartJob(UpdateCartThread).outcome;
      case PullJob::kDelete:
      case PullJob::kDeleteWithSaveBackup:
        // The delete thread gets the names through its argument and their length through this
        // global, set before each run.
        g_nDeleteNamesLength = namesLength;
        return RunCartJob(DeleteFilesThread, &names).outcome;
      case PullJob::kGameBackup:
      case PullJob::kFileBackup:
      case PullJob::kHookedGameBackup:
        // The params are copied into the global and its address is passed to the thread.
        g_BackupParams = params;
        return RunCartJob(BackupGameThread, &g_BackupParams).outcome;
      case PullJob::kDump:
        g_BackupParams = params;
        return RunCartJob(DumpOriginalCartThread, &g_BackupParams).outcome;
      case PullJob::kFormat:
        return RunCartJob(FormatCartThread).outcome;
      case PullJob::kSaveBackup:
        return OutcomeOf([this] { return BackupSave(kGame, target.string()); });
      case PullJob::kLiveSaveBackup:
        return OutcomeOf([this] { return BackupSave(kHooked, target.string()); });
      case PullJob::kSaveWrite:
        return OutcomeOf([this] {
          return WriteSave(kGame, newSave.data(), static_cast<std::uint32_t>(newSave.size()));
        });
      case PullJob::kSaveErase:
        return OutcomeOf([] { return EraseSave(kHooked); });
    }
    // Reached only for a value outside the enum.
    return JobOutcome::kNone;
  }

  // Done once by the constructor; its journal, byte count and simulated time feed PhaseEdges,
  // TotalBytes and the time bound of every cut.
  void Measure() {
    PutBack();
    JobOutcome outcome = JobOutcome::kNone;
    journal = rig.JournalOf([&] { outcome = Run(); });
    total = rig.cable.BytesWritten();
    fullMicros = rig.cable.SimulatedMicros();
    if (outcome != JobOutcome::kDone) {
      throw std::runtime_error(std::string("a whole run ends as ") + OutcomeName(outcome));
    }
  }

  // The save a run may have cut short is no longer known.
  void ForgetCutSave(CartContents& files) const {
    // A save set to nullopt is left out of Check, since a cut write or erase may leave either save
    // in place.
    if (job == PullJob::kSaveWrite) files.SetSave(kGame, std::nullopt);
    if (job == PullJob::kSaveErase) files.SetSave(kHooked, std::nullopt);
  }

  // ---- the checks ----

  bool TargetMade(const Bytes& now) const {
    // The file must have the whole expected size and start with targetBytes; for the dump that
    // means 4 MB starting with the 2 MB read from NOR.
    return now.size() == targetSize &&
           std::equal(targetBytes.begin(), targetBytes.end(), now.begin());
  }

  // A cut run leaves the earlier file as it was; only the delete's automatic save backup,
  // a step that ends before the delete goes on, may have put a whole new file in its place.
  std::string TargetCheck(bool made) const {
    // Jobs without a PC file have nothing to check.
    if (target.empty()) return "";
    const Bytes now = cart_test::ReadFile(target);
    if (made) return TargetMade(now) ? "" : "the file made holds other bytes";
    const bool kept =
        now == base.files.at(target) || (job == PullJob::kDeleteWithSaveBackup && TargetMade(now));
    return kept ? "" : "the earlier file changed";
  }

  // Called after a cut: any path in the folder containing ".part-" fails.
  std::string PartFilesCheck() const {
    for (const auto& entry : fs::directory_iterator(rig.dir)) {
      if (entry.path().string().find(".part-") != std::string::npos) {
        return "a part file stayed beside its target";
      }
    }
    return "";
  }

  // Refresh, the restore where the restore file says the tables differ, the cart's files,
  // then a normal add and Update All and the cart's files again.
  std::string AfterRun(CartContents files) {
    // `files` is a copy, so the files noted for the later add stay out of `known`.
    if (rig.Refresh() != TableAgreement::kAgree) {
      return "the fetch found the tables disagreeing";
    }
    if (!g_pPendingFiles.empty() || !g_pIgfRecords.empty() || g_nPendingBytes != 0) {
      return "queued work outlived the fetch";
    }
    // The restore runs only when the marker was set and the restore file differs from the tables;
    // the marker is then cleared and the tables are fetched again.
    if (marker && TablesMatchRestoreFile() == RestoreFileMatch::kDiffer) {
      if (!rig.RestoreTables()) return "the restore file cannot be read";
      ClearRestorePending();
      if (rig.Refresh() != TableAgreement::kAgree) return "restored tables disagree";
    }
    for (const std::string& name : staying) {
      if (!IsNameInTable(name)) return "the cart lost " + name;
    }
    std::string wrong = files.Check(rig);
    if (!wrong.empty()) return "after the fetch: " + wrong;
    // Two new files and an Update All show the cart still takes a normal add; NoteQueued adds them
    // to the expected contents.
    Add("after.bin", Pattern(130 * 1024, 102));
    Add("aftergame.gba", MakeGame({"AFTERGAME", 64 * 1024, 103, true}));
    files.NoteQueued();
    const JobOutcome update = RunCartJob(UpdateCartThread).outcome;
    if (update != JobOutcome::kDone) {
      return std::string("the next Update All ended as ") + OutcomeName(update);
    }
    if (rig.Refresh() != TableAgreement::kAgree || !IsNameInTable("after")) {
      return "the next Update All left no sound tables";
    }
    wrong = files.Check(rig);
    return wrong.empty() ? "" : "after the next Update All: " + wrong;
  }

  // Returns the first failure; the target and part-file checks come last.
  std::string CutChecks(JobOutcome outcome) const {
    if (outcome != JobOutcome::kLinkLost) {
      return std::string("the cut job ended as ") + OutcomeName(outcome);
    }
    if (!NoJobFlag()) return "a job flag stayed set";
    // The bound is the full run's time plus 15 s, so after a whole run of 4 s a cut run may use up
    // to 19 s of simulated time.
    if (rig.cable.SimulatedMicros() > fullMicros + kBoundMicros)
      return "the job ran past its bound";
    // The Update All job's new entries may appear in the table only as pending.
    for (const char* name : {"new", "NEWBIG", "NEWHOOK"}) {
      const FileTableEntry* entry = FindTableEntryPtr(name);
      if (entry && !entry->IsPending()) return "a cut Update All committed in memory";
    }
    std::string wrong = TargetCheck(false);
    return wrong.empty() ? PartFilesCheck() : wrong;
  }

  std::string WholeChecks(CartContents& files) {
    // A written save is expected to read back as newSave, and an erased one as 64 KB of 0xFF.
    if (job == PullJob::kSaveWrite) files.SetSave(kGame, newSave);
    if (job == PullJob::kSaveErase) files.SetSave(kHooked, Bytes(32 * 2048, 0xFF));
    std::string wrong = TargetCheck(true);
    if (!wrong.empty()) return wrong;
    if (job == PullJob::kUpdateAll || job == PullJob::kDelete ||
        job == PullJob::kDeleteWithSaveBackup || job == PullJob::kFormat) {
      // The tables are fetched again; the game must be listed after an Update All and gone after a
      // delete or format, and an Update All must also list NEWHOOK.
      rig.Refresh();
      const bool deleted = job != PullJob::kUpdateAll;
      if ((IsNameInTable(kGame) != 0) == deleted) return "the job's tables did not arrive";
      if (job == PullJob::kUpdateAll && !IsNameInTable("NEWHOOK")) return "a new file is missing";
    }
    return "";
  }
};

// The twelve jobs in enum order.
std::vector<PullJob> AllPullJobs() {
  return {PullJob::kUpdateAll,      PullJob::kDelete,     PullJob::kDeleteWithSaveBackup,
          PullJob::kGameBackup,     PullJob::kFileBackup, PullJob::kHookedGameBackup,
          PullJob::kDump,           PullJob::kFormat,     PullJob::kSaveBackup,
          PullJob::kLiveSaveBackup, PullJob::kSaveWrite,  PullJob::kSaveErase};
}

// Build names the rig's cart "pull-" plus this name, for example pull-Delete.
const char* PullJobName(PullJob job) {
  switch (job) {
    case PullJob::kUpdateAll:
      return "UpdateAll";
    case PullJob::kDelete:
      return "Delete";
    case PullJob::kDeleteWithSaveBackup:
      return "DeleteWithSaveBackup";
    case PullJob::kGameBackup:
      return "GameBackup";
    case PullJob::kFileBackup:
      return "FileBackup";
    case PullJob::kHookedGameBackup:
      return "HookedGameBackup";
    case PullJob::kDump:
      return "Dump";
    case PullJob::kFormat:
      return "Format";
    case PullJob::kSaveBackup:
      return "SaveBackup";
    case PullJob::kLiveSaveBackup:
      return "LiveSaveBackup";
    case PullJob::kSaveWrite:
      return "SaveWrite";
    case PullJob::kSaveErase:
      return "SaveErase";
  }
  return "";
}

// Build then Measure; a failure in either throws out of the constructor.
CablePull::CablePull(PullJob job) : m_state(std::make_unique<State>(job)) {
  m_state->Build();
  m_state->Measure();
}

// Stops the cart the rig started in Build.
CablePull::~CablePull() {
  m_state->rig.StopCart();
}

std::uint64_t CablePull::TotalBytes() const {
  return m_state->total;
}

// Starts from the run's first byte and its last four. For each command code it adds the first and
// last offsets, each with the 4 and 8 bytes after it, and for 0x6221 and 0x6223 every offset. The
// set sorts and drops duplicates, and offsets at or past the total are dropped: with a total of
// 1000, a command at 992 gives 992 and 996 but not 1000.
std::vector<std::uint64_t> CablePull::PhaseEdges() const {
  std::set<std::uint64_t> edges = {0, m_state->total - 4, m_state->total - 1};
  auto around = [&](std::uint64_t offset) {
    for (const std::uint64_t at : {offset, offset + 4, offset + 8}) {
      edges.insert(at);
    }
  };
  for (const auto& [code, offsets] : CommandsOf(m_state->journal)) {
    around(offsets.front());
    around(offsets.back());
    if (code == 0x6221 || code == 0x6223) {  // every NOR write and erase: the table write
      std::for_each(offsets.begin(), offsets.end(), around);
    }
  }
  std::vector<std::uint64_t> inside;
  std::copy_if(edges.begin(), edges.end(), std::back_inserter(inside),
               [&](std::uint64_t at) { return at < m_state->total; });
  return inside;
}

// Starts from the snapshot and requires a done outcome, then checks against a copy of `known`, so
// the saves WholeChecks sets do not carry into later runs.
PointResult CablePull::RunWhole() {
  State& s = *m_state;
  s.PutBack();
  const JobOutcome outcome = s.Run();
  if (outcome != JobOutcome::kDone) {
    return {std::string("the whole run ended as ") + OutcomeName(outcome)};
  }
  CartContents files = s.known;
  std::string wrong = s.WholeChecks(files);
  if (wrong.empty()) wrong = s.AfterRun(files);
  return {wrong};
}

// The fault is armed to fire after `bytes` written bytes. The cut checks read the state the cut
// left, so they run before Recover. The cable is recovered even when a check failed, and AfterRun
// runs only if the cut checks held, with any save the cut may have touched forgotten.
PointResult CablePull::RunCut(std::uint64_t bytes, Fault fault) {
  State& s = *m_state;
  s.PutBack();
  s.rig.FaultAfter(bytes, fault);
  const JobOutcome outcome = s.Run();
  std::string wrong = s.CutChecks(outcome);
  if (!s.rig.Recover(fault)) {
    return {"the cable does not come back"};
  }
  if (wrong.empty()) {
    CartContents files = s.known;
    s.ForgetCutSave(files);
    wrong = s.AfterRun(files);
  }
  return {wrong};
}

}  // namespace cart_soak
