// Thin calls into the D2XX library: each checks its slot, passes the open device handle
// and hands the library's status back untouched. An empty slot reports itself and
// answers FT_INVALID_HANDLE, which looks to callers like a failed call.
#include <string>

#include "link/NewQuarnLink.h"
#include "link/UserMessages.h"

namespace {

// Calls the slot with the given arguments; an empty slot reports itself instead.
template <typename Slot, typename... Args>
FT_STATUS CallSlot(Slot slot, const char* name, Args... args) {
  if (slot == nullptr) {
    ShowMessageBox(std::string(name) + " is not valid!");
    return FT_INVALID_HANDLE;
  }
  return slot(args...);
}

}  // namespace

FT_STATUS CNewQuarnLink::FT_Read(void* buffer, DWORD count, DWORD* done) {
  return CallSlot(m_pfnFT_Read, "FT_Read", m_ftHandle, buffer, count, done);
}

FT_STATUS CNewQuarnLink::FT_Write(const void* buffer, DWORD count, DWORD* done) {
  return CallSlot(m_pfnFT_Write, "FT_Write", m_ftHandle, const_cast<void*>(buffer), count, done);
}

FT_STATUS CNewQuarnLink::FT_Open(int index) {
  return CallSlot(m_pfnFT_Open, "FT_Open", index, &m_ftHandle);
}

FT_STATUS CNewQuarnLink::FT_OpenEx(void* argument, DWORD flags) {
  return CallSlot(m_pfnFT_OpenEx, "FT_OpenEx", argument, flags, &m_ftHandle);
}

FT_STATUS CNewQuarnLink::FT_ListDevices(void* arg1, void* arg2, DWORD flags) {
  return CallSlot(m_pfnFT_ListDevices, "FT_ListDevices", arg1, arg2, flags);
}

FT_STATUS CNewQuarnLink::FT_Close() {
  return CallSlot(m_pfnFT_Close, "FT_Close", m_ftHandle);
}

FT_STATUS CNewQuarnLink::FT_ResetDevice() {
  return CallSlot(m_pfnFT_ResetDevice, "FT_ResetDevice", m_ftHandle);
}

FT_STATUS CNewQuarnLink::FT_Purge(ULONG mask) {
  return CallSlot(m_pfnFT_Purge, "FT_Purge", m_ftHandle, mask);
}

FT_STATUS CNewQuarnLink::FT_SetTimeouts(ULONG readMs, ULONG writeMs) {
  return CallSlot(m_pfnFT_SetTimeouts, "FT_SetTimeouts", m_ftHandle, readMs, writeMs);
}

FT_STATUS CNewQuarnLink::FT_SetDivisor(USHORT divisor) {
  return CallSlot(m_pfnFT_SetDivisor, "FT_SetDivisor", m_ftHandle, divisor);
}

FT_STATUS CNewQuarnLink::FT_SetFlowControl(USHORT mode, UCHAR xon, UCHAR xoff) {
  return CallSlot(m_pfnFT_SetFlowControl, "FT_SetFlowControl", m_ftHandle, mode, xon, xoff);
}

FT_STATUS CNewQuarnLink::FT_SetDataCharacteristics(UCHAR dataBits, UCHAR stopBits, UCHAR parity) {
  return CallSlot(m_pfnFT_SetDataCharacteristics, "FT_SetDataCharacteristics", m_ftHandle, dataBits,
                  stopBits, parity);
}

FT_STATUS CNewQuarnLink::FT_GetQueueStatus(DWORD* rxCount) {
  return CallSlot(m_pfnFT_GetQueueStatus, "FT_GetQueueStatus", m_ftHandle, rxCount);
}
