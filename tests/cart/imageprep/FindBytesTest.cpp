/*
 * Tests the byte searches. FindBytes returns a pointer to a pattern's first occurrence, or null.
 * FindEach fills in each pattern's first index in one pass, with kNoMatch for absent ones.
 * FindBytesIn searches from a start index up to an optional limit, and FindAlignedWord looks only
 * at offsets that are multiples of four. The randomized tests check against std::search or
 * per-pattern FindBytes with fixed seeds, so any failure repeats.
 */
#include "cart/imageprep/FindBytes.h"
#include "cart/imageprep/FindEach.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "SyntheticImage.h"

using testimage::Hex;

namespace {

// Turns FindBytes' pointer into an index into `buffer`, or -1 for null.
std::ptrdiff_t Where(const std::vector<std::uint8_t>& buffer,
                     const std::vector<std::uint8_t>& pattern) {
  const std::uint8_t* hit = FindBytes(std::span<const std::uint8_t>(buffer), pattern);
  return hit == nullptr ? -1 : hit - buffer.data();
}

TEST(FindBytes, FindsFirstOccurrenceInWholeBuffer) {
  const auto buffer = Hex("00 01 02 AA BB AA BB CC AA BB CC DD");
  // The AA BB at 3 is followed by AA rather than CC, so the first full match is at 5.
  EXPECT_EQ(Where(buffer, Hex("AA BB CC")), 5);
  EXPECT_EQ(Where(buffer, Hex("00")), 0);
  EXPECT_EQ(Where(buffer, Hex("CC DD")), 10);
}

TEST(FindBytes, RestartsAfterAPartialMatch) {
  const auto buffer = Hex("AA AA AA AB");
  // The try at 0 fails on its third byte; the search must resume at 1 rather than skip past the
  // partial match.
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
  // An empty pattern, a pattern longer than the buffer and an empty buffer all give null.
  EXPECT_EQ(Where(buffer, {}), -1);
  EXPECT_EQ(Where(buffer, Hex("10 20 30")), -1);
  EXPECT_EQ(Where({}, Hex("10")), -1);
}

// Against a plain search, over buffers with padding runs, for patterns cut from the buffer
// (so they occur, maybe more than once) at every length and place, near both ends.
TEST(FindBytes, AgreesWithAPlainSearch) {
  std::mt19937 random(7);
  std::vector<std::uint8_t> buffer(700);
  // Values 0 to 5 with extra zeros, plus the 0xFF run at 300..379, give many repeats and partial
  // matches.
  for (auto& b : buffer)
    b = static_cast<std::uint8_t>(random() % 4 == 0 ? 0x00 : random() % 6);
  std::fill(buffer.begin() + 300, buffer.begin() + 380, 0xFF);
  for (std::size_t length : {1, 2, 3, 10, 16, 17, 40}) {
    for (std::size_t from = 0; from + length <= buffer.size(); from += 13) {
      std::vector<std::uint8_t> pattern(
          buffer.begin() + static_cast<std::ptrdiff_t>(from),
          buffer.begin() + static_cast<std::ptrdiff_t>(from + length));
      // About a third of the patterns get their last byte flipped, so they may not occur at all.
      if (random() % 3 == 0) pattern.back() ^= 0x01;
      // The ends cover the full buffer, a shorter one, one ending exactly at the pattern's source
      // and one a byte short, which cuts that copy.
      for (std::size_t end : {buffer.size(), buffer.size() - 5, from + length, from + length - 1}) {
        const std::vector<std::uint8_t> view(buffer.begin(),
                                             buffer.begin() + static_cast<std::ptrdiff_t>(end));
        const auto plain = std::search(view.begin(), view.end(), pattern.begin(), pattern.end());
        const std::ptrdiff_t expected = plain == view.end() ? -1 : plain - view.begin();
        ASSERT_EQ(Where(view, pattern), expected)
            << "length " << length << " from " << from << " end " << end;
      }
    }
  }
}

}  // namespace

