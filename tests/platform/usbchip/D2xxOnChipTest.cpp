// libquarn-d2xx.so against the USB model of the cable's chip, loaded as the program loads
// it: listing and opening by description, the settings the link sends, data that crosses
// packet boundaries and outgrows the chip's buffer, read time-outs, purges, a pulled cable
// and a device that cannot be opened.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "link/LinkBuffers.h"
#include "link/LinkLost.h"
#include "tests/cart/CartRig.h"
#include "tests/platform/usbchip/ChipRig.h"

namespace usbchip_test {
namespace {

using quarn::usbchip::ControlSetup;
using quarn::usbchip::UsbSerialChip;
using ::testing::ElementsAre;
using ::testing::Field;

constexpr std::uint32_t kNorOffset = 0x100000;
constexpr std::uint8_t kPollModemStatus = 0x05;
constexpr std::uint8_t kSetBaudRate = 0x03;

class D2xxOnChip : public ChipRig {
 protected:
  // Random bytes in NOR at kNorOffset, as the cart holds them.
  Bytes FillNor(std::size_t count) {
    const Bytes bytes = cart_test::Pattern(count, 0x5EED);
    cable.Cart().SetNor(kNorOffset, bytes);
    return bytes;
  }

  // A NOR read up to its data phase, with the n filler bytes written: the n data bytes are
  // on their way back.
  void StartNorDataPhase(std::uint32_t count) {
    link.Sync();
    SendWord(0x6213 | (count << 16));
    link.RecvWord();
    SendWord(0x08000000 | kNorOffset);
    link.RecvWord();
    link.Sync();
    SendWord(0x6215 | (count << 16));
    link.RecvWord();
    const Bytes filler(count, 0);
    DWORD done = 0;
    link.FT_Write(filler.data(), count, &done);
  }
};

// Link bytes of a read back in the cart's byte order.
Bytes FromWire(Bytes bytes) {
  ToWireOrderBuffer(bytes.data(), bytes.size());
  return bytes;
}

TEST_F(D2xxOnChip, ListsAndOpensTheCableByItsDescription) {
  DWORD count = 0;
  ASSERT_EQ(link.FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
  EXPECT_EQ(count, 1u);
  std::array<char, 64> text{};
  std::array<char*, 2> buffers{text.data(), nullptr};
  DWORD listed = 0;
  ASSERT_EQ(link.FT_ListDevices(buffers.data(), &listed, FT_LIST_ALL | FT_OPEN_BY_DESCRIPTION),
            FT_OK);
  EXPECT_EQ(listed, 1u);
  EXPECT_STREQ(text.data(), "USB <-> Serial");

  ASSERT_EQ(link.OpenDevice(), 1);
  // While the cable stays, a tick costs one modem status poll and nothing else.
  chip.ClearControlLog();
  EXPECT_EQ(link.OpenDevice(), 1);
  EXPECT_THAT(chip.ControlLog(), ElementsAre(Field(&ControlSetup::request, kPollModemStatus)));
}

TEST_F(D2xxOnChip, OpeningSetsTheRawDivisorEightNOneAndTheShortLatency) {
  ASSERT_EQ(link.OpenDevice(), 1);
  const quarn::usbchip::ChipSettings settings = chip.Settings();
  EXPECT_EQ(settings.latencyMs, 2);
  EXPECT_EQ(settings.divisorValue, 2);
  EXPECT_EQ(settings.divisorIndex, 0) << "on this chip the index is bit 16 of the divisor";
  EXPECT_DOUBLE_EQ(settings.lineRate, 1'500'000.0);
  EXPECT_EQ(settings.dataBits, 8);
  EXPECT_EQ(settings.parity, 0);
  EXPECT_EQ(settings.stopBits, 0);
  EXPECT_EQ(settings.flowControl, 0);
  // The virtual clock puts ten bits a byte on the line at the rate the chip was given.
  EXPECT_DOUBLE_EQ(cable.ByteTimeMicros(), 10 * 1e6 / settings.lineRate);
  const auto log = chip.ControlLog();
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const ControlSetup& s) {
                            return s.request == kSetBaudRate && s.value == 2 && s.index == 0;
                          }),
            1);
}

