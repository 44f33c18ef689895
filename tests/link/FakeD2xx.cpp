/*
 * Implements the fake D2XX driver and the builder for the expected event streams. Each fake entry
 * point checks its handle against the one open handle and records a LinkEvent in the shared
 * FakeD2xx instance. Reads play out queued reply bytes, topping them up from idleReply and
 * advancing the fake clock. LinkStream builds events of the same shape from the test side, so a
 * run and a script compare with ==. Since every entry point goes through one static instance,
 * Reset must run before each test.
 */
#include "FakeD2xx.h"

#include <cstring>
#include <iomanip>

#include "link/WireOrder.h"

// Lets gtest print a mismatched event: op, args, and at most the first 8 bytes in hex.
void PrintTo(const LinkEvent& event, std::ostream* out) {
  *out << event.op << "(";
  for (std::uint32_t arg : event.args)
    *out << arg << ",";
  *out << ")";
  if (!event.bytes.empty()) {
    *out << "[" << event.bytes.size() << ":";
    for (std::size_t i = 0; i < event.bytes.size() && i < 8; ++i) {
      *out << " " << std::hex << std::setw(2) << std::setfill('0') << int{event.bytes[i]}
           << std::dec;
    }
    *out << "]";
  }
}

LinkStream& LinkStream::Send(std::uint32_t word) {
  std::uint8_t bytes[4];
  WordToLinkBytes(word, bytes);
  return Write(bytes, 4);
}

LinkStream& LinkStream::Read(std::uint32_t count) {
  return Op("read", {count});
}

LinkStream& LinkStream::Write(const std::uint8_t* data, std::size_t count) {
  events.push_back({"write",
                    {static_cast<std::uint32_t>(count)},
                    std::vector<std::uint8_t>(data, data + count)});
  return *this;
}

LinkStream& LinkStream::Transfer(std::uint32_t word) {
  std::uint8_t bytes[4];
  WordToLinkBytes(word, bytes);
  // The word's four link bytes go out as two 2-byte writes, first half then second, as a body word
  // is sent.
  return Write(bytes, 2).Write(bytes + 2, 2);
}

LinkStream& LinkStream::Purge(std::uint32_t mask) {
  return Op("purge", {mask});
}
LinkStream& LinkStream::Sleep(std::uint32_t ms) {
  return Op("sleep", {ms});
}

LinkStream& LinkStream::Op(const std::string& op, std::vector<std::uint32_t> args) {
  events.push_back({op, std::move(args), {}});
  return *this;
}

// Advances fake time without waiting, and logs a sleep event only when a log is attached, so
// pauses sit in order among the driver calls.
void FakeClock::Sleep(std::chrono::milliseconds duration) {
  now += duration;
  if (log != nullptr) log->push_back({"sleep", {static_cast<std::uint32_t>(duration.count())}, {}});
}

