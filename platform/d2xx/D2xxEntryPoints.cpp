// The 13 D2XX entry points with C linkage, the only symbols this library exports.
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "link/D2xxTypes.h"
#include "platform/d2xx/DeviceEnumeration.h"
#include "platform/d2xx/FtdiDevice.h"
#include "platform/d2xx/HandleRegistry.h"

// Declared from the one list, so each definition below must match its signature.
QUARN_D2XX_ENTRY_POINTS(QUARN_D2XX_DECLARE_EXPORT)

namespace {

using quarn::d2xx::DeviceEnumeration;
using quarn::d2xx::FindHandle;
using quarn::d2xx::FtdiDevice;

// The listing buffers are 64 bytes each, terminator included.
constexpr std::size_t kListBufferBytes = 64;

// On failure, returns the status that Open set and leaves *handle untouched. On success, the
// opened context is wrapped in a shared FtdiDevice, and the handle from RegisterHandle is stored.
FT_STATUS OpenListed(DeviceEnumeration& devices, std::size_t index, FT_HANDLE* handle) {
  FT_STATUS status = FT_OK;
  auto context = devices.Open(index, status);
  if (!context) {
    return status;
  }
  *handle = quarn::d2xx::RegisterHandle(std::make_shared<FtdiDevice>(std::move(context)));
  return FT_OK;
}

// Fills the null-ended array of 64-byte buffers with the descriptions; never writes past
// the array's end or a buffer's end. The count is the number of buffers filled.
FT_STATUS ListDescriptions(char** buffers, DWORD* count) {
  // A new enumeration for each call; its status is checked before any buffer is touched.
  DeviceEnumeration devices;
  if (devices.status() != FT_OK) {
    return devices.status();
  }
  DWORD filled = 0;
  // Stops at whichever comes first, the end of the devices or a null buffer pointer. With 3
  // devices and 2 buffers, 2 are filled and the count is 2.
  for (std::size_t i = 0; i < devices.size() && buffers[i] != nullptr; ++i) {
    const std::string& text = devices.description(i);
    // A 70-character description copies 63 bytes and then the terminator at index 63; a shorter
    // one is copied whole.
    const std::size_t n = text.size() < kListBufferBytes ? text.size() : kListBufferBytes - 1;
    std::memcpy(buffers[i], text.data(), n);
    buffers[i][n] = '\0';
    ++filled;
  }
  *count = filled;
  return FT_OK;
}

}  // namespace

QUARN_D2XX_EXPORT FT_STATUS FT_ListDevices(PVOID arg1, PVOID arg2, DWORD flags) {
  // In count-only mode, arg1 receives the number of devices and arg2 is not used.
  if (flags == FT_LIST_NUMBER_ONLY) {
    if (arg1 == nullptr) {
      return FT_INVALID_PARAMETER;
    }
    DeviceEnumeration devices;
    if (devices.status() != FT_OK) {
      return devices.status();
    }
    *static_cast<DWORD*>(arg1) = static_cast<DWORD>(devices.size());
    return FT_OK;
  }
  // The only other accepted mode lists descriptions, with arg1 as the buffer array and arg2 as the
  // count; every other flag value is refused.
  if (flags == (FT_LIST_ALL | FT_OPEN_BY_DESCRIPTION)) {
    if (arg1 == nullptr || arg2 == nullptr) {
      return FT_INVALID_PARAMETER;
    }
    return ListDescriptions(static_cast<char**>(arg1), static_cast<DWORD*>(arg2));
  }
  return FT_INVALID_PARAMETER;
}

QUARN_D2XX_EXPORT FT_STATUS FT_Open(int deviceNumber, FT_HANDLE* handle) {
  // A negative number is refused here, before the cast to size_t below would turn it into a huge
  // index.
  if (handle == nullptr || deviceNumber < 0) {
    return FT_INVALID_PARAMETER;
  }
  DeviceEnumeration devices;
  if (devices.status() != FT_OK) {
    return devices.status();
  }
  return OpenListed(devices, static_cast<std::size_t>(deviceNumber), handle);
}

