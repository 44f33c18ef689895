// The chip's two bulk endpoints: bytes from the host go out on the line at once, and the
// GBA's answers wait in the to-host buffer until the host asks for them.
#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/usbchip/ChipDescriptors.h"
#include "platform/usbchip/UsbSerialChip.h"

namespace quarn::usbchip {
namespace {

constexpr std::size_t kStatusBytes = 2;
constexpr std::size_t kDataPerPacket = kPacketBytes - kStatusBytes;

}  // namespace

int UsbSerialChip::Bulk(std::uint32_t session, unsigned char endpoint, unsigned char* data,
                        int length, int* transferred, unsigned timeoutMs) {
  Lock lock(mutex_);
  *transferred = 0;
  if (!Follow(session)) {
    return LIBUSB_ERROR_NO_DEVICE;
  }
  if (length < 0 || (length > 0 && data == nullptr)) {
    return LIBUSB_ERROR_INVALID_PARAM;
  }
  switch (endpoint) {
    case kBulkOutEndpoint:
      return BulkOut(data, length, transferred);
    case kBulkInEndpoint:
      return BulkIn(lock, session, data, length, transferred, timeoutMs);
    default:
      return LIBUSB_ERROR_NOT_FOUND;
  }
}

int UsbSerialChip::BulkOut(const unsigned char* data, int length, int* transferred) {
  DWORD written = 0;
  const FT_STATUS status = line_.FT_Write(lineHandle_, const_cast<unsigned char*>(data),
                                          static_cast<DWORD>(length), &written);
  *transferred = static_cast<int>(written);
  TakeFromLine();
  if (status != FT_OK) {
    FollowCable();  // the cable was pulled under the transfer
    return LIBUSB_ERROR_NO_DEVICE;
  }
  return LIBUSB_SUCCESS;
}

// Full packets leave at once; fewer bytes than a full packet wait for the latency timer
// and then leave as a short packet, which ends the transfer. A transfer whose time-out is
// shorter than the latency timer ends in a time-out instead.
int UsbSerialChip::BulkIn(Lock& lock, std::uint32_t session, unsigned char* data, int length,
                          int* transferred, unsigned timeoutMs) {
  const unsigned latencyMs = settings_.latencyMs;
  for (;;) {
    if (pullAfter_ && *pullAfter_ == 0) {
      cable_.Unplug();
      FollowCable();
      return LIBUSB_ERROR_NO_DEVICE;
    }
    if (toHost_.size() < kDataPerPacket) {
      if (timeoutMs != 0 && timeoutMs < latencyMs) {
        if (*transferred == 0) {
          WaitUnlocked(lock, timeoutMs);
        }
        return LIBUSB_ERROR_TIMEOUT;
      }
      if (toHost_.empty() && *transferred == 0) {
        WaitUnlocked(lock, latencyMs);
        if (!Follow(session)) {
          return LIBUSB_ERROR_NO_DEVICE;
        }
      }
      cable_.AdvanceClock(std::chrono::milliseconds(latencyMs));
    }
    const int size = static_cast<int>(kStatusBytes + std::min(kDataPerPacket, toHost_.size()));
    if (size > length - *transferred) {
      return LIBUSB_ERROR_OVERFLOW;
    }
    *transferred += SendPacket(data + *transferred);
    if (size < static_cast<int>(kPacketBytes) || *transferred == length) {
      return LIBUSB_SUCCESS;
    }
  }
}

void UsbSerialChip::TakeFromLine() {
  DWORD queued = 0;
  if (line_.FT_GetQueueStatus(lineHandle_, &queued) != FT_OK || queued == 0) {
    return;
  }
  std::vector<std::uint8_t> bytes(queued);
  DWORD got = 0;
  line_.FT_Read(lineHandle_, bytes.data(), queued, &got);
  for (DWORD at = 0; at < got; ++at) {
    if (toHost_.size() < kToHostBufferBytes) {
      toHost_.push_back(bytes[at]);
    } else {
      ++overrunBytes_;
      overrunPending_ = true;
    }
  }
}

int UsbSerialChip::SendPacket(unsigned char* out) {
  const std::size_t count = std::min(kDataPerPacket, toHost_.size());
  out[0] = ModemStatus();
  out[1] = LineStatus();
  std::copy_n(toHost_.begin(), count, out + kStatusBytes);
  toHost_.erase(toHost_.begin(), toHost_.begin() + static_cast<std::ptrdiff_t>(count));
  if (pullAfter_) {
    *pullAfter_ -= std::min<std::uint64_t>(*pullAfter_, count);
  }
  return static_cast<int>(kStatusBytes + count);
}

void UsbSerialChip::WaitUnlocked(Lock& lock, unsigned ms) {
  lock.unlock();
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  lock.lock();
}

}  // namespace quarn::usbchip
