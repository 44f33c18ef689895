// libquarn-vgba.so: the 13 D2XX entry points with C linkage over a default virtual cable
// whose cart lives in an image file, so that a restarted program finds the cart as it
// left it. A cable installed by the host process takes the default's place.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "platform/vgba/VirtualCable.h"

namespace {

using quarn::vgba::VirtualCable;

// $QUARN_VIRTUAL_CART, else virtual-cart.img in the per-user data folder; empty when
// neither names a place.
std::string DefaultImagePath() {
  if (const char* path = std::getenv("QUARN_VIRTUAL_CART"); path != nullptr && *path != '\0') {
    return path;
  }
  std::filesystem::path base;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
    base = data;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    return {};
  }
  return (base / "NewQuarn" / "NewQuarn" / "virtual-cart.img").string();
}

std::unique_ptr<VirtualCable> MakeDefaultCable() {
  const std::string path = DefaultImagePath();
  if (!path.empty()) {
    try {
      std::error_code ignored;
      std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
      return std::make_unique<VirtualCable>(path);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "virtual cable: %s; the cart lives in memory for this run\n",
                   error.what());
    }
  }
  return std::make_unique<VirtualCable>();
}

const D2xxEntryPoints& Cable() {
  static std::unique_ptr<VirtualCable> defaultCable;
  static std::once_flag once;
  std::call_once(once, [] {
    if (VirtualCable::Installed() == nullptr) {
      defaultCable = MakeDefaultCable();
      defaultCable->Install();
    }
  });
  static const D2xxEntryPoints entryPoints = VirtualCable::EntryPoints();
  return entryPoints;
}

}  // namespace

#define QUARN_EXPORT extern "C" __attribute__((visibility("default")))

QUARN_EXPORT FT_STATUS FT_Open(int deviceNumber, FT_HANDLE* handle) {
  return Cable().FT_Open(deviceNumber, handle);
}

QUARN_EXPORT FT_STATUS FT_OpenEx(PVOID arg1, DWORD flags, FT_HANDLE* handle) {
  return Cable().FT_OpenEx(arg1, flags, handle);
}

QUARN_EXPORT FT_STATUS FT_ListDevices(PVOID arg1, PVOID arg2, DWORD flags) {
  return Cable().FT_ListDevices(arg1, arg2, flags);
}

QUARN_EXPORT FT_STATUS FT_Close(FT_HANDLE handle) {
  return Cable().FT_Close(handle);
}

QUARN_EXPORT FT_STATUS FT_Read(FT_HANDLE handle, LPVOID buffer, DWORD bytesToRead,
                               LPDWORD bytesReturned) {
  return Cable().FT_Read(handle, buffer, bytesToRead, bytesReturned);
}

QUARN_EXPORT FT_STATUS FT_Write(FT_HANDLE handle, LPVOID buffer, DWORD bytesToWrite,
                                LPDWORD bytesWritten) {
  return Cable().FT_Write(handle, buffer, bytesToWrite, bytesWritten);
}

QUARN_EXPORT FT_STATUS FT_ResetDevice(FT_HANDLE handle) {
  return Cable().FT_ResetDevice(handle);
}

QUARN_EXPORT FT_STATUS FT_Purge(FT_HANDLE handle, ULONG mask) {
  return Cable().FT_Purge(handle, mask);
}

QUARN_EXPORT FT_STATUS FT_SetTimeouts(FT_HANDLE handle, ULONG readTimeout, ULONG writeTimeout) {
  return Cable().FT_SetTimeouts(handle, readTimeout, writeTimeout);
}

QUARN_EXPORT FT_STATUS FT_SetDivisor(FT_HANDLE handle, USHORT divisor) {
  return Cable().FT_SetDivisor(handle, divisor);
}

QUARN_EXPORT FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, UCHAR wordLength, UCHAR stopBits,
                                                 UCHAR parity) {
  return Cable().FT_SetDataCharacteristics(handle, wordLength, stopBits, parity);
}

QUARN_EXPORT FT_STATUS FT_SetFlowControl(FT_HANDLE handle, USHORT flowControl, UCHAR xon,
                                         UCHAR xoff) {
  return Cable().FT_SetFlowControl(handle, flowControl, xon, xoff);
}

QUARN_EXPORT FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, DWORD* rxBytes) {
  return Cable().FT_GetQueueStatus(handle, rxBytes);
}
