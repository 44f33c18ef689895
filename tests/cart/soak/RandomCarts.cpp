/*
 * Builds one random cart image from a seed and runs the cart engine over it, checking after each
 * operation which NAND blocks and NOR sectors it wrote. State first lays down the NOR tables, then
 * NAND pages and chains, then SRAM, because MakeNand and MakeSram read back the table MakeTables
 * wrote. WroteWithin reads and then clears the cart's record of written blocks, so each check sees
 * only the writes since the previous one. Fail keeps only the first message. Run erases what the
 * previous image touched before building the next, so images sharing one rig stay independent.
 */
#include "tests/cart/soak/RandomCarts.h"

#include <algorithm>
#include <random>
#include <set>
#include <stdexcept>

#include "cart/AddFile.h"
#include "cart/FileTable.h"
#include "cart/IgfRecords.h"
#include "cart/PendingQueue.h"
#include "cart/SaveAreas.h"
#include "cart/imageprep/LittleEndian.h"
#include "tests/cart/GameImages.h"

namespace cart_soak {

namespace {

using cart_test::Bytes;
using cart_test::CartOnCable;
using cart_test::Pattern;
using cart_test::RunCartJob;
using quarn::vgba::VirtualCart;

// At most this many committed entries, picked at random, go through the backup and save checks on
// each image.
constexpr std::size_t kBackupsPerImage = 4;
// At most this many entries whose ROM page starts a block get a whole chain written behind them.
constexpr int kChainsPerImage = 8;
constexpr std::uint32_t kChainPages = 16;
// The two NOR sectors a table write may change: the page map's and the file table's.
constexpr std::uint32_t kPageMapSector = 0x0C0000;
// Delete compares sectors as address >> 16, so these two allow sectors 0x0C and 0x0E.
constexpr std::uint32_t kFileTableSector = 0x0E0000;

using Rng = std::mt19937;

// Draws uniformly from 0 to bound - 1, so Below(rng, 10) gives 0..9; every caller passes a bound
// of at least 1.
std::uint32_t Below(Rng& rng, std::uint32_t bound) {
  return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(rng);
}

// True for draws 0..percent-1 of 0..99; Chance(rng, 20) holds for 20 of the 100 outcomes.
bool Chance(Rng& rng, std::uint32_t percent) {
  return Below(rng, 100) < percent;
}

// A page where an area might start: mostly a block's first page, sometimes anywhere,
// sometimes past the NAND or "none".
std::uint32_t SomePage(Rng& rng) {
  // Draw 0 gives any NAND page, 1 a page past the NAND, 2 kNoPage, and 3..9 (seven in ten) a
  // block's first page. Block 0 is never chosen there: draw 5, then block draw 4, gives page 5 *
  // kPagesPerBlock.
  switch (Below(rng, 10)) {
    case 0:
      return Below(rng, kNandPages);
    case 1:
      return kNandPages + Below(rng, 1000);
    case 2:
      return kNoPage;
    default:
      return (1 + Below(rng, kNandBlocks - 1)) * kPagesPerBlock;
  }
}

// The slot number ends at the underscore and only letters follow, so two slots never share a name:
// slot 3 gives "F3_" plus 0..9 lowercase letters.
std::string SomeName(Rng& rng, std::size_t slot) {
  std::string name = "F" + std::to_string(slot) + "_";
  const std::uint32_t extra = Below(rng, 10);
  for (std::uint32_t i = 0; i < extra; ++i) {
    name += static_cast<char>('a' + Below(rng, 26));
  }
  return name;
}

// An entry as a table holds it: a plausible file of either kind, committed or pending,
// whose fields may point anywhere.
FileTableEntry SomeEntry(Rng& rng, std::size_t slot) {
  // The magic is always valid, so the entry passes that check and the random fields below are what
  // the engine has to cope with.
  FileTableEntry e;
  e.magic = kEntryMagic;
  // Bit 0 picks the kind, which also sets the extension below ("bin" when set); one entry in five
  // is also marked pending.
  e.flags = static_cast<std::uint16_t>(Below(rng, 2) | (Chance(rng, 20) ? kEntryPendingFlag : 0));
  e.SetName(SomeName(rng, slot));
  e.SetExt(e.flags & 1 ? "bin" : "gba");
  e.romPage = SomePage(rng);
  // One in twenty sizes is any 32-bit value; the rest run from 1 byte to 600 KiB.
  e.size = Chance(rng, 5) ? rng() : Below(rng, 600 * 1024) + 1;
  e.savePage = SomePage(rng);
  // One in ten save lengths is a random 16-bit count; the rest are 0..69 pages.
  e.savePages = static_cast<std::uint16_t>(Chance(rng, 10) ? rng() : Below(rng, 70));
  e.saveType = static_cast<std::uint8_t>(rng());
  const std::uint8_t states[] = {0, 1, 0x80, 0xFF, static_cast<std::uint8_t>(rng())};
  e.igfState = states[Below(rng, 5)];
  e.igfPage = SomePage(rng);
  // Seven in ten get a top nibble of 0..15 over a low part of 2048 + 24k for k below 300, that is
  // 2048..9224; the rest are fully random.
  e.igfDesc = Chance(rng, 70) ? (Below(rng, 16) << 28) | (2048 + 24 * Below(rng, 300)) : rng();
  return e;
}

}  // namespace

struct RandomCarts::State {
  CartOnCable rig;
  // Kept so that EraseLastImage erases these blocks along with the ones the cart reports as
  // written.
  std::set<std::uint32_t> blocksSet;  // NAND blocks the last image filled by hand
  std::string failure;

