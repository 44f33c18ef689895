/*
 * Stand-alone helpers that keep no state between calls: a header complement, an entry-branch
 * redirect, a resize to whole 2048-byte blocks, a guarded ceiling to int64 and a suffix test.
 */
#include "cart/imageprep/RomHeaderHelpers.h"

#include <cmath>
#include <limits>

#include "cart/imageprep/ImageBytes.h"

namespace {

constexpr std::size_t kChecksumFirst = 0xA0;
constexpr std::size_t kChecksumLast = 0xBC;
constexpr std::size_t kChecksumAt = 0xBD;
constexpr std::uint32_t kBranchBehindHeader = 0xEA00002E;
constexpr std::uint32_t kFarTarget = 32768;

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::optional<std::uint8_t> FixHeaderChecksum(std::span<std::uint8_t> header) {
  if (header.size() <= kChecksumAt) {
    return std::nullopt;
  }
  unsigned sum = 0;
  for (std::size_t i = kChecksumFirst; i <= kChecksumLast; ++i) {
    sum += header[i];
  }
  // With every byte from 0xA0 to 0xBC at zero, sum is 0 and the stored value is (0 − 0x19) & 0xFF
  // = 0xE7. Any wrap of the sum does no harm, since only the low byte is kept.
  const auto value = static_cast<std::uint8_t>(0u - (sum + 0x19));
  header[kChecksumAt] = value;
  return value;
}

bool FixRomEntryBranch(std::span<std::uint8_t> image, std::uint32_t& target) {
  if (image.size() < 4) {
    return false;
  }
  const std::uint32_t word = LoadLe32(image.data());
  // The low 24 bits count words, plus the 8-byte ARM pipeline offset. 0xEA00002E gives 0x2E × 4 +
  // 8 = 192 = 0xC0, so that word lands just behind the header.
  const std::uint32_t offset = (word & 0x00FFFFFF) * 4 + 8;
  if (offset <= kFarTarget) {
    return false;
  }
  StoreLe32(image.data(), kBranchBehindHeader);
  target = offset;
  return true;
}

bool IsArmBranch(std::uint32_t word) {
  return (word >> 24) == 0xEA;
}

bool GrowTo2048Multiple(std::vector<std::uint8_t>& buffer, std::uint32_t& size) {
  if (size > buffer.size()) {
    return false;
  }
  if (size % 2048 == 0) {
    return true;
  }
  // For example, 3000 grows to (3000 / 2048 + 1) × 2048 = 4096. The check below matters where
  // size_t is wider than 32 bits.
  const std::size_t grown = (static_cast<std::size_t>(size) / 2048 + 1) * 2048;
  if (grown > 0xFFFFFFFFu) {
    return false;
  }
  std::vector<std::uint8_t> bigger(grown, 0);
  std::copy(buffer.begin(), buffer.begin() + size, bigger.begin());
  buffer.swap(bigger);
  size = static_cast<std::uint32_t>(grown);
  return true;
}

std::int64_t CeilToInt64(double value) {
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  // These checks come before the cast because converting a NaN or out-of-range double to int64 is
  // undefined. Inside the range, −1.5 truncates to −1 (kept) and 1.5 to 1 (raised to 2).
  if (std::isnan(value)) {
    return 0;
  }
  if (value >= kLimit) {
    return std::numeric_limits<std::int64_t>::max();
  }
  if (value <= -kLimit) {
    return std::numeric_limits<std::int64_t>::min();
  }
  const auto truncated = static_cast<std::int64_t>(value);
  return static_cast<double>(truncated) < value ? truncated + 1 : truncated;
}

bool EndsWithSuf(std::string_view text) {
  // Lower folds only ASCII A to Z, so other letters compare as they are.
  if (text.size() < 3) {
    return false;
  }
  const std::string_view tail = text.substr(text.size() - 3);
  return Lower(tail[0]) == 's' && Lower(tail[1]) == 'u' && Lower(tail[2]) == 'f';
}
