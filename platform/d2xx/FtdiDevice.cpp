#include "platform/d2xx/FtdiDevice.h"

#include <libusb.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <utility>
#include <vector>

#include "platform/d2xx/DivisorRequest.h"

namespace quarn::d2xx {
namespace {

// Vendor requests to the device (host to device, and device to host), as plain numbers:
// the library's own macros mix two enumeration types.
constexpr std::uint8_t kVendorOutRequest = 0x40;
constexpr std::uint8_t kVendorInRequest = 0xC0;

using Clock = std::chrono::steady_clock;

// Control requests of the monitor's queue status; short, as the chip answers at once.
constexpr unsigned kStatusTimeoutMs = 500;

constexpr USHORT kFlowNone = 0x0000;
constexpr USHORT kFlowRtsCts = 0x0100;
constexpr USHORT kFlowDtrDsr = 0x0200;
constexpr USHORT kFlowXonXoff = 0x0400;

bool IndexNamesPort(ftdi_chip_type type) {
  return type == TYPE_2232C || type == TYPE_2232H || type == TYPE_4232H || type == TYPE_232H;
}

int ClampToInt(ULONG value) {
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// Every packet from the chip opens with its two status bytes.
constexpr int kStatusBytes = 2;
constexpr int kSmallestPacket = 64;
// A chip that has twice in a row had nothing for the host has answered all it was going to.
constexpr int kIdleReadsAfterWrite = 2;

}  // namespace

FtdiDevice::FtdiDevice(FtdiContextPtr context) : m_context(std::move(context)) {
  ftdi_context* c = m_context.get();
  m_usb = c->usb_dev;
  m_port = static_cast<std::uint16_t>(c->index);
  m_indexNamesPort = IndexNamesPort(c->type);
  c->usb_read_timeout = static_cast<int>(m_readTimeoutMs);
  c->usb_write_timeout = static_cast<int>(m_writeTimeoutMs);
  ftdi_set_latency_timer(c, kLatencyTimerMs);
  // Each USB read asks for two packets, so that the answers to a slice come in one read
  // without waiting for the latency timer.
  const int packet = std::max(static_cast<int>(c->max_packet_size), kSmallestPacket);
  m_sliceBytes = static_cast<DWORD>(2 * (packet - kStatusBytes));
  ftdi_read_data_set_chunksize(c, static_cast<unsigned>(2 * packet));
}

FT_STATUS FtdiDevice::Read(std::uint8_t* buffer, DWORD count, DWORD* done) {
  std::lock_guard lock(m_io);
  const auto deadline = Clock::now() + std::chrono::milliseconds(m_readTimeoutMs);
  DWORD got = TakeReceived(buffer, count);
  // libftdi hands over what the chip has sent so far; keep asking until the count is
  // complete or the time is up. Each USB read returns within one latency period.
  FT_STATUS status = FT_OK;
  while (got < count) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    const int timeoutMs =
        static_cast<int>(std::clamp<long long>(left.count(), kMinTransferTimeoutMs, INT_MAX));
    const int n = ReadChip(buffer + got, count - got, timeoutMs);
    if (n < 0) {
      status = FT_IO_ERROR;
      break;
    }
    got += static_cast<DWORD>(n);
    if (got < count && Clock::now() >= deadline) {
      break;
    }
  }
  *done = got;
  return status;
}

FT_STATUS FtdiDevice::Write(const std::uint8_t* buffer, DWORD count, DWORD* done) {
  std::lock_guard lock(m_io);
  ftdi_context* c = m_context.get();
  c->usb_write_timeout = ClampToInt(m_writeTimeoutMs);
  DWORD sent = 0;
  FT_STATUS status = FT_OK;
  while (sent < count && status == FT_OK) {
    const DWORD slice = std::min(m_sliceBytes, count - sent);
    const int n = ftdi_write_data(c, buffer + sent, static_cast<int>(slice));
    if (n <= 0) {
      status = FT_IO_ERROR;
      break;
    }
    sent += static_cast<DWORD>(n);
    status = Collect(static_cast<DWORD>(n));
  }
  *done = sent;
  return status;
}

FT_STATUS FtdiDevice::Collect(DWORD expected) {
  std::vector<std::uint8_t> answers(expected);
  DWORD got = 0;
  int idle = 0;
  while (got < expected && idle < kIdleReadsAfterWrite) {
    const int n = ReadChip(answers.data() + got, expected - got, kMinTransferTimeoutMs);
    if (n < 0) {
      return FT_IO_ERROR;
    }
    idle = n == 0 ? idle + 1 : 0;
    got += static_cast<DWORD>(n);
  }
  m_received.insert(m_received.end(), answers.begin(), answers.begin() + got);
  return FT_OK;
}

int FtdiDevice::ReadChip(std::uint8_t* buffer, DWORD count, int transferTimeoutMs) {
  m_context->usb_read_timeout = transferTimeoutMs;
  const int n = ftdi_read_data(m_context.get(), buffer, ClampToInt(count));
  // A chip that answered too late for the time-out is a read in which nothing came.
  return n == LIBUSB_ERROR_TIMEOUT ? 0 : n;
}

DWORD FtdiDevice::TakeReceived(std::uint8_t* buffer, DWORD count) {
  const DWORD taken = static_cast<DWORD>(std::min<std::size_t>(count, m_received.size()));
  std::copy_n(m_received.begin(), taken, buffer);
  m_received.erase(m_received.begin(), m_received.begin() + taken);
  return taken;
}

FT_STATUS FtdiDevice::Reset() {
  std::lock_guard lock(m_io);
  m_received.clear();
  return ftdi_usb_reset(m_context.get()) < 0 ? FT_IO_ERROR : FT_OK;
}

FT_STATUS FtdiDevice::Purge(ULONG mask) {
  if ((mask & ~(FT_PURGE_RX | FT_PURGE_TX)) != 0) {
    return FT_INVALID_PARAMETER;
  }
  std::lock_guard lock(m_io);
  if ((mask & FT_PURGE_RX) != 0) {
    m_received.clear();
    if (ftdi_tciflush(m_context.get()) < 0) {
      return FT_IO_ERROR;
    }
  }
  if ((mask & FT_PURGE_TX) != 0 && ftdi_tcoflush(m_context.get()) < 0) {
    return FT_IO_ERROR;
  }
  return FT_OK;
}

FT_STATUS FtdiDevice::SetTimeouts(ULONG readMs, ULONG writeMs) {
  std::lock_guard lock(m_io);
  m_readTimeoutMs = readMs != 0 ? readMs : kDefaultTimeoutMs;
  m_writeTimeoutMs = writeMs != 0 ? writeMs : kDefaultTimeoutMs;
  return FT_OK;
}

FT_STATUS FtdiDevice::SetDivisor(USHORT divisor) {
  std::lock_guard lock(m_io);
  const DivisorRequest request =
      EncodeDivisorRequest(divisor, m_indexNamesPort, static_cast<std::uint8_t>(m_port));
  const int rc = libusb_control_transfer(m_usb, kVendorOutRequest, kSetBaudRateRequest,
                                         request.value, request.index, nullptr, 0,
                                         static_cast<unsigned>(ClampToInt(m_writeTimeoutMs)));
  return rc < 0 ? FT_IO_ERROR : FT_OK;
}

FT_STATUS FtdiDevice::SetDataCharacteristics(UCHAR bits, UCHAR stopBits, UCHAR parity) {
  // The driver's codes equal libftdi's: 7/8 bits; stop bits 0 (one), 2 (two); parity
  // 0 none, 1 odd, 2 even, 3 mark, 4 space.
  if ((bits != BITS_7 && bits != BITS_8) || (stopBits != STOP_BIT_1 && stopBits != STOP_BIT_2) ||
      parity > SPACE) {
    return FT_INVALID_PARAMETER;
  }
  std::lock_guard lock(m_io);
  const int rc = ftdi_set_line_property(m_context.get(), static_cast<ftdi_bits_type>(bits),
                                        static_cast<ftdi_stopbits_type>(stopBits),
                                        static_cast<ftdi_parity_type>(parity));
  return rc < 0 ? FT_IO_ERROR : FT_OK;
}

FT_STATUS FtdiDevice::SetFlowControl(USHORT mode, UCHAR xon, UCHAR xoff) {
  std::lock_guard lock(m_io);
  int rc = 0;
  switch (mode) {
    case kFlowNone:
      rc = ftdi_setflowctrl(m_context.get(), SIO_DISABLE_FLOW_CTRL);
      break;
    case kFlowRtsCts:
      rc = ftdi_setflowctrl(m_context.get(), SIO_RTS_CTS_HS);
      break;
    case kFlowDtrDsr:
      rc = ftdi_setflowctrl(m_context.get(), SIO_DTR_DSR_HS);
      break;
    case kFlowXonXoff:
      rc = ftdi_setflowctrl_xonxoff(m_context.get(), xon, xoff);
      break;
    default:
      return FT_INVALID_PARAMETER;
  }
  return rc < 0 ? FT_IO_ERROR : FT_OK;
}

FT_STATUS FtdiDevice::GetQueueStatus(DWORD* rxCount) {
  std::array<unsigned char, 2> status{};
  const int rc = libusb_control_transfer(m_usb, kVendorInRequest, kPollModemStatusRequest, 0,
                                         m_port, status.data(), status.size(), kStatusTimeoutMs);
  if (rc != static_cast<int>(status.size())) {
    return FT_IO_ERROR;
  }
  // What has come and not been read; when a read is under way that read is taking it.
  DWORD held = 0;
  std::unique_lock lock(m_io, std::try_to_lock);
  if (lock.owns_lock()) {
    held = static_cast<DWORD>(m_received.size()) + m_context->readbuffer_remaining;
  }
  *rxCount = held;
  return FT_OK;
}

}  // namespace quarn::d2xx