  VirtualCart& Cart() { return rig.cable.Cart(); }

  // ---- the image ----

  void EraseLastImage() {
    // A block can appear in both lists and is then erased twice. Clearing both write records
    // afterwards makes the next image's checks see only its own writes.
    std::vector<std::uint32_t> blocks = Cart().NandBlocksWritten();
    blocks.insert(blocks.end(), blocksSet.begin(), blocksSet.end());
    for (const std::uint32_t block : blocks) {
      Cart().EraseBlock(block);
    }
    blocksSet.clear();
    Cart().ForgetNandWrites();
    Cart().ForgetNorWrites();
  }

  // Of ten draws per slot, four give a plausible entry, one gives decoded random bytes, and five
  // leave the slot as the default entry.
  void MakeTables(Rng& rng) {
    FileTable table;
    for (std::size_t slot = 0; slot < kFileTableSlots; ++slot) {
      const std::uint32_t kind = Below(rng, 10);
      if (kind < 4) {
        table[slot] = SomeEntry(rng, slot);
      } else if (kind == 4) {
        Bytes garbage = Pattern(kFileTableEntrySize, rng());
        // Half the garbage entries start with 0xAA; the rest keep their random first byte.
        garbage[0] = Chance(rng, 50) ? 0xAA : garbage[0];
        table[slot] = FileTableEntry::Decode(garbage.data());
      }
    }
    rig.SetNorFileTable(table);
    // One kind is picked per block and applied to all its pages: all used, all free, or random
    // bytes.
    Bytes map(kTableBytes);
    Bytes bad(kTableBytes, kBlockGood);
    for (std::uint32_t block = 0; block < kNandBlocks; ++block) {
      const std::uint32_t kind = Below(rng, 3);
      const Bytes random = Pattern(kPagesPerBlock, rng());
      for (std::uint32_t p = 0; p < kPagesPerBlock; ++p) {
        map[block * kPagesPerBlock + p] = kind == 0 ? kPageUsed : kind == 1 ? kPageFree : random[p];
      }
      // About one block in fifty gets 0x00 in the bad table byte of its first page; every other
      // byte stays kBlockGood.
      if (Chance(rng, 2)) {
        bad[block * kPagesPerBlock] = 0x00;
      }
    }
    rig.SetNorTable(kPageMapSector, map.data());
    rig.SetNorTable(0x0A0000, bad.data());
  }

