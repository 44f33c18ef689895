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

// The 13 entry points, once, in the order the loader resolves them:
// X(name, parameter list, argument list). Everything that names them all (the pointer
// types, the table below, the link's slots, the loader, the libraries' exports and the
// test stand-ins) is derived from this list.
#define QUARN_D2XX_ENTRY_POINTS(X)                                                                 \
  X(FT_Write, (FT_HANDLE handle, LPVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten),         \
    (handle, buffer, bytesToWrite, bytesWritten))                                                  \
  X(FT_Read, (FT_HANDLE handle, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesReturned),          \
    (handle, buffer, bytesToRead, bytesReturned))                                                  \
  X(FT_Open, (int deviceNumber, FT_HANDLE* handle), (deviceNumber, handle))                        \
  X(FT_OpenEx, (PVOID arg1, DWORD flags, FT_HANDLE * handle), (arg1, flags, handle))               \
  X(FT_ListDevices, (PVOID arg1, PVOID arg2, DWORD flags), (arg1, arg2, flags))                    \
  X(FT_Close, (FT_HANDLE handle), (handle))                                                        \
  X(FT_ResetDevice, (FT_HANDLE handle), (handle))                                                  \
  X(FT_Purge, (FT_HANDLE handle, ULONG mask), (handle, mask))                                      \
  X(FT_SetTimeouts, (FT_HANDLE handle, ULONG readTimeout, ULONG writeTimeout),                     \
    (handle, readTimeout, writeTimeout))                                                           \
  X(FT_SetFlowControl, (FT_HANDLE handle, USHORT flowControl, UCHAR xon, UCHAR xoff),              \
    (handle, flowControl, xon, xoff))                                                              \
  X(FT_SetDivisor, (FT_HANDLE handle, USHORT divisor), (handle, divisor))                          \
  X(FT_SetDataCharacteristics, (FT_HANDLE handle, UCHAR wordLength, UCHAR stopBits, UCHAR parity), \
    (handle, wordLength, stopBits, parity))                                                        \
  X(FT_GetQueueStatus, (FT_HANDLE handle, DWORD * rxBytes), (handle, rxBytes))

#define QUARN_D2XX_POINTER_TYPE(name, parameters, arguments) \
  using PFN_##name = FT_STATUS(*) parameters;
QUARN_D2XX_ENTRY_POINTS(QUARN_D2XX_POINTER_TYPE)
#undef QUARN_D2XX_POINTER_TYPE

}  // extern "C"

// The same 13 entry points as one table, in the order the loader resolves them.
struct D2xxEntryPoints {
#define QUARN_D2XX_TABLE_SLOT(name, parameters, arguments) PFN_##name name = nullptr;
  QUARN_D2XX_ENTRY_POINTS(QUARN_D2XX_TABLE_SLOT)
#undef QUARN_D2XX_TABLE_SLOT
};

// A library that exports the entry points declares them with this, so the compiler holds
// each definition to the list's signature.
#define QUARN_D2XX_EXPORT extern "C" __attribute__((visibility("default")))
#define QUARN_D2XX_DECLARE_EXPORT(name, parameters, arguments) \
  QUARN_D2XX_EXPORT FT_STATUS name parameters;
