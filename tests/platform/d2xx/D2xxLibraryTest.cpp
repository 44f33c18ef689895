// The D2XX library over libftdi1, loaded as the program loads it. No cable is attached
// where these tests run, so they cover what holds without one: listing, failed opens,
// handle checks and the divisor request.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "link/D2xxTypes.h"
#include "platform/d2xx/DivisorRequest.h"

namespace {

// Deleter for the fixture's unique_ptr, so the library is closed when the fixture is destroyed;
// unique_ptr never calls it on null, so a failed dlopen closes nothing.
struct LibraryCloser {
  void operator()(void* library) const { dlclose(library); }
};

class D2xxLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = std::string(QUARN_BINARY_DIR) + "/lib/libquarn-d2xx.so";
    // RTLD_NOW binds every undefined symbol at load, so a missing libftdi1 dependency fails here
    // with dlerror's text rather than at the first call; RTLD_LOCAL keeps the library's symbols
    // from resolving later loads.
    m_library.reset(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
    // A fatal failure in SetUp makes gtest skip the test body.
    ASSERT_NE(m_library, nullptr) << dlerror();
// The list macro expands this once per entry point; only the name is used, and #name gives the
// symbol string, so each field of api is filled from the export of the same name.
#define QUARN_RESOLVE(name, parameters, arguments) Resolve(api.name, #name);
    QUARN_D2XX_ENTRY_POINTS(QUARN_RESOLVE)
#undef QUARN_RESOLVE
  }

  // An ASSERT here returns only from Resolve, so SetUp goes on to the remaining names and every
  // missing symbol is reported; the fatal failure still keeps the test body from running.
  template <typename Fn>
  void Resolve(Fn& slot, const char* name) {
    slot = reinterpret_cast<Fn>(dlsym(m_library.get(), name));
    ASSERT_NE(slot, nullptr) << name;
  }

  // Every call that takes a handle, made with the given one; each status in a row.
  std::array<FT_STATUS, 11> CallsOn(FT_HANDLE handle) {
    std::array<std::uint8_t, 4> bytes{};
    DWORD done = 0;
    DWORD queued = 0;
    // Braced-list elements are evaluated left to right, so the calls happen in this order with
    // FT_Close last; the 11 entries must match the array size.
    return {api.FT_Read(handle, bytes.data(), 4, &done),
            api.FT_Write(handle, bytes.data(), 4, &done),
            api.FT_ResetDevice(handle),
            api.FT_Purge(handle, FT_PURGE_RX),
            api.FT_Purge(handle, FT_PURGE_TX),
            api.FT_SetTimeouts(handle, 3000, 3000),
            api.FT_SetDivisor(handle, 2),
            api.FT_SetDataCharacteristics(handle, 8, 0, 0),
            api.FT_SetFlowControl(handle, 0, 0, 0),
            api.FT_GetQueueStatus(handle, &queued),
            api.FT_Close(handle)};
  }

  D2xxEntryPoints api;

 private:
  std::unique_ptr<void, LibraryCloser> m_library;
};