namespace {

FakeD2xx& F() {
  return FakeD2xx::Instance();
}

bool HandleValid(FT_HANDLE handle) {
  // Only the handle of the latest open passes; a close or Unplug clears openHandle, so every
  // earlier handle fails.
  return handle != nullptr && handle == F().openHandle;
}

FT_HANDLE TokenFor(unsigned generation) {
  // Gives each open generation its own non-null value starting at 0x1001, so a reopened device
  // never gets its old handle back.
  return reinterpret_cast<FT_HANDLE>(static_cast<std::uintptr_t>(0x1000 + generation));
}

namespace fake {

FT_STATUS FT_Write(FT_HANDLE handle, LPVOID buffer, DWORD count, LPDWORD done) {
  // An invalid handle returns before logging, so failed writes leave no event.
  if (!HandleValid(handle)) return FT_INVALID_HANDLE;
  const auto* data = static_cast<const std::uint8_t*>(buffer);
  F().events.push_back({"write", {count}, std::vector<std::uint8_t>(data, data + count)});
  *done = count;
  return FT_OK;
}

FT_STATUS FT_Read(FT_HANDLE handle, LPVOID buffer, DWORD count, LPDWORD done) {
  if (!HandleValid(handle)) return FT_INVALID_HANDLE;
  // The hook runs before the read is logged, so a hook that changes link state acts as the read
  // starts.
  if (F().onRead) F().onRead();
  F().events.push_back({"read", {count}, {}});
  auto& replies = F().replies;
  // One idle word is appended only when the queue is short and an idle reply is set; e.g. 1 queued
  // byte plus 4 idle bytes fills a 4-byte read and leaves 1 byte queued.
  if (replies.size() < count && F().idleReply) {
    std::uint8_t bytes[4];
    WordToLinkBytes(*F().idleReply, bytes);
    replies.insert(replies.end(), bytes, bytes + 4);
  }
  DWORD got = 0;
  auto* out = static_cast<std::uint8_t*>(buffer);
  while (got < count && !replies.empty()) {
    out[got++] = replies.front();
    replies.pop_front();
  }
  *done = got;
  // The status is FT_OK either way; the caller sees a short read only through done and the larger
  // time cost.
  F().clock.now += got < count ? F().shortReadCost : F().fullReadCost;
  return FT_OK;
}

FT_STATUS FT_Open(int, FT_HANDLE*) {
  return FT_DEVICE_NOT_FOUND;
}

FT_STATUS FT_OpenEx(PVOID arg, DWORD flags, FT_HANDLE* handle) {
  // Logged before the search so that failed opens appear too; only a by-description open with an
  // exact string match succeeds.
  F().events.push_back({"open", {flags}, {}});
  for (const std::string& description : F().devices) {
    if (flags == FT_OPEN_BY_DESCRIPTION && description == static_cast<const char*>(arg)) {
      F().openHandle = TokenFor(++F().generation);
      *handle = F().openHandle;
      return FT_OK;
    }
  }
  return FT_DEVICE_NOT_FOUND;
}

FT_STATUS FT_ListDevices(PVOID arg1, PVOID arg2, DWORD flags) {
  F().events.push_back({"list", {flags}, {}});
  const auto count = static_cast<DWORD>(F().devices.size());
  if (flags == FT_LIST_NUMBER_ONLY) {
    *static_cast<DWORD*>(arg1) = count;
    return FT_OK;
  }
  if (flags == (FT_LIST_ALL | FT_OPEN_BY_DESCRIPTION)) {
    auto** buffers = static_cast<char**>(arg1);
    // Descriptions are cut to 63 characters plus a terminator, copying stops at the first null
    // buffer pointer, and the full count is still reported.
    for (DWORD i = 0; i < count && buffers[i] != nullptr; ++i) {
      std::strncpy(buffers[i], F().devices[i].c_str(), 63);
      buffers[i][63] = '\0';
    }
    *static_cast<DWORD*>(arg2) = count;
    return FT_OK;
  }
  return FT_INVALID_PARAMETER;
}

FT_STATUS FT_Close(FT_HANDLE handle) {
  // Logged before the handle check so that closing a stale handle still shows in the stream, as
  // the replug test expects.
  F().events.push_back({"close", {}, {}});
  if (!HandleValid(handle)) return FT_INVALID_HANDLE;
  F().openHandle = nullptr;
  return FT_OK;
}

FT_STATUS FT_ResetDevice(FT_HANDLE handle) {
  if (!HandleValid(handle)) return FT_INVALID_HANDLE;
  F().events.push_back({"reset", {}, {}});
  return FT_OK;
}

FT_STATUS FT_Purge(FT_HANDLE handle, ULONG mask) {
  if (!HandleValid(handle)) return FT_INVALID_HANDLE;
  F().events.push_back({"purge", {mask}, {}});
  return FT_OK;
}

FT_STATUS FT_SetTimeouts(FT_HANDLE handle, ULONG readMs, ULONG writeMs) {
  if (!HandleValid(handle)) return FT_INVALID_HANDLE;
  F().events.push_back({"timeouts", {readMs, writeMs}, {}});
  return FT_OK;
}

FT_STATUS FT_SetDivisor(FT_HANDLE handle, USHORT divisor) {
  if (!HandleValid(handle)) return FT_INVALID_HANDLE;
  F().events.push_back({"divisor", {divisor}, {}});
  return FT_OK;
}

FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, UCHAR bits, UCHAR stop, UCHAR parity) {
  if (!HandleValid(handle)) return FT_INVALID_HANDLE;
  F().events.push_back({"data", {bits, stop, parity}, {}});
  return FT_OK;
}

FT_STATUS FT_SetFlowControl(FT_HANDLE handle, USHORT mode, UCHAR xon, UCHAR xoff) {
  if (!HandleValid(handle)) return FT_INVALID_HANDLE;
  F().events.push_back({"flow", {mode, xon, xoff}, {}});
  return FT_OK;
}

FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, DWORD* rxCount) {
  // A stale handle gives FT_IO_ERROR; otherwise the count is the number of reply bytes still
  // queued.
  F().events.push_back({"status", {}, {}});
  if (!HandleValid(handle)) return FT_IO_ERROR;
  *rxCount = static_cast<DWORD>(F().replies.size());
  return FT_OK;
}

}  // namespace fake

}  // namespace

FakeD2xx& FakeD2xx::Instance() {
  // A function-local static, so every test and every fake entry point share this one object.
  static FakeD2xx fake;
  return fake;
}

void FakeD2xx::Reset() {
  devices.clear();
  openHandle = nullptr;
  replies.clear();
  idleReply.reset();
  fullReadCost = std::chrono::milliseconds{1};
  shortReadCost = std::chrono::milliseconds{3000};
  onRead = nullptr;
  clock.now = {};
  // Clock sleeps go into the same event list as driver calls, keeping their order.
  clock.log = &events;
  events.clear();
}

D2xxEntryPoints FakeD2xx::EntryPoints() const {
  D2xxEntryPoints entry;
// Expands once per driver entry point, pointing each slot at the function of the same name in
// namespace fake.
#define QUARN_FAKE_ENTRY(name, parameters, arguments) entry.name = &fake::name;
  QUARN_D2XX_ENTRY_POINTS(QUARN_FAKE_ENTRY)
#undef QUARN_FAKE_ENTRY
  return entry;
}

void FakeD2xx::QueueWord(std::uint32_t word) {
  std::uint8_t bytes[4];
  // Queued in link byte order, so four bytes read back form the word.
  WordToLinkBytes(word, bytes);
  replies.insert(replies.end(), bytes, bytes + 4);
}

void FakeD2xx::QueueBytes(const std::vector<std::uint8_t>& bytes) {
  replies.insert(replies.end(), bytes.begin(), bytes.end());
}

std::vector<LinkEvent> FakeD2xx::TakeEvents() {
  std::vector<LinkEvent> taken;
  // The swap leaves events empty for the next phase of a test.
  taken.swap(events);
  return taken;
}

void FakeD2xx::Unplug() {
  // Clears the devices so a relist finds nothing, and clears the handle so the link's handle goes
  // stale; generation is kept so the next open gets a new handle.
  devices.clear();
  openHandle = nullptr;
}
