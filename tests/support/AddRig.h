// A fresh cart engine (erased in-memory tables, no cable: an add never reaches the cart),
// a private folder for the PC files, and TMPDIR pointed into a second private folder so
// that every extraction folder can be seen to go away.
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "cart/CartEngine.h"
#include "cart/CartTables.h"
#include "cart/IgfRecords.h"
#include "cart/JobSignals.h"
#include "cart/PendingQueue.h"
#include "link/OptionFlags.h"
#include "tests/support/rarencoder/RarTestEncoder.h"

namespace add_test {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A GBA image of `size` random bytes with `title` as its 12-byte header title; with
// keyRead, one key read the IGF hooks can take.
inline Bytes MakeGame(const std::string& title, std::size_t size, std::uint32_t seed,
                      bool keyRead = false) {
  std::mt19937 rng(seed);
  Bytes rom(size);
  for (auto& b : rom)
    b = static_cast<std::uint8_t>(rng());
  std::memset(rom.data() + 0xA0, 0, 12);
  std::memcpy(rom.data() + 0xA0, title.data(), std::min<std::size_t>(12, title.size()));
  if (keyRead) {
    const std::uint8_t code[] = {0x01, 0x49, 0x08, 0x88, 0x08, 0x43, 0x30, 0x01, 0x00, 0x04};
    std::memcpy(rom.data() + 0xFFA, code, sizeof code);
  }
  return rom;
}

inline void WriteFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline Bytes TextBytes(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

struct ZipMember {
  std::string name;
  Bytes data;
};

inline void WriteZip(const fs::path& path, const std::vector<ZipMember>& members) {
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  ASSERT_EQ(archive_write_open_filename(a, path.c_str()), ARCHIVE_OK);
  for (const ZipMember& m : members) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, m.name.c_str());
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    archive_entry_set_size(e, static_cast<la_int64_t>(m.data.size()));
    archive_write_header(a, e);
    archive_write_data(a, m.data.data(), m.data.size());
    archive_entry_free(e);
  }
  archive_write_close(a);
  archive_write_free(a);
}

inline void WriteRar(const fs::path& path, const std::vector<rarenc::Member>& members,
                     const rarenc::ArchiveOptions& options = {}) {
  WriteFile(path, rarenc::BuildArchive(members, options));
}

// What a failed add must leave as it was.
struct EngineState {
  FileTable table;
  PageMap map;
  std::size_t queued;
  std::size_t records;
  std::uint32_t pendingBytes;

  static EngineState Take() {
    return {g_FileTable, g_PageMap, g_pPendingFiles.size(), g_pIgfRecords.size(),
            g_nPendingBytes.load()};
  }
  bool operator==(const EngineState&) const = default;
};

class AddRig : public ::testing::Test {
 protected:
  fs::path dir;     // the PC files
  fs::path tmpDir;  // TMPDIR while the test runs

  void SetUp() override {
    ResetCartEngine();
    g_bIgf = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path base =
        fs::temp_directory_path() / ("quarn-add-" + std::string(info->test_suite_name()) + "-" +
                                     info->name() + "-" + std::to_string(::getpid()));
    fs::remove_all(base);
    dir = base / "files";
    tmpDir = base / "tmp";
    fs::create_directories(dir);
    fs::create_directories(tmpDir);
    const char* old = ::getenv("TMPDIR");
    oldTmp_ = old ? old : "";
    hadTmp_ = old != nullptr;
    ::setenv("TMPDIR", tmpDir.c_str(), 1);
  }

  void TearDown() override {
    if (hadTmp_) {
      ::setenv("TMPDIR", oldTmp_.c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
    g_bIgf = 0;
    fs::remove_all(dir.parent_path());
  }

  std::string File(const std::string& name, const Bytes& bytes) {
    WriteFile(dir / name, bytes);
    return (dir / name).string();
  }

  // Nothing left behind by an extraction.
  bool TmpIsEmpty() const { return fs::is_empty(tmpDir); }

 private:
  std::string oldTmp_;
  bool hadTmp_ = false;
};

}  // namespace add_test