  // Random pages in a few blocks (chains that lead anywhere), and whole chains in the
  // blocks that some entries name, so that reads find something to follow.
  void MakeNand(Rng& rng) {
    // Eight random blocks (never block 0), written at strides of 1..16 pages with full random
    // pages, spare bytes included.
    for (int i = 0; i < 8; ++i) {
      const std::uint32_t block = 1 + Below(rng, kNandBlocks - 1);
      blocksSet.insert(block);
      for (std::uint32_t p = 0; p < kPagesPerBlock; p += 1 + Below(rng, 16)) {
        Cart().SetPage(block * kPagesPerBlock + p, Pattern(VirtualCart::kPageSize, rng()));
      }
    }
    // Reads back the table MakeTables wrote. Only block-aligned ROM pages inside the NAND qualify.
    // The length is size / kPageDataSize + 1 capped at kChainPages: a size of exactly two data
    // pages gives 3 pages.
    const FileTable table = rig.NorFileTable();
    int chains = 0;
    for (const FileTableEntry& e : table) {
      if (chains < kChainsPerImage && e.IsUsed() && e.romPage < kNandPages &&
          e.romPage % kPagesPerBlock == 0 && Chance(rng, 10)) {
        WriteChain(e.romPage, std::min<std::uint32_t>(e.size / kPageDataSize + 1, kChainPages),
                   static_cast<std::uint8_t>(rng()));
        ++chains;
      }
    }
  }

  // Pages from `first` linked one to the next within its block, the last ending the chain.
  void WriteChain(std::uint32_t first, std::uint32_t pages, std::uint8_t fill) {
    // The block is recorded so the next image erases it. Data bytes hold `fill`; the spare stays
    // 0xFF except a little-endian link at data end + 4. With first 128 and 3 pages the links are
    // 128→129, 129→130, 130→kNoPage.
    blocksSet.insert(first / kPagesPerBlock);
    Bytes page(VirtualCart::kPageSize, 0xFF);
    std::fill_n(page.begin(), kPageDataSize, fill);
    for (std::uint32_t p = 0; p < pages; ++p) {
      StoreLe32(page.data() + kPageDataSize + 4, p + 1 < pages ? first + p + 1 : kNoPage);
      Cart().SetPage(first + p, page);
    }
  }

  // A little save data, and a live-save record that names a random entry's save area or
  // holds random bytes.
  void MakeSram(Rng& rng) {
    // Half the records keep eight random bytes. The other half use a fixed four-byte header and
    // two zero bytes, then the low 16 bits of some slot's savePage, stored low byte first.
    Cart().SetSram(0, Pattern(0x1000, rng()));
    Bytes record = Pattern(8, rng());
    if (Chance(rng, 50)) {
      const std::uint32_t owner = rig.NorFileTable()[Below(rng, kFileTableSlots)].savePage;
      record = {0xD8,
                0x15,
                0xD2,
                0x7C,
                0,
                0,
                static_cast<std::uint8_t>(owner),
                static_cast<std::uint8_t>(owner >> 8)};
    }
    Cart().SetSram(0x3FF00, record);
  }

  // ---- the checks ----

  bool Fail(const std::string& what) {
    // Only the first failure is kept; it returns false so callers can write `return Fail(...)`.
    if (failure.empty()) failure = what;
    return false;
  }

  // The blocks written since the last look, which must lie within `owned`.
  bool WroteWithin(const std::set<std::uint32_t>& owned, const std::string& what) {
    // Reading then forgetting means each call judges only writes since the last call; an empty
    // `owned` set means no block may be written at all.
    const std::vector<std::uint32_t> written = Cart().NandBlocksWritten();
    Cart().ForgetNandWrites();
    for (const std::uint32_t block : written) {
      if (!owned.count(block)) {
        return Fail(what + " wrote block " + std::to_string(block));
      }
    }
    return true;
  }

