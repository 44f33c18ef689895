// The link cable's USB-serial chip as its USB host sees it, with the virtual cable's GBA,
// cart and clock on its serial side. It answers the chip's vendor requests (reset and
// purges, baud-rate divisor, data characteristics, flow control, latency timer, modem
// status); its bulk OUT endpoint puts the host's bytes on the line, where the simulated
// GBA answers each with one byte; its bulk IN endpoint hands those bytes over as the chip
// does: two status bytes at the start of every 64-byte packet, a short packet once the
// latency timer runs out, and a to-host buffer of 128 bytes that drops what comes on top
// while the host does not read. Line time goes on the cable's simulated clock, and so
// does every latency-timer wait; only an empty buffer also waits in real time, as a host
// polling for data that does not come would.
//
// The chip follows the cable: a pulled cable takes it off the bus, so every transfer fails
// as for a vanished device; plugged back, it comes up as a new device at its power-on
// settings. It can also refuse to be opened, as a device that another program holds or
// that the user may not open.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "link/D2xxTypes.h"
#include "platform/usbchip/UsbDevicePort.h"
#include "platform/vgba/VirtualCable.h"

namespace quarn::usbchip {

// What the host has set on the chip, in the chip's own codes.
struct ChipSettings {
  std::uint8_t latencyMs = 16;
  std::uint16_t divisorValue = 0x4138;  // 9600 Bd
  std::uint16_t divisorIndex = 0;
  double lineRate = 9600.0;  // bits per second
  std::uint8_t dataBits = 8;
  std::uint8_t parity = 0;       // 0 none, 1 odd, 2 even, 3 mark, 4 space
  std::uint8_t stopBits = 0;     // 0 one, 1 one and a half, 2 two
  std::uint8_t flowControl = 0;  // 0 none, 1 RTS/CTS, 2 DTR/DSR, 4 XON/XOFF
};

class UsbSerialChip final : public UsbDevicePort {
 public:
  static constexpr std::size_t kToHostBufferBytes = 128;

  enum class Refusal { kNone, kBusy, kNoPermission };

  // Installs `cable` as the line behind the chip; the chip comes up when the cable is plugged.
  explicit UsbSerialChip(vgba::VirtualCable& cable);
  ~UsbSerialChip() override;
  UsbSerialChip(const UsbSerialChip&) = delete;
  UsbSerialChip& operator=(const UsbSerialChip&) = delete;

  // ---- the cable's USB end ----
  void Unplug();
  void Plug();
  // The cable is pulled once this many more data bytes have gone to the host.
  void UnplugAfterBytesToHost(std::uint64_t bytes);
  void SetRefusal(Refusal refusal);

  // ---- what the host set and what the chip saw ----
  ChipSettings Settings() const;
  // Bytes from the line waiting for the host.
  std::size_t BytesHeld() const;
  // Bytes from the line that the full to-host buffer had to drop.
  std::uint64_t OverrunBytes() const;
  // Every control request since the last clear, in order.
  std::vector<ControlSetup> ControlLog() const;
  void ClearControlLog();

  // ---- the bus side ----
  std::uint32_t Session() override;
  libusb_device_descriptor DeviceDescriptor() override;
  ConfigLayout Configuration() override;
  int Open(std::uint32_t session) override;
  int Claim(std::uint32_t session, const void* owner) override;
  int Release(std::uint32_t session, const void* owner) override;
  int String(std::uint32_t session, std::uint8_t index, std::string& text) override;
  int Control(std::uint32_t session, const ControlSetup& setup, unsigned char* data,
              unsigned timeoutMs) override;
  int Bulk(std::uint32_t session, unsigned char endpoint, unsigned char* data, int length,
           int* transferred, unsigned timeoutMs) override;

 private:
  using Lock = std::unique_lock<std::mutex>;

  // Brings the chip in line with the cable; true when the chip is on the bus in `session`.
  bool Follow(std::uint32_t session);
  void FollowCable();
  void PowerUp();

  int VendorOut(const ControlSetup& setup);
  int VendorIn(const ControlSetup& setup, unsigned char* data);
  int Reset(std::uint16_t value);
  int SetBaudRate(std::uint16_t value, std::uint16_t index);
  int SetDataCharacteristics(std::uint16_t value);
  int SetFlowControl(std::uint16_t index);
  int SetLatencyTimer(std::uint16_t value);
  // The two status bytes that open every packet and answer the modem status poll.
  static std::uint8_t ModemStatus();
  std::uint8_t LineStatus();

  int BulkOut(const unsigned char* data, int length, int* transferred);
  int BulkIn(Lock& lock, std::uint32_t session, unsigned char* data, int length, int* transferred,
             unsigned timeoutMs);
  // Moves what the GBA sent back into the to-host buffer, dropping what does not fit.
  void TakeFromLine();
  // The packet the chip sends next: its status bytes and up to 62 bytes from the buffer.
  int SendPacket(unsigned char* out);
  void WaitUnlocked(Lock& lock, unsigned ms);

  mutable std::mutex mutex_;
  vgba::VirtualCable& cable_;
  D2xxEntryPoints line_;
  FT_HANDLE lineHandle_ = nullptr;
  bool live_ = false;
  std::uint32_t session_ = 0;
  Refusal refusal_ = Refusal::kNone;
  const void* claimOwner_ = nullptr;
  ChipSettings settings_;
  std::deque<std::uint8_t> toHost_;
  bool overrunPending_ = false;
  std::uint64_t overrunBytes_ = 0;
  std::optional<std::uint64_t> pullAfter_;
  std::vector<ControlSetup> controlLog_;
};

}  // namespace quarn::usbchip
