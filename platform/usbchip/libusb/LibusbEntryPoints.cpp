// The libusb functions that libftdi1 (and the D2XX layer over it) call, over the device on
// the stand-in's bus; the only symbols this library exports besides AttachDevice. The
// asynchronous transfer calls exist so that the library loads; nothing on the cable's path
// submits a transfer, and a submission is refused as not supported.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/usbchip/libusb/LibusbObjects.h"

// extern "C" keeps the names unmangled and default visibility exports them, so the libraries above
// resolve these symbols as they would the real libusb.
#define QUARN_LIBUSB_EXPORT extern "C" __attribute__((visibility("default")))

using quarn::usbchip::ConfigBlock;
using quarn::usbchip::ControlSetup;
using quarn::usbchip::OnDevice;
using quarn::usbchip::UsbDevicePort;

namespace {

// The call on the device of an open handle.
template <typename Call>
int OnHandle(libusb_device_handle* handle, Call call) {
  // A null handle is turned away before handle->device is read. The call then receives the
  // device's port and the session in which the device was found.
  if (handle == nullptr) {
    return LIBUSB_ERROR_INVALID_PARAM;
  }
  return OnDevice(handle->device, call);
}

}  // namespace

// ---- contexts ----

QUARN_LIBUSB_EXPORT int libusb_init(libusb_context** context) {
  // Nothing is allocated for the default context, and libusb_exit(nullptr) then deletes nothing.
  if (context == nullptr) {
    return LIBUSB_SUCCESS;  // the default context
  }
  try {
    *context = std::make_unique<libusb_context>().release();
    return LIBUSB_SUCCESS;
  } catch (const std::bad_alloc&) {
    return LIBUSB_ERROR_NO_MEM;
  }
}

QUARN_LIBUSB_EXPORT void libusb_exit(libusb_context* context) {
  // Deletes the context that libusb_init allocated; null is a no-op.
  std::unique_ptr<libusb_context> owned(context);
}

// ---- devices ----

QUARN_LIBUSB_EXPORT ssize_t libusb_get_device_list(libusb_context*, libusb_device*** list) {
  if (list == nullptr) {
    return LIBUSB_ERROR_INVALID_PARAM;
  }
  try {
    const std::vector<libusb_device*> devices = quarn::usbchip::ListDevices();
    // make_unique value-initialises the array, so the extra last slot is nullptr, the terminator
    // that libusb_free_device_list walks to. For example, one device gives {device, nullptr} and a
    // return of 1.
    auto array = std::make_unique<libusb_device*[]>(devices.size() + 1);
    std::copy(devices.begin(), devices.end(), array.get());
    *list = array.release();
    return static_cast<ssize_t>(devices.size());
  } catch (const std::bad_alloc&) {
    return LIBUSB_ERROR_NO_MEM;
  }
}

QUARN_LIBUSB_EXPORT void libusb_free_device_list(libusb_device** list, int unrefDevices) {
  // The array is deleted when owned leaves scope, after the loop. Devices are given back only when
  // unrefDevices is nonzero, and a null list skips the loop.
  std::unique_ptr<libusb_device*[]> owned(list);
  for (libusb_device** at = list; unrefDevices != 0 && at != nullptr && *at != nullptr; ++at) {
    quarn::usbchip::ReleaseDevice(*at);
  }
}

QUARN_LIBUSB_EXPORT libusb_device* libusb_ref_device(libusb_device* device) {
  if (device != nullptr) {
    // Each reference taken here is given back through ReleaseDevice in libusb_unref_device or
    // libusb_close.
    ++device->references;
  }
  return device;
}

QUARN_LIBUSB_EXPORT void libusb_unref_device(libusb_device* device) {
  quarn::usbchip::ReleaseDevice(device);
}

QUARN_LIBUSB_EXPORT int libusb_get_device_descriptor(libusb_device* device,
                                                     libusb_device_descriptor* descriptor) {
  if (device == nullptr || descriptor == nullptr) {
    return LIBUSB_ERROR_INVALID_PARAM;
  }
  *descriptor = device->descriptor;
  return LIBUSB_SUCCESS;
}

QUARN_LIBUSB_EXPORT int libusb_get_config_descriptor(libusb_device* device, uint8_t index,
                                                     libusb_config_descriptor** config) {
  if (device == nullptr || config == nullptr) {
    return LIBUSB_ERROR_INVALID_PARAM;
  }
  if (index >= device->descriptor.bNumConfigurations) {
    return LIBUSB_ERROR_NOT_FOUND;
  }
  // Each call builds a fresh block from the device's configuration and hands out the address of
  // its config member. The caller frees it with libusb_free_config_descriptor.
  try {
    *config = &quarn::usbchip::MakeConfigBlock(device->configuration).release()->config;
    return LIBUSB_SUCCESS;
  } catch (const std::bad_alloc&) {
    return LIBUSB_ERROR_NO_MEM;
  }
}

