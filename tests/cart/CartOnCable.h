// A virtual cable with the client running, a link bound to it, a fresh cart engine and a
// private folder for the restore file and save backups; what engine tests and the cable
// soak share. Nothing here needs GoogleTest.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "cart/BackupJobs.h"
#include "cart/CartEngine.h"
#include "cart/CartFolders.h"
#include "cart/CartLink.h"
#include "cart/CartTables.h"
#include "cart/DeleteJob.h"
#include "cart/FormatJob.h"
#include "cart/JobRunner.h"
#include "cart/RestoreFile.h"
#include "cart/UpdateJob.h"
#include "link/LinkLost.h"
#include "link/NewQuarnLink.h"
#include "link/OptionFlags.h"
#include "platform/vgba/VirtualCable.h"
#include "tests/support/TestImages.h"

namespace cart_test {

using Bytes = std::vector<std::uint8_t>;
using Fault = quarn::vgba::VirtualCable::Fault;
using Journal = std::vector<quarn::vgba::VirtualCable::JournalWord>;

inline const char* FaultName(Fault fault) {
  switch (fault) {
    case Fault::kPull:
      return "Pull";
    case Fault::kGbaReset:
      return "Reset";
    case Fault::kGbaSilent:
      return "Silent";
  }
  return "";
}

using testimages::Pattern;
using testimages::ReadFile;
using testimages::WriteFile;

// The job code of a job's thread body.
inline CartJob JobCodeOf(JobRunner::Body body) {
  if (body == UpdateCartThread) return kJobUpdate;
  if (body == DeleteFilesThread) return kJobDelete;
  if (body == BackupGameThread) return kJobBackup;
  if (body == DumpOriginalCartThread) return kJobDump;
  if (body == FormatCartThread) return kJobFormat;
  return kJobNone;
}

// Runs a job through the job runner, as the program does, waits for its end and returns
// how it ended (kNone when it could not be started).
inline JobSnapshot RunCartJob(JobRunner::Body body, void* parameter = nullptr) {
  JobRunner runner;
  if (!runner.Start(JobCodeOf(body), body, parameter)) {
    return JobSnapshot{};
  }
  runner.Join();
  return runner.Snapshot();
}

// The offset at which the `nth` (from 0) command `word` begins whose next word is
// `parameter` (any next word when `parameter` is kAnyWord); ~0 when there is none.
constexpr std::uint32_t kAnyWord = 0xFFFFFFFFu;
constexpr std::uint64_t kNoOffset = ~std::uint64_t{0};
inline std::uint64_t CommandAt(const Journal& journal, std::uint32_t word,
                               std::uint32_t parameter = kAnyWord, int nth = 0) {
  for (std::size_t i = 0; i < journal.size(); ++i) {
    const bool next =
        parameter == kAnyWord || (i + 1 < journal.size() && journal[i + 1].word == parameter);
    if (journal[i].word == word && next && nth-- == 0) {
      return journal[i].offset;
    }
  }
  return kNoOffset;
}
// The offset of the last command `word`.
inline std::uint64_t LastCommandAt(const Journal& journal, std::uint32_t word) {
  for (std::size_t i = journal.size(); i-- > 0;) {
    if (journal[i].word == word) {
      return journal[i].offset;
    }
  }
  return kNoOffset;
}

// Where the soak keeps its PC files: it writes thousands of restore files and backups, each
// flushed to its disk, so a memory file system is taken where there is one.
inline std::filesystem::path SoakFolder() {
  const std::filesystem::path memory = "/dev/shm";
  return std::filesystem::is_directory(memory) ? memory : std::filesystem::temp_directory_path();
}

class CartOnCable {
 public:
  quarn::vgba::VirtualCable cable;
  CNewQuarnLink link;
  std::filesystem::path dir;

