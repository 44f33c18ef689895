// The link watch tick by tick against the virtual cable: plugging in, the client upload, the
// splash picture, the settling ticks, the cart found and read; a cart of another kind; the
// GBA reset; the cable pulled.
#include "tests/app/monitor/core/MonitorRig.h"

#include <fstream>

#include "link/WireOrder.h"
#include "tests/app/monitor/core/BmpFiles.h"

namespace monitor_test {
namespace {

class LinkWalk : public MonitorRig {
 protected:
  // A splash picture in the program folder; its screen picture in host order.
  std::vector<std::uint8_t> PutSplash() {
    BmpSpec spec;
    spec.pixel = [](int x, int y) {
      return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x), 40,
                                         static_cast<std::uint8_t>(y)};
    };
    const auto file = MakeBmp(spec);
    std::ofstream(dir / "beauty1.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
    ScreenPicture picture{};
    EXPECT_TRUE(ConvertScreenBitmap(file, picture));
    ToWireOrderBuffer(picture.data(), picture.size());
    return {picture.begin(), picture.end()};
  }

  // Ticks from a plugged cable to a cart that is ready.
  void WalkToReady() {
    for (int tick = 0; tick < 5; ++tick)
      Tick();
    ASSERT_EQ(link.m_bCartFound.load(), 1u);
  }
};

TEST_F(LinkWalk, FromPlugToReady) {
  const auto splash = PutSplash();
  g_FileTable[0].magic = kEntryMagic;  // what the previous cart left in memory
  g_FileTable[0].flags = kKindGame;

  Tick();
  EXPECT_EQ(host.Take(), (std::vector<std::string>{"tray:link", "show", "sound:Global", "menu:0",
                                                   "list:0", "upload"}));
  EXPECT_FALSE(g_FileTable[0].IsUsed());
  EXPECT_EQ(g_bLoaderNeeded.load(), 0u);
  EXPECT_TRUE(cable.ClientRunning());

  Tick();
  EXPECT_EQ(host.Take(), (std::vector<std::string>{"tray:link", "status:GBA Connected!"}));
  const auto video = cable.VideoMemory();
  ASSERT_GE(video.size(), splash.size());
  EXPECT_TRUE(std::equal(splash.begin(), splash.end(), video.begin()));

  for (int settle = 0; settle < 2; ++settle) {
    Tick();
    EXPECT_EQ(host.Take(), std::vector<std::string>{"tray:link"});
  }
  EXPECT_FALSE(monitor->m_bClientSettling);

  Tick();
  const auto events = host.Take();
  const std::vector<std::string> head(events.begin(), events.begin() + 6);
  EXPECT_EQ(head, (std::vector<std::string>{"tray:link", "status:Quarn 1G Cart found", "menu:0",
                                            "menu:0", "status:", "status:Refreshing cart..."}));
  EXPECT_EQ(events.back(), "menu:2");
  EXPECT_EQ(events[events.size() - 2], "status:Total:1024Mb, Free:1024Mb");
  EXPECT_EQ(cable.Cart().NorByte(0), 0x2E);  // the loader's entry branch, low byte first
  EXPECT_TRUE(host.messages.empty());

  // Ready: a tick only pings.
  Tick();
  EXPECT_EQ(host.Take(), std::vector<std::string>{"tray:link"});
}

TEST_F(LinkWalk, ACartOfAnotherKindIsTriedEveryTick) {
  cable.Cart().SetNandId(0x12345678);
  for (int tick = 0; tick < 4; ++tick)
    Tick();
  host.Take();
  for (int tick = 0; tick < 2; ++tick) {
    Tick();
    EXPECT_EQ(host.Take(), (std::vector<std::string>{"tray:link", "status:Quarn Cart not found",
                                                     "menu:1", "original-cart"}));
  }
  EXPECT_EQ(link.m_bCartFound.load(), 0u);
}

TEST_F(LinkWalk, AResetGbaGetsTheClientUploadedAgain) {
  WalkToReady();
  monitor->ResetGba();
  ASSERT_TRUE(host.Drain(*monitor));
  EXPECT_FALSE(cable.ClientRunning());
  host.Take();
  Tick();  // the ping finds no client
  EXPECT_EQ(host.Take(), (std::vector<std::string>{"tray:link", "menu:0"}));
  EXPECT_EQ(link.m_bClientRunning.load(), 0u);
  WalkToReady();
  EXPECT_TRUE(cable.ClientRunning());
}

TEST_F(LinkWalk, APulledCableHidesTheWindowOnce) {
  WalkToReady();
  host.Take();
  cable.Unplug();
  Tick();
  EXPECT_EQ(host.Take(), (std::vector<std::string>{"tray:nolink", "hide", "sound:tick",
                                                   "status:GBA Line is not connected!", "menu:0"}));
  Tick();
  EXPECT_EQ(host.Take(), (std::vector<std::string>{"tray:nolink",
                                                   "status:GBA Line is not connected!", "menu:0"}));
  EXPECT_EQ(link.m_bLinkPresent.load() + link.m_bClientRunning.load() + link.m_bCartFound.load(),
            0u);
  cable.ClearProtocolLog();  // the pull cut a word in half
}

TEST_F(LinkWalk, NoCheckRunsWhileSomethingElseHoldsTheCart) {
  host.cartHeld = true;
  Tick();
  EXPECT_TRUE(host.Take().empty());
  host.cartHeld = false;
}

}  // namespace
}  // namespace monitor_test
