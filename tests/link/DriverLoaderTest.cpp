/*
 * Tests the loading of the D2XX and unrar libraries from the test stub directory. It covers the
 * order in which candidate names are tried, the message each failure gives, and what each wrapper
 * does when its slot is empty. Names come either from DefaultDriverLibraryNames, which reads the
 * two variables ScopedEnv sets, or are passed straight to LoadDriverLibraries. MessageCapture
 * gathers the messages, and every failing case expects exactly one, paired with "NewQuarn".
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "LinkFixture.h"
#include "link/DriverLoader.h"

namespace {

std::string Stub(const std::string& name) {
  // Builds "<stub dir>/lib<name>.so", the path form of every stub library used here.
  return std::string(QUARN_TEST_STUB_DIR) + "/lib" + name + ".so";
}
const std::string kMissing = std::string(QUARN_TEST_STUB_DIR) + "/libno-such-library.so";

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedEnv {
 public:
  // The old value is kept only when set, so the destructor can restore it or unset the variable as
  // it found it.
  ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (m_old)
      setenv(m_name, m_old->c_str(), 1);
    else
      unsetenv(m_name);
  }

 private:
  // Points at the caller's string, which must outlive this object; the tests pass literals.
  const char* m_name;
  std::optional<std::string> m_old;
};

class DriverLoaderTest : public ::testing::Test {
 protected:
  std::vector<CapturedMessage> Messages() { return capture.messages; }
  static std::vector<CapturedMessage> One(const std::string& text) { return {{text, "NewQuarn"}}; }

  MessageCapture capture;
  CNewQuarnLink link;
};

TEST_F(DriverLoaderTest, LibraryOrderPutsTheVariableFirstThenTheVendorsThenOurs) {
  {
    ScopedEnv d2xx("QUARN_D2XX_LIBRARY", "/x/libmine.so");
    ScopedEnv unrar("QUARN_UNRAR_LIBRARY", "/x/libarc.so");
    const auto names = DefaultDriverLibraryNames();
    EXPECT_EQ(names.d2xx,
              (std::vector<std::string>{"/x/libmine.so", "libftd2xx.so", "libquarn-d2xx.so"}));
    EXPECT_EQ(names.unrar, (std::vector<std::string>{"/x/libarc.so"}));
  }
  // An empty variable counts as unset: the driver list drops it, and the unrar list falls back to
  // its default; a set unrar variable replaces that default instead of going ahead of it.
  ScopedEnv d2xx("QUARN_D2XX_LIBRARY", "");
  ScopedEnv unrar("QUARN_UNRAR_LIBRARY", "");
  const auto names = DefaultDriverLibraryNames();
  EXPECT_EQ(names.d2xx, (std::vector<std::string>{"libftd2xx.so", "libquarn-d2xx.so"}));
  EXPECT_EQ(names.unrar, (std::vector<std::string>{"libquarn-unrar.so"}));
}

TEST_F(DriverLoaderTest, LoadsBothLibrariesNamedByTheVariables) {
  ScopedEnv d2xx("QUARN_D2XX_LIBRARY", Stub("stub_d2xx"));
  ScopedEnv unrar("QUARN_UNRAR_LIBRARY", Stub("stub_unrar"));
  ASSERT_EQ(link.LoadDrivers(), 1);
  EXPECT_TRUE(Messages().empty());
  DWORD count = 0;
  EXPECT_EQ(link.FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
  EXPECT_EQ(count, 7u) << "the entry points come from the stub";
  EXPECT_EQ(link.RAR_GetDllVersion(), 9);
  // Freeing drivers is expected to clear both the library handle and the function slots.
  link.FreeDrivers();
  EXPECT_EQ(link.m_hDriverDll, nullptr);
  EXPECT_EQ(link.m_pfnFT_Read, nullptr);
}

TEST_F(DriverLoaderTest, TheSecondNameIsTakenWhenTheFirstIsMissing) {
  // A missing first candidate is skipped without a message.
  EXPECT_EQ(LoadDriverLibraries(link, {{kMissing, Stub("stub_d2xx")}, {Stub("stub_unrar")}}), 1);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(DriverLoaderTest, NoDriverLibraryStopsWithItsMessage) {
  EXPECT_EQ(LoadDriverLibraries(link, {{kMissing, kMissing + "2"}, {Stub("stub_unrar")}}), 0);
  EXPECT_EQ(Messages(), One("Error: Can't Load driver"));
  // The unrar library is expected not to be loaded once the driver library fails.
  EXPECT_EQ(link.m_hUnrarDll, nullptr);
}

TEST_F(DriverLoaderTest, EachMissingDriverEntryPointIsNamed) {
  for (const char* entry :
       {"FT_Write", "FT_Read", "FT_Open", "FT_OpenEx", "FT_ListDevices", "FT_Close",
        "FT_ResetDevice", "FT_Purge", "FT_SetTimeouts", "FT_SetFlowControl", "FT_SetDivisor",
        "FT_SetDataCharacteristics", "FT_GetQueueStatus"}) {
    // A fresh link each round keeps slots filled earlier from hiding the missing entry point.
    capture.messages.clear();
    CNewQuarnLink fresh;
    ScopedEnv d2xx("QUARN_D2XX_LIBRARY", Stub(std::string("stub_d2xx_no_") + entry));
    ScopedEnv unrar("QUARN_UNRAR_LIBRARY", Stub("stub_unrar"));
    EXPECT_EQ(fresh.LoadDrivers(), 0) << entry;
    EXPECT_EQ(Messages(), One(std::string("Error: Can't Find ") + entry));
    EXPECT_NE(fresh.m_hDriverDll, nullptr) << "a loaded library stays loaded";
    EXPECT_EQ(fresh.m_hUnrarDll, nullptr);
  }
}

TEST_F(DriverLoaderTest, EntryPointsAreLookedUpInTheirFixedOrder) {
  // A library with no entry points reports FT_Write, the first in the lookup order, and stops
  // there.
  EXPECT_EQ(LoadDriverLibraries(link, {{Stub("stub_d2xx_empty")}, {Stub("stub_unrar")}}), 0);
  EXPECT_EQ(Messages(), One("Error: Can't Find FT_Write"));
}

TEST_F(DriverLoaderTest, AMissingArchiveLibraryStopsWithItsMessage) {
  ScopedEnv d2xx("QUARN_D2XX_LIBRARY", Stub("stub_d2xx"));
  ScopedEnv unrar("QUARN_UNRAR_LIBRARY", kMissing);
  EXPECT_EQ(link.LoadDrivers(), 0);
  EXPECT_EQ(Messages(), One("Error: Can't Load RAR dll"));
  // The driver library loaded first stays loaded when the archive library fails.
  EXPECT_NE(link.m_hDriverDll, nullptr);
}

TEST_F(DriverLoaderTest, EachMissingArchiveEntryPointIsNamed) {
  for (const char* entry : {"RAROpenArchive", "RARCloseArchive", "RARReadHeader", "RARProcessFile",
                            "RARGetDllVersion"}) {
    capture.messages.clear();
    CNewQuarnLink fresh;
    ScopedEnv d2xx("QUARN_D2XX_LIBRARY", Stub("stub_d2xx"));
    ScopedEnv unrar("QUARN_UNRAR_LIBRARY", Stub(std::string("stub_unrar_no_") + entry));
    EXPECT_EQ(fresh.LoadDrivers(), 0) << entry;
    EXPECT_EQ(Messages(), One(std::string("Error: Can't Find ") + entry));
  }
}

TEST_F(DriverLoaderTest, AnArchiveThatCannotBeOpenedLeavesANullHandle) {
  ASSERT_EQ(LoadDriverLibraries(link, {{Stub("stub_d2xx")}, {Stub("stub_unrar")}}), 1);
  RAROpenArchiveData data;
  data.ArcName = "/nonexistent.rar";
  // A missing archive gives 0 and leaves the archive handle null.
  EXPECT_EQ(link.RAR_Open(&data), 0);
  EXPECT_EQ(link.m_hRarArchive, nullptr);
}

TEST_F(DriverLoaderTest, EmptySlotsReportThemselvesAndCallNothing) {
  DWORD done = 0;
  std::uint8_t byte = 0;
  RAROpenArchiveData open;
  RARHeaderData header;
  // Each case holds the wrapper call, its expected result (1 for driver wrappers, 0 for archive
  // wrappers) and its one expected message.
  struct Case {
    std::function<int()> call;
    int result;
    std::string message;
  };
  const Case cases[] = {
      {[&] { return int(link.FT_Read(&byte, 1, &done)); }, 1, "FT_Read is not valid!"},
      {[&] { return int(link.FT_Write(&byte, 1, &done)); }, 1, "FT_Write is not valid!"},
      {[&] { return int(link.FT_Open(0)); }, 1, "FT_Open is not valid!"},
      {[&] { return int(link.FT_OpenEx(nullptr, 2)); }, 1, "FT_OpenEx is not valid!"},
      {[&] { return int(link.FT_ListDevices(nullptr, nullptr, 0)); }, 1,
       "FT_ListDevices is not valid!"},
      {[&] { return int(link.FT_Close()); }, 1, "FT_Close is not valid!"},
      {[&] { return int(link.FT_ResetDevice()); }, 1, "FT_ResetDevice is not valid!"},
      {[&] { return int(link.FT_Purge(1)); }, 1, "FT_Purge is not valid!"},
      {[&] { return int(link.FT_SetTimeouts(1, 1)); }, 1, "FT_SetTimeouts is not valid!"},
      {[&] { return int(link.FT_SetDivisor(2)); }, 1, "FT_SetDivisor is not valid!"},
      {[&] { return int(link.FT_SetFlowControl(0, 0, 0)); }, 1, "FT_SetFlowControl is not valid!"},
      {[&] { return int(link.FT_SetDataCharacteristics(8, 0, 0)); }, 1,
       "FT_SetDataCharacteristics is not valid!"},
      {[&] { return int(link.FT_GetQueueStatus(&done)); }, 1, "FT_GetQueueStatus is not valid!"},
      {[&] { return link.RAR_Open(&open); }, 0, "RAR_Open is not valid!"},
      {[&] { return link.RAR_Close(); }, 0, "RAR_Close is not valid!"},
      {[&] { return link.RAR_ReadHeader(&header); }, 0, "RAR_Read header is not valid!"},
      {[&] { return link.RAR_ProcessFile(0, nullptr, nullptr); }, 0,
       "RAR_ProcessFile header is not valid!"},
      {[&] { return link.RAR_GetDllVersion(); }, 0, "RAR_GetDllVersion header is not valid!"},
  };
  // No library is loaded on this link, so every slot is empty and each call must report itself
  // once and return without calling through.
  for (const Case& c : cases) {
    capture.messages.clear();
    EXPECT_EQ(c.call(), c.result) << c.message;
    EXPECT_EQ(Messages(), One(c.message));
  }
}

}  // namespace
