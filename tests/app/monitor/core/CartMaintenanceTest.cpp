// The quick commands' link work on the virtual cart: the loader and logo in NOR, the refresh's
// loader check, the bad-block map rebuild and the restore.
#include "tests/app/monitor/core/MonitorRig.h"

#include "app/monitor/core/CartMaintenance.h"
#include "app/monitor/core/DefaultLogo.h"
#include "cart/CartLink.h"
#include "cart/PendingQueue.h"
#include "link/LinkBuffers.h"
#include "link/WireOrder.h"
#include "res/GbaImages.h"

namespace monitor_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The test expects NOR to hold the loader image after the same ToWireOrderBuffer step, so it is
// compared in that form.
Bytes LoaderInHostOrder() {
  const auto image = CartLoaderImage();
  Bytes host(image.begin(), image.end());
  ToWireOrderBuffer(host.data(), host.size());
  return host;
}

class Maintenance : public MonitorRig {
 protected:
  // Every test starts with the rig set up and a cart connected.
  void SetUp() override {
    MonitorRig::SetUp();
    ConnectedCart();
  }
  Bytes Nor(std::uint32_t offset, std::uint32_t count) {
    return cable.Cart().ReadNor(offset, count);
  }
  static bool All(const Bytes& bytes, std::uint8_t value) {
    return std::all_of(bytes.begin(), bytes.end(), [value](auto b) { return b == value; });
  }
};

TEST_F(Maintenance, TheLoaderGoesToNorZeroPaddedWithErasedBytes) {
  // NOR is zeroed first, so the erased 0xFF bytes the writer leaves can be told apart.
  cable.Cart().SetNor(0, Bytes(0x20000, 0x00));
  // Leftover 0x5A in the send buffer would appear in the padding if the writer did not fill it
  // itself.
  g_TxBuffer.fill(0x5A);  // what an earlier transfer left
  ASSERT_TRUE(WriteLoader(link));
  const Bytes loader = LoaderInHostOrder();
  EXPECT_EQ(Nor(0, static_cast<std::uint32_t>(loader.size())), loader);
  // The loader is 19592 bytes, and 19592 + 56 = 19648 is where the padding must end.
  EXPECT_TRUE(All(Nor(19592, 56), 0xFF));               // the padding to 19648
  EXPECT_TRUE(All(Nor(19648, 0x10000 - 19648), 0xFF));  // the four units are erased
  // Only the first 64 KiB is touched, so the next sector keeps its zeros.
  EXPECT_TRUE(All(Nor(0x10000, 0x10000), 0x00));        // the next sector is not
}

TEST_F(Maintenance, TheLogoFillsItsAreaAndTheScreenGetsThePicture) {
  ScreenPicture logo{};
  ASSERT_TRUE(DefaultLogoPicture(logo));
  ASSERT_TRUE(WriteLogo(link, logo));
  Bytes host(logo.begin(), logo.end());
  ToWireOrderBuffer(host.data(), host.size());
  EXPECT_EQ(Nor(0x080000, 76800), host);
  // The logo's 76800 bytes fill the front of the 0x20000 area at 0x080000. The rest must read
  // erased.
  EXPECT_TRUE(All(Nor(0x080000 + 76800, 0x20000 - 76800), 0xFF));
  ShowOnScreen(link, logo);
  const Bytes video = cable.VideoMemory();
  // ShowOnScreen must put the same converted bytes into video memory.
  EXPECT_TRUE(std::equal(host.begin(), host.end(), video.begin()));
}

TEST_F(Maintenance, ABlankCartGetsLoaderAndDefaultLogoBeforeItsTables) {
  // A refresh on a cart without a loader writes the loader and the default logo without asking,
  // then reads the tables and ends on "menu:2".
  monitor->Refresh(LinkMonitor::RefreshCause::kCommand);
  ASSERT_TRUE(host.Drain(*monitor));
  EXPECT_EQ(Nor(0, 19592), LoaderInHostOrder());
  ScreenPicture logo{};
  ASSERT_TRUE(DefaultLogoPicture(logo));
  ToWireOrderBuffer(logo.data(), logo.size());
  EXPECT_EQ(Nor(0x080000, 76800), Bytes(logo.begin(), logo.end()));
  EXPECT_TRUE(host.questions.empty());
  EXPECT_EQ(host.events.back(), "menu:2");
}

class LoaderVersion : public Maintenance, public ::testing::WithParamInterface<bool> {};

// The current image holds 4 at offset 0xBC, so 3 there marks an older loader. The user is asked
// exactly once, and the byte becomes 4 only on Ok.
TEST_P(LoaderVersion, AnOlderLoaderIsRewrittenOnlyWhenTheUserSaysSo) {
  Bytes old = LoaderInHostOrder();
  old[0xBC] = 3;
  cable.Cart().SetNor(0, old);
  host.answerOk = GetParam();
  monitor->Refresh(LinkMonitor::RefreshCause::kCommand);
  ASSERT_TRUE(host.Drain(*monitor));
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0], "Current Loader version does not match current Wizard,Update it?");
  EXPECT_EQ(cable.Cart().NorByte(0xBC), GetParam() ? 4 : 3);
  EXPECT_EQ(host.events.back(), "menu:2");  // the tables were read either way
}

