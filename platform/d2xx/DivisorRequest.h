// The USB control request that sets the chip's baud-rate divisor. The divisor register
// is 17 bits: the low 16 go in wValue, bit 16 in wIndex. Chips whose requests name a
// port (the multi-port and high-speed ones) carry bit 16 in the high byte of wIndex
// and the port number (1 = first port) in its low byte.
#pragma once

#include <cstdint>

namespace quarn::d2xx {

// Vendor request "set baud rate", host to device.
constexpr std::uint8_t kSetBaudRateRequest = 0x03;
// Vendor request "poll modem status", device to host (2 bytes).
constexpr std::uint8_t kPollModemStatusRequest = 0x05;

struct DivisorRequest {
  std::uint16_t value = 0;
  std::uint16_t index = 0;
  friend bool operator==(const DivisorRequest&, const DivisorRequest&) = default;
};

// A raw 16-bit divisor as the driver's FT_SetDivisor takes it: bit 16 of the register
// is therefore always 0.
constexpr DivisorRequest EncodeDivisorRequest(std::uint16_t divisor, bool indexNamesPort,
                                              std::uint8_t port) {
  return DivisorRequest{divisor, indexNamesPort ? std::uint16_t{port} : std::uint16_t{0}};
}

}  // namespace quarn::d2xx
