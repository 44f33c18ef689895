// The objects behind libusb's opaque handles, as the stand-in keeps them. A device is what
// one listing found: the bus attachment and the session it was found in, and a copy of its
// descriptors, which stay readable after the device has gone, as libusb's cached ones do.
// Devices are counted references; a handle holds one on its device.
#pragma once

#include <libusb.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "platform/usbchip/UsbDevicePort.h"
#include "platform/usbchip/libusb/UsbBus.h"

struct libusb_context {};

struct libusb_device {
  std::atomic<int> references{1};
  std::uint32_t attachment = 0;
  std::uint32_t session = 0;
  std::uint8_t address = 0;
  libusb_device_descriptor descriptor{};
  quarn::usbchip::ConfigLayout configuration;
};

struct libusb_device_handle {
  libusb_device* device = nullptr;
  bool claimed = false;
};

namespace quarn::usbchip {

constexpr std::uint8_t kBusNumber = 1;

// The devices on the bus now, each with one reference for the caller.
std::vector<libusb_device*> ListDevices();
void ReleaseDevice(libusb_device* device);

// The configuration descriptor that libusb hands out, in one block that is freed whole.
constexpr std::size_t kMaxEndpoints = 4;
struct ConfigBlock {
  libusb_config_descriptor config{};
  libusb_interface interface {};
  libusb_interface_descriptor setting{};
  std::array<libusb_endpoint_descriptor, kMaxEndpoints> endpoints{};
};
static_assert(std::is_standard_layout_v<ConfigBlock>, "config must sit at the block's start");

std::unique_ptr<ConfigBlock> MakeConfigBlock(const ConfigLayout& layout);

// Runs `call(port, session)` on the device that `device` stands for, with the bus held; a
// device that is no longer on the bus fails as libusb reports a vanished device.
// Nothing the device throws (it can only run out of memory) crosses the C interface.
template <typename Call>
int OnDevice(const libusb_device* device, Call call) {
  if (device == nullptr) {
    return LIBUSB_ERROR_INVALID_PARAM;
  }
  const DeviceOnBus bus;
  if (bus.Port() == nullptr || bus.Attachment() != device->attachment) {
    return LIBUSB_ERROR_NO_DEVICE;
  }
  try {
    return call(*bus.Port(), device->session);
  } catch (const std::bad_alloc&) {
    return LIBUSB_ERROR_NO_MEM;
  }
}

}  // namespace quarn::usbchip
