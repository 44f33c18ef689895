/*
 * Turns the cable's simulated microsecond count into a steady_clock time point counted from the
 * clock's epoch, and turns Sleep into an advance of that count.
 */
#include "platform/vgba/CableClock.h"

#include "platform/vgba/VirtualCable.h"

namespace quarn::vgba {

std::chrono::steady_clock::time_point CableClock::Now() {
  return std::chrono::steady_clock::time_point{} +
         std::chrono::microseconds(cable_.SimulatedMicros());
}

void CableClock::Sleep(std::chrono::milliseconds duration) {
  cable_.AdvanceClock(std::chrono::duration_cast<std::chrono::microseconds>(duration));
}

}  // namespace quarn::vgba
