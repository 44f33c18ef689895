// Archives made by the test encoder (large outputs that wrap the window, audio mode,
// solid archives with stored members between compressed ones, encrypted solid archives)
// decode to their members through our decoder and through unar.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/TestFiles.h"
#include "tests/support/rarencoder/RarTestData.h"
#include "tests/support/rarencoder/RarTestEncoder.h"
#include "unrar/RarArchive.h"

namespace {

using rarenc::Member;
using rarenc::Mode;

// One archive to build and check: its members in order, the archive options, and a title that
// names the test instance and tags every failure message.
struct Scenario {
  const char* title;
  std::vector<Member> members;
  rarenc::ArchiveOptions options;
};

// Member's channel count defaults to 1; only the audio members pass a larger one, and it must
// match the channel count given to WaveData for that member.
Member Make(const char* name, std::vector<std::uint8_t> data, Mode mode,
            std::uint32_t channels = 1) {
  return Member{name, std::move(data), mode, channels};
}

// Builds a fresh list, with all member data, on each call. All caches one copy for the test
// bodies, while the name generator calls it again for every index just to read a title.
std::vector<Scenario> Scenarios() {
  using rarenc::NoiseData;
  using rarenc::TextLikeData;
  using rarenc::WaveData;
  rarenc::ArchiveOptions plain;
  rarenc::ArchiveOptions solid;
  solid.solid = true;
  // Copied from solid, so it keeps solid = true and only adds the password.
  rarenc::ArchiveOptions solidSecret = solid;
  solidSecret.password = "s3cret!";
  rarenc::ArchiveOptions secret;
  secret.password = "password";
  rarenc::ArchiveOptions manyTables;
  manyTables.tableBlockSymbols = 3000;
  rarenc::ArchiveOptions comments;
  comments.commentBlocks = true;
  // The order here fixes each scenario's parameter index, and the count (ten) must match the range
  // given to INSTANTIATE_TEST_SUITE_P; a scenario added here without widening that range is never
  // run.
  return {
      {"stored",
       {Make("a.gba", NoiseData(5000, 1), Mode::Stored),
        Make("b.txt", TextLikeData(77, 2), Mode::Stored)},
       plain},
      {"lz_small_with_comment_blocks",
       {Make("a.gba", TextLikeData(20000, 3), Mode::Lz),
        Make("b.txt", TextLikeData(300, 4), Mode::Lz)},
       comments},
      {"lz_window_wrap", {Make("big.gba", TextLikeData(2600000, 5, 900000), Mode::Lz)}, manyTables},
      {"audio_1_2_4_channels",
       {Make("mono.wav", WaveData(30000, 1, 6), Mode::Audio, 1),
        Make("stereo.wav", WaveData(40000, 2, 7), Mode::Audio, 2),
        Make("quad.wav", WaveData(40000, 4, 8), Mode::Audio, 4)},
       manyTables},
      {"empty_members",
       {Make("empty.lz", {}, Mode::Lz), Make("empty.st", {}, Mode::Stored),
        Make("x", TextLikeData(100, 9), Mode::Lz)},
       plain},
      {"solid_lz_audio",
       {Make("one.txt", TextLikeData(70000, 10), Mode::Lz),
        Make("two.txt", TextLikeData(50000, 10), Mode::Lz),
        Make("three.wav", WaveData(30000, 2, 11), Mode::Audio, 2),
        Make("four.gba", TextLikeData(90000, 10), Mode::Lz)},
       solid},
      {"solid_stored_between",
       {Make("one.txt", TextLikeData(60000, 12), Mode::Lz),
        Make("raw.bin", NoiseData(3333, 13), Mode::Stored),
        Make("game.gba", TextLikeData(60000, 12), Mode::Lz)},
       solid},
      {"solid_encrypted",
       {Make("one.txt", TextLikeData(40000, 14), Mode::Lz),
        Make("raw.bin", NoiseData(1001, 15), Mode::Stored),
        Make("snd.wav", WaveData(20001, 2, 16), Mode::Audio, 2),
        Make("game.gba", TextLikeData(40000, 14), Mode::Lz)},
       solidSecret},
      {"solid_encrypted_compressed",
       {Make("one.txt", TextLikeData(40000, 19), Mode::Lz),
        Make("snd.wav", WaveData(20001, 3, 20), Mode::Audio, 3),
        Make("game.gba", TextLikeData(40000, 19), Mode::Lz)},
       solidSecret},
      {"encrypted_odd_sizes",
       {Make("odd.bin", NoiseData(87, 17), Mode::Stored),
        Make("odd.txt", TextLikeData(1003, 18), Mode::Lz)},
       secret},
  };
}

class EncoderRoundTrip : public testing::TestWithParam<std::size_t> {
 protected:
  static const std::vector<Scenario>& All() {
    // A function-local static is built once, on first use, so all ten test instances share the
    // generated members instead of rebuilding megabytes of data per test.
    static const std::vector<Scenario> all = Scenarios();
    return all;
  }
};

TEST_P(EncoderRoundTrip, OurDecoderAndUnarGiveEveryMember) {
  const Scenario& s = All()[GetParam()];
  // The archive is kept in memory and also written to disk, so the same bytes reach the path
  // overload, the span overload and unar.
  const std::vector<std::uint8_t> archive = rarenc::BuildArchive(s.members, s.options);
  rartest::TempDir dir;
  const auto path = dir.path() / "test.rar";
  rartest::WriteWholeFile(path, archive);
  // An empty password becomes null, the form the extraction API takes for unencrypted archives.
  const char* password = s.options.password.empty() ? nullptr : s.options.password.c_str();

  RarList list;
  // ASSERT rather than EXPECT, because the loop below indexes list by member position and would
  // read past a short list.
  ASSERT_EQ(RarListArchive(path.string(), list), static_cast<int>(s.members.size()));
  // Backwards, so that solid extraction walks through every member before the wanted one.
  for (std::size_t i = s.members.size(); i-- > 0;) {
    const Member& m = s.members[i];
    EXPECT_EQ(list[i].name, m.name);
    ImageBuffer buffer;
    std::uint32_t size = 0;
    ASSERT_EQ(RarExtractToMemory(buffer, size, m.name, path.string(), password), 1)
        << s.title << " " << m.name;
    // Empty members in empty_members must come out with size 0.
    EXPECT_EQ(size, m.data.size());
    EXPECT_TRUE(std::ranges::equal(buffer, m.data)) << s.title << " " << m.name;
    ImageBuffer fromMemory;
    // The span overload must give the same bytes as the path overload; size is overwritten by this
    // call.
    ASSERT_EQ(RarExtractToMemory(fromMemory, size, m.name, archive, password), 1);
    EXPECT_TRUE(std::ranges::equal(fromMemory, m.data));
  }
  // Skipping here keeps the decoder checks above, which have already run, and drops only the unar
  // comparison.
  if (!rartest::UnarAvailable()) GTEST_SKIP() << "unar is not installed";
  rartest::TempDir out;
  rartest::RunUnar(path, out.path(), s.options.password);
  bool storedSeen = false;
  for (const Member& m : s.members) {
    // unar does not continue a solid stream across a stored member, so from there on
    // only our decoder (checked above against the encoder's input) is the reference.
    if (s.options.solid && storedSeen && m.mode != Mode::Stored) continue;
    storedSeen = storedSeen || m.mode == Mode::Stored;
    EXPECT_TRUE(rartest::ReadWholeFile(out.path() / m.name) == m.data)
        << s.title << " unar " << m.name;
  }
}

// Range's end is exclusive, so indices 0 to 9 cover the ten scenarios.
INSTANTIATE_TEST_SUITE_P(Encoder, EncoderRoundTrip, testing::Range<std::size_t>(0, 10),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                           // The scenario titles hold only letters, digits and underscores, which
                           // gtest requires of parameter names.
                           return std::string(Scenarios()[info.param].title);
                         });

}  // namespace
