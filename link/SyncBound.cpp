/*
 * Implements the wait bound. The clock is read at construction, so each new wait needs its own
 * object.
 */
#include "link/SyncBound.h"

SyncBound::SyncBound(LinkClock& clock) : m_clock(clock), m_start(clock.Now()) {}

bool SyncBound::Exhausted(const PingReply& reply) {
  m_shortInRow = reply.shortRead ? m_shortInRow + 1 : 0;
  if (m_shortInRow >= kSyncMaxShortReplies) {
    return true;
  }
  return m_clock.Now() - m_start >= kSyncTimeLimit;
}
