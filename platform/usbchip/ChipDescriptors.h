// How the link cable's chip describes itself on the bus: a full-speed single-port
// USB-serial converter (device release 4.00) with the vendor's standard identifiers, one
// vendor-specific interface with a bulk IN and a bulk OUT endpoint of 64 bytes, and the
// product string that the program looks for.
#pragma once

#include <cstdint>
#include <string>

#include "platform/usbchip/UsbDevicePort.h"

namespace quarn::usbchip {

constexpr std::uint16_t kChipVendorId = 0x0403;
constexpr std::uint16_t kChipProductId = 0x6001;
constexpr std::uint16_t kChipRelease = 0x0400;
constexpr const char* kChipProduct = "USB <-> Serial";

constexpr std::uint8_t kBulkInEndpoint = 0x81;
constexpr std::uint8_t kBulkOutEndpoint = 0x02;
constexpr std::size_t kPacketBytes = 64;

libusb_device_descriptor ChipDeviceDescriptor();
ConfigLayout ChipConfiguration();
// The text of string descriptor `index`; false when the chip has no such string.
bool ChipString(std::uint8_t index, std::string& text);

}  // namespace quarn::usbchip
