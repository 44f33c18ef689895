// A fresh cart engine (erased in-memory tables, no cable: an add never reaches the cart),
// a private folder for the PC files, and TMPDIR pointed into a second private folder so
// that every extraction folder can be seen to go away.
#pragma once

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
#include "tests/support/TestImages.h"

namespace add_test {

namespace fs = std::filesystem;
using testimages::Bytes;
using testimages::TextBytes;
using testimages::WriteFile;
using testimages::WriteRar;
using testimages::ZipMember;

// A GBA image of `size` random bytes with `title` as its 12-byte header title; with
// keyRead, one key read the IGF hooks can take.
inline Bytes MakeGame(const std::string& title, std::size_t size, std::uint32_t seed,
                      bool keyRead = false) {
  testimages::GameSpec spec{title, size, seed};
  spec.keyRead = keyRead;
  return testimages::MakeGame(spec);
}

inline void WriteZip(const fs::path& path, const std::vector<ZipMember>& members) {
  ASSERT_TRUE(testimages::WriteZip(path, members));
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
