// The USB model of the cable's chip, through the libusb calls that libftdi1 makes: how it
// describes itself, how it frames what the GBA sends back, its latency timer, its full
// to-host buffer, its purges and divisor, and the ways it goes away or refuses to open.
#include <libusb.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "link/WireOrder.h"
#include "platform/usbchip/ChipDescriptors.h"
#include "platform/usbchip/UsbSerialChip.h"
#include "platform/usbchip/libusb/UsbBus.h"
#include "tests/platform/usbchip/ChipRig.h"

namespace usbchip_test {
namespace {

using quarn::usbchip::ChipSettings;
using quarn::usbchip::UsbSerialChip;

constexpr std::uint8_t kVendorOut = 0x40;
constexpr std::uint8_t kStatusModem = 0x31;
constexpr std::uint8_t kStatusLine = 0x60;

class ChipModel : public ::testing::Test {
 protected:
  quarn::vgba::VirtualCable cable;
  UsbSerialChip chip{cable};
  BusAttachment bus{chip};
  libusb_context* context = nullptr;
  libusb_device_handle* handle = nullptr;

  void SetUp() override {
    ASSERT_EQ(libusb_init(&context), LIBUSB_SUCCESS);
    cable.StartClient();
  }

  void TearDown() override {
    if (handle != nullptr) {
      libusb_close(handle);
    }
    libusb_exit(context);
  }

  // The devices on the bus, released again.
  std::vector<libusb_device_descriptor> Listed() {
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(context, &list);
    std::vector<libusb_device_descriptor> found(static_cast<std::size_t>(count));
    for (ssize_t i = 0; i < count; ++i) {
      libusb_get_device_descriptor(list[i], &found[static_cast<std::size_t>(i)]);
    }
    libusb_free_device_list(list, 1);
    return found;
  }

  // Opens the first device and claims its interface; the libusb status of the first failure.
  int Open() {
    libusb_device** list = nullptr;
    if (libusb_get_device_list(context, &list) < 1) {
      libusb_free_device_list(list, 1);
      return LIBUSB_ERROR_NOT_FOUND;
    }
    int status = libusb_open(list[0], &handle);
    libusb_free_device_list(list, 1);
    if (status == LIBUSB_SUCCESS) {
      status = libusb_claim_interface(handle, 0);
    }
    return status;
  }

  int Vendor(std::uint8_t request, std::uint16_t value, std::uint16_t index = 1) {
    return libusb_control_transfer(handle, kVendorOut, request, value, index, nullptr, 0, 100);
  }

  // Puts pings on the line; each brings four bytes back.
  int SendPings(int count) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count) * 4);
    for (int i = 0; i < count; ++i) {
      WordToLinkBytes(0x6200, bytes.data() + i * 4);
    }
    int done = 0;
    return libusb_bulk_transfer(handle, quarn::usbchip::kBulkOutEndpoint, bytes.data(),
                                static_cast<int>(bytes.size()), &done, 100);
  }

  // One bulk IN transfer of `length` bytes; the status goes to *status.
  std::vector<std::uint8_t> BulkIn(int length, int* status, unsigned timeoutMs = 1000) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    int done = 0;
    *status = libusb_bulk_transfer(handle, quarn::usbchip::kBulkInEndpoint, bytes.data(), length,
                                   &done, timeoutMs);
    bytes.resize(static_cast<std::size_t>(done));
    return bytes;
  }
};

TEST_F(ChipModel, DescribesItselfAsTheCableChip) {
  const auto listed = Listed();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].idVendor, 0x0403);
  EXPECT_EQ(listed[0].idProduct, 0x6001);
  EXPECT_EQ(listed[0].bcdDevice, 0x0400);

  libusb_device** list = nullptr;
  ASSERT_EQ(libusb_get_device_list(context, &list), 1);
  libusb_config_descriptor* config = nullptr;
  ASSERT_EQ(libusb_get_config_descriptor(list[0], 0, &config), LIBUSB_SUCCESS);
  const libusb_interface_descriptor& setting = config->interface[0].altsetting[0];
  ASSERT_EQ(setting.bNumEndpoints, 2);
  EXPECT_EQ(setting.endpoint[0].bEndpointAddress, 0x81);
  EXPECT_EQ(setting.endpoint[0].wMaxPacketSize, 64);
  EXPECT_EQ(setting.endpoint[1].bEndpointAddress, 0x02);
  libusb_free_config_descriptor(config);
  ASSERT_EQ(libusb_open(list[0], &handle), LIBUSB_SUCCESS);
  libusb_free_device_list(list, 1);

  unsigned char text[64] = {};
  ASSERT_GT(libusb_get_string_descriptor_ascii(handle, listed[0].iProduct, text, sizeof text), 0);
  EXPECT_STREQ(reinterpret_cast<char*>(text), "USB <-> Serial");
  // A buffer too small for the text gets what fits and its terminator.
  EXPECT_EQ(libusb_get_string_descriptor_ascii(handle, listed[0].iProduct, text, 4), 3);
  EXPECT_STREQ(reinterpret_cast<char*>(text), "USB");
}

