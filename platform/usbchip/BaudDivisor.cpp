/*
 * Turns a set-baud-rate request's value and index back into a line rate by rebuilding the divisor
 * from its integer part and its eighths.
 */
#include "platform/usbchip/BaudDivisor.h"

#include <array>

namespace quarn::usbchip {
namespace {

// Eighths of the sub-integer part, by its three-bit code.
constexpr std::array<unsigned, 8> kEighthsOfCode = {0, 4, 2, 1, 3, 5, 6, 7};

}  // namespace

std::optional<double> LineRateOf(std::uint16_t value, std::uint16_t index) {
  const unsigned integer = value & 0x3FFFu;
  const unsigned code = ((value >> 14) & 0x3u) | ((index & 0x1u) << 2);
  if (integer < 2) {
    if (code != 0) {
      return std::nullopt;
    }
    return integer == 0 ? kBaseClockHz : 2'000'000.0;
  }
  // For example, value 0x401A gives integer 26 and code 1, which is 4 eighths, so 24e6 / 212 ≈
  // 113208 Bd.
  return kBaseClockHz * 8.0 / (8.0 * integer + kEighthsOfCode[code]);
}

}  // namespace quarn::usbchip
