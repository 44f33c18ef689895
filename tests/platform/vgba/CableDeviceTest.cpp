// The cable as a USB device: listing, opening, pulling and plugging, the byte-for-byte
// duplex, read time-outs and the simulated clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "tests/platform/vgba/CableHost.h"

namespace quarn::vgba::test {
namespace {

// The cable is declared before the host, so it is built first and the host's constructor can
// install it; the host's entry points are copied from the cable's static table.
class CableDeviceTest : public ::testing::Test {
 protected:
  DWORD CountDevices() {
    // Starting at 99 means a call that left the count untouched cannot pass as 0 or 1.
    DWORD count = 99;
    EXPECT_EQ(host.D2xx().FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
    return count;
  }

  VirtualCable cable;
  CableHost host{cable};
};

TEST_F(CableDeviceTest, IsListedByDescriptionAndOpensByIt) {
  ASSERT_EQ(CountDevices(), 1u);
  char description[64] = {};
  // The list-all form fills the buffers that the pointer array names; the array ends at the null
  // pointer.
  char* buffers[2] = {description, nullptr};
  DWORD count = 0;
  ASSERT_EQ(host.D2xx().FT_ListDevices(buffers, &count, FT_LIST_ALL | FT_OPEN_BY_DESCRIPTION),
            FT_OK);
  EXPECT_EQ(count, 1u);
  EXPECT_STREQ(description, "USB <-> Serial");

  FT_HANDLE other = nullptr;
  // The description must match exactly: a change of case, a doubled inner space or a trailing
  // space each makes the open fail.
  for (const char* wrong : {"usb <-> serial", "USB <->  Serial", "USB <-> Serial "}) {
    EXPECT_EQ(host.D2xx().FT_OpenEx(const_cast<char*>(wrong), FT_OPEN_BY_DESCRIPTION, &other),
              FT_DEVICE_NOT_FOUND)
        << wrong;
  }
  ASSERT_EQ(host.Open(), FT_OK);
  // Starting at 7 proves the call itself wrote the zero.
  DWORD queued = 7;
  EXPECT_EQ(host.D2xx().FT_GetQueueStatus(host.Handle(), &queued), FT_OK);
  EXPECT_EQ(queued, 0u);
  // One open at a time.
  EXPECT_NE(
      host.D2xx().FT_OpenEx(const_cast<char*>("USB <-> Serial"), FT_OPEN_BY_DESCRIPTION, &other),
      FT_OK);
}

TEST_F(CableDeviceTest, ReturnsOneByteForEveryByteWritten) {
  ASSERT_EQ(host.Open(), FT_OK);
  // The cable returns one byte for each byte written, so ten zeros leave ten bytes queued, and
  // each of the three counters reads 10.
  const std::vector<std::uint8_t> bytes(10, 0x00);
  DWORD done = 0;
  ASSERT_EQ(host.Write(bytes, &done), FT_OK);
  EXPECT_EQ(done, 10u);
  DWORD queued = 0;
  host.D2xx().FT_GetQueueStatus(host.Handle(), &queued);
  EXPECT_EQ(queued, 10u);
  EXPECT_EQ(host.Read(10).size(), 10u);
  EXPECT_EQ(cable.BytesWritten(), 10u);
  EXPECT_EQ(cable.BytesReturned(), 10u);
  EXPECT_EQ(cable.BytesRead(), 10u);
}

TEST_F(CableDeviceTest, PulledCableFailsEverythingUntilPluggedAndReopened) {
  ASSERT_EQ(host.Open(), FT_OK);
  // This handle is kept from before the pull to show that it stays dead after the plug.
  FT_HANDLE stale = host.Handle();
  cable.Unplug();

  DWORD queued = 0;
  EXPECT_NE(host.D2xx().FT_GetQueueStatus(stale, &queued), FT_OK);
  // Starting at 1 proves that a failed write sets the count to 0.
  DWORD done = 1;
  std::uint8_t byte = 0;
  EXPECT_NE(host.D2xx().FT_Write(stale, &byte, 1, &done), FT_OK);
  EXPECT_EQ(done, 0u);
  EXPECT_NE(host.D2xx().FT_Read(stale, &byte, 1, &done), FT_OK);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(CountDevices(), 0u);
  FT_HANDLE handle = nullptr;
  EXPECT_EQ(
      host.D2xx().FT_OpenEx(const_cast<char*>("USB <-> Serial"), FT_OPEN_BY_DESCRIPTION, &handle),
      FT_DEVICE_NOT_FOUND);

  cable.Plug();
  EXPECT_EQ(CountDevices(), 1u);
  // The handle from before the pull stays dead; closing it and opening again works.
  EXPECT_NE(host.D2xx().FT_GetQueueStatus(stale, &queued), FT_OK);
  host.D2xx().FT_Close(stale);
  ASSERT_EQ(host.Open(), FT_OK);
  // After reopening, Sync still needs a running client to answer 0x6210.
  cable.StartClient();
  EXPECT_TRUE(host.Sync());
}

TEST_F(CableDeviceTest, UnplugsAfterTheGivenNumberOfBytes) {
  ASSERT_EQ(host.Open(), FT_OK);
  // The first 4-byte word passes whole; the second gets 2 bytes through (4 + 2 = 6) before the
  // cable is pulled, so that write fails with done at 2.
  cable.UnplugAfterBytes(6);
  const std::vector<std::uint8_t> word(4, 0);
  DWORD done = 0;
  EXPECT_EQ(host.Write(word, &done), FT_OK);
  EXPECT_EQ(done, 4u);
  EXPECT_NE(host.Write(word, &done), FT_OK);
  EXPECT_EQ(done, 2u);
  EXPECT_FALSE(cable.IsPlugged());
  EXPECT_EQ(cable.BytesWritten(), 6u);
}

// A fault planned at a byte: the bytes before it reach the client, the rest meet a GBA
// that was reset into its BIOS or that fell silent.
TEST_F(CableDeviceTest, ResetAndSilenceHappenAtTheGivenByte) {
  ASSERT_EQ(host.Open(), FT_OK);
  cable.StartClient();
  // The first Exchange sends bytes 1 to 4; byte 6 falls two bytes into the second word, where the
  // reset stops the client but leaves the cable plugged.
  cable.FaultAfterBytes(6, VirtualCable::Fault::kGbaReset);
  host.Exchange(0x6200);
  EXPECT_TRUE(cable.ClientRunning());
  host.Exchange(0x6200);  // the reset comes two bytes into this word
  EXPECT_FALSE(cable.ClientRunning());
  EXPECT_TRUE(cable.IsPlugged());
  EXPECT_FALSE(host.Sync());

  cable.StartClient();
  // The count runs from this call: the next word's four bytes still reach the client, which
  // answers 0x6210, and the word after meets silence, so its read comes back short.
  cable.FaultAfterBytes(4, VirtualCable::Fault::kGbaSilent);
  EXPECT_EQ(host.Exchange(0x6200), 0x6210u);
  EXPECT_EQ(host.Exchange(0x6200), kShortRead);
  EXPECT_TRUE(cable.IsPlugged());
  cable.SetGbaSilent(false);
  EXPECT_TRUE(host.Sync());
}

TEST_F(CableDeviceTest, JournalNotesWhereEachCommandWordBegan) {
  ASSERT_EQ(host.Open(), FT_OK);
  cable.StartClient();
  // Counters are zeroed so that journal offsets count from the first byte sent after this line.
  cable.ResetCounters();
  cable.SetCommandJournal(true);
  host.Exchange(0x6200);  // pings are not noted
  host.EraseNand(128);
  host.ReadNand(64, 16);  // two pings (the first answers the page), the data phase not noted
  host.Exchange(0x6212);
  const std::vector<VirtualCable::JournalWord> journal = cable.CommandJournal();
  // Offsets trace the byte stream. The ping takes 0 to 3 and is not noted, then come erase 4 and
  // page 8, the read command (16 << 16 | 0x6214) at 12, and page 64 at 16. Two pings follow at 20
  // and 24, then the data-phase word at 28. The 16 data bytes take 32 to 47, and 0x6212 comes at
  // 48.
  const std::vector<std::pair<std::uint64_t, std::uint32_t>> want = {
      {4, 0x6224}, {8, 128}, {12, 0x00106214}, {16, 64}, {28, 0x00106215}, {48, 0x6212}};
  ASSERT_EQ(journal.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(journal[i].offset, want[i].first) << i;
    EXPECT_EQ(journal[i].word, want[i].second) << i;
  }
  cable.SetCommandJournal(false);
  // Turning the journal off also empties it.
  EXPECT_TRUE(cable.CommandJournal().empty());
}

TEST_F(CableDeviceTest, SilentGbaTimesOutOnTheSimulatedClock) {
  ASSERT_EQ(host.Open(), FT_OK);
  cable.StartClient();
  cable.SetGbaSilent(true);
  // The expected total below carries no separate 1000 us latency beyond the time-out.
  cable.SetReadLatencyMicros(1000);
  cable.ResetCounters();

  // Four bytes at 20/3 us each make 26.67 us, counted as 26; the silent GBA returns nothing, so
  // the read waits out the full 3000 ms set by Open.
  EXPECT_EQ(host.Exchange(0x6200), kShortRead);
  // Four bytes at 1.5 Mbit/s (26 us), then the whole 3000 ms read time-out.
  EXPECT_EQ(cable.SimulatedMicros(), 3000026u);
  EXPECT_EQ(cable.BytesReturned(), 0u);

  cable.SetGbaSilent(false);
  EXPECT_TRUE(host.Sync());
}

TEST_F(CableDeviceTest, ClockCountsLineBytesAtTheDivisorRateAndALatencyPerRead) {
  ASSERT_EQ(host.Open(), FT_OK);
  cable.SetReadLatencyMicros(250);
  cable.ResetCounters();
  // 3 MHz over divisor 2, 10 bits a byte: 1500 bytes take 10 ms.
  EXPECT_NEAR(cable.ByteTimeMicros(), 20.0 / 3.0, 1e-9);
  host.Write(std::vector<std::uint8_t>(1500, 0));
  EXPECT_EQ(cable.SimulatedMicros(), 10000u);
  host.Read(1500);
  // The read adds only its 250 us latency (10000 to 10250); the returned bytes are not charged
  // line time again.
  EXPECT_EQ(cable.SimulatedMicros(), 10250u);
  EXPECT_EQ(cable.ReadCalls(), 1u);
  EXPECT_EQ(cable.WriteCalls(), 1u);
}

TEST_F(CableDeviceTest, PacingMakesRealTimeKeepUpWithTheSimulatedClock) {
  ASSERT_EQ(host.Open(), FT_OK);
  // With pacing on, Write holds back wall time until it has caught up with the simulated clock;
  // only a lower bound is checked, so a slow machine still passes.
  cable.SetRealTimePacing(true);
  const auto start = std::chrono::steady_clock::now();
  host.Write(std::vector<std::uint8_t>(1500, 0));  // 10 ms on the line
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(10));
}

// There is no fixture here: the cable lives only in the inner scope.
TEST(CableWithoutInstall, FindsNoDevice) {
  D2xxEntryPoints d2xx;
  {
    VirtualCable gone;
    gone.Install();
    // The entry points are copied while the cable is installed, yet once it is destroyed they list
    // no device and open nothing.
    d2xx = VirtualCable::EntryPoints();
  }
  // Starting at 5 proves the call wrote 0.
  DWORD count = 5;
  EXPECT_EQ(d2xx.FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
  EXPECT_EQ(count, 0u);
  FT_HANDLE handle = nullptr;
  EXPECT_NE(d2xx.FT_OpenEx(const_cast<char*>("USB <-> Serial"), FT_OPEN_BY_DESCRIPTION, &handle),
            FT_OK);
}

}  // namespace
}  // namespace quarn::vgba::test
