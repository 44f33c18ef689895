// The chip's presence on the bus, its power-on state and the host's opening of it.
#include "platform/usbchip/UsbSerialChip.h"

#include "platform/usbchip/ChipDescriptors.h"

namespace quarn::usbchip {

// The cable is installed before the first FollowCable, since PowerUp opens the line by the cable's
// description; a cable that starts out pulled leaves the chip off the bus, and Session reports 0
// until it is plugged.
UsbSerialChip::UsbSerialChip(vgba::VirtualCable& cable)
    : cable_(cable), line_(vgba::VirtualCable::EntryPoints()) {
  cable_.Install();
  std::lock_guard lock(mutex_);
  FollowCable();
}

// Holds the lock so that the close cannot interleave with a bus call that is still using the line
// handle.
UsbSerialChip::~UsbSerialChip() {
  std::lock_guard lock(mutex_);
  line_.FT_Close(lineHandle_);
}

void UsbSerialChip::Unplug() {
  std::lock_guard lock(mutex_);
  cable_.Unplug();
  // Following right away makes the next bus call fail with LIBUSB_ERROR_NO_DEVICE; the next Plug
  // then powers the chip up as a new session.
  FollowCable();
}

void UsbSerialChip::Plug() {
  std::lock_guard lock(mutex_);
  cable_.Plug();
  FollowCable();
}

void UsbSerialChip::UnplugAfterBytesToHost(std::uint64_t bytes) {
  std::lock_guard lock(mutex_);
  // SendPacket counts this down by each data byte it sends, and BulkIn pulls the cable when it
  // reaches zero; PowerUp clears it, so a pull set for one session never fires in the next.
  pullAfter_ = bytes;
}

void UsbSerialChip::SetRefusal(Refusal refusal) {
  std::lock_guard lock(mutex_);
  refusal_ = refusal;
}

ChipSettings UsbSerialChip::Settings() const {
  std::lock_guard lock(mutex_);
  return settings_;
}

std::size_t UsbSerialChip::BytesHeld() const {
  std::lock_guard lock(mutex_);
  return toHost_.size();
}

std::uint64_t UsbSerialChip::OverrunBytes() const {
  std::lock_guard lock(mutex_);
  return overrunBytes_;
}

std::vector<ControlSetup> UsbSerialChip::ControlLog() const {
  std::lock_guard lock(mutex_);
  return controlLog_;
}

void UsbSerialChip::ClearControlLog() {
  std::lock_guard lock(mutex_);
  controlLog_.clear();
}

// Callers hold mutex_. For example, a handle found in session 3 fails here once a replug has made
// the session 4, even though the chip is live again.
bool UsbSerialChip::Follow(std::uint32_t session) {
  FollowCable();
  return live_ && session == session_;
}

// The cable's state decides: pulled, the chip is off the bus; plugged while the chip's
// line handle no longer answers (the cable was pulled and put back in between), the chip
// powers up again as a new device.
void UsbSerialChip::FollowCable() {
  if (!cable_.IsPlugged()) {
    live_ = false;
    return;
  }
  // A queue-status query that still succeeds on the open handle shows the line never went away, so
  // nothing is reset. A failing query on a plugged cable means the cable was pulled and put back
  // between calls.
  DWORD queued = 0;
  if (live_ && line_.FT_GetQueueStatus(lineHandle_, &queued) == FT_OK) {
    return;
  }
  PowerUp();
}

void UsbSerialChip::PowerUp() {
  // The old handle is closed first, and lineHandle_ is set to null, so a failed open leaves no
  // stale handle behind.
  line_.FT_Close(lineHandle_);
  lineHandle_ = nullptr;
  live_ = line_.FT_OpenEx(const_cast<char*>(vgba::VirtualCable::kDescription),
                          FT_OPEN_BY_DESCRIPTION, &lineHandle_) == FT_OK;
  if (!live_) {
    return;
  }
  // The line hands over exactly what it holds; the latency is the chip's to count.
  cable_.SetReadLatencyMicros(0);
  // Starting from 0, the first power-up makes this 1, which keeps 0 free to mean off the bus in
  // Session. Every handle from an earlier session now fails in Follow.
  ++session_;
  claimOwner_ = nullptr;
  // Power-on state: no claim, default settings (16 ms latency, 9600 Bd), and an empty buffer.
  // overrunBytes_ is not reset, so it counts across sessions.
  settings_ = ChipSettings{};
  toHost_.clear();
  overrunPending_ = false;
  pullAfter_.reset();
}

std::uint32_t UsbSerialChip::Session() {
  std::lock_guard lock(mutex_);
  FollowCable();
  return live_ ? session_ : 0;
}

// The descriptors are constants, so neither the lock nor a session check is needed.
libusb_device_descriptor UsbSerialChip::DeviceDescriptor() {
  return ChipDeviceDescriptor();
}

ConfigLayout UsbSerialChip::Configuration() {
  return ChipConfiguration();
}

int UsbSerialChip::Open(std::uint32_t session) {
  std::lock_guard lock(mutex_);
  if (!Follow(session)) {
    return LIBUSB_ERROR_NO_DEVICE;
  }
  // Only kNoPermission refuses an open; kBusy is checked in Claim instead.
  return refusal_ == Refusal::kNoPermission ? LIBUSB_ERROR_ACCESS : LIBUSB_SUCCESS;
}

int UsbSerialChip::Claim(std::uint32_t session, const void* owner) {
  std::lock_guard lock(mutex_);
  if (!Follow(session)) {
    return LIBUSB_ERROR_NO_DEVICE;
  }
  // A repeated claim by the same owner succeeds again. A second owner gets LIBUSB_ERROR_BUSY until
  // the first owner releases or a new session clears the claim.
  if (refusal_ == Refusal::kBusy || (claimOwner_ != nullptr && claimOwner_ != owner)) {
    return LIBUSB_ERROR_BUSY;
  }
  claimOwner_ = owner;
  return LIBUSB_SUCCESS;
}

int UsbSerialChip::Release(std::uint32_t session, const void* owner) {
  std::lock_guard lock(mutex_);
  if (!Follow(session)) {
    return LIBUSB_ERROR_NO_DEVICE;
  }
  // This also answers a release when nothing is claimed, because a non-null owner never equals the
  // null claimOwner_.
  if (claimOwner_ != owner) {
    return LIBUSB_ERROR_NOT_FOUND;
  }
  claimOwner_ = nullptr;
  return LIBUSB_SUCCESS;
}

int UsbSerialChip::String(std::uint32_t session, std::uint8_t index, std::string& text) {
  std::lock_guard lock(mutex_);
  if (!Follow(session)) {
    return LIBUSB_ERROR_NO_DEVICE;
  }
  // A missing string fails with LIBUSB_ERROR_PIPE, the status of a stalled request.
  return ChipString(index, text) ? LIBUSB_SUCCESS : LIBUSB_ERROR_PIPE;
}

}  // namespace quarn::usbchip
