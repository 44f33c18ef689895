/*
 * Describes the chip as its USB descriptors would: a device descriptor, one configuration with a
 * vendor-specific interface holding a bulk-in and a bulk-out endpoint of kPacketBytes each, and
 * the strings the device descriptor points to. The three string indexes link ChipDeviceDescriptor
 * to ChipString, so a change to one must be made in both.
 */
#include "platform/usbchip/ChipDescriptors.h"

namespace quarn::usbchip {
namespace {

constexpr std::uint8_t kManufacturerIndex = 1;
constexpr std::uint8_t kProductIndex = 2;
constexpr std::uint8_t kSerialIndex = 3;

constexpr std::uint8_t kVendorSpecificClass = 0xFF;
constexpr std::uint8_t kBusPoweredWithWakeup = 0xA0;
// The configuration's power field counts in 2 mA units, so 45 stands for 90 mA.
constexpr std::uint8_t kNinetyMilliamps = 45;

}  // namespace

libusb_device_descriptor ChipDeviceDescriptor() {
  libusb_device_descriptor d{};
  d.bLength = LIBUSB_DT_DEVICE_SIZE;
  d.bDescriptorType = LIBUSB_DT_DEVICE;
  d.bcdUSB = 0x0200;
  d.bMaxPacketSize0 = 8;
  d.idVendor = kChipVendorId;
  d.idProduct = kChipProductId;
  d.bcdDevice = kChipRelease;
  d.iManufacturer = kManufacturerIndex;
  d.iProduct = kProductIndex;
  d.iSerialNumber = kSerialIndex;
  d.bNumConfigurations = 1;
  return d;
}

ConfigLayout ChipConfiguration() {
  ConfigLayout c;
  c.value = 1;
  c.attributes = kBusPoweredWithWakeup;
  c.maxPower = kNinetyMilliamps;
  c.interfaceClass = kVendorSpecificClass;
  c.interfaceSubClass = kVendorSpecificClass;
  c.interfaceProtocol = kVendorSpecificClass;
  const auto packet = static_cast<std::uint16_t>(kPacketBytes);
  c.endpoints = {{kBulkInEndpoint, LIBUSB_TRANSFER_TYPE_BULK, packet},
                 {kBulkOutEndpoint, LIBUSB_TRANSFER_TYPE_BULK, packet}};
  return c;
}

bool ChipString(std::uint8_t index, std::string& text) {
  switch (index) {
    case kManufacturerIndex:
      text = "FTDI";
      return true;
    case kProductIndex:
      text = kChipProduct;
      return true;
    case kSerialIndex:
      text = "QC000001";
      return true;
    // Any other index gives no text and false, index 0 included.
    default:
      return false;
  }
}

}  // namespace quarn::usbchip
