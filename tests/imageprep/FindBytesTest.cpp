/*
 * Tests FindBytes, which returns a pointer to the first place in a span where the whole pattern
 * occurs, or nullptr. Where turns that pointer into an offset, with -1 for no match. The cases
 * cover the first of several matches, retrying after a partial match, the span's end, and empty
 * inputs.
 */
#include "cart/FindBytes.h"

#include <gtest/gtest.h>

#include "SyntheticImage.h"

using testimage::Hex;

namespace {

std::ptrdiff_t Where(const std::vector<std::uint8_t>& buffer, const std::vector<std::uint8_t>& pattern) {
  const std::uint8_t* hit = FindBytes(std::span<const std::uint8_t>(buffer), pattern);
  return hit == nullptr ? -1 : hit - buffer.data();
}

TEST(FindBytes, FindsFirstOccurrenceInWholeBuffer) {
  const auto buffer = Hex("00 01 02 AA BB AA BB CC AA BB CC DD");
  // "AA BB" first appears at 3 but is followed by AA, so the first full match is at 5, not 8.
  EXPECT_EQ(Where(buffer, Hex("AA BB CC")), 5);
  EXPECT_EQ(Where(buffer, Hex("00")), 0);
  EXPECT_EQ(Where(buffer, Hex("CC DD")), 10);
}

TEST(FindBytes, RestartsAfterAPartialMatch) {
  const auto buffer = Hex("AA AA AA AB");
  // The try at 0 fails on its third byte; the search must then try offset 1 and not skip past the
  // two bytes already matched.
  EXPECT_EQ(Where(buffer, Hex("AA AA AB")), 1);
}

TEST(FindBytes, PatternRunningPastTheEndIsNotFound) {
  auto storage = Hex("10 20 30 40 50 60");
  // Only the first five bytes belong to the buffer; the sixth must not be read as a match.
  const std::span<const std::uint8_t> buffer(storage.data(), 5);
  EXPECT_EQ(FindBytes(buffer, Hex("50 60")), nullptr);
  EXPECT_EQ(FindBytes(buffer, Hex("40 50")), storage.data() + 3);
}

TEST(FindBytes, EmptyOrLongerPatternFindsNothing) {
  const auto buffer = Hex("10 20");
  // An empty pattern finds nothing, not the buffer's start.
  EXPECT_EQ(Where(buffer, {}), -1);
  EXPECT_EQ(Where(buffer, Hex("10 20 30")), -1);
  EXPECT_EQ(Where({}, Hex("10")), -1);
}

}  // namespace
