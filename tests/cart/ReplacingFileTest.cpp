// A PC file that takes its target's place only once complete.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "cart/ReplacingFile.h"
#include "tests/cart/CartOnCable.h"

namespace cart_test {
namespace {

class ReplacingFileTest : public ::testing::Test {
 protected:
  // Each run works in a folder named after its process id, removed first in case an earlier run
  // left it behind. The target starts out holding the 200 KB `earlier` bytes.
  void SetUp() override {
    dir =
        std::filesystem::temp_directory_path() / ("quarn-replacing-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    target = dir / "a.sav";
    WriteFile(target, earlier);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // The names in the folder besides the target.
  std::size_t Others() {
    // Each entry other than the target adds 1, since the bool converts to 0 or 1. Any part file
    // left beside the target makes the count nonzero.
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      count += entry.path() != target;
    return count;
  }

  std::filesystem::path dir;
  std::filesystem::path target;
  // The two patterns differ in size, 200 KB against 5000 bytes, so a target left unchanged or only
  // half replaced cannot compare equal to `content`.
  const Bytes earlier = Pattern(200 * 1024, 1);
  const Bytes content = Pattern(5000, 2);
};

TEST_F(ReplacingFileTest, CommitPutsTheWholeFileInTheTargetsPlace) {
  ReplacingFile file(target.string());
  ASSERT_TRUE(file.IsOpen());
  // The content is written in two calls, 1000 bytes and then 4000, so the commit must hold both
  // writes in order.
  ASSERT_TRUE(file.Write(content.data(), 1000));
  ASSERT_TRUE(file.Write(content.data() + 1000, content.size() - 1000));
  EXPECT_EQ(ReadFile(target), earlier);  // nothing changes before the commit
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(ReadFile(target), content);
  EXPECT_EQ(Others(), 0u);
}

TEST_F(ReplacingFileTest, TheNewFileKeepsTheEarlierFilesPermissions) {
  using std::filesystem::perms;
  // The target is narrowed to owner read and write only, and the committed file must show exactly
  // these bits.
  std::filesystem::permissions(target, perms::owner_read | perms::owner_write);
  ReplacingFile file(target.string());
  ASSERT_TRUE(file.Write(content.data(), content.size()));
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(std::filesystem::status(target).permissions(), perms::owner_read | perms::owner_write);
}

TEST_F(ReplacingFileTest, AFileNeverCommittedLeavesTheTargetAndNothingBeside) {
  {
    ReplacingFile file(target.string());
    ASSERT_TRUE(file.Write(content.data(), content.size()));
  }
  EXPECT_EQ(ReadFile(target), earlier);
  EXPECT_EQ(Others(), 0u);
}

TEST_F(ReplacingFileTest, TargetsThatCannotBeReplacedFail) {
  // Its parent folder does not exist, so the file never opens, and Write and Commit then return
  // false as well.
  ReplacingFile missingFolder((dir / "no-such" / "x").string());
  EXPECT_FALSE(missingFolder.IsOpen());
  EXPECT_FALSE(missingFolder.Write(content.data(), content.size()));
  EXPECT_FALSE(missingFolder.Commit());

  std::filesystem::create_directories(dir / "folder" / "inside");
  // Here the target is a folder that is not empty. The writes succeed, but the commit cannot put a
  // file in the folder's place.
  ReplacingFile folder((dir / "folder").string());
  ASSERT_TRUE(folder.Write(content.data(), content.size()));
  EXPECT_FALSE(folder.Commit());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
  EXPECT_EQ(Others(), 1u);  // the folder, and no part file beside it
}

}  // namespace
}  // namespace cart_test
