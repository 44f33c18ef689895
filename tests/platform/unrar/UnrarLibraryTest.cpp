// The five entry points of libquarn-unrar.so, loaded as the program loads them, used in
// the add commands' calling order.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "link/UnrarTypes.h"
#include "tests/support/TestFiles.h"
#include "tests/support/rarencoder/RarTestData.h"
#include "tests/support/rarencoder/RarTestEncoder.h"

namespace {

class UnrarLibrary : public testing::Test {
 protected:
  void SetUp() override {
    // QUARN_BINARY_DIR is a string literal, so the path is formed by literal concatenation.
    handle_ = dlopen(QUARN_BINARY_DIR "/lib/libquarn-unrar.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    open_ = reinterpret_cast<PFN_RAROpenArchive>(dlsym(handle_, "RAROpenArchive"));
    close_ = reinterpret_cast<PFN_RARCloseArchive>(dlsym(handle_, "RARCloseArchive"));
    read_ = reinterpret_cast<PFN_RARReadHeader>(dlsym(handle_, "RARReadHeader"));
    process_ = reinterpret_cast<PFN_RARProcessFile>(dlsym(handle_, "RARProcessFile"));
    version_ = reinterpret_cast<PFN_RARGetDllVersion>(dlsym(handle_, "RARGetDllVersion"));
    // Checked once after all five lookups, so each is attempted; a failure here skips the body,
    // and TearDown still closes the library.
    ASSERT_TRUE(open_ && close_ && read_ && process_ && version_);
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, so a null handle from a failed dlopen is not passed
    // to dlclose.
    if (handle_) dlclose(handle_);
  }

  // The member names in the add commands' order: read a header, skip it, next.
  std::vector<std::string> Names(const std::string& path, unsigned* openResult = nullptr) {
    RAROpenArchiveData data;
    std::string name = path;
    data.ArcName = name.c_str();
    data.OpenMode = RAR_OM_LIST;
    void* archive = open_(&data);
    // OpenResult is passed on even when the open fails, which is how the failure test reads the
    // reason.
    if (openResult) *openResult = data.OpenResult;
    std::vector<std::string> names;
    // A failed open yields an empty list and nothing to close.
    if (!archive) return names;
    RARHeaderData header;
    // Any nonzero status ends the listing; after the last member that is ERAR_END_ARCHIVE.
    while (read_(archive, &header) == 0) {
      names.push_back(header.FileName);
      // A failed skip stops the listing with the names so far, and the archive is still closed.
      if (process_(archive, RAR_SKIP, nullptr, nullptr) != 0) break;
    }
    // EXPECT rather than ASSERT, so the names are returned even when closing fails.
    EXPECT_EQ(close_(archive), 0);
    return names;
  }

  void* handle_ = nullptr;
  PFN_RAROpenArchive open_ = nullptr;
  PFN_RARCloseArchive close_ = nullptr;
  PFN_RARReadHeader read_ = nullptr;
  PFN_RARProcessFile process_ = nullptr;
  PFN_RARGetDllVersion version_ = nullptr;
};

TEST_F(UnrarLibrary, ListsRar2xArchivesWithTheirHeaderFields) {
  rartest::TempDir dir;
  const auto path = dir.path() / "games.rar";
  const auto game = rarenc::TextLikeData(3000, 1);
  rartest::WriteWholeFile(
      path, rarenc::BuildArchive({{"readme.txt", rarenc::TextLikeData(10, 2), rarenc::Mode::Stored},
                                  {"sub\\Game.GBA", game, rarenc::Mode::Lz}}));
  EXPECT_EQ(Names(path.string()), (std::vector<std::string>{"readme.txt", "sub\\Game.GBA"}));

  RAROpenArchiveData data;
  const std::string name = path.string();
  data.ArcName = name.c_str();
  void* archive = open_(&data);
  ASSERT_NE(archive, nullptr);
  RARHeaderData header;
  ASSERT_EQ(read_(archive, &header), 0);
  // The header now describes the second member, sub\Game.GBA, which the following field checks are
  // about; its UnpSize equals the 3000 bytes of game.
  ASSERT_EQ(read_(archive, &header), 0);  // reading again moves on without a skip
  EXPECT_STREQ(header.ArcName, name.c_str());
  EXPECT_EQ(header.UnpSize, game.size());
  EXPECT_EQ(header.UnpVer, 20u);
  EXPECT_EQ(header.Method, 0x33u);
  EXPECT_EQ(process_(archive, RAR_SKIP, nullptr, nullptr), 0);
  // Once the last member is skipped, the next read reports the end of the archive.
  EXPECT_EQ(read_(archive, &header), ERAR_END_ARCHIVE);
  EXPECT_EQ(close_(archive), 0);
  EXPECT_GT(version_(), 0);
}

TEST_F(UnrarLibrary, ListsFixtureArchivesOfEveryVersion) {
  // Without a fixture directory the test is skipped, not failed.
  if (rartest::FixtureDir().empty()) GTEST_SKIP() << "no shared RAR fixtures";
  const auto dir = rartest::FixtureDir();
  EXPECT_EQ(Names((dir / "rarfile-rar3-solid.rar").string()),
            (std::vector<std::string>{"stest1.txt", "stest2.txt"}));
  EXPECT_EQ(Names((dir / "junrar-mac-subblock.rar").string()),
            (std::vector<std::string>{"file1.txt", "file2.txt"}));
  // Only the member count is checked for this archive.
  EXPECT_EQ(Names((dir / "rarfile-rar15-comment.rar").string()).size(), 2u);
}

TEST_F(UnrarLibrary, OpenFailuresReturnNullWithAReason) {
  rartest::TempDir dir;
  unsigned result = 0;
  // A path that does not exist: open returns null and the reason is ERAR_EOPEN.
  EXPECT_TRUE(Names((dir.path() / "missing.rar").string(), &result).empty());
  EXPECT_EQ(result, static_cast<unsigned>(ERAR_EOPEN));
  const auto junk = dir.path() / "junk.rar";
  // 500 noise bytes open as a file but are rejected as an archive with ERAR_BAD_ARCHIVE.
  rartest::WriteWholeFile(junk, rarenc::NoiseData(500, 3));
  EXPECT_TRUE(Names(junk.string(), &result).empty());
  EXPECT_EQ(result, static_cast<unsigned>(ERAR_BAD_ARCHIVE));
  // Null open data gives a null archive, and closing a null archive reports an error.
  EXPECT_EQ(open_(nullptr), nullptr);
  EXPECT_NE(close_(nullptr), 0);
}

}  // namespace