TEST_F(D2xxLibrary, ListingAgreesBetweenNumberAndDescriptions) {
  // 12345 stands for an unwritten count: if the call left it alone, the check against 0 fails.
  DWORD number = 12345;
  ASSERT_EQ(api.FT_ListDevices(&number, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
  EXPECT_EQ(number, 0u) << "a cable is attached to this machine";

  // Two buffers more than there are devices: the spare ones stay as they were.
  std::array<std::array<char, 64>, 3> text{};
  // Filled with 'x' so that a write into a buffer past the listed devices shows as a changed first
  // byte.
  for (auto& t : text)
    t.fill('x');
  // The null entry ends the buffer list.
  std::array<char*, 4> buffers{text[0].data(), text[1].data(), text[2].data(), nullptr};
  DWORD listed = 12345;
  ASSERT_EQ(api.FT_ListDevices(buffers.data(), &listed, FT_LIST_ALL | FT_OPEN_BY_DESCRIPTION),
            FT_OK);
  EXPECT_EQ(listed, number);
  // With no cable, listed is 0 and all three buffers are checked.
  for (DWORD i = listed; i < text.size(); ++i) {
    EXPECT_EQ(text[i][0], 'x');
  }
}

TEST_F(D2xxLibrary, ListingWithoutBuffersFillsNone) {
  std::array<char*, 1> buffers{nullptr};
  DWORD listed = 12345;
  ASSERT_EQ(api.FT_ListDevices(buffers.data(), &listed, FT_LIST_ALL | FT_OPEN_BY_DESCRIPTION),
            FT_OK);
  EXPECT_EQ(listed, 0u);
}

TEST_F(D2xxLibrary, ListingRejectsMissingPointersAndOtherModes) {
  DWORD count = 0;
  // Each call lacks one required pointer, and the last uses mode 0, which asks neither for the
  // number nor for the list.
  EXPECT_EQ(api.FT_ListDevices(nullptr, nullptr, FT_LIST_NUMBER_ONLY), FT_INVALID_PARAMETER);
  EXPECT_EQ(api.FT_ListDevices(nullptr, &count, FT_LIST_ALL | FT_OPEN_BY_DESCRIPTION),
            FT_INVALID_PARAMETER);
  EXPECT_EQ(api.FT_ListDevices(&count, nullptr, 0), FT_INVALID_PARAMETER);
}

TEST_F(D2xxLibrary, OpeningAMissingCableFailsAndLeavesTheHandle) {
  FT_HANDLE handle = nullptr;
  char description[] = "USB <-> Serial";
  EXPECT_EQ(api.FT_OpenEx(description, FT_OPEN_BY_DESCRIPTION, &handle), FT_DEVICE_NOT_FOUND);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(api.FT_Open(0, &handle), FT_DEVICE_NOT_FOUND);
  EXPECT_EQ(handle, nullptr);
  // Opening by serial number is refused as a parameter, not reported as a missing device.
  EXPECT_EQ(api.FT_OpenEx(description, FT_OPEN_BY_SERIAL_NUMBER, &handle), FT_INVALID_PARAMETER);
  EXPECT_EQ(api.FT_OpenEx(nullptr, FT_OPEN_BY_DESCRIPTION, &handle), FT_INVALID_PARAMETER);
  EXPECT_EQ(api.FT_OpenEx(description, FT_OPEN_BY_DESCRIPTION, nullptr), FT_INVALID_PARAMETER);
  EXPECT_EQ(handle, nullptr);
}

TEST_F(D2xxLibrary, CallsOnAHandleThatIsNotOpenAreRefused) {
  // Three values the library never returned: null, the address of a local int, and the integer 1.
  int notAHandle = 0;
  for (FT_HANDLE handle : {static_cast<FT_HANDLE>(nullptr), static_cast<FT_HANDLE>(&notAHandle),
                           reinterpret_cast<FT_HANDLE>(std::uintptr_t{1})}) {
    // All 11 calls, FT_Close included, must refuse each handle.
    for (FT_STATUS status : CallsOn(handle)) {
      EXPECT_EQ(status, FT_INVALID_HANDLE) << handle;
    }
  }
}

TEST(D2xxDivisorRequest, RawDivisorGoesIntoValueAndThePortIntoIndex) {
  using quarn::d2xx::DivisorRequest;
  using quarn::d2xx::EncodeDivisorRequest;
  struct Case {
    std::uint16_t divisor;
    bool indexNamesPort;
    std::uint8_t port;
    DivisorRequest expected;
  };
  // The value always carries the divisor unchanged; the index is the port only when indexNamesPort
  // is set, else 0 whatever the port.
  const Case cases[] = {
      {2, false, 1, {2, 0}},            // single-port chip: index carries only bit 16
      {2, true, 1, {2, 1}},             // first port of a multi-port chip
      {2, true, 2, {2, 2}},             // second port
      {0xC00D, false, 1, {0xC00D, 0}},  // sub-integer bits 14-15 stay in the value
      {0xFFFF, true, 4, {0xFFFF, 4}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeDivisorRequest(c.divisor, c.indexNamesPort, c.port), c.expected) << c.divisor;
  }
}

}  // namespace
