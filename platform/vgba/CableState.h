// The inside of a VirtualCable, shared by the cable's own methods and its D2XX entry
// points. Every member is guarded by `mutex`.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/vgba/ProtocolLog.h"
#include "platform/vgba/SimulatedGba.h"
#include "platform/vgba/VirtualCable.h"
#include "platform/vgba/VirtualCart.h"

namespace quarn::vgba {

// The simulated clock counts sixths of a microsecond, so that a bit at 3 MHz (two ticks)
// and at 2 MHz (three ticks) are whole numbers.
constexpr std::uint64_t kTicksPerMicro = 6;

struct VirtualCable::State {
  explicit State(std::unique_ptr<VirtualCart> cartIn);

  // Ticks of one byte on the line: bits a byte times ticks a bit at the divisor's rate.
  std::uint64_t ByteTicks() const;
  // Advances the clock; returns the real time a paced call should sleep until, if any.
  std::optional<std::chrono::steady_clock::time_point> Advance(std::uint64_t ticks);
  void PullCable();
  // Makes the planned fault happen; true when it ended the cable (a pull).
  bool ApplyFault();
  bool HandleIsOpen(FT_HANDLE handle) const;

  std::mutex mutex;
  std::unique_ptr<VirtualCart> cart;
  quarn::vgba::ProtocolLog log;
  SimulatedGba gba;

  bool plugged = true;
  std::uintptr_t openHandle = 0;  // 0: none
  bool handleLive = false;        // the handle has not been cut by a pull
  std::deque<std::uint8_t> receiveQueue;
  std::optional<std::uint64_t> faultAfter;  // bytes still to go before `fault`
  VirtualCable::Fault fault = VirtualCable::Fault::kPull;
  bool journalOn = false;
  std::vector<VirtualCable::JournalWord> journal;

  std::uint32_t readTimeoutMs = 0;
  std::uint16_t divisor = 312;  // about 9600 baud until the host sets the rate
  std::uint32_t bitsPerByte = 10;
  std::uint32_t readLatencyMicros = VirtualCable::kDefaultReadLatencyMicros;

  std::uint64_t ticks = 0;
  std::uint64_t bytesWritten = 0;
  std::uint64_t bytesReturned = 0;
  std::uint64_t bytesRead = 0;
  std::uint64_t readCalls = 0;
  std::uint64_t writeCalls = 0;

  bool pacing = false;
  std::chrono::steady_clock::time_point pacingStart;
  std::uint64_t pacingStartTicks = 0;
};

}  // namespace quarn::vgba
