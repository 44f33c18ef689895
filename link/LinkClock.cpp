/*
 * The process's LinkClock: Now reads the steady clock, and Sleep blocks the calling thread.
 * SystemLinkClock builds one static object on its first call.
 */
#include "link/LinkClock.h"

#include <thread>

namespace {

class SteadyLinkClock final : public LinkClock {
 public:
  std::chrono::steady_clock::time_point Now() override { return std::chrono::steady_clock::now(); }
  void Sleep(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
};

}  // namespace

LinkClock& SystemLinkClock() {
  static SteadyLinkClock clock;
  return clock;
}
