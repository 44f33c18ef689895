// One open cable: the D2XX operations on an opened libftdi context. Data-path calls
// (read, write, purge, reset, settings) are serialised by a lock; the queue status only
// peeks, so the monitor can ask while a job's read is waiting.
//
// The far end of the link answers every byte written with one byte, and the callers read
// those answers after a whole write (a read's data phase writes up to 64 KB of filler and
// then reads the data). The chip keeps only a small buffer of bytes for the host (128
// bytes on the cable's chip) and drops what comes on top, and libftdi reads only when
// asked. So a write goes out in slices of two packets' worth of data, and after each the
// answers that came back are taken off the chip into a receive queue, as the vendor's
// driver keeps one; reads are served from that queue first.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>

#include "link/D2xxTypes.h"
#include "platform/d2xx/FtdiContext.h"

namespace quarn::d2xx {

// The latency timer set at open: the chip hands over what it holds after this many
// milliseconds, so that the one-byte-back exchanges of the link do not wait 16 ms each.
constexpr unsigned char kLatencyTimerMs = 2;
// Read and write time-outs until the caller sets its own.
constexpr ULONG kDefaultTimeoutMs = 3000;
// The shortest time-out of one USB read: the chip answers every read within its latency
// timer, so a read of the chip never times out and never loses what it brought.
constexpr int kMinTransferTimeoutMs = kLatencyTimerMs + 8;

class FtdiDevice {
 public:
  // Takes an opened context and applies the open-time settings.
  explicit FtdiDevice(FtdiContextPtr context);
  FtdiDevice(const FtdiDevice&) = delete;
  FtdiDevice& operator=(const FtdiDevice&) = delete;

  // Waits until count bytes have arrived or the read time-out has passed; FT_OK in both
  // cases, with the number that arrived in *done. FT_IO_ERROR once the device has gone.
  FT_STATUS Read(std::uint8_t* buffer, DWORD count, DWORD* done);
  // Sends the bytes and takes what came back for them into the receive queue.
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
  // Takes the answers to `expected` bytes just written off the chip: until they have all
  // come, or the chip has twice in a row had nothing to hand over.
  FT_STATUS Collect(DWORD expected);
  // One read of the chip through libftdi: the bytes read, 0 when none came in time, or
  // below 0 when the device failed.
  int ReadChip(std::uint8_t* buffer, DWORD count, int transferTimeoutMs);
  DWORD TakeReceived(std::uint8_t* buffer, DWORD count);

  std::mutex m_io;
  FtdiContextPtr m_context;
  // Copied at open, so that the queue status needs no lock on the context.
  libusb_device_handle* m_usb = nullptr;
  std::uint16_t m_port = 0;
  bool m_indexNamesPort = false;
  ULONG m_readTimeoutMs = kDefaultTimeoutMs;
  ULONG m_writeTimeoutMs = kDefaultTimeoutMs;
  // Two packets' worth of data, which the chip's buffer for the host always holds.
  DWORD m_sliceBytes = 124;
  std::deque<std::uint8_t> m_received;
};

}  // namespace quarn::d2xx
