// How long the PC waits for the GBA client before it gives the link up. Without a bound
// a pulled cable would keep Sync (and the upload's handshake) pinging for ever.
#pragma once

#include <chrono>
#include <cstdint>

#include "link/NewQuarnLink.h"

constexpr std::uint32_t kPingWord = 0x6200;
constexpr std::uint32_t kReadyReply = 0x6210;

// One ping and what came back with it.
struct PingReply {
  std::uint32_t word = kNoReplyWord;
  bool shortRead = true;  // fewer than four bytes arrived before the read time-out
};

// Sends the ping and reads its reply word, telling a short read from a full one.
PingReply PingClient(CNewQuarnLink& link);

// Counts the pings of one wait: exhausted after kSyncMaxShortReplies short replies in a
// row, or once kSyncTimeLimit has passed on the link's clock since the wait began.
class SyncBound {
 public:
  explicit SyncBound(LinkClock& clock);
  // Records one reply that was not the awaited one; true when the wait is to end.
  bool Exhausted(const PingReply& reply);

 private:
  LinkClock& m_clock;
  std::chrono::steady_clock::time_point m_start;
  int m_shortInRow = 0;
};