  // Link loss, failure and no outcome count as failures; any other outcome passes.
  bool JobEnded(JobOutcome outcome, const std::string& what) {
    if (outcome == JobOutcome::kLinkLost || outcome == JobOutcome::kFailed ||
        outcome == JobOutcome::kNone) {
      return Fail(what + " did not end cleanly");
    }
    return true;
  }

  // Checks only the data part of each save page, never the spare. With `data` given, byte `at` of
  // page p must equal data[p * kPageDataSize + at] and `fill` is ignored; without it, every byte
  // must equal `fill`.
  bool AreaIs(const FileTableEntry& e, std::uint8_t fill, const Bytes* data) {
    for (std::uint32_t p = 0; p < e.savePages; ++p) {
      const Bytes page = rig.PageData(e.savePage + p);
      for (std::uint32_t at = 0; at < kPageDataSize; ++at) {
        const std::uint8_t want = data ? (*data)[p * kPageDataSize + at] : fill;
        if (page[at] != want) return false;
      }
    }
    return true;
  }

  // ---- the operations ----

  std::vector<FileTableEntry> SomeCommitted(Rng& rng) {
    // Only g_FileTable's first kListedSlots entries that count as committed are considered; after
    // shuffling, at most kBackupsPerImage remain.
    std::vector<FileTableEntry> committed;
    for (std::size_t slot = 0; slot < kListedSlots; ++slot) {
      if (IsCommittedEntry(g_FileTable[slot])) committed.push_back(g_FileTable[slot]);
    }
    std::shuffle(committed.begin(), committed.end(), rng);
    committed.resize(std::min(committed.size(), kBackupsPerImage));
    return committed;
  }

  // Puts each listed slot's name and extension through the same size test as the listing. The
  // result depends on the free-space text being non-empty.
  bool List() {
    std::size_t listed = 0;
    for (std::size_t slot = 0; slot < kListedSlots; ++slot) {
      const FileTableEntry& e = g_FileTable[slot];
      listed += e.IsUsed() && e.Name().size() <= kEntryNameSize && e.Ext().size() <= kEntryExtSize;
    }
    return !FreeSpaceText().empty() && listed <= kListedSlots;
  }

  bool Backups(const FileTableEntry& e) {
    // The job thread gets a pointer to this global, so it is filled in before the job starts.
    g_BackupParams = BackupThreadParams{e.Name(), (rig.dir / "b.out").string(), 0};
    if (!JobEnded(RunCartJob(BackupGameThread, &g_BackupParams).outcome, "a backup")) {
      return false;
    }
    BackupSave(e.Name(), (rig.dir / "s.sav").string());
    LoadCheatList(e);
    // A file backup, a save backup and a cheat list load are all reads, so together they may write
    // no NAND block.
    return WroteWithin({}, "a read");
  }

  bool Saves(const FileTableEntry& e, Rng& rng) {
    // The block of the save area's first page is the only one a save write or erase may touch.
    const std::set<std::uint32_t> own = {e.savePage / kPagesPerBlock};
    // A save file the size of a sound area; a table's save size may say anything.
    const Bytes save =
        Pattern(std::min<std::size_t>(e.savePages, kPagesPerBlock) * kPageDataSize, rng());
    // A return of 1 means accepted: only the save block may be written, and the area must then
    // hold the new bytes. Any other return must leave the NAND untouched.
    if (WriteSave(e.Name(), save.data(), static_cast<std::uint32_t>(save.size())) == 1) {
      if (!WroteWithin(own, "a save write") || !AreaIs(e, 0, &save)) {
        return Fail("a save write that returned 1 left other bytes");
      }
    } else if (!WroteWithin({}, "a refused save write")) {
      return false;
    }
    // An accepted erase must leave every data byte of the area at 0xFF, within the same block.
    if (EraseSave(e.Name()) == 1) {
      if (!WroteWithin(own, "a save erase") || !AreaIs(e, 0xFF, nullptr)) {
        return Fail("a save erase that returned 1 left pages not blank");
      }
    } else if (!WroteWithin({}, "a refused save erase")) {
      return false;
    }
    return true;
  }

