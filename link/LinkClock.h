// The clock the link measures and pauses with: the bound on Sync and on the upload's
// handshake, the pauses between page writes and in the upload. The program uses the
// steady clock; tests and the virtual cable put their own clock in its place.
#pragma once

#include <chrono>

class LinkClock {
 public:
  virtual ~LinkClock() = default;
  virtual std::chrono::steady_clock::time_point Now() = 0;
  virtual void Sleep(std::chrono::milliseconds duration) = 0;
};

// The steady clock and a real sleep; one object for the whole process.
LinkClock& SystemLinkClock();
