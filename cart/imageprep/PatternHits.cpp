/*
 * The constructor finds the first offset of each listed pattern with grouped FindEach calls. First
 * answers from that table, and Update keeps it current. Update must be given every write made
 * since the image was last passed in: a hit that a write touched and that no longer matches is
 * searched for again after itself, then each write is searched around for an earlier new
 * occurrence.
 */
#include "cart/imageprep/PatternHits.h"

#include <algorithm>
#include <cstring>

#include "cart/imageprep/FindEach.h"

namespace {

bool Same(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// Compares lengths by subtraction so that at + pattern.size() cannot overflow.
bool MatchesAt(std::span<const std::uint8_t> image, std::size_t at,
               std::span<const std::uint8_t> pattern) {
  return at <= image.size() && pattern.size() <= image.size() - at &&
         std::memcmp(image.data() + at, pattern.data(), pattern.size()) == 0;
}

bool Overlaps(const ImageWrite& w, std::size_t at, std::size_t length) {
  return at < w.offset + w.length && w.offset < at + length;
}

// The first occurrence of `pattern` in `image`, given that it was `hit` before the image was
// written at `writes`.
std::size_t UpdatedHit(std::span<const std::uint8_t> image, std::span<const std::uint8_t> pattern,
                       std::size_t hit, std::span<const ImageWrite> writes) {
  // An empty pattern returns kNoMatch at once, which also keeps pattern.size() − 1 below from
  // wrapping.
  if (pattern.empty()) return kNoMatch;
  const bool touched = hit != kNoMatch && std::any_of(writes.begin(), writes.end(), [&](auto& w) {
                         return Overlaps(w, hit, pattern.size());
                       });
  if (touched && !MatchesAt(image, hit, pattern)) {
    hit = FindBytesIn(image, pattern, hit + 1);  // the first one is gone: the next
  }
  for (const ImageWrite& w : writes) {
    // A new occurrence overlaps the write; only one before the current hit matters.
    const std::size_t lo = w.offset >= pattern.size() - 1 ? w.offset - (pattern.size() - 1) : 0;
    const std::size_t found = FindBytesIn(image, pattern, lo, std::min(hit, w.offset + w.length));
    if (found != kNoMatch) hit = found;
  }
  return hit;
}

}  // namespace

PatternHits::PatternHits(std::span<const std::uint8_t> image,
                         std::span<const std::span<const std::uint8_t>> patterns)
    : image_(image), patterns_(patterns.begin(), patterns.end()), firsts_(patterns.size()) {
  // Patterns go to FindEach in groups of at most kFindEachMax, and each group fills its own slice
  // of firsts_.
  for (std::size_t from = 0; from < patterns_.size(); from += kFindEachMax) {
    const std::size_t count = std::min(kFindEachMax, patterns_.size() - from);
    FindEach(image, std::span(patterns_).subspan(from, count),
             std::span(firsts_).subspan(from, count));
  }
}

// Matches by content, not by span identity, so an equal pattern held elsewhere still finds its
// stored hit. With duplicate entries, the first one wins.
std::size_t PatternHits::First(std::span<const std::uint8_t> pattern) const {
  for (std::size_t k = 0; k < patterns_.size(); ++k) {
    if (Same(patterns_[k], pattern)) return firsts_[k];
  }
  return FindBytesIn(image_, pattern, 0);
}

void PatternHits::Update(std::span<const std::uint8_t> image, std::span<const ImageWrite> writes) {
  // The image is taken anew because a rewrite may have grown or moved the buffer.
  image_ = image;
  for (std::size_t k = 0; k < patterns_.size(); ++k) {
    firsts_[k] = UpdatedHit(image, patterns_[k], firsts_[k], writes);
  }
}
