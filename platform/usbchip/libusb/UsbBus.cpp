/*
 * Keeps one bus in a function-local static. AttachDevice swaps the port under an exclusive lock,
 * while DeviceOnBus reads it under a shared lock held for its lifetime.
 */
#include "platform/usbchip/libusb/UsbBus.h"

#include <mutex>

namespace quarn::usbchip {
namespace {

struct Bus {
  std::shared_mutex lock;
  UsbDevicePort* port = nullptr;
  std::uint32_t attachment = 0;
};

Bus& TheBus() {
  static Bus bus;
  return bus;
}

}  // namespace

void AttachDevice(UsbDevicePort* port) {
  Bus& bus = TheBus();
  std::unique_lock lock(bus.lock);
  bus.port = port;
  ++bus.attachment;
}

// lock_ is declared first, so the shared lock is held before port and attachment are read.
DeviceOnBus::DeviceOnBus() : lock_(TheBus().lock) {
  port_ = TheBus().port;
  attachment_ = TheBus().attachment;
}

}  // namespace quarn::usbchip
