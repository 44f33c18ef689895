/*
 * Checks the small ROM-image helpers one by one with hand-built buffers: the header checksum byte,
 * redirection of a far entry branch, branch recognition, padding to a 2048-byte multiple, a
 * clamped ceiling and a case-insensitive suffix test. Each test also feeds the edge input that
 * makes the helper refuse or clamp.
 */
#include "cart/imageprep/RomHeaderHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cart/imageprep/ImageBytes.h"

namespace {

TEST(FixHeaderChecksum, StoresTheComplement) {
  std::vector<std::uint8_t> header(0xC0, 0);
  for (std::size_t i = 0xA0; i <= 0xBC; ++i)
    header[i] = static_cast<std::uint8_t>(i);
  unsigned sum = 0;
  for (std::size_t i = 0xA0; i <= 0xBC; ++i)
    sum += header[i];
  // Bytes 0xA0..0xBC hold their own indices and sum to 5046. 5046 + 0x19 = 5071, whose low byte is
  // 207, so the stored complement is 256 - 207 = 49 (0x31).
  const auto expected = static_cast<std::uint8_t>(-(static_cast<int>(sum) + 0x19));
  EXPECT_EQ(FixHeaderChecksum(header), expected);
  EXPECT_EQ(header[0xBD], expected);
  std::vector<std::uint8_t> allZero(0xBE, 0);
  // With every summed byte zero, the result is just -0x19 modulo 256, which is 0xE7.
  EXPECT_EQ(FixHeaderChecksum(allZero), 0xE7);
  // 0xBD bytes leave no slot at index 0xBD, so the helper returns no value instead of writing.
  std::vector<std::uint8_t> tooShort(0xBD, 0);
  EXPECT_EQ(FixHeaderChecksum(tooShort), std::nullopt);
}

TEST(FixRomEntryBranch, RedirectsFarEntryBehindTheHeader) {
  std::vector<std::uint8_t> image(0xC0, 0);
  StoreLe32(image.data(), 0xEA002000);  // target 0x8008
  std::uint32_t target = 0;
  EXPECT_TRUE(FixRomEntryBranch(image, target));
  // The target is 8 plus four times the low 24 bits, so 8 + 4 * 0x2000 = 0x8008. The rewritten
  // offset 0x2E gives 8 + 184 = 0xC0, the first byte behind this 0xC0-byte header.
  EXPECT_EQ(target, 0x8008u);
  EXPECT_EQ(LoadLe32(image.data()), 0xEA00002Eu);

  StoreLe32(image.data(), 0xEA001FFE);  // target exactly 32768: kept
  // Presetting target to 7 shows that a refusal writes neither the target nor the entry word.
  target = 7;
  EXPECT_FALSE(FixRomEntryBranch(image, target));
  EXPECT_EQ(target, 7u);
  EXPECT_EQ(LoadLe32(image.data()), 0xEA001FFEu);
  // Three bytes cannot hold the 32-bit entry word, so the call refuses.
  std::vector<std::uint8_t> tiny(3, 0xFF);
  EXPECT_FALSE(FixRomEntryBranch(tiny, target));
}

TEST(IsArmBranch, LooksAtTheTopByte) {
  EXPECT_TRUE(IsArmBranch(0xEA00002E));
  EXPECT_FALSE(IsArmBranch(0xEB00002E));
  // Only the top byte of the value is compared: 0xEB there fails, and 0xEA in the low byte does
  // not count.
  EXPECT_FALSE(IsArmBranch(0x2E0000EA));
}

TEST(GrowTo2048Multiple, PadsToTheNextMultiple) {
  std::vector<std::uint8_t> buffer(3000, 0x5A);
  std::uint32_t size = 2049;
  EXPECT_TRUE(GrowTo2048Multiple(buffer, size));
  EXPECT_EQ(size, 4096u);
  EXPECT_EQ(buffer.size(), 4096u);
  // Byte 2048 lies inside the old 2049-byte size and keeps its 0x5A. From 2049 on, the growth is
  // zero-filled, even though the buffer held 0x5A up to 3000.
  EXPECT_EQ(buffer[2048], 0x5A);
  EXPECT_EQ(buffer[2049], 0x00);
  size = 4096;
  EXPECT_TRUE(GrowTo2048Multiple(buffer, size));
  EXPECT_EQ(size, 4096u);
  // 5000 is larger than the 4096-byte buffer left by the first call, so the call fails and size
  // stays.
  size = 5000;
  EXPECT_FALSE(GrowTo2048Multiple(buffer, size));
  EXPECT_EQ(size, 5000u);
}

TEST(CeilToInt64, SmallestIntegerNotBelow) {
  EXPECT_EQ(CeilToInt64(2.0), 2);
  EXPECT_EQ(CeilToInt64(2.1), 3);
  EXPECT_EQ(CeilToInt64(-2.5), -2);
  EXPECT_EQ(CeilToInt64(0.0), 0);
  // NaN maps to 0, and values outside the int64 range clamp to its limits instead of overflowing.
  EXPECT_EQ(CeilToInt64(std::nan("")), 0);
  EXPECT_EQ(CeilToInt64(1e300), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(CeilToInt64(-1e300), std::numeric_limits<std::int64_t>::min());
}

TEST(EndsWithSuf, AnyLetterCase) {
  EXPECT_TRUE(EndsWithSuf("game.suf"));
  EXPECT_TRUE(EndsWithSuf("GAME.SuF"));
  // The bare suffix counts, but a shorter name or one with a trailing character does not.
  EXPECT_TRUE(EndsWithSuf("suf"));
  EXPECT_FALSE(EndsWithSuf("uf"));
  EXPECT_FALSE(EndsWithSuf("game.sufx"));
}

}  // namespace