  // A fresh engine, the client running, the link open with the cart detected, and a
  // private folder named after `name` in `parent`; false when the link could not be opened.
  bool StartCart(const std::string& name,
                 const std::filesystem::path& parent = std::filesystem::temp_directory_path()) {
    ResetCartEngine();
    g_bIgf = 0;
    g_bAutoBackupSave = 0;
    g_nSpeedMode = 0;
    cable.Install();
    cable.StartClient();
    link.BindD2xx(quarn::vgba::VirtualCable::EntryPoints());
    link.SetClock(&cable.Clock());
    if (link.OpenDevice() != 1 || link.DetectCart() != 1) {
      return false;
    }
    g_pLink = &link;
    dir = parent / ("quarn-cart-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    g_szAppDir.Set(dir.string() + "/");
    g_szDefaultDir.Set(dir.string());
    cable.ClearProtocolLog();
    return true;
  }

  void StopCart() {
    SetRestoreMarkerHandler(nullptr);
    SetRestoreMarkerClearHandler(nullptr);
    g_pLink = nullptr;
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  // Puts a whole stored table into NOR at `offset` (0x0A0000, 0x0C0000, 0x0E0000).
  void SetNorTable(std::uint32_t offset, const std::uint8_t* bytes) {
    cable.Cart().SetNor(offset, std::span<const std::uint8_t>(bytes, kTableBytes));
  }

  void SetNorFileTable(const FileTable& table) {
    Bytes bytes(kTableBytes);
    EncodeFileTable(table, bytes.data());
    SetNorTable(0x0E0000, bytes.data());
  }

  FileTable NorFileTable() {
    const Bytes bytes = cable.Cart().ReadNor(0x0E0000, kTableBytes);
    FileTable table;
    DecodeFileTable(bytes.data(), table);
    return table;
  }

  PageMap NorPageMap() {
    const Bytes bytes = cable.Cart().ReadNor(0x0C0000, kTableBytes);
    PageMap map;
    std::copy(bytes.begin(), bytes.end(), map.begin());
    return map;
  }

  // The three table fetches of a Refresh; what the page map fetch found.
  TableAgreement Refresh() {
    FetchFileTable();
    FetchBadBlockMap();
    return FetchPageMap();
  }

  // Brings the cart's tables back from the restore file, as the restore command does.
  bool RestoreTables() {
    PageMap map;
    FileTable table;
    if (!ReadRestoreFile(RestoreFilePath(), map, table)) {
      return false;
    }
    CommitEntries(table);
    WriteTablesToNor(map, table);
    return true;
  }

  // Data bytes of a NAND page, and its spare's next link and tag.
  Bytes PageData(std::uint32_t page) {
    Bytes bytes = cable.Cart().ReadPage(page);
    bytes.resize(2048);
    return bytes;
  }
  std::uint32_t SpareWord(std::uint32_t page, std::uint32_t at) {
    const Bytes bytes = cable.Cart().ReadPage(page);
    const std::uint8_t* p = bytes.data() + 2048 + at;
    return static_cast<std::uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (p[3] << 24));
  }

  // Sets a page's next link in its spare, as a page written earlier may hold it.
  void SetSpareLink(std::uint32_t page, std::uint32_t next) {
    Bytes raw = cable.Cart().ReadPage(page);
    for (int i = 0; i < 4; ++i)
      raw[2048 + 4 + i] = static_cast<std::uint8_t>(next >> (8 * i));
    cable.Cart().SetPage(page, raw);
  }

  // The bytes of a page chain on the cart, `size` of them.
  Bytes ChainData(std::uint32_t first, std::uint32_t size) {
    Bytes out;
    std::uint32_t page = first;
    while (out.size() < size && page < 65536) {
      const Bytes data = PageData(page);
      const std::size_t take = std::min<std::size_t>(2048, size - out.size());
      out.insert(out.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(take));
      page = SpareWord(page, 4);
    }
    return out;
  }

  // A game played on the GBA, as the cart's loader leaves it: its save in SRAM from offset 0
  // and the live-save record naming its area (by the first page the cart's table gives it).
  void PlayGame(std::uint32_t savePage, const Bytes& save) {
    cable.Cart().SetSram(0, save);
    const std::uint32_t owner = savePage << 16;
    const std::uint8_t record[8] = {0xD8,
                                    0x15,
                                    0xD2,
                                    0x7C,
                                    static_cast<std::uint8_t>(owner),
                                    static_cast<std::uint8_t>(owner >> 8),
                                    static_cast<std::uint8_t>(owner >> 16),
                                    static_cast<std::uint8_t>(owner >> 24)};
    cable.Cart().SetSram(0x3FF00, record);
  }

  // The live-save record's owner word while its magic is set.
  std::optional<std::uint32_t> LiveSaveOwner() {
    const Bytes r = cable.Cart().ReadSram(0x3FF00, 8);
    const auto word = [&r](int at) {
      return static_cast<std::uint32_t>(r[at] | (r[at + 1] << 8) | (r[at + 2] << 16) |
                                        (static_cast<std::uint32_t>(r[at + 3]) << 24));
    };
    if (word(0) != 0x7CD215D8u) return std::nullopt;
    return word(4);
  }

  // A PC file in the rig's folder.
  std::string MakeFile(const std::string& name, const Bytes& bytes) {
    const auto path = dir / name;
    WriteFile(path, bytes);
    return path.string();
  }

  // Runs `run` from fresh counters with the command journal on; the words it sent. A ping
  // first leaves the client answering, so that a run from the same state sends the same
  // bytes whatever came before it.
  Journal JournalOf(const std::function<void()>& run) {
    link.Sync();
    cable.ResetCounters();
    cable.SetCommandJournal(true);
    run();
    Journal journal = cable.CommandJournal();
    cable.SetCommandJournal(false);
    return journal;
  }

  // Plans `fault` after `bytes` bytes, counted from fresh counters (after a ping, as
  // JournalOf counts).
  void FaultAfter(std::uint64_t bytes, Fault fault) {
    link.Sync();
    cable.ResetCounters();
    cable.FaultAfterBytes(bytes, fault);
  }

  // What the user and the program do about a fault: the cable plugged back in and the
  // device opened again, or the GBA switched off and on and the client uploaded again.
  bool Recover(Fault fault) {
    cable.FaultAfterBytes(~std::uint64_t{0}, fault);  // a fault still planned never comes
    if (fault == Fault::kPull) {
      cable.Plug();
    } else {
      cable.SetGbaSilent(false);
      cable.StartClient();
    }
    cable.ClearProtocolLog();  // the cut leaves a half-sent command behind
    if (link.OpenDevice() != 1) {
      return false;
    }
    link.FT_Purge(FT_PURGE_RX);
    return true;
  }
};

}  // namespace cart_test
