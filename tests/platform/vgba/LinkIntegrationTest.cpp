// The link's own code against the virtual cable: the client upload checked by the BIOS
// side, cart detection, re-plugging between two opens, a link lost in the middle of a
// command, and a session of cart commands that leaves the protocol log empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "link/LinkBuffers.h"
#include "link/LinkLost.h"
#include "link/LoaderSignals.h"
#include "link/NewQuarnLink.h"
#include "link/OptionFlags.h"
#include "link/WireOrder.h"
#include "platform/vgba/VirtualCable.h"
#include "res/GbaImages.h"

namespace quarn::vgba::test {
namespace {

using ::testing::IsEmpty;

class LinkIntegrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cable.Install();
    link.BindD2xx(VirtualCable::EntryPoints());
    link.SetClock(&cable.Clock());
    link.m_bLinkPresent = 1;
    ASSERT_EQ(link.OpenDevice(), 1);
  }

  void TearDown() override { g_nSpeedMode = 0; }

  VirtualCable cable;
  CNewQuarnLink link;
};

// What the BIOS should have received: the header block, then the image body in plain
// order, padded with zero bytes to whole 64-byte units.
std::vector<std::uint8_t> ExpectedClientProgram() {
  std::vector<std::uint8_t> program(GbaClientHeader().begin(), GbaClientHeader().end());
  std::vector<std::uint8_t> body(GbaClientImage().begin() + 192, GbaClientImage().end());
  ToWireOrderBuffer(body.data(), body.size());
  program.insert(program.end(), body.begin(), body.end());
  program.resize((GbaClientImage().size() + 63) / 64 * 64, 0);
  return program;
}

TEST_F(LinkIntegrationTest, UploadStartsTheClient) {
  g_bLoaderNeeded = 1;
  EXPECT_EQ(link.LoaderUploadThread(nullptr), 0);
  EXPECT_TRUE(cable.ClientRunning());
  EXPECT_THAT(cable.ProtocolLog(), IsEmpty());
  EXPECT_EQ(cable.UploadedProgram(), ExpectedClientProgram());
  EXPECT_EQ(g_bLoaderNeeded.load(), 0u);
  EXPECT_EQ(g_bLoaderBusy.load(), 0u);
  EXPECT_EQ(link.TrySync(), 1);
}

TEST_F(LinkIntegrationTest, UploadToARunningClientSendsOnlyThePing) {
  cable.StartClient();
  ASSERT_EQ(link.TrySync(), 1);
  cable.ResetCounters();
  EXPECT_EQ(link.LoaderUploadThread(nullptr), 0);
  EXPECT_EQ(cable.BytesWritten(), 4u);
  EXPECT_TRUE(cable.UploadedProgram().empty());
  EXPECT_EQ(g_bLoaderNeeded.load(), 0u);
}

TEST_F(LinkIntegrationTest, DetectCartSetsTheThreeSizes) {
  cable.StartClient();
  cable.Cart().SetNandId(0xECF10000);
  link.Sync();
  EXPECT_EQ(link.DetectCart(), 0);
  EXPECT_EQ(link.m_nNorSize.load(), 0u);

  cable.Cart().SetNandId(VirtualCart::kDefaultNandId);
  link.Sync();
  EXPECT_EQ(link.DetectCart(), 1);
  EXPECT_EQ(link.m_nNorSize.load(), 0x200000u);
  EXPECT_EQ(link.m_nNandSize.load(), 0x8000000u);
  EXPECT_EQ(link.m_nSramSize.load(), 0x40000u);
  EXPECT_THAT(cable.ProtocolLog(), IsEmpty());
}

TEST_F(LinkIntegrationTest, ReplugBetweenTwoOpensGivesAFreshHandle) {
  cable.StartClient();
  const FT_HANDLE before = link.m_ftHandle;
  EXPECT_EQ(link.OpenDevice(), 1);
  EXPECT_EQ(link.m_ftHandle, before);  // still open: only the status query

  cable.Unplug();
  EXPECT_EQ(link.OpenDevice(), 0);
  EXPECT_EQ(link.m_bDeviceOpen.load(), 0u);
  cable.Plug();
  EXPECT_EQ(link.OpenDevice(), 1);
  EXPECT_NE(link.m_ftHandle, before);
  EXPECT_EQ(link.TrySync(), 1);
}

struct LostLinkCase {
  const char* name;
  bool silent;
  std::uint64_t unplugAfter;
  std::uint64_t maxMicros;  // on the simulated clock
};

class LostLinkTest : public LinkIntegrationTest,
                     public ::testing::WithParamInterface<LostLinkCase> {};

