// The whole way a real cable takes, with the chip modelled at the USB level: LoadDrivers
// binds libquarn-d2xx.so, which drives the model through the real libftdi1. The client
// upload, cart detection, the table fetch, an Update All of a small game and its backup,
// and a cable pulled in the middle of a backup's read.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "cart/AddFile.h"
#include "cart/FileTable.h"
#include "link/LoaderSignals.h"
#include "tests/cart/TestGames.h"
#include "tests/platform/usbchip/ChipRig.h"

namespace usbchip_test {
namespace {

using cart_test::MakeGame;
using cart_test::ReadFile;
using cart_test::RunJob;

class RealCablePath : public ChipRig {
 protected:
  std::filesystem::path dir;
  const Bytes game = MakeGame({"REALPATH", 96 * 1024, 31, true, false});

  void SetUp() override {
    ChipRig::SetUp();
    ResetCartEngine();
    g_bIgf = 0;
    g_bAutoBackupSave = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          ("quarn-realpath-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    g_szAppDir.Set(dir.string() + "/");
    g_szDefaultDir.Set(dir.string());
  }

  void TearDown() override {
    std::filesystem::remove_all(dir);
    ChipRig::TearDown();
  }

  // What the monitor does once the cable appears: open, upload, detect, fetch the tables.
  void StartSession() {
    ASSERT_EQ(link.OpenDevice(), 1);
    link.m_bLinkPresent = 1;
    g_bLoaderNeeded = 1;
    ASSERT_EQ(link.LoaderUploadThread(nullptr), 0);
    ASSERT_TRUE(cable.ClientRunning());
    link.Sync();
    ASSERT_EQ(link.DetectCart(), 1);
    FetchFileTable();
    FetchBadBlockMap();
    FetchPageMap();
  }

  void CommitGame() {
    const auto path = dir / "real.gba";
    cart_test::WriteFile(path, game);
    ASSERT_EQ(AddFileToCart(path.string()), 1);
    ASSERT_EQ(RunJob(UpdateCartThread).outcome, JobOutcome::kDone);
    ResetCartEngine();
    FetchFileTable();
    FetchPageMap();
  }

  JobSnapshot RunBackup() {
    g_BackupParams.name = "REALPATH";
    g_BackupParams.path = (dir / "backup.gba").string();
    return RunJob(BackupGameThread, &g_BackupParams);
  }
};

TEST_F(RealCablePath, UploadsTheClientFindsTheCartAndFetchesItsTables) {
  const Bytes pageMap = cart_test::Pattern(kTableBytes, 17);
  cable.Cart().SetNor(0x0C0000, pageMap);
  StartSession();
  EXPECT_EQ(link.m_nNandSize.load(), 0x8000000u);
  EXPECT_EQ(Bytes(g_PageMap.begin(), g_PageMap.end()), pageMap);
  EXPECT_EQ(chip.OverrunBytes(), 0u);
}

TEST_F(RealCablePath, UpdateAllThenBackupGivesTheGameBackByteForByte) {
  StartSession();
  CommitGame();
  FileTableEntry entry;
  ASSERT_EQ(FindTableEntry("REALPATH", entry), 1);
  EXPECT_EQ(IsCommittedEntry(entry), 1);
  ASSERT_EQ(RunBackup().outcome, JobOutcome::kDone);
  EXPECT_EQ(ReadFile(g_BackupParams.path), game);
  EXPECT_EQ(chip.OverrunBytes(), 0u);
}

TEST_F(RealCablePath, APullInTheMiddleOfABackupLosesTheLinkAndAReplugBringsItBack) {
  StartSession();
  CommitGame();
  chip.UnplugAfterBytesToHost(40000);  // a little over a batch of 16 pages into the backup
  EXPECT_EQ(RunBackup().outcome, JobOutcome::kLinkLost);
  EXPECT_EQ(g_bBackupBusy.load(), 0u);
  EXPECT_EQ(link.OpenDevice(), 0);

  chip.Plug();
  ASSERT_EQ(link.OpenDevice(), 1);
  EXPECT_EQ(link.TrySync(), 1) << "the client still runs";
  ASSERT_EQ(RunBackup().outcome, JobOutcome::kDone);
  EXPECT_EQ(ReadFile(g_BackupParams.path), game);
}

}  // namespace
}  // namespace usbchip_test
