// The chip's vendor requests on the control endpoint. The host names the port in the low
// byte of the index of most of them; this chip has one port and does not look at it.
// Set-baud-rate is the exception: on this chip the index carries bit 16 of the divisor.
#include "platform/usbchip/BaudDivisor.h"
#include "platform/usbchip/UsbSerialChip.h"

namespace quarn::usbchip {
namespace {

constexpr std::uint8_t kDirectionIn = 0x80;
constexpr std::uint8_t kTypeMask = 0x60;
constexpr std::uint8_t kTypeVendor = 0x40;

// Vendor requests.
constexpr std::uint8_t kReset = 0x00;
constexpr std::uint8_t kModemControl = 0x01;
constexpr std::uint8_t kFlowControl = 0x02;
constexpr std::uint8_t kBaudRate = 0x03;
constexpr std::uint8_t kDataCharacteristics = 0x04;
constexpr std::uint8_t kPollModemStatus = 0x05;
constexpr std::uint8_t kEventCharacter = 0x06;
constexpr std::uint8_t kErrorCharacter = 0x07;
constexpr std::uint8_t kSetLatencyTimer = 0x09;
constexpr std::uint8_t kGetLatencyTimer = 0x0A;

// Reset request values, named from the chip's side: the buffer of bytes from the host
// waiting to go out on the line, and the buffer of bytes from the line waiting for the host.
constexpr std::uint16_t kResetPort = 0;
constexpr std::uint16_t kPurgeFromHost = 1;
constexpr std::uint16_t kPurgeToHost = 2;

// Modem status byte: bit 0 always set, CTS and DSR asserted by the cable.
constexpr std::uint8_t kModemStatus = 0x01 | 0x10 | 0x20;
// Line status byte: transmitter holding register and transmitter empty; bit 1 overrun.
constexpr std::uint8_t kLineIdle = 0x20 | 0x40;
constexpr std::uint8_t kLineOverrun = 0x02;

}  // namespace

int UsbSerialChip::Control(std::uint32_t session, const ControlSetup& setup, unsigned char* data,
                           unsigned /*timeoutMs*/) {
  std::lock_guard lock(mutex_);
  if (!Follow(session)) {
    return LIBUSB_ERROR_NO_DEVICE;
  }
  controlLog_.push_back(setup);
  if ((setup.requestType & kTypeMask) != kTypeVendor) {
    return LIBUSB_ERROR_PIPE;  // standard requests go through the descriptor calls
  }
  return (setup.requestType & kDirectionIn) != 0 ? VendorIn(setup, data) : VendorOut(setup);
}

int UsbSerialChip::VendorOut(const ControlSetup& setup) {
  switch (setup.request) {
    case kReset:
      return Reset(setup.value);
    case kFlowControl:
      return SetFlowControl(setup.index);
    case kBaudRate:
      return SetBaudRate(setup.value, setup.index);
    case kDataCharacteristics:
      return SetDataCharacteristics(setup.value);
    case kSetLatencyTimer:
      return SetLatencyTimer(setup.value);
    case kModemControl:
    case kEventCharacter:
    case kErrorCharacter:
      return 0;
    default:
      return LIBUSB_ERROR_PIPE;
  }
}

int UsbSerialChip::VendorIn(const ControlSetup& setup, unsigned char* data) {
  switch (setup.request) {
    case kPollModemStatus:
      if (setup.length < 2) {
        return LIBUSB_ERROR_OVERFLOW;
      }
      data[0] = ModemStatus();
      data[1] = LineStatus();
      return 2;
    case kGetLatencyTimer:
      if (setup.length < 1) {
        return LIBUSB_ERROR_OVERFLOW;
      }
      data[0] = settings_.latencyMs;
      return 1;
    default:
      return LIBUSB_ERROR_PIPE;
  }
}

// A port reset empties both buffers and turns flow control off; the line rate, the data
// characteristics and the latency timer stay.
int UsbSerialChip::Reset(std::uint16_t value) {
  switch (value) {
    case kResetPort:
      settings_.flowControl = 0;
      [[fallthrough]];
    case kPurgeToHost:
      toHost_.clear();
      overrunPending_ = false;
      line_.FT_Purge(lineHandle_, FT_PURGE_RX);
      return 0;
    case kPurgeFromHost:
      // Bytes from the host go out on the line as they arrive: nothing waits here.
      return 0;
    default:
      return LIBUSB_ERROR_PIPE;
  }
}

int UsbSerialChip::SetBaudRate(std::uint16_t value, std::uint16_t index) {
  const std::optional<double> rate = LineRateOf(value, index);
  if (!rate) {
    return LIBUSB_ERROR_PIPE;
  }
  settings_.divisorValue = value;
  settings_.divisorIndex = index;
  settings_.lineRate = *rate;
  // The cable's clock counts the integer part of the divisor, with 0 and 1 as above.
  line_.FT_SetDivisor(lineHandle_, value);
  return 0;
}

int UsbSerialChip::SetDataCharacteristics(std::uint16_t value) {
  const auto bits = static_cast<std::uint8_t>(value & 0xFF);
  const auto parity = static_cast<std::uint8_t>((value >> 8) & 0x7);
  const auto stopBits = static_cast<std::uint8_t>((value >> 11) & 0x7);
  if ((bits != 7 && bits != 8) || parity > 4 || stopBits > 2) {
    return LIBUSB_ERROR_PIPE;
  }
  settings_.dataBits = bits;
  settings_.parity = parity;
  settings_.stopBits = stopBits;
  line_.FT_SetDataCharacteristics(lineHandle_, bits, stopBits == 2 ? 2 : 0, parity);
  return 0;
}

int UsbSerialChip::SetFlowControl(std::uint16_t index) {
  const auto mode = static_cast<std::uint8_t>(index >> 8);
  if (mode != 0 && mode != 1 && mode != 2 && mode != 4) {
    return LIBUSB_ERROR_PIPE;
  }
  settings_.flowControl = mode;
  return 0;
}

int UsbSerialChip::SetLatencyTimer(std::uint16_t value) {
  const auto ms = static_cast<std::uint8_t>(value & 0xFF);
  if (ms == 0) {
    return LIBUSB_ERROR_PIPE;
  }
  settings_.latencyMs = ms;
  return 0;
}

std::uint8_t UsbSerialChip::ModemStatus() {
  return kModemStatus;
}

// The line status reports an overrun once, in the next status bytes that leave the chip.
std::uint8_t UsbSerialChip::LineStatus() {
  const std::uint8_t status = overrunPending_ ? kLineIdle | kLineOverrun : kLineIdle;
  overrunPending_ = false;
  return status;
}

}  // namespace quarn::usbchip
