// A D2XX library for the loading tests: every entry point answers FT_OK and does nothing.
// Building with STUB_OMIT_<name> leaves that entry point out; STUB_OMIT_ALL leaves all out.
#include "link/D2xxTypes.h"

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

#if !defined(STUB_OMIT_FT_Write) && !defined(STUB_OMIT_ALL)
STUB_EXPORT FT_STATUS FT_Write(FT_HANDLE, LPVOID, DWORD, LPDWORD done) {
  *done = 0;
  return FT_OK;
}
#endif
#if !defined(STUB_OMIT_FT_Read) && !defined(STUB_OMIT_ALL)
STUB_EXPORT FT_STATUS FT_Read(FT_HANDLE, LPVOID, DWORD, LPDWORD done) {
  *done = 0;
  return FT_OK;
}
#endif
#if !defined(STUB_OMIT_FT_Open) && !defined(STUB_OMIT_ALL)
STUB_EXPORT FT_STATUS FT_Open(int, FT_HANDLE*) {
  return FT_OK;
}
#endif
#if !defined(STUB_OMIT_FT_OpenEx) && !defined(STUB_OMIT_ALL)
STUB_EXPORT FT_STATUS FT_OpenEx(PVOID, DWORD, FT_HANDLE*) {
  return FT_OK;
}
#endif
#if !defined(STUB_OMIT_FT_ListDevices) && !defined(STUB_OMIT_ALL)
// Reports 7 devices when asked for the number, so a test can tell this stub answered.
STUB_EXPORT FT_STATUS FT_ListDevices(PVOID count, PVOID, DWORD flags) {
  if (flags == FT_LIST_NUMBER_ONLY) *static_cast<DWORD*>(count) = 7;
  return FT_OK;
}
#endif
#if !defined(STUB_OMIT_FT_Close) && !defined(STUB_OMIT_ALL)
STUB_EXPORT FT_STATUS FT_Close(FT_HANDLE) {
  return FT_OK;
}
#endif
#if !defined(STUB_OMIT_FT_ResetDevice) && !defined(STUB_OMIT_ALL)
STUB_EXPORT FT_STATUS FT_ResetDevice(FT_HANDLE) {
  return FT_OK;
}
#endif
#if !defined(STUB_OMIT_FT_Purge) && !defined(STUB_OMIT_ALL)
STUB_EXPORT FT_STATUS FT_Purge(FT_HANDLE, ULONG) {
  return FT_OK;
}
#endif
#if !defined(STUB_OMIT_FT_SetTimeouts) && !defined(STUB_OMIT_ALL)
STUB_EXPORT FT_STATUS FT_SetTimeouts(FT_HANDLE, ULONG, ULONG) {
  return FT_OK;
}
#endif
#if !defined(STUB_OMIT_FT_SetFlowControl) && !defined(STUB_OMIT_ALL)
STUB_EXPORT FT_STATUS FT_SetFlowControl(FT_HANDLE, USHORT, UCHAR, UCHAR) {
  return FT_OK;
}
#endif
#if !defined(STUB_OMIT_FT_SetDivisor) && !defined(STUB_OMIT_ALL)
STUB_EXPORT FT_STATUS FT_SetDivisor(FT_HANDLE, USHORT) {
  return FT_OK;
}
#endif
#if !defined(STUB_OMIT_FT_SetDataCharacteristics) && !defined(STUB_OMIT_ALL)
STUB_EXPORT FT_STATUS FT_SetDataCharacteristics(FT_HANDLE, UCHAR, UCHAR, UCHAR) {
  return FT_OK;
}
#endif
#if !defined(STUB_OMIT_FT_GetQueueStatus) && !defined(STUB_OMIT_ALL)
STUB_EXPORT FT_STATUS FT_GetQueueStatus(FT_HANDLE, DWORD* rx) {
  *rx = 0;
  return FT_OK;
}
#endif
