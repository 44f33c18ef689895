// One pass over the USB bus: every chip of the vendor's standard identifiers whose
// product description can be read, in bus order. Listing, opening by index and opening
// by description all go through it, so they agree on what a device number means.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "link/D2xxTypes.h"
#include "platform/d2xx/FtdiContext.h"

namespace quarn::d2xx {

class DeviceEnumeration {
 public:
  DeviceEnumeration();
  ~DeviceEnumeration();
  DeviceEnumeration(const DeviceEnumeration&) = delete;
  DeviceEnumeration& operator=(const DeviceEnumeration&) = delete;

  // FT_OK when the bus could be read (an empty bus included).
  FT_STATUS status() const { return m_status; }
  std::size_t size() const { return m_devices.size(); }
  const std::string& description(std::size_t i) const { return m_devices[i].description; }
  // The position of the first device with exactly this description, or size().
  std::size_t Find(const std::string& description) const;

  // Opens device i and hands over the context that holds it (the enumeration is spent
  // afterwards). On failure returns null and sets status.
  FtdiContextPtr Open(std::size_t i, FT_STATUS& status);

 private:
  struct Listed {
    libusb_device* device;
    std::string description;
  };

  FtdiContextPtr m_context;
  ftdi_device_list* m_list = nullptr;
  std::vector<Listed> m_devices;
  FT_STATUS m_status = FT_OK;
};

}  // namespace quarn::d2xx
