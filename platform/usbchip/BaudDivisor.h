// The line rate that the chip's set-baud-rate request selects. The divisor of the 3 MHz
// base clock is 17 bits: a 14-bit integer part in value bits 0-13 and a sub-integer part
// in eighths, coded in value bits 14-15 and index bit 0. The integer parts 0 and 1 stand
// for 3 MBd and 2 MBd; other integer parts below 2 are not allowed.
#pragma once

#include <cstdint>
#include <optional>

namespace quarn::usbchip {

constexpr double kBaseClockHz = 3'000'000.0;

// Bits per second, or nothing for a divisor the chip does not allow.
std::optional<double> LineRateOf(std::uint16_t value, std::uint16_t index);

}  // namespace quarn::usbchip