TEST_P(LostLinkTest, EndsTheCommandWithinTheSyncBound) {
  cable.StartClient();
  link.Sync();
  cable.ResetCounters();
  if (GetParam().silent) {
    cable.SetGbaSilent(true);
  } else {
    cable.UnplugAfterBytes(GetParam().unplugAfter);
  }
  EXPECT_THROW(
      {
        link.ReadNor(0, 0x8000);
        link.Sync();
      },
      LinkLostError);
  EXPECT_LE(cable.SimulatedMicros(), GetParam().maxMicros);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LostLinkTest,
    // A pulled cable fails every call at once. A silent GBA lets every
    // read run into its 3 s time-out: the command's two replies and the
    // first ping make three short replies in a row, and Sync gives up.
    ::testing::Values(LostLinkCase{"PulledBeforeTheDataPhase", false, 10, 100'000},
                      LostLinkCase{"PulledInTheDataPhase", false, 20000, 300'000},
                      LostLinkCase{"GbaFallsSilent", true, 0, 10'000'000}),
    [](const auto& info) { return std::string(info.param.name); });

// Eight page records of the batch command in g_TxBuffer: page number, data and spare,
// all in wire order.
void FillBatch(std::uint32_t firstPage, std::uint8_t seed) {
  for (std::uint32_t k = 0; k < 8; ++k) {
    std::uint8_t* record = g_TxBuffer.data() + k * 2116;
    WordToLinkBytes(firstPage + k, record);
    for (std::uint32_t at = 0; at < 2048; ++at) {
      record[4 + at] = static_cast<std::uint8_t>(seed + k + at);
    }
    std::fill_n(record + 4 + 2048, 64, std::uint8_t{0xFF});
    ToWireOrderBuffer(record + 4, 2112);
  }
}

class SpeedModeTest : public LinkIntegrationTest, public ::testing::WithParamInterface<int> {};

TEST_P(SpeedModeTest, CartCommandsLeaveTheLogEmpty) {
  g_nSpeedMode = static_cast<std::uint8_t>(GetParam());
  ASSERT_EQ(link.LoaderUploadThread(nullptr), 0);
  link.Sync();
  ASSERT_EQ(link.DetectCart(), 1);

  // NOR: erase a sector, write into it, read it back.
  link.Sync();
  link.EraseNor(0x0E0000);
  for (std::uint32_t at = 0; at < 0x8000; ++at) {
    g_TxBuffer[at] = static_cast<std::uint8_t>(at * 13);
  }
  const std::vector<std::uint8_t> written(g_TxBuffer.begin(), g_TxBuffer.begin() + 0x8000);
  link.Sync();
  link.WriteNor(0x0E0000, 0x8000);
  link.Sync();
  EXPECT_EQ(link.ReadNor(0x0E0000, 0x8000), 0x8000u);
  EXPECT_TRUE(std::equal(written.begin(), written.end(), g_RxBuffer.begin()));

  // NAND: erase a block, write a batch of eight pages, read them back.
  link.Sync();
  link.EraseNand(3 * 64);
  FillBatch(3 * 64, 0x40);
  link.Sync();
  link.WritePages();
  link.Sync();
  EXPECT_EQ(link.ReadNand(3 * 64, 8 * 2112), 8u * 2112);
  std::vector<std::uint8_t> page(g_RxBuffer.begin() + 2112, g_RxBuffer.begin() + 2 * 2112);
  ToWireOrderBuffer(page.data(), page.size());
  EXPECT_EQ(page, cable.Cart().ReadPage(3 * 64 + 1));
  EXPECT_EQ(cable.Cart().PageByte(3 * 64 + 1, 5), static_cast<std::uint8_t>(0x40 + 1 + 5));

  // SRAM: clear the live-save record and read it.
  std::fill_n(g_TxBuffer.begin(), 32, std::uint8_t{0});
  link.Sync();
  link.WriteSram(0x3FF00, 32);
  link.Sync();
  EXPECT_EQ(link.ReadSram(0x3FF00, 32), 32u);
  EXPECT_EQ(cable.Cart().ReadSram(0x3FF00, 32), std::vector<std::uint8_t>(32, 0));

  link.Sync();
  link.ResetGba();
  EXPECT_FALSE(cable.ClientRunning());
  EXPECT_EQ(link.TrySync(), 0);
  EXPECT_THAT(cable.ProtocolLog(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Modes, SpeedModeTest, ::testing::Values(0, 1), [](const auto& info) {
  return std::string(info.param == 1 ? "Compatibility" : "Full");
});

}  // namespace
}  // namespace quarn::vgba::test