QUARN_LIBUSB_EXPORT void libusb_free_config_descriptor(libusb_config_descriptor* config) {
  // The descriptor opens its block (a standard-layout struct).
  std::unique_ptr<ConfigBlock> owned(reinterpret_cast<ConfigBlock*>(config));
}

QUARN_LIBUSB_EXPORT uint8_t libusb_get_bus_number(libusb_device*) {
  // The bus has one number, shared by every device on it.
  return quarn::usbchip::kBusNumber;
}

QUARN_LIBUSB_EXPORT uint8_t libusb_get_device_address(libusb_device* device) {
  return device != nullptr ? device->address : 0;
}

// ---- handles ----

QUARN_LIBUSB_EXPORT int libusb_open(libusb_device* device, libusb_device_handle** handle) {
  if (handle == nullptr) {
    return LIBUSB_ERROR_INVALID_PARAM;
  }
  // The port is asked first, so a refusal or a vanished session returns before any handle is
  // allocated.
  const int status = OnDevice(
      device, [](UsbDevicePort& port, std::uint32_t session) { return port.Open(session); });
  if (status != LIBUSB_SUCCESS) {
    return status;
  }
  try {
    *handle = std::make_unique<libusb_device_handle>().release();
  } catch (const std::bad_alloc&) {
    return LIBUSB_ERROR_NO_MEM;
  }
  (*handle)->device = libusb_ref_device(device);
  return LIBUSB_SUCCESS;
}

QUARN_LIBUSB_EXPORT void libusb_close(libusb_device_handle* handle) {
  std::unique_ptr<libusb_device_handle> owned(handle);
  if (handle == nullptr) {
    return;
  }
  // Closing gives up a claimed interface, also of a device that has gone.
  if (handle->claimed) {
    // The release status is not looked at: the handle is freed whether or not the device is still
    // there.
    OnHandle(handle, [handle](UsbDevicePort& port, std::uint32_t session) {
      return port.Release(session, handle);
    });
  }
  quarn::usbchip::ReleaseDevice(handle->device);
}

QUARN_LIBUSB_EXPORT int libusb_get_configuration(libusb_device_handle* handle, int* config) {
  if (config == nullptr) {
    return LIBUSB_ERROR_INVALID_PARAM;
  }
  return OnHandle(handle, [handle, config](UsbDevicePort& port, std::uint32_t session) {
    // Compares the port's current session with the one the device was found in, so a device from
    // before a replug reports LIBUSB_ERROR_NO_DEVICE.
    if (port.Session() != session) {
      return int{LIBUSB_ERROR_NO_DEVICE};
    }
    *config = handle->device->configuration.value;
    return int{LIBUSB_SUCCESS};
  });
}

QUARN_LIBUSB_EXPORT int libusb_set_configuration(libusb_device_handle* handle, int config) {
  return OnHandle(handle, [handle, config](UsbDevicePort& port, std::uint32_t session) {
    if (handle->claimed) {
      return int{LIBUSB_ERROR_BUSY};
    }
    if (port.Session() != session) {
      return int{LIBUSB_ERROR_NO_DEVICE};
    }
    // The port is never changed. Only the device's single configuration value succeeds; if that
    // value is 1, setting 1 succeeds and setting 2 gives LIBUSB_ERROR_NOT_FOUND.
    return config == handle->device->configuration.value ? int{LIBUSB_SUCCESS}
                                                         : int{LIBUSB_ERROR_NOT_FOUND};
  });
}

QUARN_LIBUSB_EXPORT int libusb_claim_interface(libusb_device_handle* handle, int interface) {
  if (interface != 0) {
    return LIBUSB_ERROR_NOT_FOUND;
  }
  return OnHandle(handle, [handle](UsbDevicePort& port, std::uint32_t session) {
    const int status = port.Claim(session, handle);
    // Once set, claimed stays true, so a failed repeat claim does not undo an earlier successful
    // one.
    handle->claimed = handle->claimed || status == LIBUSB_SUCCESS;
    return status;
  });
}

QUARN_LIBUSB_EXPORT int libusb_release_interface(libusb_device_handle* handle, int interface) {
  if (handle == nullptr || interface != 0 || !handle->claimed) {
    return handle == nullptr ? LIBUSB_ERROR_INVALID_PARAM : LIBUSB_ERROR_NOT_FOUND;
  }
  // Cleared before the port is asked, so the handle is unclaimed even when the port answers
  // LIBUSB_ERROR_NO_DEVICE.
  handle->claimed = false;
  return OnHandle(handle, [handle](UsbDevicePort& port, std::uint32_t session) {
    return port.Release(session, handle);
  });
}