TEST_F(ChipModel, EveryPacketOpensWithTheTwoStatusBytes) {
  ASSERT_EQ(Open(), LIBUSB_SUCCESS);
  ASSERT_EQ(SendPings(31), LIBUSB_SUCCESS);  // 124 bytes: two full packets of data
  int status = 0;
  // A transfer that asks for more ends with a status-only short packet.
  const std::vector<std::uint8_t> got = BulkIn(4096, &status);
  ASSERT_EQ(status, LIBUSB_SUCCESS);
  ASSERT_EQ(got.size(), 64u + 64u + 2u);
  std::vector<std::uint8_t> data;
  for (std::size_t packet = 0; packet < got.size(); packet += 64) {
    EXPECT_EQ(got[packet], kStatusModem) << packet;
    EXPECT_EQ(got[packet + 1], kStatusLine) << packet;
    const std::size_t end = std::min(got.size(), packet + 64);
    data.insert(data.end(), got.begin() + static_cast<std::ptrdiff_t>(packet + 2),
                got.begin() + static_cast<std::ptrdiff_t>(end));
  }
  std::vector<std::uint8_t> ready;
  for (int i = 0; i < 31; ++i) {
    ready.insert(ready.end(), {0x00, 0x00, 0x46, 0x08});  // the ready reply 0x6210
  }
  EXPECT_EQ(data, ready);
}

TEST_F(ChipModel, FullPacketsLeaveAtOnceAndAShortOneAfterTheLatencyTimer) {
  ASSERT_EQ(Open(), LIBUSB_SUCCESS);
  ASSERT_EQ(Vendor(0x09, 5), 0);  // latency timer 5 ms
  ASSERT_EQ(SendPings(31), LIBUSB_SUCCESS);
  cable.ResetCounters();
  int status = 0;
  EXPECT_EQ(BulkIn(128, &status).size(), 128u);  // exactly two full packets: no wait
  EXPECT_EQ(cable.SimulatedMicros(), 0u);

  ASSERT_EQ(SendPings(1), LIBUSB_SUCCESS);
  cable.ResetCounters();
  EXPECT_EQ(BulkIn(4096, &status).size(), 6u);
  EXPECT_EQ(cable.SimulatedMicros(), 5000u);

  // Nothing to send: the chip waits out its timer in real time and sends the status alone.
  const auto start = SteadyClock::now();
  EXPECT_EQ(BulkIn(4096, &status).size(), 2u);
  EXPECT_GE(SteadyClock::now() - start, std::chrono::milliseconds(5));
  // A transfer that gives up before the timer runs out times out.
  EXPECT_TRUE(BulkIn(4096, &status, 3).empty());
  EXPECT_EQ(status, LIBUSB_ERROR_TIMEOUT);
}

TEST_F(ChipModel, AFullBufferDropsWhatComesOnTopAndReportsTheOverrunOnce) {
  ASSERT_EQ(Open(), LIBUSB_SUCCESS);
  ASSERT_EQ(SendPings(50), LIBUSB_SUCCESS);  // 200 bytes for a 128-byte buffer
  EXPECT_EQ(chip.BytesHeld(), UsbSerialChip::kToHostBufferBytes);
  EXPECT_EQ(chip.OverrunBytes(), 72u);
  int status = 0;
  const std::vector<std::uint8_t> got = BulkIn(4096, &status);
  ASSERT_EQ(got.size(), 64u + 64u + 6u);  // 62 + 62 + 4 data bytes
  EXPECT_EQ(got[1], kStatusLine | 0x02);
  EXPECT_EQ(got[65], kStatusLine);
}