namespace {

// Buffers and patterns as above; FindEach must give every pattern's FindBytes result.
TEST(FindBytes, FindEachGivesEveryPatternsFirstOccurrence) {
  std::mt19937 random(11);
  std::vector<std::uint8_t> buffer(300000);
  for (auto& b : buffer)
    b = static_cast<std::uint8_t>(random() % 4 == 0 ? 0xFF : random() % 8);
  for (int round = 0; round < 20; ++round) {
    std::vector<std::vector<std::uint8_t>> patterns;
    for (int k = 0; k < 1 + round % 8; ++k) {
      const std::size_t length = 1 + random() % 24;
      const std::size_t from = random() % (buffer.size() - length);
      patterns.emplace_back(buffer.begin() + static_cast<std::ptrdiff_t>(from),
                            buffer.begin() + static_cast<std::ptrdiff_t>(from + length));
      if (random() % 4 == 0) patterns.back().front() ^= 0x40;
    }
    patterns.emplace_back();  // an empty pattern finds nothing
    std::vector<std::span<const std::uint8_t>> views(patterns.begin(), patterns.end());
    // Prefilled with 7 so the check sees values FindEach wrote rather than zero defaults.
    std::vector<std::size_t> firsts(patterns.size(), 7);
    FindEach(buffer, views, firsts);
    for (std::size_t k = 0; k < patterns.size(); ++k) {
      const std::ptrdiff_t one = Where(buffer, patterns[k]);
      EXPECT_EQ(firsts[k], one < 0 ? kNoMatch : static_cast<std::size_t>(one))
          << "round " << round << " pattern " << k;
    }
  }
}

// Up to the most patterns one walk takes, over buffers of padding runs and code-like bytes:
// patterns made of padding, patterns that end on the buffer's last byte, patterns that share
// their first bytes, and absent ones.
TEST(FindBytes, FindEachTakesManyPatternsInOneWalk) {
  std::mt19937 random(12);
  for (int round = 0; round < 30; ++round) {
    std::vector<std::uint8_t> buffer(20000 + random() % 5000);
    for (std::size_t i = 0; i < buffer.size(); ++i) {
      // Every other 3000-byte stretch is padding: 0x00 in even rounds and 0xFF in odd ones.
      const bool padding = (i / 3000) % 2 == 1;
      buffer[i] = padding ? static_cast<std::uint8_t>(round % 2 ? 0xFF : 0x00)
                          : static_cast<std::uint8_t>(random() % 16 == 0 ? 0xFF : random());
    }
    std::vector<std::vector<std::uint8_t>> patterns;
    for (std::size_t k = 0; k < kFindEachMax; ++k) {
      const std::size_t length = 3 + random() % 40;
      // Every seventh pattern is cut from the buffer's end, so it ends on the last byte.
      const std::size_t from =
          k % 7 == 0 ? buffer.size() - length : random() % (buffer.size() - length);
      patterns.emplace_back(buffer.begin() + static_cast<std::ptrdiff_t>(from),
                            buffer.begin() + static_cast<std::ptrdiff_t>(from + length));
      if (k % 5 == 0) patterns.back().back() ^= 0x10;      // most likely absent
      if (k % 11 == 0) patterns.back() = patterns[k / 2];  // the same pattern twice
      if (k % 13 == 0) patterns.back().front() = 0x00;     // starts with padding
    }
    std::vector<std::span<const std::uint8_t>> views(patterns.begin(), patterns.end());
    std::vector<std::size_t> firsts(patterns.size(), 7);
    FindEach(buffer, views, firsts);
    for (std::size_t k = 0; k < patterns.size(); ++k) {
      const std::ptrdiff_t one = Where(buffer, patterns[k]);
      ASSERT_EQ(firsts[k], one < 0 ? kNoMatch : static_cast<std::size_t>(one))
          << "round " << round << " pattern " << k;
    }
  }
}

TEST(FindBytes, SearchesKeepToTheirRange) {
  const auto buffer = Hex("AA BB 00 AA BB 00 AA BB");
  // From 1 the first hit is at 3. The limit bounds where a match may start: 1..3 finds nothing,
  // while 4..7 finds the match at 6 even though it runs to byte 7. From 7 only one byte remains.
  EXPECT_EQ(FindBytesIn(buffer, Hex("AA BB"), 1), 3u);
  EXPECT_EQ(FindBytesIn(buffer, Hex("AA BB"), 1, 3), kNoMatch);
  EXPECT_EQ(FindBytesIn(buffer, Hex("AA BB"), 4, 7), 6u);
  EXPECT_EQ(FindBytesIn(buffer, Hex("AA BB"), 7), kNoMatch);
}

TEST(FindBytes, AlignedWordsAreFoundOnlyAtMultiplesOfFour) {
  std::vector<std::uint8_t> buffer(1000, 0x30);
  const auto word = Hex("30 01 00 04");
  std::copy(word.begin(), word.end(), buffer.begin() + 2);    // not aligned
  std::copy(word.begin(), word.end(), buffer.begin() + 600);  // aligned
  std::copy(word.begin(), word.end(), buffer.begin() + 996);  // the last aligned place
  // The bytes 30 01 00 04 read little-endian as 0x04000130. The copy at 2 is skipped and 600 is
  // found; from 604 the next is 996, whose four bytes end exactly at 1000.
  EXPECT_EQ(FindAlignedWord(buffer, 0x04000130, 0), 600u);
  EXPECT_EQ(FindAlignedWord(buffer, 0x04000130, 604), 996u);
  // In 999 bytes the copy at 996 no longer fits, and a start of 1000 leaves no room.
  EXPECT_EQ(FindAlignedWord(std::span(buffer).first(999), 0x04000130, 604), kNoMatch);
  EXPECT_EQ(FindAlignedWord(buffer, 0x04000130, 1000), kNoMatch);
}

}  // namespace