// No kernel driver is ever bound to the device on this bus.
QUARN_LIBUSB_EXPORT int libusb_detach_kernel_driver(libusb_device_handle* handle, int) {
  if (handle == nullptr) {
    return LIBUSB_ERROR_INVALID_PARAM;
  }
  // Callers that look at errno see ENODATA alongside the libusb status.
  errno = ENODATA;
  return LIBUSB_ERROR_NOT_FOUND;
}

QUARN_LIBUSB_EXPORT int libusb_set_auto_detach_kernel_driver(libusb_device_handle* handle, int) {
  // With no driver to detach, the setting is accepted and has no effect.
  return handle == nullptr ? LIBUSB_ERROR_INVALID_PARAM : LIBUSB_SUCCESS;
}

QUARN_LIBUSB_EXPORT int libusb_get_string_descriptor_ascii(libusb_device_handle* handle,
                                                           uint8_t index, unsigned char* data,
                                                           int length) {
  // Index 0 is the USB language-ID table, not text. At least one byte is needed for the
  // terminating NUL.
  if (index == 0 || data == nullptr || length <= 0) {
    return LIBUSB_ERROR_INVALID_PARAM;
  }
  return OnHandle(handle, [=](UsbDevicePort& port, std::uint32_t session) {
    std::string text;
    const int status = port.String(session, index, text);
    if (status != LIBUSB_SUCCESS) {
      return status;
    }
    // At most length − 1 bytes are copied so that the NUL fits. For example, a 14-character string
    // with a length of 8 copies 7 bytes and returns 7.
    const std::size_t count = std::min(text.size(), static_cast<std::size_t>(length - 1));
    std::memcpy(data, text.data(), count);
    data[count] = '\0';
    return static_cast<int>(count);
  });
}

// ---- synchronous transfers ----

QUARN_LIBUSB_EXPORT int libusb_control_transfer(libusb_device_handle* handle, uint8_t requestType,
                                                uint8_t request, uint16_t value, uint16_t index,
                                                unsigned char* data, uint16_t length,
                                                unsigned int timeout) {
  // data may be null only when there is no data stage.
  if (length > 0 && data == nullptr) {
    return LIBUSB_ERROR_INVALID_PARAM;
  }
  // The setup carries the length, so the port can check that the caller's buffer holds its answer
  // before writing into it.
  const ControlSetup setup{requestType, request, value, index, length};
  return OnHandle(handle, [&](UsbDevicePort& port, std::uint32_t session) {
    return port.Control(session, setup, data, timeout);
  });
}

QUARN_LIBUSB_EXPORT int libusb_bulk_transfer(libusb_device_handle* handle, unsigned char endpoint,
                                             unsigned char* data, int length, int* transferred,
                                             unsigned int timeout) {
  // A local count gives the port somewhere to write even when the caller passes a null
  // transferred. It stays 0 if a null handle stops the call before the port.
  int done = 0;
  const int status = OnHandle(handle, [&](UsbDevicePort& port, std::uint32_t session) {
    return port.Bulk(session, endpoint, data, length, &done, timeout);
  });
  if (transferred != nullptr) {
    *transferred = done;
  }
  return status;
}

// ---- asynchronous transfers: present, never used on the cable's path ----

QUARN_LIBUSB_EXPORT libusb_transfer* libusb_alloc_transfer(int isoPackets) {
  // Allocation failure returns null rather than throwing across the C interface.
  if (isoPackets != 0) {
    return nullptr;  // no isochronous endpoints on this bus
  }
  try {
    return std::make_unique<libusb_transfer>().release();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

QUARN_LIBUSB_EXPORT void libusb_free_transfer(libusb_transfer* transfer) {
  std::unique_ptr<libusb_transfer> owned(transfer);
  if (transfer != nullptr && (transfer->flags & LIBUSB_TRANSFER_FREE_BUFFER) != 0) {
    // The buffer is freed before owned deletes the transfer at the end of scope.
    std::free(transfer->buffer);  // the caller's malloc'd buffer, as the flag asks
  }
}

QUARN_LIBUSB_EXPORT int libusb_submit_transfer(libusb_transfer*) {
  return LIBUSB_ERROR_NOT_SUPPORTED;
}

QUARN_LIBUSB_EXPORT int libusb_cancel_transfer(libusb_transfer*) {
  // No transfer is ever in flight, so there is nothing to cancel.
  return LIBUSB_ERROR_NOT_FOUND;
}

QUARN_LIBUSB_EXPORT int libusb_handle_events_timeout(libusb_context*, struct timeval*) {
  // Nothing is ever pending, so this returns at once without waiting for the time-out.
  return LIBUSB_SUCCESS;
}

QUARN_LIBUSB_EXPORT int libusb_handle_events_timeout_completed(libusb_context*, struct timeval*,
                                                               int*) {
  // The completed flag is left as the caller set it.
  return LIBUSB_SUCCESS;
}
