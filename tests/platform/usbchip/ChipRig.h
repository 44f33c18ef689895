// The real cable's path with no cable: a virtual cable behind the USB model of its chip,
// the chip on the bus of the libusb stand-in, and a link whose LoadDrivers binds
// libquarn-d2xx.so from the build (named by QUARN_D2XX_LIBRARY), so that every driver call
// goes through the real libftdi1 down to the model's endpoints. Every test
// ends by checking that the simulated GBA saw no protocol fault.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "link/NewQuarnLink.h"
#include "link/OptionFlags.h"
#include "link/WireOrder.h"
#include "platform/usbchip/UsbSerialChip.h"
#include "platform/usbchip/libusb/UsbBus.h"
#include "platform/vgba/VirtualCable.h"

namespace usbchip_test {

using Bytes = std::vector<std::uint8_t>;
using SteadyClock = std::chrono::steady_clock;

// Keeps a device on the stand-in's bus for as long as it lives.
class BusAttachment {
 public:
  explicit BusAttachment(quarn::usbchip::UsbDevicePort& port) {
    quarn::usbchip::AttachDevice(&port);
  }
  ~BusAttachment() { quarn::usbchip::AttachDevice(nullptr); }
  BusAttachment(const BusAttachment&) = delete;
  BusAttachment& operator=(const BusAttachment&) = delete;
};

class ChipRig : public ::testing::Test {
 protected:
  quarn::vgba::VirtualCable cable;
  quarn::usbchip::UsbSerialChip chip{cable};
  BusAttachment bus{chip};
  CNewQuarnLink link;

  void SetUp() override {
    g_nSpeedMode = 0;
    ::setenv("QUARN_D2XX_LIBRARY", QUARN_BINARY_DIR "/lib/libquarn-d2xx.so", 1);
    ::setenv("QUARN_UNRAR_LIBRARY", QUARN_BINARY_DIR "/lib/libquarn-unrar.so", 1);
    ASSERT_EQ(link.LoadDrivers(), 1);
    link.SetClock(&cable.Clock());
  }

  void TearDown() override {
    for (const std::string& line : cable.ProtocolLog()) {
      ADD_FAILURE() << "protocol: " << line;
    }
    link.FT_Close();
    link.FreeDrivers();
  }

  // The client runs and the cable is open and set up as the monitor leaves it.
  void OpenWithClient() {
    cable.StartClient();
    ASSERT_EQ(link.OpenDevice(), 1);
  }

  void SendWord(std::uint32_t word) { link.SendWord(word); }

  // Reads `count` bytes in one driver call; the status and the bytes that came.
  FT_STATUS Read(std::size_t count, Bytes& bytes) {
    bytes.assign(count, 0);
    DWORD done = 0;
    const FT_STATUS status = link.FT_Read(bytes.data(), static_cast<DWORD>(count), &done);
    bytes.resize(done);
    return status;
  }

  std::uint32_t ReadWord() {
    Bytes bytes;
    Read(4, bytes);
    return bytes.size() == 4 ? LinkBytesToWord(bytes.data()) : kNoReplyWord;
  }
};

}  // namespace usbchip_test
