/*
 * Builds the libusb device and configuration objects. ListDevices takes a shared hold on the bus
 * through DeviceOnBus. When a port with a nonzero session is attached, it returns one heap device
 * with the bus attachment, the session, an address derived from the session and copies of the
 * port's descriptors; otherwise it returns an empty list. ReleaseDevice drops one reference.
 * MakeConfigBlock builds a block whose descriptor pointers point into the block itself.
 */
#include "platform/usbchip/libusb/LibusbObjects.h"

#include <algorithm>

namespace quarn::usbchip {

std::vector<libusb_device*> ListDevices() {
  const DeviceOnBus bus;
  if (bus.Port() == nullptr) {
    return {};
  }
  // A session of 0 is treated as no device present.
  const std::uint32_t session = bus.Port()->Session();
  if (session == 0) {
    return {};
  }
  auto device = std::make_unique<libusb_device>();
  device->attachment = bus.Attachment();
  device->session = session;
  // A device that comes back gets a new address, as after a fresh enumeration.
  device->address = static_cast<std::uint8_t>(1 + session % 127);
  device->descriptor = bus.Port()->DeviceDescriptor();
  device->configuration = bus.Port()->Configuration();
  // The caller takes over the single reference the device was created with.
  return {device.release()};
}

void ReleaseDevice(libusb_device* device) {
  // Only the release that brings the count to zero deletes the device; a null device is ignored.
  if (device != nullptr && --device->references == 0) {
    // The unique_ptr deletes the device when this scope ends.
    std::unique_ptr<libusb_device> owned(device);
  }
}

std::unique_ptr<ConfigBlock> MakeConfigBlock(const ConfigLayout& layout) {
  auto block = std::make_unique<ConfigBlock>();
  // Endpoints beyond kMaxEndpoints are dropped, and bNumEndpoints and wTotalLength count only the
  // ones kept.
  const std::size_t endpoints = std::min(layout.endpoints.size(), kMaxEndpoints);
  for (std::size_t i = 0; i < endpoints; ++i) {
    libusb_endpoint_descriptor& e = block->endpoints[i];
    e.bLength = LIBUSB_DT_ENDPOINT_SIZE;
    e.bDescriptorType = LIBUSB_DT_ENDPOINT;
    e.bEndpointAddress = layout.endpoints[i].address;
    e.bmAttributes = layout.endpoints[i].attributes;
    e.wMaxPacketSize = layout.endpoints[i].maxPacketSize;
  }
  libusb_interface_descriptor& s = block->setting;
  s.bLength = LIBUSB_DT_INTERFACE_SIZE;
  s.bDescriptorType = LIBUSB_DT_INTERFACE;
  s.bNumEndpoints = static_cast<std::uint8_t>(endpoints);
  s.bInterfaceClass = layout.interfaceClass;
  s.bInterfaceSubClass = layout.interfaceSubClass;
  s.bInterfaceProtocol = layout.interfaceProtocol;
  s.endpoint = block->endpoints.data();
  block->interface.altsetting = &block->setting;
  block->interface.num_altsetting = 1;
  libusb_config_descriptor& c = block->config;
  c.bLength = LIBUSB_DT_CONFIG_SIZE;
  c.bDescriptorType = LIBUSB_DT_CONFIG;
  // Example with 2 endpoints: 9 + 9 + 2 * 7 = 32 bytes.
  c.wTotalLength = static_cast<std::uint16_t>(LIBUSB_DT_CONFIG_SIZE + LIBUSB_DT_INTERFACE_SIZE +
                                              endpoints * LIBUSB_DT_ENDPOINT_SIZE);
  c.bNumInterfaces = 1;
  c.bConfigurationValue = layout.value;
  c.bmAttributes = layout.attributes;
  c.MaxPower = layout.maxPower;
  c.interface = &block->interface;
  return block;
}

}  // namespace quarn::usbchip