TEST_F(D2xxOnChip, AWordExchangeCostsOneLatencyPeriodOnTheClock) {
  OpenWithClient();
  cable.ResetCounters();
  SendWord(0x6200);
  EXPECT_EQ(ReadWord(), 0x6210u);
  EXPECT_NEAR(static_cast<double>(cable.SimulatedMicros()), 2000 + 4 * cable.ByteTimeMicros(), 1);
}

class D2xxDataPhase : public D2xxOnChip, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(D2xxDataPhase, ComesBackWholeWithoutStatusBytes) {
  OpenWithClient();
  const std::uint32_t count = GetParam();
  const Bytes nor = FillNor(count);
  link.Sync();
  EXPECT_EQ(link.ReadNor(kNorOffset, count), count);
  EXPECT_EQ(FromWire(Bytes(g_RxBuffer.begin(), g_RxBuffer.begin() + count)), nor);
  EXPECT_EQ(chip.OverrunBytes(), 0u);
  EXPECT_EQ(link.TrySync(), 1);
}

// One packet's data and one more, two packets', the chip's buffer and more, the
// callers' largest reads.
INSTANTIATE_TEST_SUITE_P(Sizes, D2xxDataPhase,
                         ::testing::Values(64u, 124u, 128u, 132u, 4096u, 0x8000u, 33792u),
                         [](const auto& info) { return "Bytes" + std::to_string(info.param); });

TEST_F(D2xxOnChip, ReadsInPiecesOfAnySizeKeepTheOrder) {
  OpenWithClient();
  constexpr std::uint32_t kCount = 4096;
  const Bytes nor = FillNor(kCount);
  StartNorDataPhase(kCount);
  Bytes got;
  const std::array<std::size_t, 8> pieces = {1, 3, 61, 62, 63, 65, 127, 1000};
  for (std::size_t i = 0; got.size() < kCount; ++i) {
    Bytes piece;
    const std::size_t want = std::min(pieces[i % pieces.size()], kCount - got.size());
    ASSERT_EQ(Read(want, piece), FT_OK);
    ASSERT_EQ(piece.size(), want) << "after " << got.size() << " bytes";
    got.insert(got.end(), piece.begin(), piece.end());
  }
  EXPECT_EQ(FromWire(got), nor);
  EXPECT_EQ(link.TrySync(), 1);
}

class D2xxReadTimeout : public D2xxOnChip, public ::testing::WithParamInterface<ULONG> {};

TEST_P(D2xxReadTimeout, AReadThatCannotBeFilledEndsAtItsTimeoutWithWhatCame) {
  OpenWithClient();
  const ULONG timeoutMs = GetParam();
  ASSERT_EQ(link.FT_SetTimeouts(timeoutMs, timeoutMs), FT_OK);
  for (std::size_t sent : {0u, 4u}) {
    if (sent != 0) {
      SendWord(0x6200);
    }
    Bytes bytes;
    const auto start = SteadyClock::now();
    EXPECT_EQ(Read(8, bytes), FT_OK) << "a time-out is no error";
    const auto waited = SteadyClock::now() - start;
    EXPECT_EQ(bytes.size(), sent);
    EXPECT_GE(waited, std::chrono::milliseconds(timeoutMs));
    EXPECT_LT(waited, std::chrono::milliseconds(timeoutMs + 500));
  }
}

// Shorter than the chip's latency timer, a few of its periods, many of them.
INSTANTIATE_TEST_SUITE_P(Milliseconds, D2xxReadTimeout, ::testing::Values(1u, 5u, 40u),
                         [](const auto& info) { return "Ms" + std::to_string(info.param); });

struct DropCase {
  const char* name;
  bool purgeReceive;  // else a reset
};

class D2xxDrop : public D2xxOnChip, public ::testing::WithParamInterface<DropCase> {};

TEST_P(D2xxDrop, LeavesNothingOfWhatCameBefore) {
  OpenWithClient();
  const Bytes nor = FillNor(1000);
  StartNorDataPhase(1000);  // 1000 bytes on their way, none read
  link.Sync();              // its reply words read, the rest of the data still queued
  EXPECT_EQ(GetParam().purgeReceive ? link.FT_Purge(FT_PURGE_RX) : link.FT_ResetDevice(), FT_OK);
  DWORD queued = 99;
  EXPECT_EQ(link.FT_GetQueueStatus(&queued), FT_OK);
  EXPECT_EQ(queued, 0u);
  EXPECT_EQ(chip.BytesHeld(), 0u);
  ASSERT_EQ(link.FT_SetTimeouts(50, 50), FT_OK);
  SendWord(0x6200);
  Bytes bytes;
  Read(8, bytes);
  EXPECT_EQ(bytes, (Bytes{0x00, 0x00, 0x46, 0x08})) << "only the ping's reply";
}

