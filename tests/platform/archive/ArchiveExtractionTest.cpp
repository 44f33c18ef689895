// The add commands' archive extraction: the game that the add takes, the first ".gba" member
// by name of a ZIP or RAR archive, comes out under its base name in a private folder that
// disappears afterwards, and no other member is written; unsafe names, links, damaged and
// encrypted archives never write outside it, and a game larger than the cart is refused.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/archive/ArchiveExtraction.h"
#include "tests/support/TestFiles.h"
#include "tests/support/rarencoder/RarTestData.h"
#include "tests/support/rarencoder/RarTestEncoder.h"

namespace {

namespace fs = std::filesystem;
using rarenc::Member;
using rarenc::Mode;

// One member for WriteZip: a regular file or a symbolic link.
struct ZipEntry {
  std::string name;
  std::vector<std::uint8_t> data;
  std::string symlinkTarget;  // non-empty: a link
  std::uint64_t zeros = 0;    // instead of data: this many zero bytes
};

// Writes a ZIP with libarchive; a password turns on the zipcrypt encryption.
void WriteZip(const fs::path& path, const std::vector<ZipEntry>& entries,
              const char* password = nullptr) {
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  if (password) {
    ASSERT_EQ(archive_write_set_options(a, "zip:encryption=zipcrypt"), ARCHIVE_OK)
        << archive_error_string(a);
    archive_write_set_passphrase(a, password);
  }
  ASSERT_EQ(archive_write_open_filename(a, path.c_str()), ARCHIVE_OK);
  for (const ZipEntry& z : entries) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, z.name.c_str());
    if (z.symlinkTarget.empty()) {
      archive_entry_set_filetype(e, AE_IFREG);
      archive_entry_set_perm(e, 0644);
      // A regular entry's size counts its data bytes and its zero fill together.
      archive_entry_set_size(e, static_cast<la_int64_t>(z.zeros + z.data.size()));
    } else {
      // A link entry carries only its target and no data.
      archive_entry_set_filetype(e, AE_IFLNK);
      archive_entry_set_perm(e, 0777);
      archive_entry_set_symlink(e, z.symlinkTarget.c_str());
    }
    archive_write_header(a, e);
    if (!z.data.empty()) archive_write_data(a, z.data.data(), z.data.size());
    // Zero fill goes out in 1 MB chunks, so members of many megabytes need only this one buffer.
    const std::vector<std::uint8_t> zeroChunk(1 << 20, 0);
    for (std::uint64_t left = z.zeros; left > 0;) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, 1 << 20));
      archive_write_data(a, zeroChunk.data(), n);
      left -= n;
    }
    archive_entry_free(e);
  }
  archive_write_close(a);
  archive_write_free(a);
}

std::string Unique(const char* stem) {
  // The process id keeps names apart between concurrent runs, and the .gba ending would make an
  // escaped copy look like a game.
  return std::string(stem) + "-" + std::to_string(getpid()) + ".gba";
}

// Everything escaping the folder would land in the temporary directory or at its root.
void ExpectNotWrittenOutside(const std::string& name) {
  EXPECT_FALSE(fs::exists(fs::temp_directory_path() / name)) << name;
  EXPECT_FALSE(fs::exists(fs::path("/") / name)) << name;
}

// Counts the entries directly inside the folder, which must exist.
std::ptrdiff_t FilesIn(const std::string& folder) {
  return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
}

