// The two ways a member's bytes can take: straight into the member's own output (the wanted
// member of a non-solid stream), and through the format's 1 MB window. Both must give the
// same outcome, the same bytes and the same CRC, on the encoder's members and on damaged
// copies of them, whose wild distances reach before the member's start, wrap the window
// and run past the member's end.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/support/rarencoder/RarTestData.h"
#include "tests/support/rarencoder/RarTestEncoder.h"
#include "unrar/RarInput.h"
#include "unrar/RarUnpack20.h"

namespace {

using rarenc::Member;
using rarenc::Mode;

struct Outcome {
  bool ok = false;
  UnpackResult result;
  std::vector<std::uint8_t> bytes;
};

// The packed data of the only member of an archive made by the encoder.
std::vector<std::uint8_t> PackedData(const Member& member) {
  const auto archive = rarenc::BuildArchive({member});
  const std::size_t start = 7 + 13 + 32 + member.name.size();
  const std::size_t endBlock = 7;
  return {archive.begin() + static_cast<std::ptrdiff_t>(start), archive.end() - endBlock};
}

Outcome Unpack(const std::vector<std::uint8_t>& packed, std::uint32_t unpSize, bool straight) {
  auto input = OpenRarMemory(packed);
  PackedStream stream{input.get(), nullptr, packed.size(), 0};
  Outcome o;
  o.bytes.assign(unpSize, 0xA5);
  UnpackTarget target;
  target.out = o.bytes.data();
  target.laterMembersFollow = !straight;
  auto unpacker = std::make_unique<Rar20Unpacker>();
  o.ok = unpacker->UnpackRar20(stream, unpSize, false, target, o.result);
  return o;
}

void ExpectSameOutcome(const std::vector<std::uint8_t>& packed, std::uint32_t unpSize,
                       const std::string& what) {
  const Outcome straight = Unpack(packed, unpSize, true);
  const Outcome window = Unpack(packed, unpSize, false);
  ASSERT_EQ(straight.ok, window.ok) << what;
  if (!straight.ok) return;
  EXPECT_EQ(straight.result.produced, window.result.produced) << what;
  EXPECT_EQ(straight.result.crc, window.result.crc) << what;
  EXPECT_TRUE(straight.bytes == window.bytes) << what;
}

struct ModesCase {
  const char* name;
  Member member;
};

std::vector<std::uint8_t> CodeThenPadding(std::size_t size) {
  auto data = rarenc::TextLikeData(size / 8, 11);
  data.resize(size, 0xFF);
  return data;
}

class UnpackModesTest : public testing::TestWithParam<ModesCase> {};

TEST_P(UnpackModesTest, StraightAndWindowAgreeOnWholeAndDamagedData) {
  const Member& member = GetParam().member;
  const auto packed = PackedData(member);
  const auto size = static_cast<std::uint32_t>(member.data.size());
  const Outcome whole = Unpack(packed, size, true);
  ASSERT_TRUE(whole.ok);
  EXPECT_TRUE(whole.bytes == member.data);
  ExpectSameOutcome(packed, size, "whole");

  std::mt19937 rng(5);
  for (int damage = 0; damage < 150; ++damage) {
    auto copy = packed;
    const int flips = 1 + damage % 4;
    for (int f = 0; f < flips; ++f) {
      copy[rng() % copy.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
    }
    // A wrong size too, now and then: short members overrun, long ones run out of data.
    const std::uint32_t claimed = damage % 5 == 0 ? size / 2 + 1 : size;
    ExpectSameOutcome(copy, claimed, "damage " + std::to_string(damage));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Members, UnpackModesTest,
    testing::Values(
        ModesCase{"Text", Member{"t.txt", rarenc::TextLikeData(300000, 3, 200000), Mode::Lz}},
        ModesCase{"CodeThenPadding", Member{"g.gba", CodeThenPadding(1500000), Mode::Lz}},
        ModesCase{"Noise", Member{"n.bin", rarenc::NoiseData(20000, 4), Mode::Lz}},
        ModesCase{"Sound", Member{"s.wav", rarenc::WaveData(100000, 2, 6), Mode::Audio, 2}},
        ModesCase{"ThreeChannels", Member{"3.wav", rarenc::WaveData(90001, 3, 7), Mode::Audio, 3}},
        ModesCase{"FourChannels", Member{"4.wav", rarenc::WaveData(100003, 4, 8), Mode::Audio, 4}}),
    [](const testing::TestParamInfo<ModesCase>& info) { return std::string(info.param.name); });

}  // namespace