  bool Adds(Rng& rng) {
    // Adding only queues the file; the NAND is written later by Update All, whose allowed blocks
    // come from the pending list.
    AddFileToCart(rig.MakeFile("added.bin", Pattern(10 * 1024, rng())));
    AddFileToCart(rig.MakeFile(
        "added.gba",
        cart_test::MakeGame({"ADDEDGAME", 64 * 1024, static_cast<std::uint32_t>(rng()), true})));
    return WroteWithin({}, "an add");
  }

  bool Delete(const std::vector<FileTableEntry>& committed) {
    // Names the first picked committed entry, if any, and "added" when the table holds it.
    DeleteNameList names;
    std::uint32_t length = 0;
    if (!committed.empty()) AppendDeleteName(names, length, committed.front().Name());
    if (IsNameInTable("added")) AppendDeleteName(names, length, "added");
    g_nDeleteNamesLength = length;
    // Clears earlier NOR writes so the sector check below sees only the delete's own.
    Cart().ForgetNorWrites();
    if (!JobEnded(RunCartJob(DeleteFilesThread, &names).outcome, "a delete") ||
        !WroteWithin({}, "a delete")) {
      return false;
    }
    for (const std::uint32_t sector : Cart().NorSectorsWritten()) {
      if (sector != kPageMapSector >> 16 && sector != kFileTableSector >> 16) {
        return Fail("a delete wrote NOR sector " + std::to_string(sector));
      }
    }
    return true;
  }

  bool UpdateAll() {
    // The allowed blocks are gathered from the pending files' ROM and save pages and the IGF
    // records' pages before the job runs.
    std::set<std::uint32_t> owned;
    auto own = [&](const PageList& list) {
      for (const PageNode& node : list)
        owned.insert(node.page / kPagesPerBlock);
    };
    for (const PendingFile& node : g_pPendingFiles) {
      own(node.romPages);
      own(node.savePages);
    }
    for (const IgfRecord& record : g_pIgfRecords)
      own(record.pages);
    return JobEnded(RunCartJob(UpdateCartThread).outcome, "Update All") &&
           WroteWithin(owned, "Update All");
  }

  // The engine globals are reset and the two flags drawn before the image is built, so each seed
  // gives the same sequence. Refresh is the fetch and may write nothing. The return value only
  // stops the sequence early; the result is in `failure`.
  bool Image(std::uint32_t seed) {
    Rng rng(seed);
    ResetCartEngine();
    g_bIgf = Below(rng, 2);
    g_bAutoBackupSave = Below(rng, 2);
    MakeTables(rng);
    MakeNand(rng);
    MakeSram(rng);
    rig.Refresh();
    if (!WroteWithin({}, "a fetch") || !List()) return false;
    const std::vector<FileTableEntry> committed = SomeCommitted(rng);
    for (const FileTableEntry& e : committed) {
      if (!Backups(e) || !Saves(e, rng)) return false;
    }
    return Adds(rng) && Delete(committed) && UpdateAll();
  }

  // Exceptions become failures, and so does each line of the protocol log, though only the first
  // message survives. The log is cleared so the next seed starts fresh.
  std::string Run(std::uint32_t seed) {
    failure.clear();
    EraseLastImage();
    try {
      Image(seed);
    } catch (const std::exception& error) {
      Fail(std::string("threw: ") + error.what());
    }
    for (const std::string& line : rig.cable.ProtocolLog()) {
      Fail("protocol: " + line);
    }
    rig.cable.ClearProtocolLog();
    return failure;
  }
};

// Starts the virtual cart in the soak folder and throws when it does not answer.
RandomCarts::RandomCarts() : m_state(std::make_unique<State>()) {
  if (!m_state->rig.StartCart("random", cart_test::SoakFolder())) {
    throw std::runtime_error("the virtual cable does not answer");
  }
}

RandomCarts::~RandomCarts() {
  m_state->rig.StopCart();
}

std::string RandomCarts::Run(std::uint32_t seed) {
  return m_state->Run(seed);
}

}  // namespace cart_soak
