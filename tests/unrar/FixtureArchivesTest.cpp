// The public RAR 2.x archives of the shared fixture folder: every valid member comes out
// as the reference says, and the refused and hostile ones fail cleanly.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/TestFiles.h"
#include "tests/support/TestNames.h"
#include "unrar/RarArchive.h"
#include "unrar/RarCrc32.h"

namespace {

using rartest::FixtureDir;
using rartest::ReadWholeFile;

// Expands to a bare if statement, so each test puts it first with a trailing semicolon; an empty
// fixture folder skips the test before any fixture path is built.
#define REQUIRE_FIXTURES() \
  if (FixtureDir().empty()) GTEST_SKIP() << "no shared RAR fixtures"

// Extracts through the path overload and checks the failure contract on every call: an empty
// buffer and size 0 on failure, and size equal to the buffer's length on success. The bytes are
// returned as a plain vector so they compare directly with ReadWholeFile's result.
std::vector<std::uint8_t> Extract(const std::string& archive, const std::string& member,
                                  const char* password = nullptr, int* result = nullptr) {
  ImageBuffer buffer;
  // Starts at a nonzero value, so a failing call that left size untouched would be caught by the
  // check that size is 0.
  std::uint32_t size = 12345;
  const int ok =
      RarExtractToMemory(buffer, size, member, (FixtureDir() / archive).string(), password);
  // Optional; callers that ignore the result still get the contract checks below.
  if (result) *result = ok;
  if (!ok) {
    EXPECT_TRUE(buffer.empty());
    EXPECT_EQ(size, 0u);
  } else {
    EXPECT_EQ(size, buffer.size());
  }
  return {buffer.begin(), buffer.end()};
}

struct KnownOutput {
  const char* archive;
  const char* member;
  // Name of a file in the fixture folder, not a member of the archive.
  const char* expectedFile;  // fixture holding the expected bytes
};

class KnownOutputTest : public testing::TestWithParam<KnownOutput> {};

TEST_P(KnownOutputTest, MemberEqualsTheReferenceFile) {
  REQUIRE_FIXTURES();
  const KnownOutput& c = GetParam();
  int ok = 0;
  const auto bytes = Extract(c.archive, c.member, nullptr, &ok);
  ASSERT_EQ(ok, 1) << c.archive << " " << c.member;
  EXPECT_EQ(bytes, ReadWholeFile(FixtureDir() / c.expectedFile));
}

// Every zxtune member, solid or not, is expected to decode to the same reference file. The audio
// and regular BoatModernEnglish archives must also give one identical wav.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, KnownOutputTest,
    testing::Values(KnownOutput{"zxtune-test_v2.rar", "p0.bin", "zxtune-etalon.bin"},
                    KnownOutput{"zxtune-test_v2.rar", "p1.bin", "zxtune-etalon.bin"},
                    KnownOutput{"zxtune-test_v2.rar", "p2.bin", "zxtune-etalon.bin"},
                    KnownOutput{"zxtune-test_v2.rar", "p3.bin", "zxtune-etalon.bin"},
                    KnownOutput{"zxtune-test_v2.rar", "p4.bin", "zxtune-etalon.bin"},
                    KnownOutput{"zxtune-test_v2.rar", "p5.bin", "zxtune-etalon.bin"},
                    KnownOutput{"zxtune-test_v2.rar", "pMM.bin", "zxtune-etalon.bin"},
                    KnownOutput{"zxtune-test_v2solid5.rar", "p5.bin", "zxtune-etalon.bin"},
                    KnownOutput{"zxtune-test_v2solid5.rar", "p5_solid.bin", "zxtune-etalon.bin"},
                    KnownOutput{"junrar-BoatModernEnglish-audio-text-unpack20.rar",
                                "BoatModernEnglish.wav", "junrar-BoatModernEnglish.wav"},
                    KnownOutput{"junrar-BoatModernEnglish-regular-unpack20.rar",
                                "BoatModernEnglish.wav", "junrar-BoatModernEnglish.wav"}),
    [](const auto& info) {
      // Archive and member names hold dots, hyphens and backslashes, so they go through
      // testnames::Safe to form a gtest parameter name.
      return testnames::Safe(std::string(info.param.archive) + "_" + info.param.member);
    });

struct UnarCase {
  const char* archive;
  const char* member;
  // Null for unencrypted archives; passed to unar as an empty string.
  const char* password;
};

class SameAsUnarTest : public testing::TestWithParam<UnarCase> {};

