// What the libusb stand-in needs of the one device on its bus: its descriptors, whether it
// is there, and its control and bulk endpoints. A device that leaves the bus and comes back
// is a new device: a call made for an earlier session fails as libusb reports a vanished
// device. Every status is a libusb status (LIBUSB_SUCCESS or a LIBUSB_ERROR_ code).
#pragma once

#include <libusb.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quarn::usbchip {

struct EndpointLayout {
  std::uint8_t address = 0;
  std::uint8_t attributes = 0;  // transfer type
  std::uint16_t maxPacketSize = 0;
};

// A configuration with one interface of one alternate setting.
struct ConfigLayout {
  std::uint8_t value = 1;  // bConfigurationValue
  std::uint8_t attributes = 0;
  std::uint8_t maxPower = 0;  // in units of 2 mA
  std::uint8_t interfaceClass = 0;
  std::uint8_t interfaceSubClass = 0;
  std::uint8_t interfaceProtocol = 0;
  std::vector<EndpointLayout> endpoints;
};

// The setup stage of a control transfer.
struct ControlSetup {
  std::uint8_t requestType = 0;
  std::uint8_t request = 0;
  std::uint16_t value = 0;
  std::uint16_t index = 0;
  std::uint16_t length = 0;
  friend bool operator==(const ControlSetup&, const ControlSetup&) = default;
};

class UsbDevicePort {
 public:
  virtual ~UsbDevicePort() = default;

  // 0 while the device is off the bus, else a number that changes each time it arrives.
  virtual std::uint32_t Session() = 0;
  virtual libusb_device_descriptor DeviceDescriptor() = 0;
  virtual ConfigLayout Configuration() = 0;

  // `session` is the one in which the caller found the device.
  virtual int Open(std::uint32_t session) = 0;
  // One owner at a time holds the interface.
  virtual int Claim(std::uint32_t session, const void* owner) = 0;
  virtual int Release(std::uint32_t session, const void* owner) = 0;
  // The text of string descriptor `index`.
  virtual int String(std::uint32_t session, std::uint8_t index, std::string& text) = 0;
  // The number of bytes of the data stage, or an error.
  virtual int Control(std::uint32_t session, const ControlSetup& setup, unsigned char* data,
                      unsigned timeoutMs) = 0;
  // Always sets *transferred, also when the transfer ends in an error.
  virtual int Bulk(std::uint32_t session, unsigned char endpoint, unsigned char* data, int length,
                   int* transferred, unsigned timeoutMs) = 0;
};

}  // namespace quarn::usbchip
