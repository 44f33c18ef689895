// A virtual cable with the client running, a link bound to it, a fresh cart engine and a
// private folder for the restore file and save backups. Every test that uses it ends by
// checking that the simulated GBA saw no protocol fault.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "cart/BackupJobs.h"
#include "cart/CartEngine.h"
#include "cart/CartFolders.h"
#include "cart/CartLink.h"
#include "cart/CartTables.h"
#include "cart/DeleteJob.h"
#include "cart/FormatJob.h"
#include "cart/JobRunner.h"
#include "cart/UpdateJob.h"
#include "link/LinkLost.h"
#include "link/NewQuarnLink.h"
#include "link/OptionFlags.h"
#include "platform/vgba/VirtualCable.h"
#include "tests/support/TestImages.h"

namespace cart_test {

using testimages::Bytes;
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
// how it ended.
inline JobSnapshot RunJob(JobRunner::Body body, void* parameter = nullptr) {
  JobRunner runner;
  EXPECT_TRUE(runner.Start(JobCodeOf(body), body, parameter));
  runner.Join();
  return runner.Snapshot();
}

class CartRig : public ::testing::Test {
 protected:
  quarn::vgba::VirtualCable cable;
  CNewQuarnLink link;
  std::filesystem::path dir;

  void SetUp() override {
    ResetCartEngine();
    g_bIgf = 0;
    g_bAutoBackupSave = 0;
    g_nSpeedMode = 0;
    cable.Install();
    cable.StartClient();
    link.BindD2xx(quarn::vgba::VirtualCable::EntryPoints());
    link.SetClock(&cable.Clock());
    ASSERT_EQ(link.OpenDevice(), 1);
    ASSERT_EQ(link.DetectCart(), 1);
    g_pLink = &link;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          ("quarn-cart-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
           std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    g_szAppDir.Set(dir.string() + "/");
    g_szDefaultDir.Set(dir.string());
    cable.ClearProtocolLog();
  }

  void TearDown() override {
    for (const std::string& line : cable.ProtocolLog())
      ADD_FAILURE() << "protocol: " << line;
    g_pLink = nullptr;
    std::filesystem::remove_all(dir);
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

  // The three table fetches of a Refresh.
  void Refresh() {
    FetchFileTable();
    FetchBadBlockMap();
    FetchPageMap();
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

  // A PC file in the rig's folder.
  std::string MakeFile(const std::string& name, const Bytes& bytes) {
    const auto path = dir / name;
    WriteFile(path, bytes);
    return path.string();
  }
};

}  // namespace cart_test
