/*
 * Checks how the link finds the cable among the fake's listed devices by exact description, opens
 * it, configures it and notices when it is pulled. SetUp binds the fake's entry points to a fresh
 * link. The driver calls recorded for each test are compared with a stream built from Listing and
 * Configured. While the handle stays valid a second open is expected to query only the status.
 * After an unplug and replug it closes, relists, reopens and reconfigures.
 */
#include <gtest/gtest.h>

#include "LinkFixture.h"

namespace {

class DeviceDiscoveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fake is one shared instance, so it is reset before binding to drop the devices, handle
    // and events of the previous test.
    fake.Reset();
    link.BindD2xx(fake.EntryPoints());
  }

  // Appends an open by description (flag 2), then reset, purge with mask 1, reset, 3000 ms read
  // and write timeouts, divisor 2, data settings 8, 0, 0 and flow settings all 0.
  static LinkStream Configured(LinkStream s) {
    return s.Op("open", {2})
        .Op("reset")
        .Purge(1)
        .Op("reset")
        .Op("timeouts", {3000, 3000})
        .Op("divisor", {2})
        .Op("data", {8, 0, 0})
        .Op("flow", {0, 0, 0});
  }
  // A close comes first, then the number-only query and the listing of all devices by description.
  static LinkStream Listing() {
    return LinkStream().Op("close").Op("list", {0x80000000}).Op("list", {0x20000002});
  }

  FakeD2xx& fake = FakeD2xx::Instance();
  CNewQuarnLink link;
};

TEST_F(DeviceDiscoveryTest, NoDeviceGivesZeroAndLeavesBothFlagsClear) {
  EXPECT_EQ(link.OpenDevice(), 0);
  EXPECT_EQ(link.m_bDeviceFound, 0u);
  EXPECT_EQ(link.m_bDeviceOpen, 0u);
  EXPECT_EQ(fake.TakeEvents(), Listing().events);
}

TEST_F(DeviceDiscoveryTest, DescriptionsThatDifferInCaseOrSpacingDoNotMatch) {
  // Each entry differs from the matching description only in case, spacing or a trailing space.
  fake.devices = {"usb <-> serial", "USB <->Serial", "USB <-> Serial ", "USB  <-> Serial",
                  "USB <-> SERIAL"};
  EXPECT_EQ(link.FindDevice(), 0);
  EXPECT_EQ(link.OpenDevice(), 0);
  EXPECT_EQ(link.m_bDeviceFound, 0u);
  EXPECT_EQ(link.m_bDeviceOpen, 0u);
}

TEST_F(DeviceDiscoveryTest, TheMatchingCableIsOpenedByDescriptionAndConfigured) {
  fake.devices = {"Other", "USB <-> Serial", "Another"};
  EXPECT_EQ(link.OpenDevice(), 1);
  EXPECT_EQ(link.m_nDeviceIndex, 1u);
  EXPECT_EQ(link.m_bDeviceFound, 1u);
  EXPECT_EQ(link.m_bDeviceOpen, 1u);
  EXPECT_EQ(link.m_ftHandle, fake.openHandle);
  EXPECT_EQ(fake.TakeEvents(), Configured(Listing()).events);
}

TEST_F(DeviceDiscoveryTest, TheLastMatchingIndexIsRemembered) {
  fake.devices = {"USB <-> Serial", "x", "USB <-> Serial"};
  // The index kept is that of the last match, 2, not the first.
  EXPECT_EQ(link.FindDevice(), 1);
  EXPECT_EQ(link.m_nDeviceIndex, 2u);
}

TEST_F(DeviceDiscoveryTest, ASecondCallOnlyQueriesTheStatus) {
  fake.devices = {"USB <-> Serial"};
  ASSERT_EQ(link.OpenDevice(), 1);
  fake.TakeEvents();
  EXPECT_EQ(link.OpenDevice(), 1);
  EXPECT_EQ(fake.TakeEvents(), LinkStream().Op("status").events);
  EXPECT_EQ(link.IsDeviceAlive(), 1);
}

TEST_F(DeviceDiscoveryTest, APulledCableGivesZeroWithBothFlagsClear) {
  fake.devices = {"USB <-> Serial"};
  ASSERT_EQ(link.OpenDevice(), 1);
  // Unplug clears the fake's handle, so the status call on the link's handle fails.
  fake.Unplug();
  EXPECT_EQ(link.IsDeviceAlive(), 0);
  EXPECT_EQ(link.OpenDevice(), 0);
  EXPECT_EQ(link.m_bDeviceOpen, 0u);
  EXPECT_EQ(link.m_bDeviceFound, 0u);
}

TEST_F(DeviceDiscoveryTest, ACablePulledAndPluggedBackBetweenTicksIsReopenedAndConfigured) {
  fake.devices = {"USB <-> Serial"};
  ASSERT_EQ(link.OpenDevice(), 1);
  const FT_HANDLE first = link.m_ftHandle;
  fake.Unplug();
  fake.devices = {"USB <-> Serial"};
  fake.TakeEvents();
  EXPECT_EQ(link.OpenDevice(), 1);
  EXPECT_NE(link.m_ftHandle, first);
  EXPECT_EQ(link.m_ftHandle, fake.openHandle);
  // The status call fails on the stale handle, so the link closes, relists, and gets the handle of
  // a new generation.
  EXPECT_EQ(
      fake.TakeEvents(),
      Configured(
          LinkStream().Op("status").Op("close").Op("list", {0x80000000}).Op("list", {0x20000002}))
          .events);
}

TEST_F(DeviceDiscoveryTest, AFailedOpenLeavesTheDeviceClosed) {
  fake.devices = {"USB <-> Serial"};
  const auto entry = fake.EntryPoints();
  D2xxEntryPoints failing = entry;
  // Only the open fails, so the listing still finds the device and found is 1 while open stays 0.
  failing.FT_OpenEx = [](PVOID, DWORD, FT_HANDLE*) -> FT_STATUS { return FT_DEVICE_NOT_OPENED; };
  link.BindD2xx(failing);
  EXPECT_EQ(link.OpenDevice(), 0);
  EXPECT_EQ(link.m_bDeviceFound, 1u);
  EXPECT_EQ(link.m_bDeviceOpen, 0u);
}

}  // namespace
