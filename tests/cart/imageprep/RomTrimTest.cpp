/*
 * Drives TrimRom through a table of image sizes and blank tails, then checks two cases the table
 * cannot express: a tail block that mixes 0x00 and 0xFF, and a size larger than the span. Per the
 * table, a trimmed size lands on a multiple of 32768 and never below 65536. Images of 64 KiB or
 * less keep their full size, and a partial tail block is cut only when it is entirely blank.
 */
#include "cart/imageprep/RomTrim.h"

#include <gtest/gtest.h>

#include "SyntheticImage.h"

using testimage::Image;

namespace {

struct TrimCase {
  const char* name;
  std::uint32_t size;
  std::uint32_t blankFrom;  // bytes from here to the end are set to `blank`
  std::uint8_t blank;
  std::uint32_t expected;
};

// Lets GoogleTest name a case by its name field in failure messages.
void PrintTo(const TrimCase& c, std::ostream* os) {
  *os << c.name;
}

class TrimRomCases : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimRomCases, CutsBlankTail) {
  const TrimCase& c = GetParam();
  Image image(c.size);
  // Only the bytes from blankFrom to the end are set. The rest keeps the content Image gives it,
  // which the nothingBlank row shows is not treated as blank.
  image.Fill(c.blankFrom, c.size, c.blank);
  std::uint32_t size = c.size;
  ASSERT_TRUE(TrimRom(image.span(), size));
  EXPECT_EQ(size, c.expected);
}

constexpr std::uint32_t k32K = 32768;
constexpr std::uint32_t k2M = 2 * 1024 * 1024;

// Worked row last100BytesFF: 65636 bytes end in a 100-byte 0xFF run past 65536, so only that
// partial block goes and 65536 remains. In wholeBlocksOnly, 0x00 from 131072 in 196608 bytes
// removes exactly two blocks.
INSTANTIATE_TEST_SUITE_P(
    Table, TrimRomCases,
    ::testing::Values(TrimCase{"exactly32KAllBlank", k32K, 0, 0xFF, k32K},
                      TrimCase{"below64KBlankTail", 60000, 40000, 0x00, 60000},
                      TrimCase{"exactly64KBlankTail", 65536, 33000, 0xFF, 65536},
                      TrimCase{"last100BytesFF", 65636, 65536, 0xFF, 65536},
                      TrimCase{"last100Bytes00", 65636, 65536, 0x00, 65536},
                      TrimCase{"last2MOf4MFF", 2 * k2M, k2M, 0xFF, k2M},
                      TrimCase{"blankFrom40000NeverBelow64K", 5 * k32K + 123, 40000, 0xFF, 65536},
                      TrimCase{"nothingBlank", 4 * k32K + 10, 4 * k32K + 10, 0xFF, 4 * k32K + 10},
                      TrimCase{"partialBlockNotBlank", 4 * k32K + 10, 4 * k32K + 5, 0xFF,
                               4 * k32K + 10},
                      TrimCase{"wholeBlocksOnly", 6 * k32K, 4 * k32K, 0x00, 4 * k32K}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrimRom, MixedPaddingBlockIsKept) {
  Image image(2 * k2M);
  // The last 32 KiB block is half 0x00 and half 0xFF, so no single padding value fills it and
  // nothing is cut.
  image.Fill(2 * k2M - k32K, 2 * k2M - k32K / 2, 0x00);
  image.Fill(2 * k2M - k32K / 2, 2 * k2M, 0xFF);
  std::uint32_t size = 2 * k2M;
  ASSERT_TRUE(TrimRom(image.span(), size));
  EXPECT_EQ(size, 2 * k2M);
}

TEST(TrimRom, SizeBeyondBufferIsRefused) {
  Image image(100000);
  std::uint32_t size = 100000;
  // The span stops one byte short of size, so the call refuses and leaves size as given.
  EXPECT_FALSE(TrimRom(std::span<std::uint8_t>(image.buffer).first(99999), size));
  EXPECT_EQ(size, 100000u);
}

}  // namespace
