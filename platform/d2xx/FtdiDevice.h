// One open cable: the D2XX operations on an opened libftdi context. Data-path calls
// (read, write, purge, reset, settings) are serialised by a lock; the queue status only
// peeks, so the monitor can ask while a job's read is waiting.
#pragma once

#include <cstdint>
#include <mutex>

#include "link/D2xxTypes.h"
#include "platform/d2xx/FtdiContext.h"

namespace quarn::d2xx {

// The latency timer set at open: the chip hands over what it holds after this many
// milliseconds, so that the one-byte-back exchanges of the link do not wait 16 ms each.
constexpr unsigned char kLatencyTimerMs = 2;
// Read and write time-outs until the caller sets its own.
constexpr ULONG kDefaultTimeoutMs = 3000;

class FtdiDevice {
 public:
  // Takes an opened context and applies the open-time settings.
  explicit FtdiDevice(FtdiContextPtr context);
  FtdiDevice(const FtdiDevice&) = delete;
  FtdiDevice& operator=(const FtdiDevice&) = delete;

  // Waits until count bytes have arrived or the read time-out has passed; FT_OK in both
  // cases, with the number that arrived in *done.
  FT_STATUS Read(std::uint8_t* buffer, DWORD count, DWORD* done);
  FT_STATUS Write(const std::uint8_t* buffer, DWORD count, DWORD* done);
  FT_STATUS Reset();
  FT_STATUS Purge(ULONG mask);
  // A time-out of 0 stands for the default, so that no call waits without bound.
  FT_STATUS SetTimeouts(ULONG readMs, ULONG writeMs);
  FT_STATUS SetDivisor(USHORT divisor);
  FT_STATUS SetDataCharacteristics(UCHAR bits, UCHAR stopBits, UCHAR parity);
  FT_STATUS SetFlowControl(USHORT mode, UCHAR xon, UCHAR xoff);
  // Asks the chip for its modem status: fails once the device is gone.
  FT_STATUS GetQueueStatus(DWORD* rxCount);

 private:
  std::mutex m_io;
  FtdiContextPtr m_context;
  // Copied at open, so that the queue status needs no lock on the context.
  libusb_device_handle* m_usb = nullptr;
  std::uint16_t m_port = 0;
  bool m_indexNamesPort = false;
  ULONG m_readTimeoutMs = kDefaultTimeoutMs;
  ULONG m_writeTimeoutMs = kDefaultTimeoutMs;
};

}  // namespace quarn::d2xx