// The parameter name labels each run "Ok" or "Cancel".
INSTANTIATE_TEST_SUITE_P(Answers, LoaderVersion, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Ok" : "Cancel"; });

TEST_F(Maintenance, ACutLoaderReadRewritesNothing) {
  // The link drops after 40 bytes, during the loader check. The first 64 KiB must stay erased, the
  // menu falls to 0 and a recheck is flagged.
  cable.UnplugAfterBytes(40);
  monitor->Refresh(LinkMonitor::RefreshCause::kCommand);
  ASSERT_TRUE(host.Drain(*monitor));
  EXPECT_TRUE(All(Nor(0, 0x10000), 0xFF));
  EXPECT_TRUE(host.Saw("status:Refresh failed: the link to the GBA was lost"));
  EXPECT_EQ(host.events.back(), "menu:0");
  EXPECT_TRUE(monitor->m_bRecheck);
  // Clears the cable's protocol log before teardown.
  cable.ClearProtocolLog();
}

TEST_F(Maintenance, AReadCartDropsWhatWaitedAndSaysHowMany) {
  FileTableEntry entry;
  entry.magic = kEntryMagic;
  entry.flags = kKindOther | kEntryPendingFlag;
  entry.SetName("WAITING");
  entry.size = 4000;
  // Slot 3 holds an entry still marked pending, and one file with 4000 bytes waits in the queue.
  g_FileTable[3] = entry;
  PageList rom;
  PageList save;
  const std::uint8_t data[4] = {};
  ASSERT_EQ(QueuePendingFile(rom, save, data, 4, "WAITING", ""), 1);
  g_nPendingBytes = 4000;
  // A refresh caused by finding the cart drops the queue, zeroes the byte count and reports how
  // many files went, in one message.
  monitor->Refresh(LinkMonitor::RefreshCause::kCartFound);
  ASSERT_TRUE(host.Drain(*monitor));
  EXPECT_TRUE(g_pPendingFiles.empty());
  EXPECT_EQ(g_nPendingBytes.load(), 0u);
  EXPECT_EQ(host.messages,
            std::vector<std::string>{
                "1 file(s) waiting for Update All were dropped: the cart's tables were read "
                "again."});
}

TEST_F(Maintenance, TheRebuiltMapMarksBadBlocksAndFreesRecoveredOnes) {
  cable.Cart().MarkFactoryBadBlock(5);
  Bytes stored(0x10000, 0xFF);
  // The map uses 64 bytes per block and zero means bad: block 7 was stored as bad.
  std::fill_n(stored.begin() + 7 * 64, 64, 0x00);  // marked bad once, good now
  cable.Cart().SetNor(0x0A0000, stored);
  monitor->RebuildBadBlockMap();
  ASSERT_TRUE(host.Drain(*monitor));
  Bytes expected(0x10000, 0xFF);
  std::fill_n(expected.begin() + 5 * 64, 64, 0x00);
  // The rebuilt map at 0x0A0000 marks factory-bad block 5 and frees block 7. The in-memory copy
  // must match it.
  EXPECT_EQ(Nor(0x0A0000, 0x10000), expected);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), g_BadBlockMap.begin()));
}

TEST_F(Maintenance, ASilentClientLeavesTheMapAlone) {
  Bytes stored(0x10000, 0xFF);
  std::fill_n(stored.begin() + 9 * 64, 64, 0x00);
  cable.Cart().SetNor(0x0A0000, stored);
  std::copy(stored.begin(), stored.end(), g_BadBlockMap.begin());
  // With the GBA not answering, neither the NOR map nor g_BadBlockMap may change, and a failure
  // status is shown.
  cable.SetGbaSilent(true);
  monitor->RebuildBadBlockMap();
  ASSERT_TRUE(host.Drain(*monitor));
  EXPECT_EQ(Nor(0x0A0000, 0x10000), stored);
  EXPECT_TRUE(std::equal(stored.begin(), stored.end(), g_BadBlockMap.begin()));
  EXPECT_TRUE(host.Saw("status:Bad-block map rebuild failed: the link to the GBA was lost"));
  // Turns the GBA's replies back on so later tests get a responsive cable.
  cable.SetGbaSilent(false);
}

TEST_F(Maintenance, ARestoreCommitsTheListedSlotsAndWritesBothTables) {
  PageMap map;
  map.fill(0xFF);
  std::fill_n(map.begin() + 64, 64, 0x00);
  FileTable table;
  // These slots sit on both sides of the boundary between 999 and 1000.
  for (std::size_t slot : {0u, 999u, 1000u, 1023u}) {
    table[slot].magic = kEntryMagic;
    table[slot].flags = kKindGame | kEntryPendingFlag;
    table[slot].SetName("S" + std::to_string(slot));
  }
  bool written = false;
  // The callback receives true only when both tables were written.
  monitor->Restore(map, table, [&](bool ok) { written = ok; });
  ASSERT_TRUE(host.Drain(*monitor));
  ASSERT_TRUE(written);
  // The restored page map goes to 0x0C0000 and the file table to 0x0E0000.
  const Bytes norMap = Nor(0x0C0000, 0x10000);
  EXPECT_TRUE(std::equal(map.begin(), map.end(), norMap.begin()));
  FileTable stored;
  const Bytes norTable = Nor(0x0E0000, 0x10000);
  DecodeFileTable(norTable.data(), stored);
  // Slots 0 and 999 lose the pending flag. Slots 1000 and 1023 keep it, and the in-memory table
  // matches slot 0.
  EXPECT_EQ(stored[0].flags, kKindGame);
  EXPECT_EQ(stored[999].flags, kKindGame);
  EXPECT_EQ(stored[1000].flags, kKindGame | kEntryPendingFlag);
  EXPECT_EQ(stored[1023].flags, kKindGame | kEntryPendingFlag);
  EXPECT_EQ(g_FileTable[0].flags, kKindGame);
  EXPECT_TRUE(host.Saw("list:0"));
  EXPECT_EQ(host.events.back(), "menu:2");
}

}  // namespace
}  // namespace monitor_test
