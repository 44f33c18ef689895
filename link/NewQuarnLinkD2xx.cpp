// Thin calls into the D2XX library: each checks its slot, passes the open device handle
// and hands the library's status back untouched. An empty slot reports itself and
// answers FT_INVALID_HANDLE, which looks to callers like a failed call.
#include <string>

#include "link/NewQuarnLink.h"
#include "link/UserMessages.h"

namespace {

bool SlotMissing(const void* slot, const char* name) {
  if (slot != nullptr) {
    return false;
  }
  ShowMessageBox(std::string(name) + " is not valid!");
  return true;
}

}  // namespace

FT_STATUS CNewQuarnLink::FT_Read(void* buffer, DWORD count, DWORD* done) {
  if (SlotMissing(reinterpret_cast<const void*>(m_pfnFT_Read), "FT_Read")) return FT_INVALID_HANDLE;
  return m_pfnFT_Read(m_ftHandle, buffer, count, done);
}

FT_STATUS CNewQuarnLink::FT_Write(const void* buffer, DWORD count, DWORD* done) {
  if (SlotMissing(reinterpret_cast<const void*>(m_pfnFT_Write), "FT_Write"))
    return FT_INVALID_HANDLE;
  return m_pfnFT_Write(m_ftHandle, const_cast<void*>(buffer), count, done);
}

FT_STATUS CNewQuarnLink::FT_Open(int index) {
  if (SlotMissing(reinterpret_cast<const void*>(m_pfnFT_Open), "FT_Open")) return FT_INVALID_HANDLE;
  return m_pfnFT_Open(index, &m_ftHandle);
}

FT_STATUS CNewQuarnLink::FT_OpenEx(void* argument, DWORD flags) {
  if (SlotMissing(reinterpret_cast<const void*>(m_pfnFT_OpenEx), "FT_OpenEx"))
    return FT_INVALID_HANDLE;
  return m_pfnFT_OpenEx(argument, flags, &m_ftHandle);
}

FT_STATUS CNewQuarnLink::FT_ListDevices(void* arg1, void* arg2, DWORD flags) {
  if (SlotMissing(reinterpret_cast<const void*>(m_pfnFT_ListDevices), "FT_ListDevices")) {
    return FT_INVALID_HANDLE;
  }
  return m_pfnFT_ListDevices(arg1, arg2, flags);
}

FT_STATUS CNewQuarnLink::FT_Close() {
  if (SlotMissing(reinterpret_cast<const void*>(m_pfnFT_Close), "FT_Close"))
    return FT_INVALID_HANDLE;
  return m_pfnFT_Close(m_ftHandle);
}

FT_STATUS CNewQuarnLink::FT_ResetDevice() {
  if (SlotMissing(reinterpret_cast<const void*>(m_pfnFT_ResetDevice), "FT_ResetDevice")) {
    return FT_INVALID_HANDLE;
  }
  return m_pfnFT_ResetDevice(m_ftHandle);
}

FT_STATUS CNewQuarnLink::FT_Purge(ULONG mask) {
  if (SlotMissing(reinterpret_cast<const void*>(m_pfnFT_Purge), "FT_Purge"))
    return FT_INVALID_HANDLE;
  return m_pfnFT_Purge(m_ftHandle, mask);
}

FT_STATUS CNewQuarnLink::FT_SetTimeouts(ULONG readMs, ULONG writeMs) {
  if (SlotMissing(reinterpret_cast<const void*>(m_pfnFT_SetTimeouts), "FT_SetTimeouts")) {
    return FT_INVALID_HANDLE;
  }
  return m_pfnFT_SetTimeouts(m_ftHandle, readMs, writeMs);
}

FT_STATUS CNewQuarnLink::FT_SetDivisor(USHORT divisor) {
  if (SlotMissing(reinterpret_cast<const void*>(m_pfnFT_SetDivisor), "FT_SetDivisor")) {
    return FT_INVALID_HANDLE;
  }
  return m_pfnFT_SetDivisor(m_ftHandle, divisor);
}

FT_STATUS CNewQuarnLink::FT_SetFlowControl(USHORT mode, UCHAR xon, UCHAR xoff) {
  if (SlotMissing(reinterpret_cast<const void*>(m_pfnFT_SetFlowControl), "FT_SetFlowControl")) {
    return FT_INVALID_HANDLE;
  }
  return m_pfnFT_SetFlowControl(m_ftHandle, mode, xon, xoff);
}

FT_STATUS CNewQuarnLink::FT_SetDataCharacteristics(UCHAR dataBits, UCHAR stopBits, UCHAR parity) {
  if (SlotMissing(reinterpret_cast<const void*>(m_pfnFT_SetDataCharacteristics),
                  "FT_SetDataCharacteristics")) {
    return FT_INVALID_HANDLE;
  }
  return m_pfnFT_SetDataCharacteristics(m_ftHandle, dataBits, stopBits, parity);
}

FT_STATUS CNewQuarnLink::FT_GetQueueStatus(DWORD* rxCount) {
  if (SlotMissing(reinterpret_cast<const void*>(m_pfnFT_GetQueueStatus), "FT_GetQueueStatus")) {
    return FT_INVALID_HANDLE;
  }
  return m_pfnFT_GetQueueStatus(m_ftHandle, rxCount);
}
