#include "platform/d2xx/DeviceEnumeration.h"

#include <array>
#include <utility>

namespace quarn::d2xx {
namespace {

// A description fits the 64-byte buffers of the listing call with its terminator.
constexpr int kDescriptionBytes = 64;

}  // namespace

DeviceEnumeration::DeviceEnumeration() : m_context(NewFtdiContext()) {
  if (!m_context) {
    m_status = FT_OTHER_ERROR;
    return;
  }
  // Vendor and product 0: the vendor's standard identifiers.
  if (ftdi_usb_find_all(m_context.get(), &m_list, 0, 0) < 0) {
    m_status = FT_OTHER_ERROR;
    return;
  }
  for (ftdi_device_list* node = m_list; node != nullptr; node = node->next) {
    std::array<char, kDescriptionBytes> text{};
    // A device whose strings cannot be read (no access rights) cannot be opened either.
    if (ftdi_usb_get_strings(m_context.get(), node->dev, nullptr, 0, text.data(), kDescriptionBytes,
                             nullptr, 0) < 0) {
      continue;
    }
    text.back() = '\0';
    m_devices.push_back(Listed{node->dev, std::string(text.data())});
  }
}

DeviceEnumeration::~DeviceEnumeration() {
  if (m_list != nullptr) {
    ftdi_list_free(&m_list);
  }
}

std::size_t DeviceEnumeration::Find(const std::string& description) const {
  for (std::size_t i = 0; i < m_devices.size(); ++i) {
    if (m_devices[i].description == description) {
      return i;
    }
  }
  return m_devices.size();
}

FtdiContextPtr DeviceEnumeration::Open(std::size_t i, FT_STATUS& status) {
  if (!m_context || i >= m_devices.size()) {
    status = FT_DEVICE_NOT_FOUND;
    return nullptr;
  }
  if (ftdi_usb_open_dev(m_context.get(), m_devices[i].device) < 0) {
    status = FT_DEVICE_NOT_OPENED;
    return nullptr;
  }
  status = FT_OK;
  return std::move(m_context);
}

}  // namespace quarn::d2xx