INSTANTIATE_TEST_SUITE_P(Ways, D2xxDrop,
                         ::testing::Values(DropCase{"PurgeReceiveQueue", true},
                                           DropCase{"ResetDevice", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(D2xxOnChip, PurgingTheTransmitQueueKeepsWhatCameBack) {
  OpenWithClient();
  SendWord(0x6200);
  EXPECT_EQ(link.FT_Purge(FT_PURGE_TX), FT_OK);
  EXPECT_EQ(ReadWord(), 0x6210u);
}

TEST_F(D2xxOnChip, APulledCableFailsEveryCallAtOnceAndAReplugOpensAFreshOne) {
  OpenWithClient();
  const FT_HANDLE before = link.m_ftHandle;
  chip.Unplug();
  const auto start = SteadyClock::now();
  DWORD queued = 0;
  EXPECT_EQ(link.FT_GetQueueStatus(&queued), FT_IO_ERROR);
  const std::array<std::uint8_t, 4> ping{0x00, 0x00, 0x46, 0x00};
  DWORD done = 0;
  EXPECT_EQ(link.FT_Write(ping.data(), 4, &done), FT_IO_ERROR);
  Bytes bytes;
  EXPECT_EQ(Read(4, bytes), FT_IO_ERROR);
  EXPECT_TRUE(bytes.empty());
  EXPECT_LT(SteadyClock::now() - start, std::chrono::milliseconds(1000)) << "no read time-out";

  EXPECT_EQ(link.OpenDevice(), 0);
  EXPECT_EQ(link.m_bDeviceOpen.load(), 0u);
  chip.Plug();
  EXPECT_EQ(link.OpenDevice(), 1);
  EXPECT_NE(link.m_ftHandle, before);
  EXPECT_EQ(chip.Settings().latencyMs, 2) << "the fresh device is set up again";
  EXPECT_EQ(link.TrySync(), 1);
}

TEST_F(D2xxOnChip, APullInTheMiddleOfAReadEndsItAtOnceKeepingWhatCame) {
  OpenWithClient();
  const Bytes nor = FillNor(0x8000);
  chip.UnplugAfterBytesToHost(5000);  // past the command words, into the data
  const auto start = SteadyClock::now();
  EXPECT_THROW(
      {
        link.Sync();
        link.ReadNor(kNorOffset, 0x8000);
        link.Sync();
      },
      LinkLostError);
  EXPECT_LT(SteadyClock::now() - start, std::chrono::milliseconds(1000)) << "no read time-out";
  const Bytes came(g_RxBuffer.begin(), g_RxBuffer.begin() + 4096);
  EXPECT_EQ(FromWire(came), Bytes(nor.begin(), nor.begin() + 4096));
  EXPECT_EQ(link.OpenDevice(), 0);
}

struct RefusalCase {
  const char* name;
  UsbSerialChip::Refusal refusal;
  DWORD listed;  // a device that cannot be opened cannot tell its description either
};

class D2xxRefusal : public D2xxOnChip, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(D2xxRefusal, OpeningFailsCleanlyUntilTheDeviceIsFree) {
  chip.SetRefusal(GetParam().refusal);
  DWORD count = 99;
  ASSERT_EQ(link.FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
  EXPECT_EQ(count, GetParam().listed);
  EXPECT_EQ(link.OpenDevice(), 0);
  EXPECT_EQ(link.m_bDeviceOpen.load(), 0u);
  EXPECT_EQ(link.OpenDevice(), 0);
  chip.SetRefusal(UsbSerialChip::Refusal::kNone);
  EXPECT_EQ(link.OpenDevice(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, D2xxRefusal,
    ::testing::Values(RefusalCase{"HeldByAnotherProgram", UsbSerialChip::Refusal::kBusy, 1},
                      RefusalCase{"NoPermission", UsbSerialChip::Refusal::kNoPermission, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace usbchip_test