TEST(ArchiveExtraction, ZipGamesComeOutUnderTheirBaseNamesAndTheFolderGoesAway) {
  rartest::TempDir dir;
  const auto zip = dir.path() / "games.ZIP";
  const auto game = rarenc::NoiseData(4096, 1);
  const std::string evil = Unique("quarn-evil"), absolute = Unique("quarn-abs");
  // The two Mario.GBA members share a base name but differ in content, so the bytes read back show
  // which one was taken.
  WriteZip(zip, {{"readme.txt", rarenc::TextLikeData(50, 2), ""},
                 {"deep/dir/Mario.GBA", game, ""},
                 {"../" + evil, game, ""},
                 {"/" + absolute, game, ""},
                 {"link.gba", {}, "/etc/passwd"},
                 {"other/Mario.GBA", rarenc::NoiseData(10, 3), ""}});
  std::string folder;
  {
    // The result owns the folder, so the folder goes away when taken leaves this scope, as checked
    // below.
    ExtractedGame taken = ExtractFirstGame(zip.string());
    ASSERT_TRUE(taken.ok()) << taken.error;
    folder = taken.folder.path();
    EXPECT_EQ(fs::path(taken.file).filename(), "Mario.GBA");
    EXPECT_EQ(fs::path(taken.file).parent_path(), fs::path(folder));
    EXPECT_EQ(rartest::ReadWholeFile(taken.file), game);
    // The folder is open only to its owner, mode 0700.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    // One file: the readme, the other game, the link and the escaping names were not written.
    EXPECT_EQ(FilesIn(folder), 1);
  }
  EXPECT_FALSE(fs::exists(folder));
  ExpectNotWrittenOutside(evil);
  ExpectNotWrittenOutside(absolute);
}

TEST(ArchiveExtraction, Rar2xGamesComeOutThroughOurDecoder) {
  rartest::TempDir dir;
  const auto rar = dir.path() / "games.rar";
  const auto game = rarenc::TextLikeData(70000, 4);
  const std::string evil = Unique("quarn-rar-evil"), absolute = Unique("quarn-rar-abs");
  // 0120777 is a POSIX mode with the symbolic-link type bits, so the member is marked as a link.
  Member link{"link.gba", rarenc::TextLikeData(11, 5), Mode::Stored, 1, 3, 0120777};
  // The names hold backslash escapes, a root path and a drive letter, all of which must be
  // refused.
  rartest::WriteWholeFile(
      rar, rarenc::BuildArchive({Member{"notes.txt", rarenc::TextLikeData(99, 6), Mode::Lz},
                                 Member{"..\\..\\" + evil, game, Mode::Lz},
                                 Member{"/" + absolute, game, Mode::Stored},
                                 Member{"C:\\drive.gba", game, Mode::Stored}, link,
                                 Member{"sub\\Zelda.gba", game, Mode::Lz},
                                 Member{"two.gBa", rarenc::NoiseData(300, 7), Mode::Stored}}));
  std::string folder;
  {
    ExtractedGame taken = ExtractFirstGame(rar.string());
    ASSERT_TRUE(taken.ok()) << taken.error;
    folder = taken.folder.path();
    EXPECT_EQ(fs::path(taken.file).filename(), "Zelda.gba");  // before "two.gBa" by name
    // This game is LZ-packed, so matching bytes show the member was decoded, not copied.
    EXPECT_EQ(rartest::ReadWholeFile(taken.file), game);
    EXPECT_EQ(FilesIn(folder), 1);
  }
  EXPECT_FALSE(fs::exists(folder));
  ExpectNotWrittenOutside(evil);
  ExpectNotWrittenOutside(absolute);
}

TEST(ArchiveExtraction, ArchivesWithoutGamesGiveAnEmptyList) {
  rartest::TempDir dir;
  const auto zip = dir.path() / "docs.zip";
  WriteZip(zip, {{"readme.txt", rarenc::TextLikeData(50, 2), ""}});
  const ExtractedGame taken = ExtractFirstGame(zip.string());
  EXPECT_TRUE(taken.ok());
  // No game is not an error: ok() holds and the file path is empty.
  EXPECT_TRUE(taken.file.empty());
}

