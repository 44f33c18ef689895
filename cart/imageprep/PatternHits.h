// The first occurrence of each of a fixed list of patterns in a game image, all found in one
// walk over the image, and kept true while the image is rewritten: after a rewrite only the
// places it wrote are looked at again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "cart/imageprep/ImageWrites.h"

class PatternHits {
 public:
  PatternHits(std::span<const std::uint8_t> image,
              std::span<const std::span<const std::uint8_t>> patterns);

  // The first offset of `pattern` in the image as last given, or kNoMatch. A pattern that is
  // not in the list is searched.
  std::size_t First(std::span<const std::uint8_t> pattern) const;

  // Brings every hit up to date with `image`, the image as it is now after it was written
  // (and perhaps grown) at `writes`: a first occurrence can only have gone or come where it
  // overlaps a write.
  void Update(std::span<const std::uint8_t> image, std::span<const ImageWrite> writes);

 private:
  std::span<const std::uint8_t> image_;
  std::vector<std::span<const std::uint8_t>> patterns_;
  std::vector<std::size_t> firsts_;
};
