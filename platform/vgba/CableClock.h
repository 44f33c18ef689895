// The link's clock on the cable's simulated time: Now() is the simulated clock and
// Sleep() advances it, so that the link's bounds and pauses are measured in the same time
// as the bytes on the line, and nothing waits in real time unless pacing is on.
#pragma once

#include <chrono>

#include "link/LinkClock.h"

namespace quarn::vgba {

class VirtualCable;

class CableClock final : public LinkClock {
 public:
  explicit CableClock(VirtualCable& cable) : cable_(cable) {}
  std::chrono::steady_clock::time_point Now() override;
  void Sleep(std::chrono::milliseconds duration) override;

 private:
  VirtualCable& cable_;
};

}  // namespace quarn::vgba