// Forty games in one archive: the one that the add takes is written, the others are not.
TEST(ArchiveExtraction, OnlyTheGameThatIsAddedIsWritten) {
  rartest::TempDir dir;
  const auto zip = dir.path() / "forty.zip";
  std::vector<ZipEntry> entries;
  for (int i = 39; i >= 0; --i) {
    // Forty members of 1 MB of zeros each, added from game139 down to game100, so the first by
    // name is the last in the archive.
    entries.push_back({"game" + std::to_string(100 + i) + ".gba", {}, "", 1u << 20});
  }
  WriteZip(zip, entries);
  ExtractedGame taken = ExtractFirstGame(zip.string());
  ASSERT_TRUE(taken.ok()) << taken.error;
  EXPECT_EQ(fs::path(taken.file).filename(), "game100.gba");  // the last in the archive
  // The single file is the full megabyte; FilesIn shows the other thirty-nine were never written.
  EXPECT_EQ(fs::file_size(taken.file), 1u << 20);
  EXPECT_EQ(FilesIn(taken.folder.path()), 1);
}

// A game larger than the cart's NAND is refused before anything is written.
TEST(ArchiveExtraction, AGameLargerThanTheCartIsRefusedBeforeItIsWritten) {
  rartest::TempDir dir;
  const auto zip = dir.path() / "huge.zip";
  // MaxGameBytes() + 1 zero bytes, one over the limit.
  WriteZip(zip, {{"huge.gba", {}, "", MaxGameBytes() + 1}});
  // A RAR member whose header claims more than the NAND (its header CRC is only logged).
  auto rar = rarenc::BuildArchive({Member{"huge.gba", rarenc::TextLikeData(5000, 3), Mode::Lz}});
  constexpr std::size_t kUnpSizeField = 7 + 13 + 11;
  // The claim is written little-endian over the four bytes at kUnpSizeField while the packed data
  // stays 5000 bytes, so only the header's claim is too large.
  const std::uint32_t claimed = static_cast<std::uint32_t>(MaxGameBytes() + 1);
  for (int i = 0; i < 4; ++i)
    rar[kUnpSizeField + i] = static_cast<std::uint8_t>(claimed >> (8 * i));
  rartest::WriteWholeFile(dir.path() / "huge.rar", rar);
  for (const char* file : {"huge.zip", "huge.rar"}) {
    ExtractedGame taken = ExtractFirstGame((dir.path() / file).string());
    EXPECT_NE(taken.error.find("too large"), std::string::npos) << file << ": " << taken.error;
    EXPECT_TRUE(taken.file.empty()) << file;
    // The folder exists but stays empty: the size is refused before any write.
    EXPECT_EQ(FilesIn(taken.folder.path()), 0) << file;
  }
}

TEST(ArchiveExtraction, DamagedAndEncryptedArchivesGiveClearErrors) {
  rartest::TempDir dir;
  const auto game = rarenc::TextLikeData(20000, 8);
  const auto goodRar = rarenc::BuildArchive({Member{"game.gba", game, Mode::Lz}});
  auto damagedRar = goodRar;
  // Flipping one byte in the middle damages an otherwise good archive.
  damagedRar[damagedRar.size() / 2] ^= 0x5A;
  rarenc::ArchiveOptions secret;
  secret.password = "pw";
  rartest::WriteWholeFile(dir.path() / "damaged.rar", damagedRar);
  rartest::WriteWholeFile(dir.path() / "secret.rar",
                          rarenc::BuildArchive({Member{"game.gba", game, Mode::Lz}}, secret));
  rartest::WriteWholeFile(dir.path() / "noise.rar", rarenc::NoiseData(3000, 9));
  WriteZip(dir.path() / "good.zip", {{"game.gba", game, ""}});
  auto zipBytes = rartest::ReadWholeFile(dir.path() / "good.zip");
  // Cutting the ZIP in half drops the central directory at its end.
  zipBytes.resize(zipBytes.size() / 2);
  rartest::WriteWholeFile(dir.path() / "damaged.zip", zipBytes);
  WriteZip(dir.path() / "secret.zip", {{"game.gba", game, ""}}, "pw");

  struct Case {
    const char* file;
    const char* error;
  };
  // Each case names a word the error must contain; a missing file also reports as damaged.
  for (const Case& c : {Case{"damaged.rar", "damaged"}, Case{"secret.rar", "encrypted"},
                        Case{"noise.rar", "damaged"}, Case{"damaged.zip", "damaged"},
                        Case{"secret.zip", "encrypted"}, Case{"missing.zip", "damaged"}}) {
    std::string folder;
    {
      const ExtractedGame taken = ExtractFirstGame((dir.path() / c.file).string());
      EXPECT_FALSE(taken.ok()) << c.file;
      EXPECT_NE(taken.error.find(c.error), std::string::npos) << c.file << ": " << taken.error;
      EXPECT_TRUE(taken.file.empty());
      folder = taken.folder.path();
    }
    // Either no folder was made, or it was removed when the result left scope.
    EXPECT_TRUE(folder.empty() || !fs::exists(folder));
  }
}