TEST_F(ChipModel, EachPurgeEmptiesOnlyItsOwnBuffer) {
  ASSERT_EQ(Open(), LIBUSB_SUCCESS);
  ASSERT_EQ(SendPings(2), LIBUSB_SUCCESS);
  EXPECT_EQ(Vendor(0x00, 1), 0);  // the buffer of bytes from the host
  EXPECT_EQ(chip.BytesHeld(), 8u);
  EXPECT_EQ(Vendor(0x00, 2), 0);  // the buffer of bytes for the host
  EXPECT_EQ(chip.BytesHeld(), 0u);
  ASSERT_EQ(SendPings(1), LIBUSB_SUCCESS);
  EXPECT_EQ(Vendor(0x00, 0), 0);  // a port reset empties both
  EXPECT_EQ(chip.BytesHeld(), 0u);
  EXPECT_EQ(Vendor(0x00, 3), LIBUSB_ERROR_PIPE);
}

struct DivisorCase {
  const char* name;
  std::uint16_t value;
  std::uint16_t index;
  double rate;  // 0: refused
};

class ChipDivisor : public ChipModel, public ::testing::WithParamInterface<DivisorCase> {};

TEST_P(ChipDivisor, SetsTheLineRateOfItsDivisor) {
  ASSERT_EQ(Open(), LIBUSB_SUCCESS);
  const DivisorCase& c = GetParam();
  const int status = Vendor(0x03, c.value, c.index);
  if (c.rate == 0) {
    EXPECT_EQ(status, LIBUSB_ERROR_PIPE);
    EXPECT_EQ(chip.Settings().lineRate, ChipSettings{}.lineRate);
    return;
  }
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(chip.Settings().lineRate, c.rate, 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ChipDivisor,
    ::testing::Values(DivisorCase{"PowerOn9600", 0x4138, 0, 9600},
                      DivisorCase{"Raw2", 2, 0, 1'500'000}, DivisorCase{"Zero", 0, 0, 3'000'000},
                      DivisorCase{"One", 1, 0, 2'000'000},
                      // integer 13, code 7 (bits 14-15 and index bit 0): 7/8
                      DivisorCase{"SevenEighths", 0xC00D, 1, 3'000'000 / 13.875},
                      DivisorCase{"PortInIndexMisreadAsBit16", 2, 1, 3'000'000 / 2.375},
                      DivisorCase{"FractionBelowTwo", 0x4001, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChipModel, APulledCableVanishesAndComesBackAsANewDevice) {
  ASSERT_EQ(Open(), LIBUSB_SUCCESS);
  chip.Unplug();
  EXPECT_TRUE(Listed().empty());
  int status = 0;
  BulkIn(64, &status);
  EXPECT_EQ(status, LIBUSB_ERROR_NO_DEVICE);
  EXPECT_EQ(Vendor(0x00, 0), LIBUSB_ERROR_NO_DEVICE);

  chip.Plug();
  EXPECT_EQ(Listed().size(), 1u);
  EXPECT_EQ(SendPings(1), LIBUSB_ERROR_NO_DEVICE) << "a handle from before the pull stays dead";
  libusb_close(handle);
  handle = nullptr;
  ASSERT_EQ(Open(), LIBUSB_SUCCESS);
  EXPECT_EQ(chip.Settings().latencyMs, 16) << "back at its power-on settings";
  EXPECT_EQ(SendPings(1), LIBUSB_SUCCESS);
}

TEST_F(ChipModel, ABusyDeviceCannotBeClaimedAndAForbiddenOneNotOpened) {
  chip.SetRefusal(UsbSerialChip::Refusal::kBusy);
  EXPECT_EQ(Open(), LIBUSB_ERROR_BUSY);
  libusb_close(handle);
  handle = nullptr;
  chip.SetRefusal(UsbSerialChip::Refusal::kNoPermission);
  EXPECT_EQ(Open(), LIBUSB_ERROR_ACCESS);
  chip.SetRefusal(UsbSerialChip::Refusal::kNone);
  EXPECT_EQ(Open(), LIBUSB_SUCCESS);
}

}  // namespace
}  // namespace usbchip_test