QUARN_D2XX_EXPORT FT_STATUS FT_OpenEx(PVOID arg1, DWORD flags, FT_HANDLE* handle) {
  // Only opening by description is supported; arg1 is the NUL-terminated description text.
  if (handle == nullptr || arg1 == nullptr || flags != FT_OPEN_BY_DESCRIPTION) {
    return FT_INVALID_PARAMETER;
  }
  DeviceEnumeration devices;
  if (devices.status() != FT_OK) {
    return devices.status();
  }
  const std::size_t index = devices.Find(static_cast<const char*>(arg1));
  // Find returns size() when no device has that description.
  if (index == devices.size()) {
    return FT_DEVICE_NOT_FOUND;
  }
  return OpenListed(devices, index, handle);
}

QUARN_D2XX_EXPORT FT_STATUS FT_Close(FT_HANDLE handle) {
  return quarn::d2xx::ReleaseHandle(handle) ? FT_OK : FT_INVALID_HANDLE;
}

QUARN_D2XX_EXPORT FT_STATUS FT_Read(FT_HANDLE handle, LPVOID buffer, DWORD count, LPDWORD done) {
  auto device = FindHandle(handle);
  if (!device) {
    return FT_INVALID_HANDLE;
  }
  // The handle is checked before the arguments, so an unknown handle with a null `done` still
  // gives FT_INVALID_HANDLE. A null buffer is allowed when count is zero.
  if ((buffer == nullptr && count != 0) || done == nullptr) {
    return FT_INVALID_PARAMETER;
  }
  return device->Read(static_cast<std::uint8_t*>(buffer), count, done);
}

QUARN_D2XX_EXPORT FT_STATUS FT_Write(FT_HANDLE handle, LPVOID buffer, DWORD count, LPDWORD done) {
  auto device = FindHandle(handle);
  if (!device) {
    return FT_INVALID_HANDLE;
  }
  if ((buffer == nullptr && count != 0) || done == nullptr) {
    return FT_INVALID_PARAMETER;
  }
  return device->Write(static_cast<const std::uint8_t*>(buffer), count, done);
}

QUARN_D2XX_EXPORT FT_STATUS FT_ResetDevice(FT_HANDLE handle) {
  auto device = FindHandle(handle);
  // This and the setters below follow one pattern: look up the handle and pass the arguments on
  // unchanged. No argument is checked here, and an unknown handle gives FT_INVALID_HANDLE.
  return device ? device->Reset() : FT_INVALID_HANDLE;
}

QUARN_D2XX_EXPORT FT_STATUS FT_Purge(FT_HANDLE handle, ULONG mask) {
  auto device = FindHandle(handle);
  return device ? device->Purge(mask) : FT_INVALID_HANDLE;
}

QUARN_D2XX_EXPORT FT_STATUS FT_SetTimeouts(FT_HANDLE handle, ULONG readTimeout,
                                           ULONG writeTimeout) {
  auto device = FindHandle(handle);
  return device ? device->SetTimeouts(readTimeout, writeTimeout) : FT_INVALID_HANDLE;
}

QUARN_D2XX_EXPORT FT_STATUS FT_SetDivisor(FT_HANDLE handle, USHORT divisor) {
  auto device = FindHandle(handle);
  return device ? device->SetDivisor(divisor) : FT_INVALID_HANDLE;
}

QUARN_D2XX_EXPORT FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, UCHAR wordLength,
                                                      UCHAR stopBits, UCHAR parity) {
  auto device = FindHandle(handle);
  return device ? device->SetDataCharacteristics(wordLength, stopBits, parity) : FT_INVALID_HANDLE;
}

QUARN_D2XX_EXPORT FT_STATUS FT_SetFlowControl(FT_HANDLE handle, USHORT flowControl, UCHAR xon,
                                              UCHAR xoff) {
  auto device = FindHandle(handle);
  return device ? device->SetFlowControl(flowControl, xon, xoff) : FT_INVALID_HANDLE;
}

QUARN_D2XX_EXPORT FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, DWORD* rxBytes) {
  auto device = FindHandle(handle);
  if (!device) {
    return FT_INVALID_HANDLE;
  }
  // Checked only after the handle is found, as in FT_Read and FT_Write.
  if (rxBytes == nullptr) {
    return FT_INVALID_PARAMETER;
  }
  return device->GetQueueStatus(rxBytes);
}