TEST_P(SameAsUnarTest, MemberEqualsUnarOutput) {
  REQUIRE_FIXTURES();
  if (!rartest::UnarAvailable()) GTEST_SKIP() << "unar is not installed";
  const UnarCase& c = GetParam();
  const auto expected =
      rartest::UnarMember(FixtureDir() / c.archive, c.member, c.password ? c.password : "");
  // unar's output is asserted first, so a case unar cannot extract fails here and is not reported
  // as a mismatch in our decoder.
  ASSERT_TRUE(expected.has_value()) << c.archive << " " << c.member;
  int ok = 0;
  const auto bytes = Extract(c.archive, c.member, c.password, &ok);
  ASSERT_EQ(ok, 1) << c.archive << " " << c.member;
  EXPECT_EQ(bytes, *expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, SameAsUnarTest,
    testing::Values(UnarCase{"junrar-BoatModernEnglish-audio-text-unpack20.rar", "LICENSE.txt",
                             nullptr},
                    UnarCase{"junrar-rar20-password-compressed.rar", "SECRET.TXT", "password"},
                    UnarCase{"junrar-rar20-password-stored.rar", "SECRET.TXT", "password"},
                    UnarCase{"rarfile-rar202-comment-psw.rar", "FILE1.TXT", "password"},
                    UnarCase{"rarfile-rar202-comment-psw.rar", "FILE2.TXT", "password"},
                    UnarCase{"rarfile-rar202-comment-nopsw.rar", "FILE1.TXT", nullptr},
                    UnarCase{"rarfile-rar202-comment-nopsw.rar", "FILE2.TXT", nullptr},
                    UnarCase{"rarfile-rar2-unix-owner.rar", "file.txt", nullptr},
                    UnarCase{"junrar-mac-subblock.rar", "file1.txt", nullptr},
                    UnarCase{"junrar-mac-subblock.rar", "file2.txt", nullptr},
                    UnarCase{"sharpcompress-Rar2.rar", "exe\\test.exe", nullptr},
                    UnarCase{"sharpcompress-Rar2.rar", "jpg\\test.jpg", nullptr},
                    UnarCase{"sharpcompress-Rar.none.rar", "exe\\test.exe", nullptr},
                    UnarCase{"sharpcompress-Rar.none.rar", "jpg\\test.jpg", nullptr}),
    [](const auto& info) {
      return testnames::Safe(std::string(info.param.archive) + "_" + info.param.member);
    });

TEST(FixtureArchives, StoredEncryptedMemberIsTheKnownText) {
  REQUIRE_FIXTURES();
  int ok = 0;
  const auto bytes = Extract("junrar-rar20-password-stored.rar", "SECRET.TXT", "password", &ok);
  ASSERT_EQ(ok, 1);
  // No reference file exists for this member, so only its length, 87 bytes, is checked.
  EXPECT_EQ(bytes.size(), 87u);
}

TEST(FixtureArchives, WrongOrMissingPasswordFailsCleanly) {
  REQUIRE_FIXTURES();
  for (const char* archive :
       {"junrar-rar20-password-compressed.rar", "junrar-rar20-password-stored.rar"}) {
    // Each archive is tried with no password, an empty one, a wrong one, and one a single letter
    // away from the right one; all four must fail, and Extract checks the empty-buffer contract
    // each time.
    for (const char* password : {static_cast<const char*>(nullptr), "", "wrong", "passwort"}) {
      // Starts at 1 so that a passing EXPECT can only come from the call setting 0.
      int ok = 1;
      Extract(archive, "SECRET.TXT", password, &ok);
      EXPECT_EQ(ok, 0) << archive << " " << (password ? password : "(null)");
    }
  }
}

TEST(FixtureArchives, MembersWithNonAsciiNamesExtract) {
  REQUIRE_FIXTURES();
  for (const char* archive : {"sharpcompress-Rar2.rar", "sharpcompress-Rar.none.rar"}) {
    RarList list;
    ASSERT_GE(RarListArchive((FixtureDir() / archive).string(), list), 3);
    // The member is found by its unpacked size, 15498, not by its name. It is then extracted under
    // the name the listing returned, so listing and extraction must agree on how that name is
    // decoded.
    const auto text = std::find_if(list.begin(), list.end(),
                                   [](const RarListEntry& e) { return e.unpSize == 15498; });
    ASSERT_NE(text, list.end());
    int ok = 0;
    const auto bytes = Extract(archive, text->name, nullptr, &ok);
    EXPECT_EQ(ok, 1) << archive;
    EXPECT_EQ(bytes.size(), 15498u);
    // Also exercises RarFreeList on a filled list; the list is released at scope end in any case.
    RarFreeList(list);
  }
}

struct ListingCase {
  const char* archive;
  std::vector<std::string> names;
};

class ListingTest : public testing::TestWithParam<ListingCase> {};

// The count must match exactly, and names are compared by position, so extra, missing or reordered
// entries fail. In the multi archive, "exe" and "jpg" are expected as entries of their own.
TEST_P(ListingTest, ListsTheFileMembersInOrder) {
  REQUIRE_FIXTURES();
  const ListingCase& c = GetParam();
  RarList list;
  const int count = RarListArchive((FixtureDir() / c.archive).string(), list);
  ASSERT_EQ(count, static_cast<int>(c.names.size())) << c.archive;
  for (std::size_t i = 0; i < c.names.size(); ++i)
    EXPECT_EQ(list[i].name, c.names[i]);
  // The same bytes from memory list the same.
  const auto bytes = ReadWholeFile(FixtureDir() / c.archive);
  RarList fromMemory;
  // Only the count is compared for the in-memory listing; the names are not checked a second time.
  EXPECT_EQ(RarListArchive(bytes, fromMemory), count);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ListingTest,
    testing::Values(ListingCase{"junrar-mac-subblock.rar", {"file1.txt", "file2.txt"}},
                    ListingCase{"rarfile-rar2-unix-owner.rar", {"file.txt"}},
                    ListingCase{
                        "zxtune-test_v2.rar",
                        {"p0.bin", "p1.bin", "p2.bin", "p3.bin", "p4.bin", "p5.bin", "pMM.bin"}},
                    ListingCase{"rarfile-rar202-comment-psw.rar", {"FILE1.TXT", "FILE2.TXT"}},
                    ListingCase{"sharpcompress-Rar2.multi.rar", {"exe", "jpg", "exe\\test.exe"}}),
    [](const auto& info) { return testnames::Safe(info.param.archive); });

// Checks raw header fields against known values for the first member. nameSize 21 is the length of
// "BoatModernEnglish.wav", which is shorter than the name field's limit. packSize is about half of
// unpSize.
TEST(FixtureArchives, ListingCarriesTheHeaderFields) {
  REQUIRE_FIXTURES();
  RarList list;
  ASSERT_EQ(RarListArchive(
                (FixtureDir() / "junrar-BoatModernEnglish-audio-text-unpack20.rar").string(), list),
            2);
  EXPECT_EQ(list[0].name, "BoatModernEnglish.wav");
  EXPECT_EQ(list[0].unpSize, 56464u);
  EXPECT_EQ(list[0].packSize, 27902u);
  // The method is the header's byte as stored: 0x35 for this compressed member and 0x30 for
  // LICENSE.txt.
  EXPECT_EQ(list[0].method, 0x35);
  EXPECT_EQ(list[0].unpVer, 20);
  EXPECT_EQ(list[0].nameSize, 21);
  EXPECT_EQ(list[0].fileCRC, 0x82D2ED89u);
  EXPECT_EQ(list[1].name, "LICENSE.txt");
  EXPECT_EQ(list[1].method, 0x30);
}

struct RefusedCase {
  const char* archive;
  const char* member;
};

class RefusedTest : public testing::TestWithParam<RefusedCase> {};

// Both overloads must refuse. The path call also checks, inside Extract, that the buffer is empty
// and size is 0.
TEST_P(RefusedTest, FailsCleanly) {
  REQUIRE_FIXTURES();
  const RefusedCase& c = GetParam();
  int ok = 1;
  Extract(c.archive, c.member, nullptr, &ok);
  EXPECT_EQ(ok, 0);
  // From memory as well.
  const auto bytes = ReadWholeFile(FixtureDir() / c.archive);
  ImageBuffer buffer;
  std::uint32_t size = 1;
  EXPECT_EQ(RarExtractToMemory(buffer, size, c.member, bytes, nullptr), 0);
}

// Besides archives the decoder refuses, the list holds a name absent from a valid archive
// (absent.bin in zxtune-test_v2.rar). A missing member must fail the same way.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, RefusedTest,
    testing::Values(RefusedCase{"sharpcompress-Rar2.multi.rar", "exe\\test.exe"},
                    RefusedCase{"rarfile-rar15-comment.rar", "FILE1.TXT"},
                    RefusedCase{"sharpcompress-Rar15.rar", "EXE\\TEST.EXE"},
                    RefusedCase{"sharpcompress-Rar15.rar", "TECT.TXT"},
                    RefusedCase{"rarfile-rar3-solid.rar", "stest1.txt"},
                    RefusedCase{"rarfile-rar3-solid.rar", "stest2.txt"},
                    RefusedCase{"junrar-void-dist-v20.rar", "void20"},
                    RefusedCase{"junrar-v20-solid-negative-backref.rar", "f0"},
                    RefusedCase{"junrar-v20-solid-negative-backref.rar", "f1"},
                    RefusedCase{"zxtune-test_v2.rar", "absent.bin"}),
    [](const auto& info) {
      // Parameter names are built the same way as in KnownOutputTest, with archive and member
      // passed through testnames::Safe.
      return testnames::Safe(std::string(info.param.archive) + "_" + info.param.member);
    });

}  // namespace
