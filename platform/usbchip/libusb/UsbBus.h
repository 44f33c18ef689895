// The bus that the libusb stand-in shows: empty, or the one device that a test has put on
// it. Every call into the device holds the bus, so a device taken off the bus is no longer
// in use once AttachDevice returns.
#pragma once

#include <cstdint>
#include <shared_mutex>

#include "platform/usbchip/UsbDevicePort.h"

namespace quarn::usbchip {

// Puts `port` on the bus, or empties it when null.
__attribute__((visibility("default"))) void AttachDevice(UsbDevicePort* port);

// The device on the bus, kept there for as long as this object lives.
class DeviceOnBus {
 public:
  DeviceOnBus();
  UsbDevicePort* Port() const { return port_; }
  // Changes with every AttachDevice, so a device found before it is never taken for the
  // one on the bus now.
  std::uint32_t Attachment() const { return attachment_; }

 private:
  std::shared_lock<std::shared_mutex> lock_;
  UsbDevicePort* port_ = nullptr;
  std::uint32_t attachment_ = 0;
};

}  // namespace quarn::usbchip
