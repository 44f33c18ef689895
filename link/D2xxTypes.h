// The D2XX driver interface as the link uses it: the types, status codes, flag values
// and the signatures of the 13 entry points resolved by name at run time. Any library
// that exports these 13 functions with these signatures can drive the link: the
// vendor's own driver, our layer over libftdi1, or the virtual cable.
#pragma once

#include <cstdint>

extern "C" {

using FT_HANDLE = void*;
using FT_STATUS = std::uint32_t;
using DWORD = std::uint32_t;
using ULONG = std::uint32_t;
using USHORT = std::uint16_t;
using UCHAR = std::uint8_t;
using WORD = std::uint16_t;
using LPDWORD = DWORD*;
using LPVOID = void*;
using PVOID = void*;

enum : FT_STATUS {
  FT_OK = 0,
  FT_INVALID_HANDLE = 1,
  FT_DEVICE_NOT_FOUND = 2,
  FT_DEVICE_NOT_OPENED = 3,
  FT_IO_ERROR = 4,
  FT_INSUFFICIENT_RESOURCES = 5,
  FT_INVALID_PARAMETER = 6,
  FT_OTHER_ERROR = 18,
};

// FT_ListDevices flags.
constexpr DWORD FT_LIST_NUMBER_ONLY = 0x80000000u;
constexpr DWORD FT_LIST_BY_INDEX = 0x40000000u;
constexpr DWORD FT_LIST_ALL = 0x20000000u;
constexpr DWORD FT_OPEN_BY_SERIAL_NUMBER = 1;
constexpr DWORD FT_OPEN_BY_DESCRIPTION = 2;

// FT_Purge masks.
constexpr ULONG FT_PURGE_RX = 1;
constexpr ULONG FT_PURGE_TX = 2;

using PFN_FT_Open = FT_STATUS (*)(int deviceNumber, FT_HANDLE* handle);
using PFN_FT_OpenEx = FT_STATUS (*)(PVOID arg1, DWORD flags, FT_HANDLE* handle);
using PFN_FT_ListDevices = FT_STATUS (*)(PVOID arg1, PVOID arg2, DWORD flags);
using PFN_FT_Close = FT_STATUS (*)(FT_HANDLE handle);
using PFN_FT_Read = FT_STATUS (*)(FT_HANDLE handle, LPVOID buffer, DWORD bytesToRead,
                                  LPDWORD bytesReturned);
using PFN_FT_Write = FT_STATUS (*)(FT_HANDLE handle, LPVOID buffer, DWORD bytesToWrite,
                                   LPDWORD bytesWritten);
using PFN_FT_ResetDevice = FT_STATUS (*)(FT_HANDLE handle);
using PFN_FT_Purge = FT_STATUS (*)(FT_HANDLE handle, ULONG mask);
using PFN_FT_SetTimeouts = FT_STATUS (*)(FT_HANDLE handle, ULONG readTimeout, ULONG writeTimeout);
using PFN_FT_SetDivisor = FT_STATUS (*)(FT_HANDLE handle, USHORT divisor);
using PFN_FT_SetDataCharacteristics = FT_STATUS (*)(FT_HANDLE handle, UCHAR wordLength,
                                                    UCHAR stopBits, UCHAR parity);
using PFN_FT_SetFlowControl = FT_STATUS (*)(FT_HANDLE handle, USHORT flowControl, UCHAR xon,
                                            UCHAR xoff);
using PFN_FT_GetQueueStatus = FT_STATUS (*)(FT_HANDLE handle, DWORD* rxBytes);

}  // extern "C"

// The same 13 entry points as one table, in the order the loader resolves them.
struct D2xxEntryPoints {
  PFN_FT_Write FT_Write = nullptr;
  PFN_FT_Read FT_Read = nullptr;
  PFN_FT_Open FT_Open = nullptr;
  PFN_FT_OpenEx FT_OpenEx = nullptr;
  PFN_FT_ListDevices FT_ListDevices = nullptr;
  PFN_FT_Close FT_Close = nullptr;
  PFN_FT_ResetDevice FT_ResetDevice = nullptr;
  PFN_FT_Purge FT_Purge = nullptr;
  PFN_FT_SetTimeouts FT_SetTimeouts = nullptr;
  PFN_FT_SetFlowControl FT_SetFlowControl = nullptr;
  PFN_FT_SetDivisor FT_SetDivisor = nullptr;
  PFN_FT_SetDataCharacteristics FT_SetDataCharacteristics = nullptr;
  PFN_FT_GetQueueStatus FT_GetQueueStatus = nullptr;
};