// An archive whose only game cannot be taken out (an unsafe name, a link, a name too long
// for a file) gives no game and says why.
TEST(ArchiveExtraction, AGameThatCannotBeTakenOutSaysWhy) {
  rartest::TempDir dir;
  const auto game = rarenc::TextLikeData(5000, 10);
  // 252 g's and .gba make 256 bytes, against the common 255-byte limit on a file name.
  const std::string longName = std::string(252, 'g') + ".gba";  // one byte too long
  WriteZip(dir.path() / "unsafe.zip", {{"../../x.gba", game, ""}});
  WriteZip(dir.path() / "link.zip", {{"x.gba", {}, "/etc/passwd"}});
  WriteZip(dir.path() / "long.zip", {{longName, game, ""}});
  // The same link mode as in the RAR test above.
  Member link{"x.gba", rarenc::TextLikeData(11, 5), Mode::Stored, 1, 3, 0120777};
  rartest::WriteWholeFile(dir.path() / "unsafe.rar",
                          rarenc::BuildArchive({Member{"..\\..\\x.gba", game, Mode::Lz}}));
  rartest::WriteWholeFile(dir.path() / "link.rar", rarenc::BuildArchive({link}));
  rartest::WriteWholeFile(dir.path() / "long.rar",
                          rarenc::BuildArchive({Member{longName, game, Mode::Lz}}));
  struct Case {
    const char* file;
    const char* error;
  };
  const char* unsafe = "cannot be taken out safely";
  const char* unwritten = "could not be written";
  // Unsafe names and links are refused as unsafe, while a long name passes the checks and fails at
  // the write.
  for (const Case& c :
       {Case{"unsafe.zip", unsafe}, Case{"link.zip", unsafe}, Case{"long.zip", unwritten},
        Case{"unsafe.rar", unsafe}, Case{"link.rar", unsafe}, Case{"long.rar", unwritten}}) {
    const ExtractedGame taken = ExtractFirstGame((dir.path() / c.file).string());
    EXPECT_NE(taken.error.find(c.error), std::string::npos) << c.file << ": " << taken.error;
    EXPECT_TRUE(taken.file.empty()) << c.file;
  }
}

TEST(ArchiveExtraction, MemberNameRules) {
  for (const char* name : {"a.gba", "dir/a.gba", "dir\\a.gba", "a..b.gba", "..a.gba"}) {
    // Dots inside a name part are allowed; only a whole .. part is refused.
    EXPECT_TRUE(IsSafeMemberName(name)) << name;
  }
  for (const char* name :
       {"", "/a.gba", "\\a.gba", "C:a.gba", "../a.gba", "dir/../../a.gba", "..\\a.gba", "dir/.."}) {
    EXPECT_FALSE(IsSafeMemberName(name)) << name;
  }
  // Both slash and backslash end a directory part.
  EXPECT_EQ(MemberBaseName("x/y\\z.gba"), "z.gba");
  EXPECT_TRUE(HasGbaExtension("A.GbA"));
  // Only the last extension counts, in any case, and it needs a dot before it.
  EXPECT_FALSE(HasGbaExtension("a.gba.txt"));
  EXPECT_FALSE(HasGbaExtension("gba"));
}

}  // namespace
